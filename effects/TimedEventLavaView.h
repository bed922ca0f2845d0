#pragma once
// The timed-event boss's lava: shots flying from the boss to a point and the
// pools they leave. Static; the shot and pool templates come from the effect
// settings, and without one that part is not shown.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "protocol/EventPackets.h"

namespace QELT::Effects {

class TimedEventLavaView {
public:
    static constexpr float PoolDepth = 0.05f;        // below the water line
    static constexpr float PoolLifetimeS = 3600.0f;  // the longest a pool lasts

    TimedEventLavaView() = delete;

    static void SetTemplates(std::shared_ptr<const engine::Template> shotTemplate,
                             std::shared_ptr<const engine::Template> poolTemplate);

    // Clear (2) destroys every pool; Pool (1) makes a pool at the point with
    // the radius; Shot (0) fires a shot from the boss ship to the point when
    // the boss is in the area of interest; other kinds are ignored. Never fails.
    static void Apply(const Network::Packets::TimedEventLava& lava);

    // The pools shown (destroyed ones drop out).
    static std::size_t PoolCount();
    static int ShotCount();
    static void ResetForTests();
};

}  // namespace QELT::Effects

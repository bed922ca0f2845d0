#pragma once
// The timed-event boss's lava: a shot flies as a visual projectile from the
// boss's muzzle to its target point with the volcano's sound, and a pool lies
// as a lava-tinted area-field decal until the server clears the pools or the
// player leaves the instance. Everything here is visual; damage is the
// server's. Static; the portal station hands over both templates (SetPrefabs),
// and without one that part shows nothing.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "protocol/EventPackets.h"

namespace QELT::Effects {

class TimedEventLavaView {
public:
    static constexpr engine::Color LavaTint{1.0f, 0.42f, 0.08f, 1.0f};
    static constexpr float PoolHeight = -0.03f;
    static constexpr float PoolDurationSec = 3600.0f;  // fades over an hour: full strength until cleared
    // Below this squared distance from the muzzle a shot keeps the identity rotation.
    static constexpr float MinAimSqr = 0.001f;

    TimedEventLavaView() = delete;

    // Stores both and follows the instance (held once): leaving it clears the pools.
    static void SetPrefabs(std::shared_ptr<const engine::Template> poolPrefab,
                           std::shared_ptr<const engine::Template> projectilePrefab);

    // Shot (0) shoots, Pool (1) lays a pool, Clear (2) clears; other kinds are ignored.
    static void Apply(const Network::Packets::TimedEventLava& lava);
    // Destroys every pool still alive and empties the list.
    static void Clear();

    // The pools alive, in creation order (destroyed ones read as empty).
    static const std::vector<engine::Ref<engine::Object>>& Pools();
    static std::size_t PoolCount();
    // Forgets the templates and the subscription, destroying the pools.
    static void ResetForTests();
};

}  // namespace QELT::Effects

#pragma once
// The line of resource gains shown over the own ship. Static; the line
// template comes from the gain settings, and without it nothing is shown.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "protocol/EconomyPackets.h"

namespace QELT::Effects {

class ResourceGainFeed {
public:
    using Gain = std::pair<Network::Packets::ResourceId, std::int64_t>;
    static constexpr std::size_t DefaultMaxLines = 4;

    struct Line {
        engine::Ref<engine::Object> view;
        std::vector<Gain> gains;
    };

    ResourceGainFeed() = delete;

    static void SetLineTemplate(std::shared_ptr<const engine::Template> lineTemplate,
                                std::size_t maxLines = DefaultMaxLines);

    // Shows one line of gains over the ship, the oldest line dismissed beyond
    // the limit; nothing for a missing ship or no gains; an error and nothing
    // shown without the line template.
    static void Push(engine::Object* ship, const std::vector<Gain>& gains);

    // The lines shown, oldest first.
    static const std::deque<Line>& Lines();
    static void ResetForTests();
};

}  // namespace QELT::Effects

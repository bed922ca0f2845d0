#pragma once
// IslandInteraction: marks an interactable prop of a map with its id and
// radius. Nothing in the client reacts to its event yet.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace QELT::Maps {

class IslandInteraction : public engine::Component {
public:
    std::string_view TypeName() const override { return "IslandInteraction"; }

    std::string interactionId;
    float interactionRadius = 20.0f;
    bool showGizmo = true;

    // Within interactionRadius of the component's position (straight line).
    bool IsPlayerInRange(engine::Vector3 position) const;
    // Logs and raises OnIslandInteracted.
    void Interact();

    static inline engine::Event<const std::string&, IslandInteraction*> OnIslandInteracted;
};

}  // namespace QELT::Maps

/*
 * Tests a position against the prop's radius, edge included, and raises one static event shared by
 * all instances; Interact does not check the range itself.
 */
#include "maps/IslandInteraction.h"

#include "engine/Log.h"
#include "engine/SceneGraph.h"

namespace QELT::Maps {

bool IslandInteraction::IsPlayerInRange(engine::Vector3 position) const {
    return engine::Vector3::Distance(GetObject().Position(), position) <= interactionRadius;
}

void IslandInteraction::Interact() {
    engine::Log::Info("[IslandInteraction] Player interacting with island: " + interactionId);
    OnIslandInteracted.Raise(interactionId, this);
}

}  // namespace QELT::Maps

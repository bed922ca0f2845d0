#include "input/ShipTargetingSystem.h"

#include "engine/Log.h"
#include "world/EntityRingView.h"

namespace QELT::Input {

void ShipTargetingSystem::SetRingPrefab(std::shared_ptr<const engine::Template> ringTemplate) {
    _ringTemplate = std::move(ringTemplate);
    if (_targetRing || !_ringTemplate) return;
    engine::Object* ring = engine::Instantiate(*_ringTemplate);
    if (!ring) return;
    ring->SetName("Target Marker");
    ring->SetActive(false);
    if (!ring->GetComponent<World::EntityRingView>()) {
        engine::Log::Error("[ShipTargetingSystem] The ring template has no EntityRingView");
    }
    _targetRing = ring;
}

void ShipTargetingSystem::ClearTargetIfMatches(std::int32_t entityId) {
    if (entityId != 0 && entityId == _targetId) _targetId = 0;
}

}  // namespace QELT::Input

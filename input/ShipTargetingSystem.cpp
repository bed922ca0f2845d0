#include "input/ShipTargetingSystem.h"

#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "world/EntityRingView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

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

void ShipTargetingSystem::SetTargetById(std::int32_t networkId) {
    if (networkId == 0) return;
    const World::NetworkShipController* own = playerShip.Get();
    if (own && own->networkPlayerId == networkId) return;
    _targetId = networkId;
}

World::NetworkShipController* ShipTargetingSystem::CurrentTarget() const {
    if (_targetId == 0) return nullptr;
    if (!_entityManager) _entityManager = engine::FindFirstObjectOfType<World::NetworkEntityManager>(true);
    World::NetworkEntityManager* entities = _entityManager.Get();
    return entities ? entities->GetEntity(_targetId) : nullptr;
}

bool ShipTargetingSystem::IsTargetInRange() const {
    const World::NetworkShipController* own = playerShip.Get();
    const World::NetworkShipController* target = CurrentTarget();
    return own && target && own->IsInAttackRange(target);
}

void ShipTargetingSystem::Update() {
    if (!_autoAttack) return;
    World::NetworkShipController* own = playerShip.Get();
    World::NetworkShipController* target = CurrentTarget();
    if (own && target && own->IsInAttackRange(target)) own->AttackTarget(target);
}

}  // namespace QELT::Input

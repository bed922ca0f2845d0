#include "world/NetworkEntityManager.h"

#include "engine/Format.h"
#include "engine/Log.h"
#include "net/NetworkClient.h"

namespace QELT::World {

void NetworkEntityManager::Awake() {
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterEntityManager(this);
}

NetworkShipController* NetworkEntityManager::GetEntity(std::int32_t playerId) const {
    auto it = _entities.find(playerId);
    return it == _entities.end() ? nullptr : it->second.Get();
}

std::int32_t NetworkEntityManager::LocalPlayerId() const {
    const NetworkShipController* own = _localPlayer.Get();
    return own ? own->networkPlayerId : 0;
}

void NetworkEntityManager::ClearAllEntities() {
    for (auto& [id, ship] : _entities) {
        if (NetworkShipController* s = ship.Get()) engine::Destroy(s->GetObject());
    }
    _entities.clear();
    if (NetworkShipController* own = _localPlayer.Get()) engine::Destroy(own->GetObject());
    _localPlayer.Reset();
    // Ships sinking or held for their explosion are in neither the map nor the pool.
    for (auto* list : {&_sinking, &_held}) {
        for (auto& ship : *list) {
            if (NetworkShipController* s = ship.Get()) engine::Destroy(s->GetObject());
        }
        list->clear();
    }
    DestroyPool();
    engine::Log::Info("[NetworkEntityManager] All entities and pool cleared");
}

void NetworkEntityManager::SpawnLocalPlayer(std::int32_t playerId, engine::Vector3 position) {
    if (NetworkShipController* existing = _localPlayer.Get()) {
        engine::Log::Warning(
            engine::Format("[NetworkEntityManager] Local player already exists — replacing it (id={0})", playerId));
        _entities.erase(existing->networkPlayerId);
        engine::Destroy(existing->GetObject());
        _localPlayer.Reset();
    }
    if (!shipTemplate) {
        engine::Log::Error("[NetworkEntityManager] No ship template set — cannot spawn the local player");
        return;
    }
    engine::Object* parent = entityContainer ? entityContainer.Get() : &GetObject();
    engine::Object* ship = engine::Instantiate(*shipTemplate, position, engine::Quaternion{}, parent);
    if (!ship) return;
    ship->SetName(engine::Format("LocalPlayer_{0}", playerId));
    ship->SetTag("Player");
    NetworkShipController* controller = ship->GetComponent<NetworkShipController>();
    if (!controller) controller = ship->AddComponent<NetworkShipController>();
    controller->Initialize(playerId, true);
    _localPlayer = controller;
    _entities[playerId] = controller;
    OnLocalPlayerSpawned.Raise(controller);
}

// SpawnRemotePlayer and the other area-of-interest operations: NetworkEntityManagerAoi.cpp.

}  // namespace QELT::World

#pragma once
// The context shared by the receive handlers that touch the world: the
// gameplay scene's objects, the login-flow latches, the own player id once the
// scene is bound, and the area-of-interest entries that arrived before that.
// One per NetworkClient, built when it wakes and never replaced.
#include <cstdint>
#include <vector>

#include "engine/Ref.h"
#include "protocol/WorldPackets.h"

namespace QELT::World {
class NetworkEntityManager;
class HitEventHandler;
class AoeZoneManager;
}  // namespace QELT::World
namespace QELT::Hud {
class DeathScreenController;
class ChatController;
}  // namespace QELT::Hud
namespace QELT::Network {
class SessionSignals;
}

namespace QELT::Network::Handlers {

class NetworkHandlerContext {
public:
    engine::Ref<World::NetworkEntityManager> EntityManager;
    engine::Ref<World::HitEventHandler> HitEventHandler;
    engine::Ref<Hud::DeathScreenController> DeathScreenController;
    engine::Ref<World::AoeZoneManager> AoeZoneManager;
    engine::Ref<Hud::ChatController> ChatController;
    SessionSignals* Signals = nullptr;
    std::int32_t LocalPlayerId = -1;
    bool IsGameplaySceneBound = false;

    // Entries received while no gameplay scene was bound, in arrival order.
    const std::vector<Packets::EntityEnterAOI>& PendingEntityEnterAOI() const { return _pendingEntityEnterAOI; }
    void QueueEntityEnterAOI(const Packets::EntityEnterAOI& entry) { _pendingEntityEnterAOI.push_back(entry); }
    void ClearPendingEntityEnterAOI() { _pendingEntityEnterAOI.clear(); }

    // The five scene objects cleared, unbound, own player id -1 (the queue stays).
    void Unbind();

private:
    std::vector<Packets::EntityEnterAOI> _pendingEntityEnterAOI;
};

}  // namespace QELT::Network::Handlers

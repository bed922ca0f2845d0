#pragma once
// The context shared by the receive handlers that touch the world: the
// gameplay scene's objects (held here once: NetworkClient reads them from
// here), the login-flow latches, the own player id once the scene is bound,
// and the area-of-interest entries that arrived before that. One per
// NetworkClient, built when it is made and never replaced.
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

// The gameplay scene's objects that the network layer binds.
struct GameplaySceneObjects {
    engine::Ref<World::NetworkEntityManager> EntityManager;
    engine::Ref<World::HitEventHandler> HitEventHandler;
    engine::Ref<Hud::DeathScreenController> DeathScreenController;
    engine::Ref<World::AoeZoneManager> AoeZoneManager;
    engine::Ref<Hud::ChatController> ChatController;
};

// A gameplay scene as NetworkClient::BindGameplayScene sees it (the scene's
// GameplaySceneContext).
class IGameplayScene {
public:
    virtual ~IGameplayScene() = default;
    // Fills what is unset from the loaded scenes and logs what is still missing.
    virtual void PrepareForBinding() = 0;
    virtual GameplaySceneObjects SceneObjects() const = 0;
};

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

    // The single registrations of the scene's objects.
    void SetEntityManager(World::NetworkEntityManager* manager);
    void SetHitEventHandler(World::HitEventHandler* handler);
    // Only when it is the registered one (compared by identity: a handler that
    // is being destroyed no longer resolves through a Ref).
    void ClearHitEventHandler(const World::HitEventHandler* handler);
    void SetDeathScreenController(Hud::DeathScreenController* controller);
    void SetAoeZoneManager(World::AoeZoneManager* manager);
    void SetChatController(Hud::ChatController* controller);

    // Takes the scene's objects, marks the scene bound with the own player id,
    // then spawns the queued entries in arrival order and empties the queue.
    void Bind(const GameplaySceneObjects& objects, std::int32_t localPlayerId);
    // The end of a session: the entities cleared (when asked), the death screen
    // hidden, the zones cleared, then Unbind.
    void EndScene(bool clearEntities);

    // Entries received while no gameplay scene was bound, in arrival order.
    const std::vector<Packets::EntityEnterAOI>& PendingEntityEnterAOI() const { return _pendingEntityEnterAOI; }
    void QueueEntityEnterAOI(const Packets::EntityEnterAOI& entry) { _pendingEntityEnterAOI.push_back(entry); }
    void ClearPendingEntityEnterAOI() { _pendingEntityEnterAOI.clear(); }

    // The five scene objects cleared, unbound, own player id -1 (the queue stays).
    void Unbind();

private:
    const World::HitEventHandler* _hitEventHandlerIdentity = nullptr;  // compared only, never used
    std::vector<Packets::EntityEnterAOI> _pendingEntityEnterAOI;
};

}  // namespace QELT::Network::Handlers

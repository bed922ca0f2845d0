#pragma once
// The context shared by the receive handlers that touch the world: the
// gameplay scene's objects (held here once: NetworkClient reads them from
// here), the login-flow latches, the own player id while the scene is bound
// (read from its one owner, the network client's login id), and the
// area-of-interest entries that arrived before that. One per NetworkClient,
// built when it is made and never replaced.
#include <cstdint>
#include <functional>
#include <optional>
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
    // Answers the login's player id (-1 before a login); NetworkClient gives its own.
    using LoginPlayerIdSource = std::function<std::int32_t()>;

    NetworkHandlerContext() = default;
    explicit NetworkHandlerContext(LoginPlayerIdSource loginPlayerId) : _loginPlayerId(std::move(loginPlayerId)) {}

    engine::Ref<World::NetworkEntityManager> EntityManager;
    engine::Ref<World::HitEventHandler> HitEventHandler;
    engine::Ref<Hud::DeathScreenController> DeathScreenController;
    engine::Ref<World::AoeZoneManager> AoeZoneManager;
    engine::Ref<Hud::ChatController> ChatController;
    SessionSignals* Signals = nullptr;
    bool IsGameplaySceneBound = false;

    // The login's player id while a gameplay scene is bound; none while unbound
    // or before a login (player ids are above 0: a computer ship's -1 is never
    // the own one).
    std::optional<std::int32_t> OwnPlayerId() const;
    bool IsOwnPlayerId(std::int32_t id) const;
    // The id the login gave (above 0), whether or not the scene is bound yet.
    bool IsLoginPlayerId(std::int32_t id) const;

    // The single registrations of the scene's objects.
    void SetEntityManager(World::NetworkEntityManager* manager);
    void SetHitEventHandler(World::HitEventHandler* handler);
    // Only when it is the registered one (compared by identity: a handler that
    // is being destroyed no longer resolves through a Ref).
    void ClearHitEventHandler(const World::HitEventHandler* handler);
    void SetDeathScreenController(Hud::DeathScreenController* controller);
    void SetAoeZoneManager(World::AoeZoneManager* manager);
    void SetChatController(Hud::ChatController* controller);

    // Takes the scene's objects, marks the scene bound, then spawns the queued
    // entries in arrival order and empties the queue.
    void Bind(const GameplaySceneObjects& objects);
    // The end of a session: the entities cleared (when asked), the death screen
    // hidden, the zones cleared, then Unbind.
    void EndScene(bool clearEntities);

    // Entries received while no gameplay scene was bound, one per entity id
    // (the latest), in the order of their latest arrival.
    const std::vector<Packets::EntityEnterAOI>& PendingEntityEnterAOI() const { return _pendingEntityEnterAOI; }
    // Replaces an earlier entry of the same id, so the queue holds at most one
    // entry per ship however long the scene takes to bind.
    void QueueEntityEnterAOI(const Packets::EntityEnterAOI& entry);
    void ClearPendingEntityEnterAOI() { _pendingEntityEnterAOI.clear(); }

    // The five scene objects cleared and unbound (the queue stays).
    void Unbind();

private:
    LoginPlayerIdSource _loginPlayerId;
    const World::HitEventHandler* _hitEventHandlerIdentity = nullptr;  // compared only, never used
    std::vector<Packets::EntityEnterAOI> _pendingEntityEnterAOI;
};

}  // namespace QELT::Network::Handlers

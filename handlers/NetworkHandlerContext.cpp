/*
 * Ties the receive handlers to whichever gameplay scene is bound. Bind takes over the scene's
 * objects and spawns the entities queued before it; EndScene cleans up what those objects show and
 * finishes with Unbind, which drops the references. The objects can also be set one at a time,
 * which leaves the bound flag alone. Own-id questions go to the login id source at each call, so
 * no copy kept here can go stale.
 */
#include "handlers/NetworkHandlerContext.h"

#include "engine/Log.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {

void NetworkHandlerContext::SetEntityManager(World::NetworkEntityManager* manager) {
    EntityManager = engine::Ref<World::NetworkEntityManager>(manager);
}

void NetworkHandlerContext::SetHitEventHandler(World::HitEventHandler* handler) {
    HitEventHandler = engine::Ref<World::HitEventHandler>(handler);
    _hitEventHandlerIdentity = handler;
}

void NetworkHandlerContext::ClearHitEventHandler(const World::HitEventHandler* handler) {
    // A handler that was already replaced must not remove its successor: after A and then B are
    // set, a late clear from A does not match and B stays registered. Null is turned away first,
    // since it would equal an empty identity.
    if (handler == nullptr || handler != _hitEventHandlerIdentity) return;
    _hitEventHandlerIdentity = nullptr;
    HitEventHandler.Reset();
}

void NetworkHandlerContext::SetDeathScreenController(Hud::DeathScreenController* controller) {
    DeathScreenController = engine::Ref<Hud::DeathScreenController>(controller);
}

void NetworkHandlerContext::SetAoeZoneManager(World::AoeZoneManager* manager) {
    AoeZoneManager = engine::Ref<World::AoeZoneManager>(manager);
}

void NetworkHandlerContext::SetChatController(Hud::ChatController* controller) {
    ChatController = engine::Ref<Hud::ChatController>(controller);
}

std::optional<std::int32_t> NetworkHandlerContext::OwnPlayerId() const {
    if (!IsGameplaySceneBound || !_loginPlayerId) return std::nullopt;
    const std::int32_t id = _loginPlayerId();
    if (id <= 0) return std::nullopt;
    return id;
}

bool NetworkHandlerContext::IsLoginPlayerId(std::int32_t id) const {
    return id > 0 && _loginPlayerId && _loginPlayerId() == id;
}

bool NetworkHandlerContext::IsOwnPlayerId(std::int32_t id) const {
    const std::optional<std::int32_t> own = OwnPlayerId();
    return own && *own == id;
}

void NetworkHandlerContext::QueueEntityEnterAOI(const Packets::EntityEnterAOI& entry) {
    // Erasing before appending moves a repeated id to the back: arrivals 5, 7, 5 leave 7, 5, with
    // the newer data for 5.
    std::erase_if(_pendingEntityEnterAOI,
                  [&](const Packets::EntityEnterAOI& queued) { return queued.EntityId == entry.EntityId; });
    _pendingEntityEnterAOI.push_back(entry);
}

void NetworkHandlerContext::Bind(const GameplaySceneObjects& objects) {
    EntityManager = objects.EntityManager;
    HitEventHandler = objects.HitEventHandler;
    _hitEventHandlerIdentity = objects.HitEventHandler.Get();
    DeathScreenController = objects.DeathScreenController;
    AoeZoneManager = objects.AoeZoneManager;
    ChatController = objects.ChatController;
    // Set before the walk below, so that OwnPlayerId can already answer for code reached from a
    // spawn.
    IsGameplaySceneBound = true;

    // A spawn may reach back into the client; walk a copy of the queue.
    const std::vector<Packets::EntityEnterAOI> pending = _pendingEntityEnterAOI;
    for (const Packets::EntityEnterAOI& entry : pending) {
        // Looked up anew for each entry, because a spawn may lead to the manager being unbound.
        World::NetworkEntityManager* manager = EntityManager.Get();
        if (!manager) break;
        manager->SpawnRemotePlayer(entry);
    }
    _pendingEntityEnterAOI.clear();
}

void NetworkHandlerContext::EndScene(bool clearEntities) {
    if (World::NetworkEntityManager* manager = EntityManager.Get(); manager && clearEntities) {
        manager->ClearAllEntities();
        engine::Log::Info("[NetworkClient] Cleared all entities from NetworkEntityManager");
    }
    if (Hud::DeathScreenController* deathScreen = DeathScreenController.Get()) deathScreen->HideDeathScreen();
    if (World::AoeZoneManager* zones = AoeZoneManager.Get()) zones->ClearAll();
    // Comes last, because the steps above still reach the objects through the references it
    // resets.
    Unbind();
}

void NetworkHandlerContext::Unbind() {
    EntityManager.Reset();
    HitEventHandler.Reset();
    // A late ClearHitEventHandler from the old scene's handler then matches nothing.
    _hitEventHandlerIdentity = nullptr;
    DeathScreenController.Reset();
    AoeZoneManager.Reset();
    ChatController.Reset();
    IsGameplaySceneBound = false;
}

}  // namespace QELT::Network::Handlers

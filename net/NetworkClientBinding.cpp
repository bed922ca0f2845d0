// NetworkClient: binding the gameplay scene's objects to the client and its
// handler context, and spawning the area-of-interest entries queued before.
#include "engine/Log.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "net/GameplaySceneContext.h"
#include "net/NetworkClient.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network {

void NetworkClient::BindGameplayScene(GameplaySceneContext* context) {
    if (!context) {
        engine::Log::Error("[NetworkClient] Cannot bind null GameplaySceneContext");
        return;
    }
    context->ResolveMissingReferences();
    context->ValidateReferences();

    _entityManager = context->EntityManager();
    _hitEventHandler = context->HitEventHandler();
    _hitEventHandlerIdentity = context->HitEventHandler();
    _deathScreenController = context->DeathScreenController();
    _aoeZoneManager = context->AoeZoneManager();

    NetworkHandlerContext& handlers = *_handlerContext;
    handlers.EntityManager = _entityManager;
    handlers.HitEventHandler = _hitEventHandler;
    handlers.DeathScreenController = _deathScreenController;
    handlers.AoeZoneManager = _aoeZoneManager;
    handlers.ChatController = context->ChatController();
    handlers.IsGameplaySceneBound = true;
    handlers.LocalPlayerId = _localPlayerId;

    // A spawn may reach back into the client; walk a copy of the queue.
    const std::vector<Packets::EntityEnterAOI> pending = handlers.PendingEntityEnterAOI();
    for (const Packets::EntityEnterAOI& entry : pending) {
        World::NetworkEntityManager* manager = _entityManager.Get();
        if (!manager) break;
        manager->SpawnRemotePlayer(entry);
    }
    handlers.ClearPendingEntityEnterAOI();
    engine::Log::Info("[NetworkClient] Gameplay scene context bound");
}

}  // namespace QELT::Network

/*
 * Puts the shared context back to its unbound defaults when the gameplay scene goes, leaving
 * Signals and the queued entries alone so that they outlast the scene.
 */
#include "net/NetworkHandlerContext.h"

#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network::Handlers {

void NetworkHandlerContext::Unbind() {
    EntityManager.Reset();
    HitEventHandler.Reset();
    DeathScreenController.Reset();
    AoeZoneManager.Reset();
    ChatController.Reset();
    IsGameplaySceneBound = false;
    LocalPlayerId = -1;
}

}  // namespace QELT::Network::Handlers

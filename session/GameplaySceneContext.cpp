/*
 * Holds the references that a gameplay scene offers to the network layer. Awake fills the unset
 * ones, while OnEnable and OnDisable announce the context to the coordinator and withdraw it. The
 * login routine calls ResolveMissingReferences() until HasRequiredReferences() holds or its time
 * runs out, so objects that appear late are still found. PrepareForBinding() repeats the lookup
 * and logs the gaps, and SceneObjects() hands the references over.
 */
#include "session/GameplaySceneContext.h"

#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "maps/MapTileLoader.h"
#include "session/ClientSessionCoordinator.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"

namespace QELT::Network {

namespace {
template <typename T>
void ResolveOne(engine::Ref<T>& reference) {
    // A reference that is already set is kept, so what the scene assigned wins over the search and
    // repeated calls do no harm. If nothing is found it stays empty for the next try.
    if (!reference) reference = engine::FindFirstObjectOfType<T>();
}
}  // namespace

World::NetworkEntityManager* GameplaySceneContext::EntityManager() const {
    return entityManager.Get();
}
World::HitEventHandler* GameplaySceneContext::HitEventHandler() const {
    return hitEventHandler.Get();
}
Hud::DeathScreenController* GameplaySceneContext::DeathScreenController() const {
    return deathScreenController.Get();
}
World::AoeZoneManager* GameplaySceneContext::AoeZoneManager() const {
    return aoeZoneManager.Get();
}
Hud::ChatController* GameplaySceneContext::ChatController() const {
    return chatController.Get();
}
Maps::MapTileLoader* GameplaySceneContext::MapTileLoader() const {
    return mapTileLoader.Get();
}

void GameplaySceneContext::Awake() {
    ResolveMissingReferences();
}

void GameplaySceneContext::OnEnable() {
    // The coordinator may be absent, for example when the scene runs without the login; the
    // context then stays unregistered.
    if (ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance()) {
        coordinator->RegisterGameplaySceneContext(this);
    }
}

void GameplaySceneContext::OnDisable() {
    if (ClientSessionCoordinator* coordinator = ClientSessionCoordinator::Instance()) {
        coordinator->UnregisterGameplaySceneContext(this);
    }
}

void GameplaySceneContext::ResolveMissingReferences() {
    ResolveOne(entityManager);
    ResolveOne(hitEventHandler);
    ResolveOne(deathScreenController);
    ResolveOne(aoeZoneManager);
    ResolveOne(chatController);
    ResolveOne(mapTileLoader);
}

bool GameplaySceneContext::HasRequiredReferences() const {
    // Chat is left out on purpose, so code that uses ChatController() must allow for null. This
    // list must match the checks in ValidateReferences().
    return entityManager && hitEventHandler && deathScreenController && aoeZoneManager && mapTileLoader;
}

bool GameplaySceneContext::ValidateReferences() const {
    bool ok = true;
    auto check = [&ok](bool present, const char* name) {
        // Does not stop at the first gap, so one call reports all missing objects.
        if (present) return;
        engine::Log::Error(std::string("[GameplaySceneContext] Missing reference: ") + name);
        ok = false;
    };
    check(static_cast<bool>(entityManager), "NetworkEntityManager");
    check(static_cast<bool>(hitEventHandler), "HitEventHandler");
    check(static_cast<bool>(deathScreenController), "DeathScreenController");
    check(static_cast<bool>(aoeZoneManager), "AoeZoneManager");
    check(static_cast<bool>(mapTileLoader), "MapTileLoader");
    return ok;
}

void GameplaySceneContext::PrepareForBinding() {
    ResolveMissingReferences();
    ValidateReferences();
}

Handlers::GameplaySceneObjects GameplaySceneContext::SceneObjects() const {
    // The order follows the members of GameplaySceneObjects. The map tile loader is not passed on,
    // as the login routine uses it directly.
    return {entityManager, hitEventHandler, deathScreenController, aoeZoneManager, chatController};
}

World::NetworkEntityManager* GameplaySceneContext::ResolveEntityManager(engine::Ref<GameplaySceneContext>& context) {
    // The reference found is written back to the caller, which spares it the search next time.
    if (!context) context = engine::FindFirstObjectOfType<GameplaySceneContext>();
    if (GameplaySceneContext* c = context.Get(); c && c->EntityManager()) return c->EntityManager();
    return engine::FindFirstObjectOfType<World::NetworkEntityManager>();
}

}  // namespace QELT::Network

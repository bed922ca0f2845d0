/*
 * Adds the session's parts to the shared scenes. RegisterScenes passes three callbacks to
 * Content::RegisterScenes: one puts the coordinator on the network object, one binds the gameplay
 * objects to a context, one shows the login screen.
 */
#include "session/SessionScenes.h"

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/EventSystem.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "maps/MapTileLoader.h"
#include "session/ClientSessionCoordinator.h"
#include "session/GameplaySceneContext.h"
#include "session/screens/LoginScreenController.h"
#include "ui/UIManager.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"

namespace QELT {

namespace {

void ShowLoginScreen() {
    // An existing UI manager or event system is reused, so showing the screen again creates no
    // second one.
    if (!engine::FindFirstObjectOfType<UI::UIManager>(true)) {
        engine::Object::Create("UIManager")->AddComponent<UI::UIManager>();
    }
    if (!engine::ui::EventSystem::Current()) {
        engine::Object::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    auto source = engine::Resources::LoadTemplate(UI::LoginScreenController::TemplatePath);
    // A missing template is logged and leaves the scene without a screen; ShowPrefab is not
    // reached with a null source.
    if (!source) {
        engine::Log::Error("[Scenes] Brak szablonu ekranu logowania — scena logowania bez ekranu.");
        return;
    }
    UI::UIManager::Instance()->ShowPrefab<UI::LoginScreenController>(source.get(), UI::UILayer::Hud);
}

// Copies the pointers of objects that already exist into a new context on the root; it creates
// none of them itself.
void BindGameplayScene(engine::Object& root, const Content::GameplaySceneObjects& objects) {
    auto* context = root.AddComponent<Network::GameplaySceneContext>();
    context->entityManager = objects.entities;
    context->hitEventHandler = objects.hits;
    context->deathScreenController = objects.death;
    context->aoeZoneManager = objects.zones;
    context->chatController = objects.chat;
    context->mapTileLoader = objects.loader;
}

}  // namespace

void RegisterScenes() {
    Content::RegisterScenes({
        .networkObject = [](engine::Object& network) { network.AddComponent<Network::ClientSessionCoordinator>(); },
        .gameplayScene = BindGameplayScene,
        .loginScreen = ShowLoginScreen,
    });
}

}  // namespace QELT

/*
 * Registers the login and main scenes and holds the builders that fill them when they load.
 * RegisterScenes stores the session's callbacks and registers the templates before it names the
 * builders, because the main scene fetches templates by path. The callbacks and the login screen
 * switch live in function statics shared by the builders and the public functions. The login scene
 * makes the long-lived objects once; the main scene builds its gameplay objects anew under one
 * root.
 */
#include "content/Scenes.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/ui/EventSystem.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "hud/DiagnosticsOverlay.h"
#include "input/KeybindManager.h"
#include "input/settings/GraphicsSettingsManager.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"
#include "content/ChartTemplates.h"
#include "content/ChatTemplates.h"
#include "content/CombatHudTemplates.h"
#include "content/CursorContent.h"
#include "content/GameplayCamera.h"
#include "content/GameplayHudTemplate.h"
#include "content/MobileHudTemplates.h"
#include "input/mobile/KeyboardInputBar.h"
#include "content/GuidanceTemplates.h"
#include "content/MapScene.h"
#include "content/StationManagers.h"
#include "content/StationTemplates.h"
#include "content/ProfileTemplates.h"
#include "content/TemplateList.h"
#include "net/NetworkClient.h"
#include "ui/LoadingScreenController.h"
#include "ui/UIManager.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/SeaSurface.h"

namespace QELT {

namespace {

// Returns a reference to the one stored flag, so the setter writes through it and the getter reads
// it. It is off until set.
bool& LoginScreenSwitch() {
    static bool enabled = false;
    return enabled;
}

// Starts with no callbacks. Each user tests the member before calling it, so a session may leave
// any of them empty.
Content::SceneSessionParts& SessionParts() {
    static Content::SceneSessionParts parts;
    return parts;
}

void BuildLoginScene(engine::Scene&) {
    // The preferences and the key bindings: loaded by the first login scene, kept
    // across loads (the first to wake holds them; a later copy removes itself).
    if (!Input::GraphicsSettingsManager::Instance())
        engine::Object::Create("GraphicsSettings")->AddComponent<Input::GraphicsSettingsManager>();
    if (!Input::KeybindManager::Instance())
        engine::Object::Create("KeyBindings")->AddComponent<Input::KeybindManager>();
    // The network object lives on from the first load; a reload builds no copy
    // (a copy's client would run a session reset of its own when it removes itself).
    if (!Network::NetworkClient::Instance()) {
        engine::Object* network = engine::Object::Create(std::string(NetworkObjectName));
        network->AddComponent<Network::NetworkClient>();
        // Runs after the client is attached, so the callback can find it on the object. It is
        // skipped along with the rest of the block when a client already exists.
        if (SessionParts().networkObject) SessionParts().networkObject(*network);
        engine::DontDestroyOnLoad(network);
    }

    // The loading overlay: made once, on its own canvas kept across scene loads.
    UI::LoadingScreenController::CreateOnce();
    // Needs both the switch and the callback. The switch is read here, at build time, so changing
    // it later affects the next login scene and not the current one.
    if (LoginScreenSwitch() && SessionParts().loginScreen) SessionParts().loginScreen();
}

// The new object hangs under the parent, and the caller gets the component, whose fields it fills
// in after the component has been added.
template <typename T>
T* MakeChild(engine::Object& parent, const char* name) {
    return engine::Object::Create(name, &parent)->AddComponent<T>();
}

void BuildMainScene(engine::Scene&) {
    engine::Object* root = engine::Object::Create(std::string(GameplayRootName));
    auto* entities = MakeChild<World::NetworkEntityManager>(*root, "NetworkEntityManager");
    entities->shipBasePrefab = engine::Resources::LoadTemplate(ShipTemplatePath);
    entities->entityRingPrefab = engine::Resources::LoadTemplate(RingTemplatePath);
    entities->entitiesContainer = engine::Object::Create("Entities", root);
    auto* hits = MakeChild<World::HitEventHandler>(*root, "HitEventHandler");
    auto* zones = MakeChild<World::AoeZoneManager>(*root, "AoeZoneManager");
    zones->zoneDecalPrefab = engine::Resources::LoadTemplate(ZoneDecalTemplatePath);
    auto* death = MakeChild<Hud::DeathScreenController>(*root, "DeathScreen");
    death->deathScreenTemplate = Content::DeathScreenTemplate();
    // The UI manager and the event system are created without the gameplay root as parent, and
    // just when none is found, so that a second one does not compete with the first.
    if (!engine::FindFirstObjectOfType<UI::UIManager>(true)) {
        engine::Object::Create("UIManager")->AddComponent<UI::UIManager>();
    }
    if (!engine::ui::EventSystem::Current()) {
        engine::Object::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    Content::BuildInteraction(*root);
    Content::BuildStationManagers(*root);
    Hud::ChatController* chat = Content::MakeChatPanel();
    Content::MakeProfileWindow();
    Content::MakeGameplayHud();
    Content::MakeMinimap();
    Content::MakeMobileControls(*root);
    Content::MakeNameplateManager();
    Maps::MapTileLoader* loader = Content::BuildMapScene(*root);
    // The transition shares the loader's object, so the two live and go together.
    loader->GetObject().AddComponent<Maps::MapTransition>()->bannerPrefab =
        engine::Resources::LoadTemplate(Maps::MapTransition::BannerPath);

    // The callback comes after the HUD and the map, because it is handed the chat and the loader
    // made above. The sea, camera, cursor and tutorial guide are built after it, so it cannot
    // count on them.
    if (SessionParts().gameplayScene) {
        SessionParts().gameplayScene(*root, Content::GameplaySceneObjects{entities, hits, death, zones, chat, loader});
    }
    World::SeaSurface::Build(*root);
    Content::BuildGameplayCamera();
    Content::MakeCursor(*root);
    Content::BuildTutorialGuide();
}

}  // namespace

void SetLoginScreenEnabled(bool enabled) {
    LoginScreenSwitch() = enabled;
}

bool LoginScreenEnabled() {
    return LoginScreenSwitch();
}

// A second call replaces the whole set of callbacks. Builders look them up when they run, so a
// scene built later sees the new set.
void Content::RegisterScenes(SceneSessionParts session) {
    SessionParts() = std::move(session);
    RegisterAllTemplates();
    Hud::DiagnosticsOverlay::BootstrapAfterFirstLoad();
    Mobile::KeyboardInputBar::BootstrapAfterFirstLoad();
    engine::SceneManager::RegisterScene(std::string(LoginSceneName), BuildLoginScene);
    engine::SceneManager::RegisterScene(std::string(MainSceneName), BuildMainScene);
}

}  // namespace QELT

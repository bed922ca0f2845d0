#include "content/Scenes.h"

#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"
#include "session/ClientSessionCoordinator.h"
#include "session/GameplaySceneContext.h"
#include "session/screens/LoginScreenController.h"
#include "content/TemplateList.h"
#include "net/NetworkClient.h"
#include "ui/LoadingScreenController.h"
#include "ui/UIManager.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"

namespace QELT {

namespace {

bool& LoginScreenSwitch() {
    static bool enabled = false;
    return enabled;
}

void BuildLoginScreen() {
    if (!engine::FindFirstObjectOfType<UI::UIManager>(true)) {
        engine::Object::Create("UIManager")->AddComponent<UI::UIManager>();
    }
    if (!engine::ui::EventSystem::Current()) {
        engine::Object::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    auto source = engine::Resources::LoadTemplate(UI::LoginScreenController::TemplatePath);
    if (!source) {
        engine::Log::Error("[Scenes] Brak szablonu ekranu logowania — scena logowania bez ekranu.");
        return;
    }
    UI::UIManager::Instance()->ShowPrefab<UI::LoginScreenController>(source.get(), UI::UILayer::Hud);
}

void BuildLoginScene(engine::Scene&) {
    // The network object lives on from the first load; a reload builds no copy
    // (a copy's client would run a session reset of its own when it removes itself).
    if (!Network::NetworkClient::Instance()) {
        engine::Object* network = engine::Object::Create(std::string(NetworkObjectName));
        network->AddComponent<Network::NetworkClient>();
        network->AddComponent<Network::ClientSessionCoordinator>();
        engine::DontDestroyOnLoad(network);
    }

    // The loading overlay: made once, on its own canvas kept across scene loads.
    UI::LoadingScreenController::CreateOnce();
    if (LoginScreenSwitch()) BuildLoginScreen();
}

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
    auto* chat = MakeChild<Hud::ChatController>(*root, "Chat");
    engine::Object* maps = engine::Object::Create("Maps", root);
    auto* loader = maps->AddComponent<Maps::MapTileLoader>();
    maps->AddComponent<Maps::MapTransition>();

    auto* context = root->AddComponent<Network::GameplaySceneContext>();
    context->entityManager = entities;
    context->hitEventHandler = hits;
    context->deathScreenController = death;
    context->aoeZoneManager = zones;
    context->chatController = chat;
    context->mapTileLoader = loader;
}

}  // namespace

void SetLoginScreenEnabled(bool enabled) {
    LoginScreenSwitch() = enabled;
}

bool LoginScreenEnabled() {
    return LoginScreenSwitch();
}

void RegisterScenes() {
    Content::RegisterAllTemplates();
    engine::SceneManager::RegisterScene(std::string(LoginSceneName), BuildLoginScene);
    engine::SceneManager::RegisterScene(std::string(MainSceneName), BuildMainScene);
}

}  // namespace QELT

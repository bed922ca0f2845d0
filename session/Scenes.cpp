#include "session/Scenes.h"

#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "hud/IslandBattleHudController.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"
#include "session/ClientSessionCoordinator.h"
#include "session/GameplaySceneContext.h"
#include "net/NetworkClient.h"
#include "ui/LoadingScreenController.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "engine/render/SpriteRenderer.h"
#include "world/EntityRingView.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDamageGate.h"
#include "world/ShipData.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"

namespace QELT {

namespace {

void BuildLoginScene(engine::Scene&) {
    // The network object lives on from the first load; a reload builds no copy
    // (a copy's client would run a session reset of its own when it removes itself).
    if (!Network::NetworkClient::Instance()) {
        engine::Object* network = engine::Object::Create(std::string(NetworkObjectName));
        network->AddComponent<Network::NetworkClient>();
        network->AddComponent<Network::ClientSessionCoordinator>();
        engine::DontDestroyOnLoad(network);
    }

    if (!UI::LoadingScreenController::Instance() && !engine::FindObject(LoadingOverlayObjectName)) {
        engine::Object* overlay = engine::Object::Create(std::string(LoadingOverlayObjectName));
        overlay->AddComponent<UI::LoadingScreenController>();
        engine::DontDestroyOnLoad(overlay);
    }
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

void RegisterScenes() {
    if (!engine::Resources::LoadTemplate(ShipTemplatePath)) {
        // The values of a ship until the server sets its own.
        auto data = std::make_shared<const World::ShipData>();
        engine::Resources::RegisterTemplate(std::string(ShipTemplatePath), [data](engine::Object& ship) {
            ship.AddComponent<World::NetworkShipController>()->shipData = data;
            ship.AddComponent<World::ShipAppearanceManager>();
            ship.AddComponent<World::ShipDamageGate>();
            ship.AddComponent<World::ShipSpeedTrail>();
            ship.AddComponent<World::ShipPortChannel>();
        });
    }
    if (!engine::Resources::LoadTemplate(RingTemplatePath)) {
        // The ring under a ship: the backing and the pulse move with the content.
        engine::Resources::RegisterTemplate(std::string(RingTemplatePath), [](engine::Object& ring) {
            auto* view = ring.AddComponent<World::EntityRingView>();
            engine::Object* content = engine::Object::Create("Content", &ring);
            view->content = content;
            view->backing = engine::Object::Create("Backing", content)->AddComponent<engine::SpriteRenderer>();
            view->pulse = engine::Object::Create("Pulse", content)->AddComponent<engine::SpriteRenderer>();
        });
    }
    if (!engine::Resources::LoadTemplate(Hud::IslandBattleHudController::TemplatePath)) {
        engine::Resources::RegisterTemplate(
            std::string(Hud::IslandBattleHudController::TemplatePath),
            [](engine::Object& hud) { hud.AddComponent<Hud::IslandBattleHudController>(); });
    }
    engine::SceneManager::RegisterScene(std::string(LoginSceneName), BuildLoginScene);
    engine::SceneManager::RegisterScene(std::string(MainSceneName), BuildMainScene);
}

}  // namespace QELT

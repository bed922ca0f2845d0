/*
 * Registers the object templates of the game and the builders of its login and gameplay scenes.
 * RegisterScenes is the entry point: it fills the template registry by path and hands both
 * builders to the scene manager by name. The builders then load those templates by path again, so
 * registration has to come before the first scene is built. The one state shared between calls is
 * the login screen switch, which SetLoginScreenEnabled writes and the login scene's builder reads.
 */
#include "session/Scenes.h"

#include <memory>
#include <string>

#include "effects/SlowFieldZoneView.h"
#include "engine/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "hud/IslandBattleHudController.h"
#include "maps/MapScene.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"
#include "session/ClientSessionCoordinator.h"
#include "session/GameplaySceneContext.h"
#include "session/screens/LoginScreenController.h"
#include "ui/ConfirmDialogTemplate.h"
#include "net/NetworkClient.h"
#include "ui/LoadingScreenController.h"
#include "ui/UIManager.h"
#include "world/AoeZoneManager.h"
#include "world/ExplosionSpawnSettings.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "engine/render/SpriteRenderer.h"
#include "world/EntityRingView.h"
#include "world/Projectile.h"
#include "world/ShipBobbing.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDamageGate.h"
#include "world/ShipData.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"

namespace QELT {

namespace {

// The static lives inside the function, so it is initialised at first use and can be reached from
// any other static's initialiser. The screen stays off until SetLoginScreenEnabled(true) is
// called.
bool& LoginScreenSwitch() {
    static bool enabled = false;
    return enabled;
}

// Shows the login screen on the HUD layer. The UI manager and the event system are created only
// where none is found, so a login scene built again adds no second one.
void BuildLoginScreen() {
    if (!engine::FindFirstObjectOfType<UI::UIManager>(true)) {
        engine::Object::Create("UIManager")->AddComponent<UI::UIManager>();
    }
    if (!engine::ui::EventSystem::Current()) {
        engine::Object::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
    }
    auto source = engine::Resources::LoadTemplate(UI::LoginScreenController::TemplatePath);
    // Without the template the scene still loads, only with an error in the log and no screen. The
    // return keeps a null source away from ShowPrefab.
    if (!source) {
        engine::Log::Error("[Scenes] Brak szablonu ekranu logowania — scena logowania bez ekranu.");
        return;
    }
    // ShowPrefab gets only the raw pointer; the local source holds the template for the length of
    // the call.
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
    // The switch is read once per build. Changing it later neither shows nor hides a screen in a
    // login scene that already stands; it counts from the next build.
    if (LoginScreenSwitch()) BuildLoginScreen();
}

// Creates a named object under parent with one T on it and returns the component, not the object.
// A caller that needs the object goes through GetObject(), as the map loader's does below.
template <typename T>
T* MakeChild(engine::Object& parent, const char* name) {
    return engine::Object::Create(name, &parent)->AddComponent<T>();
}

// Builds the gameplay objects under a single root and then gives the scene context on that root a
// pointer to each part. The ship, ring and zone templates are looked up here by path, so what
// RegisterScenes registered, or what was registered under those paths before it, is what the
// managers spawn from.
void BuildMainScene(engine::Scene&) {
    engine::Object* root = engine::Object::Create(std::string(GameplayRootName));
    auto* entities = MakeChild<World::NetworkEntityManager>(*root, "NetworkEntityManager");
    entities->shipBasePrefab = engine::Resources::LoadTemplate(ShipTemplatePath);
    entities->entityRingPrefab = engine::Resources::LoadTemplate(RingTemplatePath);
    // A plain child object without components, set apart from the managers as the entity manager's
    // container.
    entities->entitiesContainer = engine::Object::Create("Entities", root);
    auto* hits = MakeChild<World::HitEventHandler>(*root, "HitEventHandler");
    auto* zones = MakeChild<World::AoeZoneManager>(*root, "AoeZoneManager");
    zones->zoneDecalPrefab = engine::Resources::LoadTemplate(ZoneDecalTemplatePath);
    auto* death = MakeChild<Hud::DeathScreenController>(*root, "DeathScreen");
    auto* chat = MakeChild<Hud::ChatController>(*root, "Chat");
    Maps::MapTileLoader* loader = Maps::BuildMapScene(*root);
    // The transition goes on the loader's own object, not on a child of the root, so the two share
    // one lifetime.
    loader->GetObject().AddComponent<Maps::MapTransition>();

    // Added last, when every object it points to exists. The fields are filled after AddComponent
    // returns, so code that runs while the component is being added cannot read them yet.
    auto* context = root->AddComponent<Network::GameplaySceneContext>();
    context->entityManager = entities;
    context->hitEventHandler = hits;
    context->deathScreenController = death;
    context->aoeZoneManager = zones;
    context->chatController = chat;
    context->mapTileLoader = loader;
}

// The shot visuals every ship uses until its design brings its own: a
// cannonball, the spark of a hit and the explosion of a kill.
void RegisterShotTemplates() {
    // Each template is registered only when its path yields none. One that was there before is
    // kept, which also makes a second run of this function leave the first run's templates in
    // place.
    if (!engine::Resources::LoadTemplate(CannonballTemplatePath)) {
        engine::Resources::RegisterTemplate(std::string(CannonballTemplatePath), [](engine::Object& ball) {
            auto* trail = ball.AddComponent<engine::ParticleSystem>();
            trail->Main().startLifetime = 0.3f;
            // The particles have no speed of their own.
            trail->Main().startSpeed = 0.0f;
            trail->Main().startSize = 0.3f;
            ball.AddComponent<engine::ParticleSystemRenderer>();
            ball.AddComponent<World::Projectile>();
        });
    }
    if (!engine::Resources::LoadTemplate(HitSparkTemplatePath)) {
        engine::Resources::RegisterTemplate(std::string(HitSparkTemplatePath), [](engine::Object& spark) {
            auto* ps = spark.AddComponent<engine::ParticleSystem>();
            ps->Main().duration = 0.3f;
            ps->Main().startLifetime = 0.4f;
            // One burst of 12 at time 0. With a lifetime of 0.4 these particles end 0.1 after the
            // system's duration of 0.3, so the duration alone is too short a measure of when the
            // spark is gone.
            ps->Emission().bursts.push_back({0.0f, 12.0f});
            spark.AddComponent<engine::ParticleSystemRenderer>();
        });
    }
    if (!engine::Resources::LoadTemplate(ShipExplosionTemplatePath)) {
        engine::Resources::RegisterTemplate(std::string(ShipExplosionTemplatePath), [](engine::Object& boom) {
            auto* ps = boom.AddComponent<engine::ParticleSystem>();
            ps->Main().duration = 1.0f;
            ps->Main().startLifetime = 1.2f;
            // As with the spark, the burst outlasts the duration: emitted at 0, the 40 particles
            // live until 1.2, while the duration ends at 1.0.
            ps->Emission().bursts.push_back({0.0f, 40.0f});
            boom.AddComponent<engine::ParticleSystemRenderer>();
            boom.AddComponent<World::ExplosionSpawnSettings>();
        });
    }
}

}  // namespace

// Only sets the switch, so it has to be called before the login scene is built to have an effect
// on that scene.
void SetLoginScreenEnabled(bool enabled) {
    LoginScreenSwitch() = enabled;
}

bool LoginScreenEnabled() {
    return LoginScreenSwitch();
}

// Registers templates first and scenes last. The order inside matters too: the ship template
// captures the cannonball, spark and explosion that it loads by path, so RegisterShotTemplates has
// to run before that block, or the ships would be given empty templates.
void RegisterScenes() {
    RegisterShotTemplates();
    UI::LoginScreenController::RegisterDefaultTemplates();
    // When a ship template is already registered, the whole block is skipped, default values
    // included; that template then brings its own.
    if (!engine::Resources::LoadTemplate(ShipTemplatePath)) {
        // The values of a ship until the server sets its own.
        auto values = std::make_shared<World::ShipData>();
        values->projectilePrefab = engine::Resources::LoadTemplate(CannonballTemplatePath);
        values->projectileSpeed = 80.0f;  // across the whole attack range within a second
        // From here on the values are reached through a pointer to const, because every ship made
        // from this template shares this one object. Different values for a single ship mean
        // giving its controller another ShipData, not changing this one.
        std::shared_ptr<const World::ShipData> data = values;
        auto hit = engine::Resources::LoadTemplate(HitSparkTemplatePath);
        auto explosion = engine::Resources::LoadTemplate(ShipExplosionTemplatePath);
        // The lambda keeps its own copies of the captured pointers, so the shared values live as
        // long as the registered template does, well after this function has returned.
        engine::Resources::RegisterTemplate(std::string(ShipTemplatePath),
                                            [data, hit, explosion](engine::Object& ship) {
                                                auto* controller = ship.AddComponent<World::NetworkShipController>();
                                                controller->shipData = data;
                                                controller->_hitEffectPrefab = hit;
                                                controller->_explosionPrefab = explosion;
                                                ship.AddComponent<World::ShipAppearanceManager>();
                                                ship.AddComponent<World::ShipBobbing>();
                                                ship.AddComponent<World::ShipDamageGate>();
                                                ship.AddComponent<World::ShipSpeedTrail>();
                                                ship.AddComponent<World::ShipPortChannel>();
                                            });
    }
    if (!engine::Resources::LoadTemplate(ZoneDecalTemplatePath)) {
        // The decal consists of its view component alone; the zone manager receives this template
        // in the gameplay scene's builder.
        engine::Resources::RegisterTemplate(std::string(ZoneDecalTemplatePath), [](engine::Object& decal) {
            decal.AddComponent<Effects::SlowFieldZoneView>();
        });
    }
    if (!engine::Resources::LoadTemplate(RingTemplatePath)) {
        // The ring under a ship: the backing and the pulse move with the content.
        engine::Resources::RegisterTemplate(std::string(RingTemplatePath), [](engine::Object& ring) {
            auto* view = ring.AddComponent<World::EntityRingView>();
            engine::Object* content = engine::Object::Create("Content", &ring);
            // The view does not search for its parts: content, backing and pulse are wired here by
            // hand. A part left out would stay at the view's own default.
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
    // These two calls are made without a check here, unlike the templates above.
    UI::LoadingScreenController::RegisterDefaultTemplate();
    UI::DialogTemplate::Register();
    // The scenes are registered under the same name constants by which they are to be loaded, each
    // with the function that builds it.
    engine::SceneManager::RegisterScene(std::string(LoginSceneName), BuildLoginScene);
    engine::SceneManager::RegisterScene(std::string(MainSceneName), BuildMainScene);
}

}  // namespace QELT

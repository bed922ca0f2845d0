// Feeds runs of messages to every handler of the world, combat and ability
// families over a live gameplay scene (entity manager, own ship, area zones,
// death screen, hit handler, map loader, gate manager and map transition),
// through the loop of FuzzMessages.h. A crash, a sanitizer report,
// another exception or a ship at a position that is not a number is a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/WireError.h"
#include "hud/DeathScreenController.h"
#include "input/CameraController.h"
#include "maps/GateInteractionManager.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"
#include "protocol/OwnShipEffectSeed.h"
#include "handlers/fuzz/FuzzMessages.h"
#include "handlers/AbilityHandlers.h"
#include "handlers/CombatHandlers.h"
#include "handlers/WorldHandlers.h"
#include "world/AoeZoneManager.h"
#include "world/DayNightCycle.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipData.h"

namespace {

using QELT::Network::IPacketHandler;
using QELT::Network::PacketType;
using QELT::Network::Handlers::NetworkHandlerContext;

constexpr std::int32_t OwnId = 42;

struct Scene {
    engine::TestEngine eng;
    NetworkHandlerContext context{[] { return OwnId; }};
    QELT::World::NetworkEntityManager* manager = nullptr;
    std::map<PacketType, std::unique_ptr<IPacketHandler>> handlers;
    std::vector<PacketType> types;

    Scene() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::SceneManager::RegisterScene("Fuzz", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Fuzz");
        eng.Step(0.0);
        engine::Object::Create("Sky")->AddComponent<QELT::World::DayNightCycle>();
        engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>()->LoadMapTile(1);
        engine::Object::Create("Edges")->AddComponent<QELT::Maps::MapTransition>();
        engine::Object::Create("Gates")->AddComponent<QELT::Maps::GateInteractionManager>();
        engine::Object::Create("Camera")->AddComponent<QELT::Input::CameraController>();
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        manager->SpawnLocalPlayer(OwnId, {0.0f, 0.0f, 0.0f});
        context.EntityManager = manager;
        context.AoeZoneManager = engine::Object::Create("Zones")->AddComponent<QELT::World::AoeZoneManager>();
        context.DeathScreenController =
            engine::Object::Create("Death")->AddComponent<QELT::Hud::DeathScreenController>();
        context.HitEventHandler = engine::Object::Create("Hits")->AddComponent<QELT::World::HitEventHandler>();
        context.IsGameplaySceneBound = true;
        const auto sink = [this](PacketType type, std::unique_ptr<IPacketHandler> handler) {
            types.push_back(type);
            handlers[type] = std::move(handler);
        };
        QELT::Network::Handlers::RegisterWorldHandlers(context, sink);
        QELT::Network::Handlers::RegisterCombatHandlers(context, sink);
        QELT::Network::Handlers::RegisterAbilityHandlers(context, sink);
    }

    void Respawn() {
        manager->ClearAllEntities();
        manager->SpawnLocalPlayer(OwnId, {0.0f, 0.0f, 0.0f});
        eng.Step(0.0);
    }
};

Scene& TheScene() {
    // Never destroyed: the engine's teardown at exit would reach stores whose
    // own statics are already gone.
    static Scene* scene = new Scene();
    return *scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scene& scene = TheScene();
    QELT::Network::Fuzz::DeliverMessages(std::span<const std::uint8_t>(data, size), scene.types, scene.handlers,
                                         scene.eng);
    QELT::Network::Fuzz::RequireFiniteShips(*scene.manager);
    // Keep the scene small across runs, and the own ship present for most of them.
    if (scene.manager->Entities().size() > 256 || scene.manager->LocalPlayer() == nullptr) scene.Respawn();
    QELT::Network::OwnShipEffectSeed::Reset();
    return 0;
}

// Feeds a run of messages to the receive handlers of every family over a live
// entity manager (with a network client, so that teleports move the own ship),
// stepping frames in between:
// [type index in registration order][body length][body]...
// Running out of bytes is a WireError, which is fine; a crash, a sanitizer
// report, another exception or a ship at a position that is not a number is
// a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/WireError.h"
#include "net/NetworkClient.h"
#include "session/SessionHooks.h"
#include "handlers/fuzz/FuzzMessages.h"
#include "handlers/HandlerList.h"
#include "world/DayNightCycle.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipData.h"

namespace {

using QELT::Network::IPacketHandler;
using QELT::Network::PacketType;
using QELT::Network::Handlers::NetworkHandlerContext;

struct World {
    engine::TestEngine eng;
    NetworkHandlerContext context{[] { return 42; }};
    QELT::World::NetworkEntityManager* manager = nullptr;
    std::map<PacketType, std::unique_ptr<IPacketHandler>> handlers;
    std::vector<PacketType> types;

    World() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::SceneManager::RegisterScene("Fuzz", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Fuzz");
        eng.Step(0.0);
        engine::Object::Create("Sky")->AddComponent<QELT::World::DayNightCycle>();
        QELT::Network::InstallSessionHooks();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        manager->SpawnLocalPlayer(42, {0.0f, 0.0f, 0.0f});
        context.EntityManager = manager;
        context.IsGameplaySceneBound = true;
        QELT::Network::Handlers::RegisterAllHandlers(context,
                                                     [this](PacketType type, std::unique_ptr<IPacketHandler> handler) {
                                                         types.push_back(type);
                                                         handlers[type] = std::move(handler);
                                                     });
    }
};

// Never destroyed: at exit the network client's teardown would reset stores
// whose own statics are already gone.
World& TheWorld() {
    static World* world = new World();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    std::span<const std::uint8_t> input(data, size);
    QELT::Network::Fuzz::DeliverMessages(input, world.types, world.handlers, world.eng);
    QELT::Network::Fuzz::RequireFiniteShips(*world.manager);
    // Keep the world small across runs.
    if (world.manager->Entities().size() > 256) {
        world.manager->ClearAllEntities();
        world.manager->SpawnLocalPlayer(42, {0.0f, 0.0f, 0.0f});
        world.eng.Step(0.0);
    }
    return 0;
}

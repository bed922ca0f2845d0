// A remote ship entering and leaving the area of interest through the entity
// manager's pool (entry record in, ship configured with design, nameplate and
// spawn data; leave record in, ship back in the pool), beside the same road
// with a new ship object for every entry, and the bare map insert and erase of
// the id. The log goes to a sink that drops it, so that what is
// measured is the manager's own work; allocs_per_entry counts the heap
// allocations of one entry and its leave.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/bench/CountingAllocator.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "protocol/WorldPackets.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipData.h"

namespace {

using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;

struct Rig {
    engine::TestEngine eng;
    engine::LogSink previous;
    NetworkEntityManager* manager = nullptr;

    Rig() {
        previous = engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::SceneManager::RegisterScene("PoolBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("PoolBench");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Bench/Hull", [](engine::Object&) {});
        auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
        designs->designs.emplace_back();
        designs->designs.back().designId = 7;
        designs->designs.back().modelPrefab = engine::Resources::LoadTemplate("Bench/Hull");
        engine::Object* root = engine::Object::Create("Entities");
        manager = root->AddComponent<NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplateWith("Bench/Ship", [designs](engine::Object& ship) {
            ship.GetComponent<QELT::World::ShipAppearanceManager>()->designDatabase = designs;
        });
        manager->entitiesContainer = engine::Object::Create("Ships", root);
    }
    ~Rig() {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        engine::Log::SetSink(previous);
    }
};

Packets::EntityEnterAOI Entry(std::int32_t id) {
    Packets::EntityEnterAOI e;
    e.EntityId = id;
    e.Position = {10.0f, 5.0f};
    e.Destination = {40.0f, 5.0f};
    e.Speed = 4.0f;
    e.BaseSpeed = 4.0f;
    e.DesignId = 7;
    e.CurrentHp = 500;
    e.MaxHp = 500;
    e.DisplayName = "Patrol";
    e.Attackable = true;
    e.Timestamp = 1000;
    return e;
}

// One ship in and out through the warm pool, per iteration.
void BM_SpawnDespawnThroughPool(benchmark::State& state) {
    Rig rig;
    Packets::EntityLeaveAOI leave;
    std::int32_t id = -1;
    rig.manager->SpawnRemotePlayer(Entry(id));
    leave.EntityId = id;
    rig.manager->DespawnRemotePlayer(leave);
    rig.eng.Step();
    const std::int64_t allocationsBefore = engine::bench::Allocations();
    for (auto _ : state) {
        --id;
        rig.manager->SpawnRemotePlayer(Entry(id));
        leave.EntityId = id;
        rig.manager->DespawnRemotePlayer(leave);
    }
    state.counters["pooled"] = static_cast<double>(rig.manager->PooledShipCount());
    state.counters["allocs_per_entry"] =
        static_cast<double>(engine::bench::Allocations() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpawnDespawnThroughPool);

// The same road without reuse: every entry makes a new ship object, which is
// destroyed after its leave (what the pool saves).
void BM_SpawnDespawnWithoutReuse(benchmark::State& state) {
    Rig rig;
    Packets::EntityLeaveAOI leave;
    std::int32_t id = -1;
    int made = 0;
    const std::int64_t allocationsBefore = engine::bench::Allocations();
    for (auto _ : state) {
        --id;
        rig.manager->SpawnRemotePlayer(Entry(id));
        leave.EntityId = id;
        rig.manager->DespawnRemotePlayer(leave);
        rig.manager->ClearAllEntities();  // the pooled ship is destroyed
        // Destroyed objects are freed at the end of a frame.
        if (++made % 256 == 0) rig.eng.Step();
    }
    state.counters["allocs_per_entry"] =
        static_cast<double>(engine::bench::Allocations() - allocationsBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SpawnDespawnWithoutReuse);

// Baseline: the id in and out of a map of ship handles.
void BM_MapInsertEraseBaseline(benchmark::State& state) {
    std::unordered_map<std::int32_t, engine::Ref<NetworkShipController>> map;
    map.reserve(64);
    std::int32_t id = 0;
    for (auto _ : state) {
        --id;
        map.emplace(id, engine::Ref<NetworkShipController>());
        benchmark::DoNotOptimize(map.size());
        map.erase(id);
    }
}
BENCHMARK(BM_MapInsertEraseBaseline);

}  // namespace

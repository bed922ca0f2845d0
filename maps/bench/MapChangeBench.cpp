// A map change with 200 pooled props: the loader takes the old map's props
// back to their pool, sizes the sea, the movement plane and its mask, and
// places the new map's props from the pool, raising the map event. Beside it,
// the baseline of the bare engine work it cannot avoid: deactivating and
// reactivating 200 objects. Allocations per change are counted (a warm pool
// allocates nothing for its props). The log goes to a sink that drops it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/bench/CountingAllocator.h"
#include "content/MapScene.h"
#include "maps/MapTileLoader.h"

namespace {

using QELT::Maps::MapTileConfig;
using QELT::Maps::MapTileLoader;

constexpr int PropCount = 200;

struct Rig {
    engine::TestEngine eng;
    engine::LogSink previous;
    MapTileLoader* loader = nullptr;

    Rig() {
        previous = engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::SceneManager::RegisterScene("MapBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("MapBench");
        eng.Step(0.0);
        engine::Object* root = engine::Object::Create("Gameplay");
        loader = QELT::Content::BuildMapScene(*root);
        // Two maps of 200 props each, of four kinds.
        const char* kinds[] = {"Maps/Props/Rock", "Maps/Props/Island", "Maps/Props/Reef", "Maps/Props/Buoy"};
        for (int map = 0; map < 2; ++map) {
            auto tile = std::make_shared<MapTileConfig>();
            tile->gridPosition = {2 + map, 0};
            tile->mapName = "Bench " + std::to_string(map);
            for (int i = 0; i < PropCount; ++i) {
                QELT::Maps::MapObjectData prop;
                prop.objectPrefab = engine::Resources::LoadTemplate(kinds[i % 4]);
                prop.position = {static_cast<float>(i % 20) * 10.0f - 100.0f, 0.0f,
                                 static_cast<float>(i / 20) * 20.0f - 100.0f + static_cast<float>(map)};
                prop.rotation = {0.0f, static_cast<float>(i * 7 % 360), 0.0f};
                tile->mapObjects.push_back(prop);
            }
            loader->RegisterTile(tile);
        }
        // Both maps once: the pools are warm.
        loader->LoadMapTile(3);
        loader->LoadMapTile(4);
        eng.Step();
    }
    ~Rig() {
        engine::Engine::DestroyAllObjects();
        engine::Log::SetSink(previous);
    }
};

void BM_MapChangeWith200PooledProps(benchmark::State& state) {
    Rig rig;
    int map = 3;
    std::int64_t changes = 0;
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        rig.loader->LoadMapTile(map);
        map = map == 3 ? 4 : 3;
        ++changes;
    }
    state.counters["allocs_per_change"] =
        static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(changes);
    state.counters["props"] = rig.loader->SpawnedObjectCount();
    if (rig.loader->SpawnedObjectCount() != PropCount) state.SkipWithError("the bench map has no props");
}
BENCHMARK(BM_MapChangeWith200PooledProps)->Unit(benchmark::kMicrosecond);

// Baseline: the 200 props of a map switched off and on again, nothing else.
void BM_Toggle200ObjectsBaseline(benchmark::State& state) {
    Rig rig;
    std::vector<engine::Object*> props;
    for (const auto& p : rig.loader->SpawnedObjects()) props.push_back(p.Get());
    if (props.size() != PropCount) state.SkipWithError("the bench map has no props");
    for (auto _ : state) {
        for (engine::Object* p : props) p->SetActive(false);
        for (engine::Object* p : props) p->SetActive(true);
    }
}
BENCHMARK(BM_Toggle200ObjectsBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

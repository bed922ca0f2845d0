// One minimap frame with 500 ship markers in the area of interest (300 NPCs,
// 150 players, 50 bastions) on map 1 with the own ship: the header cell, the
// own arrow, the ship markers' kinds, colours and places and the course line.
// Beside it, the baseline: one empty frame of the same engine. Allocations per
// minimap frame are counted (the goal is none). The log goes to a sink that drops it.
#include <benchmark/benchmark.h>

#include <string>

#include "content/ChartTemplates.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/bench/CountingAllocator.h"
#include "maps/MapTileLoader.h"
#include "maps/chart/MinimapController.h"
#include "protocol/WorldPackets.h"
#include "ui/UIManager.h"
#include "world/GameConstants.h"
#include "world/NetworkEntityManager.h"

namespace {

constexpr int Ships = 500;

struct Rig {
    engine::TestEngine eng;
    engine::LogSink previous;
    QELT::World::NetworkEntityManager* entities = nullptr;
    QELT::Maps::MinimapController* minimap = nullptr;

    explicit Rig(int ships) {
        previous = engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::SceneManager::RegisterScene("MinimapBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("MinimapBench");
        eng.Step(0.0);
        if (ships < 0) return;  // the empty frame
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>()->LoadMapTile(1);
        minimap = QELT::Content::MakeMinimap();
        entities->SpawnLocalPlayer(1, {0, 0, 0});
        for (int i = 0; i < ships; ++i) {
            QELT::Network::Packets::EntityEnterAOI enter;
            enter.EntityId = i < 300 ? -(i + 10) : i + 10;
            enter.Position = {static_cast<float>(i % 24) * 10.0f - 115.0f, static_cast<float>(i / 24) * 11.0f - 115.0f};
            enter.Destination = enter.Position;
            enter.DesignId = i >= 450 ? QELT::World::GameConstants::DesignIds::BastionT1 : 1;
            enter.CurrentHp = enter.MaxHp = 100;
            entities->SpawnRemotePlayer(enter);
        }
        eng.Step();
        minimap->Update();  // the markers exist: the pool is warm
    }
    ~Rig() {
        engine::Engine::DestroyAllObjects();
        engine::Log::SetSink(previous);
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    Rig rig(-1);
    for (auto _ : state) rig.eng.Step();
}
BENCHMARK(BM_EmptyFrame);

void BM_MinimapFrameWith500Ships(benchmark::State& state) {
    Rig rig(Ships);
    std::int64_t frames = 0;
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        rig.minimap->Update();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(frames);
    state.counters["markers"] = static_cast<double>(rig.minimap->Ships().size());
}
BENCHMARK(BM_MinimapFrameWith500Ships);

}  // namespace


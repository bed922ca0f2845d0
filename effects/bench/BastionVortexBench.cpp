// Frames of the bastion lab scene in its vortex mode: the program's lab scene
// with the five vortex tiers animating under the lab camera, aiming at the
// sailing target ship, against the empty frame of the same engine (a scene with
// only a camera). The engine runs on its fake clock at 60 frames a second.
// Reported per frame: Google Benchmark's time, allocs_per_frame (heap
// allocations over the timed frames, after a warm-up that lets the sparks
// reach their steady count), meshes_built (entries the prototypes' mesh cache
// gained over the timed frames and two more visits of the mode: 0 when every
// mesh is built once per key) and meshes_cached (its entries at the end).
#include <benchmark/benchmark.h>

#include "content/BastionLabTemplates.h"
#include "content/LabStage.h"
#include "effects/labs/BastionConceptMeshes.h"
#include "effects/labs/BastionLabPlayer.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/bench/CountingAllocator.h"
#include "engine/render/Camera.h"
#include "world/DayNightCycle.h"

namespace {

using QELT::Effects::BastionConceptMeshes;
using QELT::Effects::BastionLabPlayer;

constexpr double Frame = 1.0 / 60.0;

void Frames(benchmark::State& state, bool lab) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    engine::TestEngine eng;
    QELT::World::DayNightCycle::ResetForTests();
    BastionLabPlayer* player = nullptr;
    if (lab) {
        QELT::Content::RegisterLabScenes();
        engine::SceneManager::LoadScene(std::string(QELT::Content::BastionLabSceneName));
        eng.Step(Frame);
        eng.Step(Frame);
        player = engine::FindFirstObjectOfType<BastionLabPlayer>();
        if (!player) {
            state.SkipWithError("no bastion lab");
            return;
        }
        player->StepMode(+1);  // the vortex prototype at tiers 1 to 5
    } else {
        engine::SceneManager::RegisterScene("EmptyBench", [](engine::Scene&) {
            engine::Object* camera = engine::Object::Create("Main Camera");
            camera->SetTag("MainCamera");
            camera->AddComponent<engine::Camera>()->SetOrthographic(true);
        });
        engine::SceneManager::LoadScene("EmptyBench");
        eng.Step(Frame);
    }
    for (int i = 0; i < 300; ++i) eng.Step(Frame);
    const std::size_t cachedBefore = BastionConceptMeshes::CacheSize();
    const std::int64_t before = engine::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        eng.Step(Frame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
    if (player) {
        for (int visit = 0; visit < 2; ++visit) {
            player->StepMode(+1);
            player->StepMode(+1);
            eng.Step(Frame);
        }
    }
    state.counters["meshes_built"] = static_cast<double>(BastionConceptMeshes::CacheSize() - cachedBefore);
    state.counters["meshes_cached"] = static_cast<double>(BastionConceptMeshes::CacheSize());
    engine::Engine::DestroyAllObjects();
    engine::Resources::ResetForTests();
}

void BM_EmptyFrame(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_BastionLabFiveVortexTiers(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_BastionLabFiveVortexTiers)->Unit(benchmark::kMicrosecond);

}  // namespace

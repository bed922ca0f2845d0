// The gameplay HUD's pass per frame with an own ship: one whole frame of the
// HUD the program builds (skill bar, cooldowns, menu bar, nearest-port button,
// compass, admin toggles, target frame and status bar) over the same scene
// without the HUD, the baseline of the same run. The counter
// allocations_per_frame counts the heap allocations of the HUD's frames (0:
// nothing allocated in steady state).
#include <benchmark/benchmark.h>

#include "content/GameplayHudTemplate.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/bench/CountingAllocator.h"
#include "hud/HUDController.h"
#include "input/KeybindManager.h"
#include "state/SkillTreeClientState.h"
#include "ui/UIManager.h"
#include "world/NetworkEntityManager.h"

namespace {

struct HudScene {
    engine::TestEngine eng;
    explicit HudScene(bool withHud) {
        engine::SceneManager::RegisterScene("HudBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("HudBench");
        eng.Step(0.0);
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
        auto* entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        entities->SpawnLocalPlayer(7, {0, 0, 0});
        if (withHud) QELT::Content::MakeGameplayHud();
        // Past the first frames: starts, first looks, fades settled.
        eng.StepFrames(120);
    }
    ~HudScene() { engine::Engine::DestroyAllObjects(); }
};

void BM_FrameWithoutHud(benchmark::State& state) {
    HudScene scene(false);
    for (auto _ : state) scene.eng.Step();
}
BENCHMARK(BM_FrameWithoutHud);

void BM_FrameWithHud(benchmark::State& state) {
    HudScene scene(true);
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = engine::bench::Allocations();
        scene.eng.Step();
        allocations += engine::bench::Allocations() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_FrameWithHud);

}  // namespace

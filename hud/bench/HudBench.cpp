// The gameplay HUD's pass per frame with an own ship, against the baseline of
// the same run, one frame of the same scene without the HUD:
// - the HUD's own pass: every frame callback of the HUD's components (skill
//   bar, cooldowns, icon fades, badges, menu bar, nearest-port button, compass);
// - one whole frame with the HUD the program builds, the interface toolkit's
//   work for its controls included.
// The counter allocations_per_frame counts the heap allocations of those
// frames (0: nothing allocated in steady state).
#include <benchmark/benchmark.h>

#include <vector>

#include "content/GameplayHudTemplate.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/bench/CountingAllocator.h"
#include "hud/CameraLockIndicator.h"
#include "hud/CooldownsUI.h"
#include "hud/HUDController.h"
#include "hud/HudMenuBarController.h"
#include "hud/NearestPortTeleportButton.h"
#include "hud/SkillBadges.h"
#include "hud/SkillIconState.h"
#include "input/KeybindManager.h"
#include "state/SkillTreeClientState.h"
#include "ui/UIManager.h"
#include "world/NetworkEntityManager.h"

namespace {

struct HudScene {
    engine::TestEngine eng;
    QELT::Hud::HUDController* hud = nullptr;
    explicit HudScene(bool withHud) {
        engine::SceneManager::RegisterScene("HudBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("HudBench");
        eng.Step(0.0);
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
        auto* entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        entities->SpawnLocalPlayer(7, {0, 0, 0});
        if (withHud) hud = QELT::Content::MakeGameplayHud();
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

template <class T>
void Collect(engine::Object& root, std::vector<engine::Component*>& out) {
    for (T* c : root.GetComponentsInChildren<T>()) out.push_back(c);
}

void BM_HudOwnPass(benchmark::State& state) {
    HudScene scene(true);
    std::vector<engine::Component*> parts;
    engine::Object& root = scene.hud->GetObject();
    Collect<QELT::Hud::HUDController>(root, parts);
    Collect<QELT::Hud::CooldownsUI>(root, parts);
    Collect<QELT::UI::SkillIconState>(root, parts);
    Collect<QELT::Hud::SkillToggleIndicator>(root, parts);
    Collect<QELT::Hud::HudMenuBarController>(root, parts);
    Collect<QELT::Hud::NearestPortTeleportButton>(root, parts);
    Collect<QELT::Hud::CameraLockIndicator>(root, parts);
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = engine::bench::Allocations();
        for (engine::Component* part : parts) {
            part->Update();
            part->LateUpdate();
        }
        allocations += engine::bench::Allocations() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["components"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_HudOwnPass);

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

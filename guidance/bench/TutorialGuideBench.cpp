// One frame of the tutorial guide (the program's guide and template) while 300
// tutorial anchors are enabled: its step has four beats, so each frame
// searches the anchors four times (one id found near the end of the list, one
// missing, which walks all of them, one inside a clipped list and one under a
// canvas group), picks the beat and keeps its steady bubble in place.
// Baseline of the same run: one search for the last anchor of the list.
// Counter allocs_per_frame: heap allocations per guide frame (goal 0).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "content/GuidanceTemplates.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/bench/CountingAllocator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "guidance/GuidanceSession.h"
#include "guidance/TutorialAnchor.h"
#include "guidance/TutorialGuide.h"
#include "state/LocalMissionCache.h"

namespace {

using QELT::Guidance::TutorialAnchor;
using QELT::Guidance::TutorialGuide;

constexpr int AnchorCount = 300;

struct GuideScene {
    engine::TestEngine eng;
    TutorialGuide* guide = nullptr;

    GuideScene() {
        engine::ui::Screen::SetSize(1920, 1080);
        QELT::Content::RegisterAllTemplates();
        QELT::Guidance::GuidanceSession::Current().IsInWorld = [] { return true; };
        QELT::Content::BuildTutorialGuide();
        guide = engine::FindFirstObjectOfType<TutorialGuide>();
        engine::Object* hud = engine::ui::CreateUiObject("Hud", nullptr);
        hud->AddComponent<engine::ui::Canvas>()->SetSortingOrder(100);
        engine::Object* list = engine::ui::CreateUiObject("List", hud);
        list->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({600, 400});
        list->AddComponent<engine::ui::RectClip>();
        engine::Object* faded = engine::ui::CreateUiObject("Panel", hud);
        faded->GetComponent<engine::ui::RectTransform>()->SetSizeDelta({1920, 1080});
        faded->AddComponent<engine::ui::CanvasGroup>()->SetAlpha(0.5f);
        for (int i = 0; i < AnchorCount; ++i) {
            engine::Object* parent = i % 3 == 0 ? list : (i % 3 == 1 ? faded : hud);
            engine::Object* o = engine::ui::CreateUiObject("Element", parent);
            auto* rt = o->GetComponent<engine::ui::RectTransform>();
            rt->SetSizeDelta({40, 24});
            rt->SetAnchoredPosition({static_cast<float>(i % 20) * 45.0f - 430.0f, static_cast<float>(i / 20) * 30.0f - 200.0f});
            TutorialAnchor::Ensure(o, "bench." + std::to_string(i), true);
        }
        auto script = std::make_shared<QELT::Guidance::TutorialScript>();
        QELT::Guidance::TutorialStepScript step;
        step.stepHintKey = "bench.step";
        for (const char* id : {"bench.298", "bench.missing", "bench.150", "bench.151"}) {
            QELT::Guidance::TutorialBeat beat;
            beat.anchorId = id;
            beat.textKey = "tutorial.beat.sail";
            step.beats.push_back(beat);
        }
        script->steps.push_back(step);
        guide->script = script;
        QELT::Network::Packets::MissionEntry mission;
        mission.MissionId = 1;
        mission.Period = 4;
        mission.HintKey = "bench.step";
        QELT::State::LocalMissionCache::Apply(1, 1, {mission});
        eng.StepFrames(30);  // past the appear animation: a steady bubble
    }
};

void BM_FindLastAnchor(benchmark::State& state) {
    GuideScene scene;
    engine::ui::Rect rect{};
    for (auto _ : state) benchmark::DoNotOptimize(TutorialAnchor::Find("bench.299", rect));
}
BENCHMARK(BM_FindLastAnchor)->Unit(benchmark::kMicrosecond);

void BM_GuideFrame(benchmark::State& state) {
    GuideScene scene;
    scene.guide->Update();
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) scene.guide->Update();
    state.counters["allocs_per_frame"] =
        static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["beat"] = scene.guide->BeatIndex();
}
BENCHMARK(BM_GuideFrame)->Unit(benchmark::kMicrosecond);

}  // namespace


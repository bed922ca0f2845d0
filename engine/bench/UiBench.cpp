// Interface toolkit: a layout rebuild of a 500-row window, and 60-frame runs of
// a screen with 2,000 elements (unchanged, and with one text changing per
// frame), against an empty frame measured in the same run; then the idle
// screen at the program's pace (a sleep before each frame), against an empty
// frame and as many plain components paced the same way. The 60-frame runs
// report the heap allocations per frame they saw.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

// The counting allocation functions of this executable.
#include "engine/bench/CountingAllocator.h"
#include "engine/bench/PacedFrames.h"

namespace {

using namespace engine;
using namespace engine::ui;

// A window of rows under a canvas: each row is an image with a button, an icon
// image and a label text (four elements), stacked by a vertical layout whose
// height a fitter follows. Returns the window's rect.
RectTransform* BuildWindow(Object* canvas, int rows, float x) {
    Object* w = CreateUiObject("Window", canvas);
    auto* rt = w->GetComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    rt->SetAnchoredPosition({x, 0});
    rt->SetSizeDelta({180, 0});
    auto* v = w->AddComponent<VerticalLayoutGroup>();
    v->SetPadding({4, 4, 4, 4});
    v->SetSpacing(2);
    v->SetChildForceExpand(true, false);
    w->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < rows; ++i) {
        Object* row = CreateUiObject("Row", w);
        row->AddComponent<Image>();
        row->AddComponent<Button>();
        auto* h = row->AddComponent<HorizontalLayoutGroup>();
        h->SetSpacing(4);
        h->SetChildForceExpand(false, true);
        Object* icon = CreateUiObject("Icon", row);
        icon->AddComponent<Image>();
        auto* le = icon->AddComponent<LayoutElement>();
        le->SetPreferredWidth(16);
        le->SetPreferredHeight(16);
        Object* label = CreateUiObject("Label", row);
        auto* t = label->AddComponent<Text>();
        t->SetFontSize(14);
        t->SetWrapping(false);
        t->SetOverflow(TextOverflow::Ellipsis);
        t->SetText("Wiersz " + std::to_string(i) + ": łódź podwodna");
        label->AddComponent<LayoutElement>()->SetFlexibleWidth(1);
    }
    return rt;
}

Object* BuildCanvas() {
    Object* c = CreateUiObject("Canvas", nullptr);
    c->AddComponent<Canvas>();
    auto* scaler = c->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1920, 1080});
    scaler->SetMatchWidthOrHeight(0.5f);
    c->AddComponent<GraphicRaycaster>();
    return c;
}

void Report(benchmark::State& state, std::uint64_t allocs, std::int64_t frames) {
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocs) / static_cast<double>(frames) : 0.0;
    // Seconds per (frames / 10^6): microseconds per frame.
    state.counters["frame_us"] = benchmark::Counter(static_cast<double>(frames) * 1e-6,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs 60 frames per iteration (beforeFrame(i) ahead of each) and reports them.
template <typename Fn>
void Run60(benchmark::State& state, TestEngine& eng, Fn&& beforeFrame) {
    std::int64_t frames = 0;
    std::uint64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            beforeFrame(i);
            eng.Step(1.0 / 60.0);
        }
        frames += 60;
    }
    Report(state, engine::bench::Allocations() - before, frames);
}

// Baseline: 60 frames of an empty engine.
void BM_EmptyFrames60(benchmark::State& state) {
    TestEngine eng;
    Run60(state, eng, [](int) {});
}
BENCHMARK(BM_EmptyFrames60);

// Baseline: 60 frames with as many plain components as the 2,000-element
// screen has toolkit components (5,000), so the frame loop's own visit of
// every component shows apart from the toolkit's work.
void BM_PlainComponents5000Frames60(benchmark::State& state) {
    TestEngine eng;
    for (int i = 0; i < 1000; ++i) {
        Object* o = Object::Create("o");
        for (int k = 0; k < 5; ++k) o->AddComponent<Component>();
    }
    eng.Step();
    Run60(state, eng, [](int) {});
}
BENCHMARK(BM_PlainComponents5000Frames60)->Unit(benchmark::kMicrosecond);

// A whole layout pass over a 500-row window (2,000 elements, 500 texts measured).
void BM_LayoutRebuild500Rows(benchmark::State& state) {
    TestEngine eng;
    Screen::ResetForTests();
    Object* canvas = BuildCanvas();
    RectTransform* window = BuildWindow(canvas, 500, 0);
    eng.Step();
    auto* v = window->GetObject().GetComponent<VerticalLayoutGroup>();
    float spacing = 2;
    for (auto _ : state) {
        // A real change, so that every row moves.
        spacing = spacing == 2 ? 3 : 2;
        v->SetSpacing(spacing);
        LayoutRebuilder::ForceRebuildLayoutImmediate(*window);
    }
    benchmark::DoNotOptimize(window->Size());
    state.counters["rows"] = 500;
}
BENCHMARK(BM_LayoutRebuild500Rows)->Unit(benchmark::kMicrosecond);

// A screen with 2,000 elements (four windows of 125 rows) and a mouse resting over it.
struct Screen2000 {
    explicit Screen2000(TestEngine& eng) {
        Screen::ResetForTests();
        canvas = BuildCanvas();
        for (int w = 0; w < 4; ++w) BuildWindow(canvas, 125, 200.0f * w);
        Object* es = Object::Create("EventSystem");
        auto* events = es->AddComponent<EventSystem>();
        events->SubmitPointer({0, PointerType::Mouse, PointerPhase::Move, {100, 1000}, PointerButton::Left, {}});
        for (int i = 0; i < 3; ++i) eng.Step();
        drawing = canvas->GetComponent<Canvas>();
        builds = drawing->DrawListBuilds();
    }
    void Report(benchmark::State& state) const {
        state.counters["draw_list_builds"] = static_cast<double>(drawing->DrawListBuilds() - builds);
        state.counters["graphics"] = static_cast<double>(drawing->DrawList().size());
        state.counters["components"] = static_cast<double>(Engine::ComponentCount());
    }
    Object* canvas = nullptr;
    Canvas* drawing = nullptr;
    std::uint64_t builds = 0;
};

// 60 frames of the 2,000-element screen; ArgName changes: 0 = nothing
// changes, 1 = one text changes every frame (its row is laid out and the draw
// list rebuilt).
void BM_Screen2000Elements60Frames(benchmark::State& state) {
    TestEngine eng;
    Screen2000 screen(eng);
    auto texts = screen.canvas->GetComponentsInChildren<Text>();
    Text* changing = texts.at(10);
    bool change = state.range(0) == 1;
    std::string a = "pierwszy", b = "drugi";
    // A renderer reads the draw list every frame; the previous frame's read comes first.
    Run60(state, eng, [&](int i) {
        benchmark::DoNotOptimize(screen.drawing->DrawList().size());
        if (change) changing->SetText((i & 1) ? a : b);
    });
    screen.Report(state);
}
BENCHMARK(BM_Screen2000Elements60Frames)->ArgName("changes")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- at the program's pace -------------------------------------------------------------
// One frame per iteration after the rest of a 60th of a second slept: the
// idle screen, beside an empty engine's frame and the frame of as many plain
// components as the screen has, each paced the same way.

void BM_EmptyFramePaced(benchmark::State& state) {
    TestEngine eng;
    engine::bench::PacedFrames paced;
    for (auto _ : state) paced.Run(state, [&] { eng.Step(1.0 / 60.0); });
    paced.Report(state);
    state.SetLabel("baseline");
}
BENCHMARK(BM_EmptyFramePaced)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(240);

void BM_PlainComponentsPaced(benchmark::State& state) {
    TestEngine eng;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; i += 5) {
        Object* o = Object::Create("o");
        for (int k = 0; k < 5 && i + k < count; ++k) o->AddComponent<Component>();
    }
    eng.Step();
    engine::bench::PacedFrames paced;
    for (auto _ : state) paced.Run(state, [&] { eng.Step(1.0 / 60.0); });
    paced.Report(state);
    state.counters["components"] = static_cast<double>(Engine::ComponentCount());
    state.SetLabel("baseline");
}
BENCHMARK(BM_PlainComponentsPaced)
    ->ArgName("components")
    ->Arg(5017)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(240);

// The idle 2,000-element screen (nothing changes; the renderer reads the draw list).
void BM_Screen2000ElementsIdlePaced(benchmark::State& state) {
    TestEngine eng;
    Screen2000 screen(eng);
    engine::bench::PacedFrames paced;
    for (auto _ : state) {
        paced.Run(state, [&] { eng.Step(1.0 / 60.0); });
        benchmark::DoNotOptimize(screen.drawing->DrawList().size());
    }
    paced.Report(state);
    screen.Report(state);
}
BENCHMARK(BM_Screen2000ElementsIdlePaced)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(240);

}  // namespace

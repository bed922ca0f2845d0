// Drawing one frame of the world map's sea chart on the software renderer
// (llvmpipe under Xvfb): a 640 x 640 chart image of sixteen rooms, two beacons
// and the compass rose, its picture painted once. Argument 0: no ship marker,
// the baseline; 1: the ship marker on, the ship sailing a little every frame,
// as the overlay sets it. Each iteration draws into the back buffer and waits
// for the renderer (a one-pixel read-back). "chart_paints/frame" counts how
// often the chart's picture was painted again in the timed loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/window/Window.h"

// The counting allocation functions of this executable.
#include "engine/bench/CountingAllocator.h"

namespace {

using namespace engine;

// One measured frame: drawn, and waited for (a one-pixel read-back). Kept out of
// line so that an instruction count can be taken of it alone.
[[gnu::noinline]] void DrawFrame(window::Window& w) {
    w.Draw();
    benchmark::DoNotOptimize(w.ReadPixel(0, 0));
}

void BM_WindowFrameSeaChart(benchmark::State& state) {
    TestEngine eng;
    ui::UiTestDriver driver{eng};
    window::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    auto w = window::Window::Open(options, &error);
    if (!w) {
        state.SkipWithError(("no window: " + error).c_str());
        return;
    }
    Object* canvasObject = ui::CreateUiObject("Overlay", nullptr);
    canvasObject->AddComponent<ui::Canvas>();
    Object* chartObject = ui::CreateUiObject("Chart", canvasObject);
    auto* rt = chartObject->GetComponent<ui::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({320, 40});
    rt->SetSizeDelta({640, 640});
    auto* chart = chartObject->AddComponent<ui::RawImage>();
    chart->SetColor({0.1f, 0.3f, 0.5f, 1.0f});
    auto material = std::make_shared<Material>(nullptr, "Chart");
    std::vector<Vector4> rects, states;
    for (int i = 0; i < 16; ++i) {
        const float x = static_cast<float>(i % 4) * 0.25f, y = static_cast<float>(i / 4) * 0.25f;
        rects.push_back({x + 0.02f, y + 0.02f, x + 0.23f, y + 0.23f});
        states.push_back({i % 3 == 0 ? 1.0f : 0.0f, i % 5 == 0 ? 1.0f : 0.0f, i == 6 ? 1.0f : 0.0f, 0.0f});
    }
    material->SetVectorArray("_RoomRect", rects);
    material->SetVectorArray("_RoomState", states);
    material->SetFloat("_RoomCount", 16.0f);
    material->SetFloat("_Margin", 0.05f);
    material->SetVectorArray("_Beacon", std::vector<Vector4>{{0.3f, 0.6f, 1, 0}, {0.7f, 0.2f, 1, 1}});
    material->SetVector("_Rose", {0.9f, 0.9f, 1.0f, 0.0f});
    const bool sailing = state.range(0) != 0;
    material->SetFloat("_PlayerOn", sailing ? 1.0f : 0.0f);
    material->SetVector("_Player", {0.4f, 0.4f, 0.0f, 1.0f});
    chart->SetMaterial(material);
    eng.Step();
    w->Draw();  // the picture painted once, outside the measured frames

    const std::uint64_t paintsBefore = w->Renderer().ChartPaints();
    const std::int64_t allocationsBefore = engine::bench::Allocations();
    float turn = 0.0f;
    for (auto _ : state) {
        if (sailing) {
            turn += 0.01f;
            material->SetVector("_Player", {0.4f + 0.1f * std::cos(turn), 0.4f + 0.1f * std::sin(turn), -std::sin(turn),
                                            std::cos(turn)});
        }
        DrawFrame(*w);
    }
    if (state.iterations() > 0) {
        const auto frames = static_cast<double>(state.iterations());
        state.counters["chart_paints/frame"] = static_cast<double>(w->Renderer().ChartPaints() - paintsBefore) / frames;
        state.counters["allocs/frame"] = static_cast<double>(engine::bench::Allocations() - allocationsBefore) / frames;
    }
    state.counters["draw_calls"] = w->Renderer().Stats().drawCalls;
    Engine::DestroyAllObjects();
}
// Argument 0: the chart alone; 1: the ship marker on and the ship sailing.
BENCHMARK(BM_WindowFrameSeaChart)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

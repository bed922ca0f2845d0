// Drawing one frame on the software renderer (llvmpipe under Xvfb): an empty
// frame (clear and present the nothing a scene without camera or canvas shows)
// beside a busy one with 2,000 interface elements (1,600 images, half of them
// rounded sliced panels, and 400 texts) and 256 ships (a hull box, a sail sprite
// and a wake line each) through a perspective main camera, unlit and under a
// sun with haze. Each iteration draws into the back buffer and waits
// for the renderer to finish (a one-pixel read-back), so the figure is the
// whole frame's cost, not the time to queue it. "allocs/frame" counts the heap
// allocations of the program's own code (operator new) in the timed loop.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaskPictures.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/window/Window.h"

// The counting allocation functions of this executable.
#include "engine/bench/CountingAllocator.h"

namespace {

using namespace engine;

std::unique_ptr<window::Window> OpenWindow(benchmark::State& state) {
    window::WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    auto w = window::Window::Open(options, &error);
    if (!w) state.SkipWithError(("no window: " + error).c_str());
    return w;
}

void BuildBusyScene(bool lit) {
    if (lit) {
        Object* sun = Object::Create("Sun");
        sun->SetRotation(Quaternion::Euler(50, -30, 0));
        sun->AddComponent<Light>()->SetType(LightType::Directional);
        RenderSettings::SetFog(true);
        RenderSettings::SetFogMode(FogMode::Linear);
        RenderSettings::SetFogStartDistance(40.0f);
        RenderSettings::SetFogEndDistance(200.0f);
    }
    MaskPictures::Register("Bench/Rounded", 32, 32, RoundedRectCoverage(32, 10.0f));
    const auto rounded = ui::MakeSprite("Bench/Rounded", {32, 32}, {12, 12, 12, 12});
    Object* cameraObject = Object::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->SetPosition({0, 40, -60});
    cameraObject->SetRotation(Quaternion::Euler(30, 0, 0));
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.1f, 0.25f, 0.4f, 1});

    auto hullMesh = MakeBoxMesh({2, 1, 5});
    auto hull = std::make_shared<Material>(nullptr, "Hull");
    hull->SetMainColor({0.5f, 0.35f, 0.2f, 1});
    auto white = std::make_shared<Material>(nullptr, "Sail");
    white->SetMainColor({1, 1, 1, 1});
    auto sail = std::make_shared<engine::Sprite>("Sail", nullptr, RenderRect{0, 0, 200, 300});
    for (int i = 0; i < 256; ++i) {
        Object* ship = Object::Create("Ship");
        ship->SetPosition({static_cast<float>(i % 16) * 6.0f - 45.0f, 0, static_cast<float>(i / 16) * 8.0f});
        ship->AddComponent<MeshFilter>()->SetSharedMesh(hullMesh);
        ship->AddComponent<MeshRenderer>()->SetSharedMaterial(hull);
        Object* mast = Object::Create("Sail");
        mast->SetParent(ship, false);
        mast->SetLocalPosition({0, 2, 0});
        auto* sprite = mast->AddComponent<SpriteRenderer>();
        sprite->SetSprite(sail);
        sprite->SetSharedMaterial(white);
        auto* wake = ship->AddComponent<LineRenderer>();
        wake->SetSharedMaterial(white);
        const Vector3 p = ship->Position();
        const Vector3 points[] = {p - Vector3{0, 0, 3}, p - Vector3{0, 0, 8}, p - Vector3{0.5f, 0, 12}};
        wake->SetPositions(points);
        wake->Style().startWidth = 1.0f;
        wake->Style().endWidth = 0.2f;
    }

    using namespace engine::ui;
    Object* canvasObject = CreateUiObject("Hud", nullptr);
    canvasObject->AddComponent<Canvas>();
    for (int i = 0; i < 2000; ++i) {
        Object* o = CreateUiObject("Element", canvasObject);
        auto* rt = o->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({static_cast<float>(i % 50) * 25.0f, static_cast<float>(i / 50) * 18.0f});
        rt->SetSizeDelta({24, 16});
        if (i % 5 == 4) {
            auto* text = o->AddComponent<Text>();
            text->SetFontSize(11);
            text->SetWrapping(false);
            text->SetText(std::to_string(i));
        } else {
            auto* image = o->AddComponent<Image>();
            image->SetColor({0.2f + 0.0003f * i, 0.5f, 0.7f, 0.8f});
            if (i % 2 == 0) {
                image->SetSprite(rounded);
                image->SetType(Image::Type::Sliced);
            }
        }
    }
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void DrawFrames(benchmark::State& state, window::Window& w) {
    // The software renderer shades on threads of its own: the process's CPU time
    // per frame counts their work too, and moves less than the wall time on a
    // busy machine.
    const double cpuStart = ProcessCpuSeconds();
    const std::int64_t allocationsBefore = engine::bench::Allocations();
    for (auto _ : state) {
        w.Draw();
        benchmark::DoNotOptimize(w.ReadPixel(0, 0));  // waits for the renderer
    }
    if (state.iterations() > 0) {
        const auto frames = static_cast<double>(state.iterations());
        state.counters["process_cpu_ms"] = (ProcessCpuSeconds() - cpuStart) * 1e3 / frames;
        state.counters["allocs/frame"] = static_cast<double>(engine::bench::Allocations() - allocationsBefore) / frames;
    }
    state.counters["draw_calls"] = w.Renderer().Stats().drawCalls;
    state.counters["ui_items"] = w.Renderer().Stats().uiItems;
    state.counters["world_renderers"] = w.Renderer().Stats().worldRenderers;
}

void BM_WindowEmptyFrame(benchmark::State& state) {
    TestEngine eng;
    ui::UiTestDriver driver{eng};
    auto w = OpenWindow(state);
    if (!w) return;
    eng.Step();
    DrawFrames(state, *w);
    Engine::DestroyAllObjects();
}
BENCHMARK(BM_WindowEmptyFrame)->Unit(benchmark::kMillisecond);

void BM_WindowFrame2000UiElements256Ships(benchmark::State& state) {
    TestEngine eng;
    ui::UiTestDriver driver{eng};
    auto w = OpenWindow(state);
    if (!w) return;
    RenderSettings::ResetForTests();
    BuildBusyScene(state.range(0) != 0);
    eng.Step();
    w->Draw();  // glyphs rendered into the atlas once, outside the measured frames
    DrawFrames(state, *w);
    Engine::DestroyAllObjects();
    RenderSettings::ResetForTests();
}
// Argument 0: unlit; 1: under a sun with fog.
BENCHMARK(BM_WindowFrame2000UiElements256Ships)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

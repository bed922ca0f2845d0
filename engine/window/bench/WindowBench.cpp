// Drawing one frame on the software renderer (llvmpipe under Xvfb): an empty
// frame (clear and present the nothing a scene without camera or canvas shows)
// beside a busy one with 2,000 interface elements (1,600 images, half of them
// rounded sliced panels, and 400 texts) and 256 ships (a hull box, a sail sprite
// and a wake line each) through a perspective main camera, unlit and under a
// sun with haze. Each iteration draws into the back buffer and waits
// for the renderer to finish (a one-pixel read-back), so the figure is the
// whole frame's cost, not the time to queue it. "allocs/frame" counts the heap
// allocations of the program's own code (operator new) in the timed loop.
// The same busy scene under way, each ship with two bow wake ribbons rebuilt
// every frame, beside the scene under way without them: the difference is
// what the drawn ribbons cost the window. (The engine's benchmarks link no game
// code: the ribbons here build their meshes as the ships' wake ribbons do, a
// dynamic mesh whose build is put off until it is drawn, with the same
// streams, a strip of quads and bounds set by hand.)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaskPictures.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/WorldMatrix.h"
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

// A bow arm's ribbon: Points points laid behind the bow, drifting out to the
// side as they age, built (when drawn) into the arm's space as two vertices a
// point with (along, side, age, random) coordinates and a white colour whose
// alpha fades with age.
class BenchRibbon final : public MeshBuilder {
public:
    static constexpr int Points = 36;

    BenchRibbon(Object& arm, float side, float seed) : _arm(&arm), _side(side), _seed(seed) {
        _mesh = std::make_shared<Mesh>("WakeRibbon");
        _mesh->MarkDynamic();
        arm.AddComponent<MeshFilter>()->SetSharedMesh(_mesh);
    }
    ~BenchRibbon() { _mesh->Settle(); }

    void Tick(float now) {
        _now = now;
        _mesh->DeferBuild(*this);
    }

private:
    void BuildMesh(Mesh& mesh) override {
        const Matrix4x4 toLocal = WorldToLocalMatrix(*_arm);
        const Vector3 bow = _arm->Position();
        const auto verts = mesh.EditVertices(2 * Points);
        const auto uvs = mesh.EditUVs(0, 2 * Points);
        const auto colors = mesh.EditColors(2 * Points);
        Vector3 lo = toLocal.MultiplyPoint3x4(bow), hi = lo;
        for (int i = 0; i < Points; ++i) {
            const float age = static_cast<float>(Points - 1 - i) * 0.06f;
            const float wobble = 0.2f * std::sin(3.0f * (_now - age) + _seed);
            const float out = _side * (1.5f * age + wobble);
            const float half = 0.5f * (0.35f + 2.05f * age / 2.2f);
            const Vector3 c{bow.x + out, 0.0f, bow.z - 4.0f * age};
            const float along = static_cast<float>(i) / static_cast<float>(Points - 1);
            const float a = age / 2.2f;
            for (int k = 0; k < 2; ++k) {
                const auto v = static_cast<std::size_t>(2 * i + k);
                verts[v] = toLocal.MultiplyPoint3x4(c + Vector3{k == 0 ? -half : half, 0.0f, 0.0f});
                uvs[v] = {along, static_cast<float>(k), a, 0.5f + 0.5f * std::sin(_seed + static_cast<float>(i))};
                colors[v] = {1.0f, 1.0f, 1.0f, 0.8f * (1.0f - a)};
                lo = Vector3::Min(lo, verts[v]);
                hi = Vector3::Max(hi, verts[v]);
            }
        }
        mesh.SetQuadStrip(Points - 1, 0, false);
        Bounds b;
        b.SetMinMax(lo, hi);
        b.Expand(0.1f);
        mesh.SetBounds(b);
    }

    Object* _arm;
    float _side, _seed, _now = 0.0f;
    std::shared_ptr<Mesh> _mesh;
};

// The ships under way and their ribbons.
struct Fleet {
    bool wakes = false;
    std::vector<Object*> ships;
    std::vector<std::unique_ptr<BenchRibbon>> ribbons;
};

void BuildBusyScene(bool lit, Fleet* fleet = nullptr) {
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
        if (!fleet) continue;
        fleet->ships.push_back(ship);
        if (!fleet->wakes) continue;
        for (const float side : {-1.0f, 1.0f}) {
            Object* arm = Object::Create(side < 0.0f ? "BowRibbonL" : "BowRibbonR");
            arm->SetParent(ship, false);
            arm->SetLocalPosition({0.6f * side, 0.05f, 2.5f});
            arm->AddComponent<MeshRenderer>()->SetSharedMaterial(white);
            fleet->ribbons.push_back(std::make_unique<BenchRibbon>(*arm, side, static_cast<float>(i)));
        }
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

// Argument 0: without wake ribbons (the baseline) or with two a ship;
// argument 1: unlit or under a sun with fog. Each frame the ships sail on and
// their ribbons are put up for a build, then the window draws (and builds them).
void BM_WindowFrame256ShipsWithWakes(benchmark::State& state) {
    TestEngine eng;
    ui::UiTestDriver driver{eng};
    auto w = OpenWindow(state);
    if (!w) return;
    RenderSettings::ResetForTests();
    Fleet fleet;
    fleet.wakes = state.range(0) != 0;
    BuildBusyScene(state.range(1) != 0, &fleet);
    constexpr float Dt = 1.0f / 60.0f;
    float now = 0.0f;
    auto sailOn = [&] {
        now += Dt;
        for (Object* ship : fleet.ships) ship->SetPosition(ship->Position() + Vector3{0.0f, 0.0f, 4.0f * Dt});
        for (auto& ribbon : fleet.ribbons) ribbon->Tick(now);
    };
    eng.Step();
    sailOn();
    w->Draw();  // glyphs rendered into the atlas once, outside the measured frames
    const double cpuStart = ProcessCpuSeconds();
    for (auto _ : state) {
        sailOn();
        w->Draw();
        benchmark::DoNotOptimize(w->ReadPixel(0, 0));
    }
    if (state.iterations() > 0)
        state.counters["process_cpu_ms"] =
            (ProcessCpuSeconds() - cpuStart) * 1e3 / static_cast<double>(state.iterations());
    state.counters["ribbons"] = static_cast<double>(fleet.ribbons.size());
    state.counters["world_renderers"] = w->Renderer().Stats().worldRenderers;
    fleet.ribbons.clear();
    Engine::DestroyAllObjects();
    RenderSettings::ResetForTests();
}
BENCHMARK(BM_WindowFrame256ShipsWithWakes)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

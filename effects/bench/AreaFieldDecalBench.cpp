// Frames with area-field decals fading on the sea: 200 decals from the
// program's template, each with its disc, ring, ice particles playing and the
// heal layer on every other one, fading over a long life, against the empty
// frame of the same engine. The engine runs on its fake clock at 60 frames a
// second. Reported per frame: Google Benchmark's time and allocs_per_frame
// (heap allocations counted over the timed frames, after a warm-up long
// enough for every particle system to reach its steady count).
#include <benchmark/benchmark.h>

#include <vector>

#include "content/ShipParts.h"
#include "content/WorldTemplates.h"
#include "effects/SlowFieldZoneView.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/bench/CountingAllocator.h"

namespace {

using QELT::Effects::SlowFieldZoneView;

constexpr double Frame = 1.0 / 60.0;

void Frames(benchmark::State& state, int decals) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    engine::TestEngine eng;
    QELT::Content::RegisterShipPartTemplates();
    QELT::Content::RegisterWorldTemplates();
    auto source = engine::Resources::LoadTemplate(QELT::ZoneDecalTemplatePath);
    for (int i = 0; i < decals; ++i) {
        engine::Object* o = engine::Instantiate(*source);
        o->SetPosition({static_cast<float>(i % 20) * 10.0f, -0.03f, static_cast<float>(i / 20) * 10.0f});
        o->GetComponent<SlowFieldZoneView>()->Initialize(4.0f, 100000.0f, 0.0f, SlowFieldZoneView::AllyTint,
                                                         i % 2 == 0);
    }
    for (int i = 0; i < 600; ++i) eng.Step(Frame);  // ten seconds: the particle counts settle
    const std::int64_t before = engine::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        eng.Step(Frame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
    engine::Engine::DestroyAllObjects();
    engine::Resources::ResetForTests();
}

void BM_EmptyFrame(benchmark::State& state) {
    Frames(state, 0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_FadingDecals(benchmark::State& state) {
    Frames(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_FadingDecals)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

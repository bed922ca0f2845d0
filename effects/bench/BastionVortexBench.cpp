// Frames of the bastion lab's prototype mode: the vortex prototype from the
// program's template at the five tiers side by side, animating under the
// lab's orthographic camera and aiming at a target, against the empty frame
// of the same engine (the camera alone). The engine runs on its fake clock at
// 60 frames a second. Reported per frame: Google Benchmark's time,
// allocs_per_frame (heap allocations over the timed frames, after a warm-up
// that lets the sparks reach their steady count) and meshes_built (entries of
// the prototypes' mesh cache made while the five were built and animated).
#include <benchmark/benchmark.h>

#include "content/BastionLabTemplates.h"
#include "effects/labs/BastionConceptMeshes.h"
#include "effects/labs/BastionVortexVisual.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/bench/CountingAllocator.h"
#include "engine/render/Camera.h"

namespace {

using QELT::Effects::BastionVortexVisual;

constexpr double Frame = 1.0 / 60.0;

void Frames(benchmark::State& state, bool vortices) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    engine::TestEngine eng;
    QELT::Content::RegisterBastionLabTemplates();
    engine::Object* camera = engine::Object::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->SetPosition({0.0f, 30.0f, -30.0f});
    camera->SetRotation(engine::Quaternion::Euler(45.0f, 0.0f, 0.0f));
    camera->AddComponent<engine::Camera>()->SetOrthographic(true);
    const std::size_t cachedBefore = QELT::Effects::BastionConceptMeshes::CacheSize();
    if (vortices) {
        auto source = engine::Resources::LoadTemplate(QELT::Content::BastionVortexTemplatePath);
        for (int i = -2; i <= 2; ++i) {
            engine::Object* o = engine::Instantiate(*source, {14.0f * static_cast<float>(i), 0.0f, 0.0f},
                                                    engine::Quaternion::Identity());
            auto* v = o->GetComponent<BastionVortexVisual>();
            v->SetTier(i + 3);
            v->SetHealth(0.6f);
            v->SetAimTarget({0.0f, 0.0f, -3.0f});
        }
    }
    for (int i = 0; i < 300; ++i) eng.Step(Frame);
    const std::int64_t before = engine::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        eng.Step(Frame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
    state.counters["meshes_built"] =
        static_cast<double>(QELT::Effects::BastionConceptMeshes::CacheSize() - cachedBefore);
    engine::Engine::DestroyAllObjects();
    engine::Resources::ResetForTests();
}

void BM_EmptyFrame(benchmark::State& state) {
    Frames(state, false);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_FiveVortexTiers(benchmark::State& state) {
    Frames(state, true);
}
BENCHMARK(BM_FiveVortexTiers)->Unit(benchmark::kMicrosecond);

}  // namespace

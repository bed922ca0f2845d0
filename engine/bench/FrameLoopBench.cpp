// Frame cost with a few hundred components (a quarter of them running a
// routine) against an empty frame: frames back to back, and at the program's
// pace (a sleep before each frame, so that it starts cold).
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Routine.h"
#include "engine/SceneGraph.h"
#include "engine/bench/PacedFrames.h"

namespace {

struct Mover : engine::Component {
    void Update() override {
        engine::Vector3 p = GetObject().LocalPosition();
        p.x += engine::Time::DeltaTime();
        GetObject().SetLocalPosition(p);
    }
};

engine::Routine Pulse(int& counter) {
    for (;;) {
        co_await engine::NextFrame{};
        ++counter;
    }
}

void BM_EmptyFrame(benchmark::State& state) {
    engine::TestEngine eng;
    for (auto _ : state) eng.Step(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame);

// Ships of two movers each; a quarter of them pulse in a routine.
void BuildShips(int ships, int& pulses) {
    for (int i = 0; i < ships; ++i) {
        engine::Object* o = engine::Object::Create("ship");
        auto* m = o->AddComponent<Mover>();
        engine::Object::Create("turret", o)->AddComponent<Mover>();
        if (i % 4 == 0) m->StartRoutine(Pulse(pulses));
    }
}

void BM_FrameWithComponents(benchmark::State& state) {
    engine::TestEngine eng;
    int pulses = 0;
    BuildShips(static_cast<int>(state.range(0)), pulses);
    eng.Step();
    for (auto _ : state) eng.Step(1.0 / 60.0);
    benchmark::DoNotOptimize(pulses);
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(400);

void BM_EmptyFramePaced(benchmark::State& state) {
    engine::TestEngine eng;
    engine::bench::PacedFrames paced;
    for (auto _ : state) paced.Run(state, [&] { eng.Step(1.0 / 60.0); });
    paced.Report(state);
    state.SetLabel("baseline");
}
BENCHMARK(BM_EmptyFramePaced)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(240);

void BM_FrameWithComponentsPaced(benchmark::State& state) {
    engine::TestEngine eng;
    int pulses = 0;
    BuildShips(static_cast<int>(state.range(0)), pulses);
    eng.Step();
    engine::bench::PacedFrames paced;
    for (auto _ : state) paced.Run(state, [&] { eng.Step(1.0 / 60.0); });
    paced.Report(state);
    benchmark::DoNotOptimize(pulses);
}
BENCHMARK(BM_FrameWithComponentsPaced)->Arg(400)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(240);

}  // namespace

// Frame cost with a few hundred components (a quarter of them running a
// routine) against an empty frame: frames back to back, and at the program's
// pace (a sleep before each frame, so that it starts cold).
//
// Idle components: ships of two movers and five components that have nothing
// to do in a frame (as a remote ship's gate, shield, port channel, rune aura
// and nameplate mostly do), at the program's pace; asleep:0 visits them every
// frame (each returns at its first test), asleep:1 lets them leave the update
// passes (Component::SleepUpdates).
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

// Nothing to do until something sets busy; with sleeps set it leaves the pass while idle.
struct Idle : engine::Component {
    bool busy = false;
    bool sleeps = false;
    float state[12] = {};  // a component's own members, beyond its header
    void Update() override {
        if (busy) {
            state[0] += engine::Time::DeltaTime();
            return;
        }
        if (sleeps) SleepUpdates();
    }
};
struct IdleLate : engine::Component {
    bool sleeps = false;
    engine::Object* target = nullptr;
    void LateUpdate() override {
        if (target) {
            target->SetLocalPosition(GetObject().LocalPosition());
            return;
        }
        if (sleeps) SleepUpdates();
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

void BM_IdleComponentsPaced(benchmark::State& state) {
    engine::TestEngine eng;
    const bool asleep = state.range(1) != 0;
    int pulses = 0;
    const int ships = static_cast<int>(state.range(0));
    BuildShips(ships, pulses);
    for (int i = 0; i < ships; ++i) {
        engine::Object* o = engine::Object::Create("ship parts");
        for (int k = 0; k < 3; ++k) o->AddComponent<Idle>()->sleeps = asleep;
        for (int k = 0; k < 2; ++k) o->AddComponent<IdleLate>()->sleeps = asleep;
    }
    eng.Step();
    engine::bench::PacedFrames paced;
    for (auto _ : state) paced.Run(state, [&] { eng.Step(1.0 / 60.0); });
    paced.Report(state);
    benchmark::DoNotOptimize(pulses);
}
BENCHMARK(BM_IdleComponentsPaced)
    ->ArgNames({"ships", "asleep"})
    ->ArgsProduct({{400}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(240);

}  // namespace

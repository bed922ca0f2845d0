// Frame cost with a few hundred components against an empty frame.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/Routine.h"
#include "engine/SceneGraph.h"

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

void BM_FrameWithComponents(benchmark::State& state) {
    engine::TestEngine eng;
    int pulses = 0;
    for (int i = 0; i < state.range(0); ++i) {
        engine::Object* o = engine::Object::Create("ship");
        auto* m = o->AddComponent<Mover>();
        engine::Object::Create("turret", o)->AddComponent<Mover>();
        if (i % 4 == 0) m->StartRoutine(Pulse(pulses));
    }
    eng.Step();
    for (auto _ : state) eng.Step(1.0 / 60.0);
    benchmark::DoNotOptimize(pulses);
}
BENCHMARK(BM_FrameWithComponents)->Arg(100)->Arg(400);

}  // namespace

// Frame cost with a few hundred components (a quarter of them running a
// routine) against an empty frame: frames back to back, and at the program's
// pace (a sleep before each frame, so that it starts cold).
//
// Idle components: ships of two movers and five components that have nothing
// to do in a frame (as a remote ship's gate, shield, port channel, rune aura
// and nameplate mostly do), at the program's pace; asleep:0 visits them every
// frame (each returns at its first test), asleep:1 lets them leave the update
// passes (Component::SleepUpdates).
//
// Trees entering and leaving: 1,000 trees of ten components in four
// execution orders enter the loop between two frames and leave it after the
// frame in which they start, made and destroyed (mode:2), or activated and
// deactivated (mode:1, from a pool of inactive trees); the time is the
// entering with its frame plus the leaving with its frame (enter_us and
// leave_us apart). mode:0 is the baseline: the same two frames with the
// trees staying in.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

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

template <int Order>
struct UpdatingPart : engine::Component {
    static constexpr int ExecutionOrder = Order;
    float x = 0.0f;
    void Update() override { x += engine::Time::DeltaTime(); }
};
template <int Order>
struct LatePart : engine::Component {
    static constexpr int ExecutionOrder = Order;
    float x = 0.0f;
    void LateUpdate() override { x += engine::Time::DeltaTime(); }
};
struct PlainPart : engine::Component {
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// A root of five components and a child of five.
engine::Object* BuildTree() {
    engine::Object* root = engine::Object::Create("tree");
    root->AddComponent<UpdatingPart<-100>>();
    root->AddComponent<UpdatingPart<0>>();
    root->AddComponent<PlainPart>();
    root->AddComponent<LatePart<100>>();
    root->AddComponent<UpdatingPart<0>>();
    engine::Object* child = engine::Object::Create("part", root);
    child->AddComponent<UpdatingPart<0>>();
    child->AddComponent<PlainPart>();
    child->AddComponent<UpdatingPart<200>>();
    child->AddComponent<LatePart<0>>();
    child->AddComponent<UpdatingPart<0>>();
    return root;
}

void BM_TreesEnterAndLeave(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int Trees = 1000;
    const int mode = static_cast<int>(state.range(0));
    engine::TestEngine eng;
    std::vector<engine::Object*> trees;
    if (mode != 2) {
        for (int i = 0; i < Trees; ++i) trees.push_back(BuildTree());
        eng.Step();
        if (mode == 1) {
            for (engine::Object* t : trees) t->SetActive(false);
        }
        eng.Step();
    }
    double enterSeconds = 0.0, leaveSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (mode == 1) {
            for (engine::Object* t : trees) t->SetActive(true);
        } else if (mode == 2) {
            for (int i = 0; i < Trees; ++i) trees.push_back(BuildTree());
        }
        eng.Step(1.0 / 60.0);
        const auto entered = Clock::now();
        if (mode == 1) {
            for (engine::Object* t : trees) t->SetActive(false);
        } else if (mode == 2) {
            for (engine::Object* t : trees) engine::Destroy(t);
            trees.clear();
        }
        eng.Step(1.0 / 60.0);
        const auto left = Clock::now();
        const double enter = std::chrono::duration<double>(entered - start).count();
        const double leave = std::chrono::duration<double>(left - entered).count();
        enterSeconds += enter;
        leaveSeconds += leave;
        state.SetIterationTime(enter + leave);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["enter_us"] = enterSeconds * 1e6 / n;
    state.counters["leave_us"] = leaveSeconds * 1e6 / n;
    state.SetLabel(mode == 0 ? "baseline" : mode == 1 ? "pooled" : "fresh");
}
BENCHMARK(BM_TreesEnterAndLeave)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

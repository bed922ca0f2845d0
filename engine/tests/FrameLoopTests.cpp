// The frame loop in steady state: no heap allocation per frame.
//
// Counted through the sanitizer's malloc hooks, so the check runs in the
// sanitizer build (the test build) and is skipped elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Routine.h"
#include "engine/SceneGraph.h"

#if defined(__SANITIZE_ADDRESS__)
#define CORE_HAVE_MALLOC_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORE_HAVE_MALLOC_HOOKS 1
#endif
#endif

#ifdef CORE_HAVE_MALLOC_HOOKS
#include <cstddef>
// Part of the sanitizer runtime (declared here: GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

#ifdef CORE_HAVE_MALLOC_HOOKS
thread_local bool counting = false;
thread_local long allocations = 0;
void OnMalloc(const volatile void*, size_t) {
    if (counting) ++allocations;
}
void OnFree(const volatile void*) {}
bool InstallHooks() {
    static bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
    return installed;
}

struct Mover : engine::Component {
    static constexpr int ExecutionOrder = -10;
    float speed = 1.0f;
    void Update() override {
        engine::Vector3 p = GetObject().LocalPosition();
        p.x += speed * engine::Time::DeltaTime();
        GetObject().SetLocalPosition(p);
    }
};

struct Watcher : engine::Component {
    Mover* target = nullptr;
    float seen = 0.0f;
    void LateUpdate() override { seen = target ? target->GetObject().Position().x : 0.0f; }
};

engine::Routine Pulse(int& counter) {
    for (;;) {
        co_await engine::NextFrame{};
        ++counter;
        co_await engine::WaitSeconds{0.05f};
        co_await engine::WaitUntil{[&counter] { return counter >= 0; }};
    }
}
#endif

TEST(FrameLoop, SteadyStateFramesAllocateNothing) {
#ifndef CORE_HAVE_MALLOC_HOOKS
    GTEST_SKIP() << "needs the sanitizer build";
#else
    ASSERT_TRUE(InstallHooks());
    engine::TestEngine eng;
    int pulses = 0;
    for (int i = 0; i < 200; ++i) {
        engine::Object* o = engine::Object::Create("ship");
        engine::Object* child = engine::Object::Create("turret", o);
        auto* m = o->AddComponent<Mover>();
        child->AddComponent<Watcher>()->target = m;
        if (i % 4 == 0) m->StartRoutine(Pulse(pulses));
    }
    eng.StepFrames(3);  // merge, start, settle

    counting = true;
    allocations = 0;
    for (int f = 0; f < 120; ++f) eng.Step(1.0 / 60.0);
    counting = false;

    EXPECT_EQ(allocations, 0);
    EXPECT_GT(pulses, 50 * 10);
    EXPECT_EQ(engine::Engine::ComponentCount(), 400u);
#endif
}

}  // namespace

namespace {

std::vector<std::string>* g_calls = nullptr;
void Record(const engine::Component& c, const char* what) {
    g_calls->push_back(c.GetObject().Name() + "." + what);
}

struct StartsOnly : engine::Component {
    void Start() override { Record(*this, "Start"); }
};
struct Updates : engine::Component {
    void Start() override { Record(*this, "Start"); }
    void Update() override { Record(*this, "Update"); }
};
struct InheritsUpdate : Updates {};  // its base's Update
struct LateOnly : engine::Component {
    static constexpr int ExecutionOrder = -5;
    void LateUpdate() override { Record(*this, "LateUpdate"); }
};
class HidesUpdate : public engine::Component {  // the engine cannot see this one
    void Update() override { Record(*this, "Update"); }
    void LateUpdate() override { Record(*this, "LateUpdate"); }
};
struct AddsOne : engine::Component {
    bool added = false;
    void Update() override {
        Record(*this, "Update");
        if (!added) GetObject().AddComponent<Updates>(), added = true;
    }
};

}  // namespace

// The frame visits only the components whose class has an Update or a
// LateUpdate, in execution order, each after its Start; every component is
// still started once, a disabled one when it is enabled, one added during a
// frame in the next.
TEST(FrameLoop, PassesVisitTheComponentsWithThatCallback) {
    std::vector<std::string> calls;
    g_calls = &calls;
    engine::TestEngine eng;
    engine::Object::Create("a")->AddComponent<StartsOnly>();
    engine::Object::Create("b")->AddComponent<InheritsUpdate>();
    engine::Object::Create("c")->AddComponent<LateOnly>();
    engine::Object::Create("d")->AddComponent<HidesUpdate>();
    auto* late = engine::Object::Create("e")->AddComponent<Updates>();
    late->SetEnabled(false);
    engine::Object::Create("f")->AddComponent<AddsOne>();
    eng.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "b.Start", "b.Update", "d.Update", "f.Update",
                                               "c.LateUpdate", "d.LateUpdate"}));
    calls.clear();
    late->SetEnabled(true);
    eng.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"e.Start", "f.Start", "b.Update", "d.Update", "e.Update", "f.Update",
                                               "f.Update", "c.LateUpdate", "d.LateUpdate"}));
    g_calls = nullptr;
}

// The frame loop: no heap allocation per frame in steady state (counted
// through the sanitizer's malloc hooks, so that check runs in the sanitizer
// build, the test build, and is skipped elsewhere); which components each
// pass calls, as they are added, enabled, disabled and destroyed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Routine.h"
#include "engine/SceneGraph.h"
#include "engine/tests/CoreTestSupport.h"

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
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "b.Start", "b.Update", "d.Update", "f.Update", "c.LateUpdate",
                                               "d.LateUpdate"}));
    calls.clear();
    late->SetEnabled(true);
    eng.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"e.Start", "f.Start", "b.Update", "d.Update", "e.Update", "f.Update",
                                               "f.Update", "c.LateUpdate", "d.LateUpdate"}));
    g_calls = nullptr;
}

// --- components that change while the frame runs -----------------------------------------

namespace {

using coretest::Journal;
using coretest::Lines;
using coretest::Probe;

// Runs an action from one of its callbacks, once, in the frame it is told.
struct Actor : engine::Component {
    enum class When { Start, Update, LateUpdate };
    When when = When::Update;
    int frame = 1;  // the frame (1 = the first) whose callback acts
    std::function<void()> act;
    int seen = 0;
    void Start() override { Fire(When::Start); }
    void Update() override {
        ++seen;
        Fire(When::Update);
    }
    void LateUpdate() override { Fire(When::LateUpdate); }
    void Fire(When w) {
        if (w != when || !act || (w != When::Start && seen != frame)) return;
        auto once = std::move(act);
        act = nullptr;
        once();
    }
};
struct FirstActor : Actor {
    static constexpr int ExecutionOrder = -100;
};
struct LastActor : Actor {
    static constexpr int ExecutionOrder = 100;
};

struct Row {
    engine::Object* object;
    Probe* probe;
};

}  // namespace

// A component disabled, deactivated, destroyed, enabled, put to sleep or woken
// from a callback of a component before or after it in the same pass: it is
// called in that pass only while it is live, started and awake, and starts in
// the frame after the pass that could not start it (asleep or not).
TEST(FrameLoop, ChangesDuringAPassTakeEffectAtTheComponentsTurn) {
    using When = Actor::When;
    struct Case {
        const char* name;
        bool first;  // the acting component runs before a, b, c (else after them)
        When when;   // and acts from this callback
        int frame;   // in this frame (1 or 2)
        bool bDisabledAtStart;
        std::function<void(Row& b)> act;
        Lines acting;                 // a, b and c in the acting frame
        Lines next;                   // and in the frame after
        bool bAsleepAtStart = false;  // b sleeps from its creation
    };
    const Lines all{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"};
    const Lines withoutB{"a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"};
    const Lines onlyLateB{"a.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"};
    const Lines onlyUpdateB{"a.Update", "b.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"};
    const auto then = [](Lines first, const Lines& rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    const auto wake = [](Row& b) { b.probe->WakeUpdates(); };
    const auto sleep = [](Row& b) { b.probe->SleepUpdates(); };
    // clang-format off
    const std::vector<Case> cases{
        {"disabled before its Update", true, When::Update, 2, false, [](Row& b) { b.probe->SetEnabled(false); },
         {"b.OnDisable", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}, withoutB},
        {"object deactivated before its Update", true, When::Update, 2, false,
         [](Row& b) { b.object->SetActive(false); },
         {"b.OnDisable", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}, withoutB},
        {"destroyed before its Update", true, When::Update, 2, false, [](Row& b) { engine::Destroy(b.object); },
         {"b.OnDisable", "b.OnDestroy", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}, withoutB},
        {"disabled and enabled again before its Update", true, When::Update, 2, false,
         [](Row& b) {
             b.probe->SetEnabled(false);
             b.probe->SetEnabled(true);
         },
         [&] {
             Lines l{"b.OnDisable", "b.OnEnable"};
             l.insert(l.end(), all.begin(), all.end());
             return l;
         }(),
         all},
        {"disabled after its Update, before its LateUpdate", false, When::Update, 2, false,
         [](Row& b) { b.probe->SetEnabled(false); },
         {"a.Update", "b.Update", "c.Update", "b.OnDisable", "a.LateUpdate", "c.LateUpdate"}, withoutB},
        {"destroyed in the late pass before its LateUpdate", true, When::LateUpdate, 2, false,
         [](Row& b) { engine::Destroy(b.probe); },
         {"a.Update", "b.Update", "c.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate", "c.LateUpdate"},
         withoutB},
        {"never started, enabled before the update pass", true, When::Update, 2, true,
         [](Row& b) { b.probe->SetEnabled(true); },
         {"b.OnEnable", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"},
         {"b.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
        {"never started, enabled in the late pass", true, When::LateUpdate, 2, true,
         [](Row& b) { b.probe->SetEnabled(true); },
         {"a.Update", "c.Update", "b.OnEnable", "a.LateUpdate", "c.LateUpdate"},
         {"b.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
        {"enabled by a Start before its turn to start", true, When::Start, 1, true,
         [](Row& b) { b.probe->SetEnabled(true); },
         {"b.OnEnable", "a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate",
          "b.LateUpdate", "c.LateUpdate"},
         all},
        {"enabled by a Start after its turn to start", false, When::Start, 1, true,
         [](Row& b) { b.probe->SetEnabled(true); },
         {"a.Start", "c.Start", "b.OnEnable", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"},
         {"b.Start", "a.Update", "b.Update", "c.Update", "a.LateUpdate", "b.LateUpdate", "c.LateUpdate"}},
        {"asleep from its creation: started, never updated", true, When::Start, 1, false, [](Row&) {},
         then({"a.Start", "b.Start", "c.Start"}, withoutB), withoutB, true},
        {"asleep, woken by a Start before its first frame's updates", false, When::Start, 1, false, wake,
         then({"a.Start", "b.Start", "c.Start"}, all), all, true},
        {"asleep, woken before its Update", true, When::Update, 2, false, wake, all, all, true},
        {"asleep, woken after its Update, before its LateUpdate", false, When::Update, 2, false, wake, onlyLateB,
         all, true},
        {"asleep, woken in the late pass before its LateUpdate", true, When::LateUpdate, 2, false, wake, onlyLateB,
         all, true},
        {"asleep, woken in the late pass after its LateUpdate", false, When::LateUpdate, 2, false, wake, withoutB,
         all, true},
        {"put to sleep before its Update", true, When::Update, 2, false, sleep, withoutB, withoutB},
        {"put to sleep after its Update, before its LateUpdate", false, When::Update, 2, false, sleep, onlyUpdateB,
         withoutB},
        {"put to sleep in the late pass after its LateUpdate", false, When::LateUpdate, 2, false, sleep, all,
         withoutB},
        {"put to sleep and woken again before its Update", true, When::Update, 2, false,
         [](Row& b) {
             b.probe->SleepUpdates();
             b.probe->WakeUpdates();
         },
         all, all},
        {"asleep, disabled and enabled again: still asleep", true, When::Update, 2, false,
         [](Row& b) {
             b.probe->SetEnabled(false);
             b.probe->SetEnabled(true);
         },
         then({"b.OnDisable", "b.OnEnable"}, withoutB), withoutB, true},
        {"asleep, object deactivated, woken, activated again", true, When::Update, 2, false,
         [](Row& b) {
             b.object->SetActive(false);
             b.probe->WakeUpdates();
             b.object->SetActive(true);
         },
         then({"b.OnDisable", "b.OnEnable"}, all), all, true},
        {"asleep, woken and disabled", true, When::Update, 2, false,
         [](Row& b) {
             b.probe->WakeUpdates();
             b.probe->SetEnabled(false);
         },
         then({"b.OnDisable"}, withoutB), withoutB, true},
        {"asleep, destroyed", true, When::Update, 2, false, [](Row& b) { engine::Destroy(b.object); },
         then({"b.OnDisable", "b.OnDestroy"}, withoutB), withoutB, true},
        {"asleep and never started, enabled before the update pass: starts next frame, not updated", true,
         When::Update, 2, true, [](Row& b) { b.probe->SetEnabled(true); }, then({"b.OnEnable"}, withoutB),
         then({"b.Start"}, withoutB), true},
        {"never started, put to sleep and enabled in the late pass", true, When::LateUpdate, 2, true,
         [](Row& b) {
             b.probe->SleepUpdates();
             b.probe->SetEnabled(true);
         },
         {"a.Update", "c.Update", "b.OnEnable", "a.LateUpdate", "c.LateUpdate"}, then({"b.Start"}, withoutB)},
    };
    // clang-format on
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        Journal j;
        engine::TestEngine eng;
        std::vector<Row> rows;
        for (const char* name : {"a", "b", "c"}) {
            engine::Object* o = engine::Object::Create(name);
            rows.push_back({o, o->AddComponent<Probe>(j, name)});
        }
        if (tc.bDisabledAtStart) rows[1].probe->SetEnabled(false);
        if (tc.bAsleepAtStart) rows[1].probe->SleepUpdates();
        engine::Object* actorObject = engine::Object::Create("actor");
        Actor* actor = tc.first ? static_cast<Actor*>(actorObject->AddComponent<FirstActor>())
                                : static_cast<Actor*>(actorObject->AddComponent<LastActor>());
        actor->when = tc.when;
        actor->frame = tc.frame;
        Row& b = rows[1];
        actor->act = [&b, &tc] { tc.act(b); };
        auto frame = [&] {
            j.Clear();
            eng.Step();
            Lines out;
            for (const auto& l : j.lines) {
                if (l.find(".Awake") == std::string::npos) out.push_back(l);
            }
            return out;
        };
        if (tc.frame == 2) frame();
        EXPECT_EQ(frame(), tc.acting);
        EXPECT_EQ(frame(), tc.next);
        Lines steady;
        for (const auto& l : tc.next) {
            if (l.find(".Start") == std::string::npos) steady.push_back(l);
        }
        EXPECT_EQ(frame(), steady);
    }
}

namespace {

template <int Order>
struct OrderedProbe : Probe {
    static constexpr int ExecutionOrder = Order;
    using Probe::Probe;
};

// What the test expects of one probe.
struct Expected {
    std::string label;
    int order;
    int created;
    Probe* probe;
    engine::Object* object;
    bool alive = true;
    bool enabled = true;
    bool asleep = false;
};

Probe* AddOrdered(engine::Object* o, int order, Journal& j, const std::string& label) {
    switch (order) {
    case -5:
        return o->AddComponent<OrderedProbe<-5>>(j, label);
    case 7:
        return o->AddComponent<OrderedProbe<7>>(j, label);
    default:
        return o->AddComponent<OrderedProbe<0>>(j, label);
    }
}

// Destroys the objects it is given, and puts to sleep or wakes the
// components it is given, from its Update, before every probe's Update.
struct Reaper : engine::Component {
    static constexpr int ExecutionOrder = -100;
    std::vector<engine::Object*> victims;
    std::vector<engine::Component*> sleepers, wakers;
    void Update() override {
        for (engine::Object* o : victims) engine::Destroy(o);
        for (engine::Component* c : sleepers) c->SleepUpdates();
        for (engine::Component* c : wakers) c->WakeUpdates();
        victims.clear();
        sleepers.clear();
        wakers.clear();
    }
};

}  // namespace

// Many components of three execution orders: through waves of additions,
// destroyed trees and single components (between frames and from a callback
// during the frame), components disabled and enabled again in reverse order,
// and components put to sleep and woken (between frames, from a callback
// during the frame, and while they wait to join the lists), every frame
// updates exactly the live, awake ones, in execution order and then creation
// order.
TEST(FrameLoop, ManyComponentsKeepFrameOrderThroughDestroysAndReenables) {
    Journal j;
    engine::TestEngine eng;
    auto* reaper = engine::Object::Create("reaper")->AddComponent<Reaper>();
    std::vector<Expected> model;
    constexpr int Orders[] = {-5, 0, 7};
    auto add = [&](engine::Object* o, int order) {
        const std::string label = "p" + std::to_string(model.size());
        model.push_back({label, order, static_cast<int>(model.size()), AddOrdered(o, order, j, label), o});
    };
    auto addWave = [&](int objects) {
        for (int i = 0; i < objects; ++i) {
            engine::Object* o = engine::Object::Create("o");
            add(o, Orders[i % 3]);
            add(engine::Object::Create("child", o), Orders[(i + 1) % 3]);
        }
    };
    auto expectedUpdates = [&] {
        std::vector<const Expected*> live;
        for (const Expected& e : model) {
            if (e.alive && e.enabled && !e.asleep) live.push_back(&e);
        }
        std::stable_sort(live.begin(), live.end(), [](const Expected* a, const Expected* b) {
            return a->order != b->order ? a->order < b->order : a->created < b->created;
        });
        Lines out;
        for (const Expected* e : live) out.push_back(e->label + ".Update");
        return out;
    };
    auto frameUpdates = [&] {
        j.Clear();
        eng.Step();
        Lines out;
        for (const auto& l : j.lines) {
            if (l.size() > 7 && l.compare(l.size() - 7, 7, ".Update") == 0) out.push_back(l);
        }
        return out;
    };
    // Marks the probes of o's tree gone.
    auto gone = [&](engine::Object* o) {
        for (Expected& e : model) {
            if (e.alive && e.object->IsChildOf(*o)) e.alive = false;
        }
    };

    addWave(60);
    EXPECT_EQ(frameUpdates(), expectedUpdates());

    // Whole trees and single components, between frames, and a second wave.
    // Each Destroy that takes effect counts once (the count of kept pointers).
    const std::uint64_t destroyedBefore = engine::Engine::DestroyCount();
    std::uint64_t destroys = 0;
    for (size_t i = 0; i < model.size(); i += 10) {
        gone(model[i].object);
        engine::Destroy(model[i].object);
        engine::Destroy(model[i].object);  // again: no effect
        ++destroys;
    }
    for (size_t i = 3; i < model.size(); i += 7) {
        if (!model[i].alive) continue;
        engine::Destroy(model[i].probe);
        model[i].alive = false;
        ++destroys;
    }
    EXPECT_EQ(engine::Engine::DestroyCount() - destroyedBefore, destroys);
    addWave(25);
    EXPECT_EQ(frameUpdates(), expectedUpdates());
    EXPECT_EQ(frameUpdates(), expectedUpdates());

    // Disabled in creation order, enabled again in reverse order.
    std::vector<Expected*> toggled;
    for (size_t i = 2; i < model.size(); i += 4) {
        if (model[i].alive) toggled.push_back(&model[i]);
    }
    for (Expected* e : toggled) e->probe->SetEnabled(false), e->enabled = false;
    EXPECT_EQ(frameUpdates(), expectedUpdates());
    for (auto it = toggled.rbegin(); it != toggled.rend(); ++it) (*it)->probe->SetEnabled(true), (*it)->enabled = true;
    EXPECT_EQ(frameUpdates(), expectedUpdates());

    // Asleep: between frames, then from a callback during the frame (some of
    // them disabled meanwhile), then woken in reverse order; newcomers put to
    // sleep before they join the lists, some woken before, some after.
    std::vector<Expected*> sleepy;
    for (size_t i = 1; i < model.size(); i += 3) {
        if (model[i].alive) sleepy.push_back(&model[i]);
    }
    for (size_t k = 0; k < sleepy.size(); ++k) {
        Expected* e = sleepy[k];
        e->asleep = true;
        if (k % 2 == 0)
            e->probe->SleepUpdates();
        else
            reaper->sleepers.push_back(e->probe);
        if (k % 5 == 0) e->probe->SetEnabled(false), e->enabled = false;
    }
    EXPECT_EQ(frameUpdates(), expectedUpdates());
    const size_t firstNewcomer = model.size();
    addWave(12);
    for (size_t i = firstNewcomer; i < model.size(); ++i) model[i].probe->SleepUpdates(), model[i].asleep = true;
    for (size_t i = firstNewcomer; i < model.size(); i += 2) model[i].probe->WakeUpdates(), model[i].asleep = false;
    EXPECT_EQ(frameUpdates(), expectedUpdates());
    for (size_t i = firstNewcomer + 1; i < model.size(); i += 2) reaper->wakers.push_back(model[i].probe);
    for (size_t i = firstNewcomer + 1; i < model.size(); i += 2) model[i].asleep = false;
    for (auto it = sleepy.rbegin(); it != sleepy.rend(); ++it) {
        Expected* e = *it;
        e->asleep = false;
        if ((it - sleepy.rbegin()) % 2 == 0)
            e->probe->WakeUpdates();
        else
            reaper->wakers.push_back(e->probe);
        if (!e->enabled) e->probe->SetEnabled(true), e->enabled = true;
    }
    EXPECT_EQ(frameUpdates(), expectedUpdates());
    EXPECT_EQ(frameUpdates(), expectedUpdates());

    // Trees destroyed during the frame, before any probe's turn.
    for (size_t i = 4; i < model.size(); i += 6) {
        if (!model[i].alive || model[i].object->Parent()) continue;
        reaper->victims.push_back(model[i].object);
        gone(model[i].object);
    }
    ASSERT_FALSE(reaper->victims.empty());
    EXPECT_EQ(frameUpdates(), expectedUpdates());
    EXPECT_EQ(frameUpdates(), expectedUpdates());
    size_t alive = 1;  // the reaper
    for (const Expected& e : model) alive += e.alive ? 1 : 0;
    EXPECT_EQ(engine::Engine::ComponentCount(), alive);
}

namespace {

// Enables and disables the components it is given from its Start.
struct StartSwitch : engine::Component {
    std::vector<engine::Component*> enable, disable;
    void Start() override {
        for (engine::Component* c : enable) c->SetEnabled(true);
        for (engine::Component* c : disable) c->SetEnabled(false);
    }
};
struct EarlySwitch : StartSwitch {
    static constexpr int ExecutionOrder = -100;
};
struct LateSwitch : StartSwitch {
    static constexpr int ExecutionOrder = 100;
};

}  // namespace

// Hundreds of components made disabled wait to start over many frames: each
// starts once, in the first frame it is live at its turn of the start pass,
// in frame order; a Start that enables components before its own turn
// (earlier in frame order) starts them the next frame, and those after it the
// same frame; a Start that disables one before its turn keeps it from
// starting; a component destroyed while it waits never starts.
TEST(FrameLoop, ComponentsWaitingToStartStartOnceInFrameOrderWhenEnabled) {
    Journal j;
    engine::TestEngine eng;
    std::vector<Expected> model;
    constexpr int Orders[] = {7, -5, 0};
    constexpr int Count = 300;
    for (int i = 0; i < Count; ++i) {
        engine::Object* o = engine::Object::Create("o");
        const std::string label = "p" + std::to_string(i);
        Probe* probe = AddOrdered(o, Orders[i % 3], j, label);
        probe->SetEnabled(false);
        model.push_back({label, Orders[i % 3], i, probe, o, true, false});
    }
    std::vector<bool> started(Count, false);
    // The Starts of a frame: the probes live and not started, in frame order.
    auto expectedStarts = [&] {
        std::vector<const Expected*> due;
        for (const Expected& e : model) {
            if (e.alive && e.enabled && !started[static_cast<std::size_t>(e.created)]) due.push_back(&e);
        }
        std::sort(due.begin(), due.end(), [](const Expected* a, const Expected* b) {
            return a->order != b->order ? a->order < b->order : a->created < b->created;
        });
        Lines out;
        for (const Expected* e : due) {
            out.push_back(e->label + ".Start");
            started[static_cast<std::size_t>(e->created)] = true;
        }
        return out;
    };
    auto frameStarts = [&] {
        j.Clear();
        eng.Step();
        Lines out;
        for (const auto& l : j.lines) {
            if (l.size() > 6 && l.compare(l.size() - 6, 6, ".Start") == 0) out.push_back(l);
        }
        return out;
    };
    auto setEnabled = [&](Expected& e, bool on) {
        e.probe->SetEnabled(on);
        e.enabled = on;
    };

    EXPECT_EQ(frameStarts(), Lines{});
    EXPECT_EQ(frameStarts(), Lines{});

    // Between frames: every fifth, and a run across a word's end.
    for (int i = 0; i < Count; i += 5) setEnabled(model[static_cast<std::size_t>(i)], true);
    for (int i = 60; i < 70; ++i) setEnabled(model[static_cast<std::size_t>(i)], true);
    EXPECT_EQ(frameStarts(), expectedStarts());
    EXPECT_EQ(frameStarts(), Lines{});

    // Enabled and disabled again before any frame, destroyed while waiting.
    for (int i = 1; i < Count; i += 9) setEnabled(model[static_cast<std::size_t>(i)], true);
    for (int i = 1; i < Count; i += 18) setEnabled(model[static_cast<std::size_t>(i)], false);
    for (int i = 2; i < Count; i += 13) {
        Expected& e = model[static_cast<std::size_t>(i)];
        if (started[static_cast<std::size_t>(i)]) continue;
        if (i % 2 == 0) setEnabled(e, true);  // enabled, then destroyed before its first frame
        engine::Destroy(e.object);
        e.alive = false;
    }
    EXPECT_EQ(frameStarts(), expectedStarts());

    // From the Starts of a frame: an early switch (first in frame order)
    // enables some and disables some due; a late one (last) enables others,
    // which start in the frame after.
    auto* early = engine::Object::Create("early")->AddComponent<EarlySwitch>();
    auto* late = engine::Object::Create("late")->AddComponent<LateSwitch>();
    std::vector<std::size_t> lateOnes;
    for (std::size_t i = 3; i < model.size(); i += 7) {
        Expected& e = model[i];
        if (!e.alive || e.enabled || started[i]) continue;
        if ((i / 7) % 2 == 0) {
            early->enable.push_back(e.probe);
        } else {
            late->enable.push_back(e.probe);
            lateOnes.push_back(i);
        }
    }
    for (std::size_t i = 4; i < model.size(); i += 11) {
        Expected& e = model[i];
        if (!e.alive || started[i]) continue;
        setEnabled(e, true);  // due this frame, until the early switch disables it
        early->disable.push_back(e.probe);
    }
    ASSERT_FALSE(early->enable.empty());
    ASSERT_FALSE(late->enable.empty());
    for (engine::Component* c : early->enable) {
        for (Expected& e : model) {
            if (e.probe == c) e.enabled = true;
        }
    }
    for (engine::Component* c : early->disable) {
        for (Expected& e : model) {
            if (e.probe == c) e.enabled = false;
        }
    }
    const Lines earlyFrame = expectedStarts();
    for (std::size_t i : lateOnes) model[i].enabled = true;
    EXPECT_EQ(frameStarts(), earlyFrame);
    EXPECT_EQ(frameStarts(), expectedStarts());

    // The rest, enabled in reverse order: frame order still.
    for (auto it = model.rbegin(); it != model.rend(); ++it) {
        if (it->alive && !it->enabled) setEnabled(*it, true);
    }
    const Lines rest = expectedStarts();
    EXPECT_FALSE(rest.empty());
    EXPECT_EQ(frameStarts(), rest);
    EXPECT_EQ(frameStarts(), Lines{});
    for (std::size_t i = 0; i < model.size(); ++i) EXPECT_EQ(started[i], model[i].alive) << model[i].label;
}

namespace {

// Forty execution orders, scattered over negative and positive values.
constexpr int ScatteredOrderCount = 40;
constexpr int ScatteredOrder(int i) {
    return ((i * 17) % ScatteredOrderCount - ScatteredOrderCount / 2) * 125;
}
using ProbeMaker = Probe* (*)(engine::Object*, Journal&, const std::string&);
template <int... I>
constexpr std::array<ProbeMaker, sizeof...(I)> ScatteredMakers(std::integer_sequence<int, I...>) {
    return {[](engine::Object* o, Journal& j, const std::string& label) -> Probe* {
        return o->AddComponent<OrderedProbe<ScatteredOrder(I)>>(j, label);
    }...};
}
constexpr auto ScatteredProbeMakers = ScatteredMakers(std::make_integer_sequence<int, ScatteredOrderCount>{});

}  // namespace

// Trees whose components come in many execution orders and whose walk does
// not follow creation order (a child's components made before its parent's):
// Start runs once per component, in frame order, in the first frame after it
// is made; the update passes keep frame order through trees deactivated and
// activated again in several orders (creation, reverse, interleaved),
// destroyed in reverse order and replaced by new ones in the same frame, and
// trees made far apart destroyed together.
TEST(FrameLoop, ManyOrdersAndTreesOutOfCreationOrderKeepFrameOrder) {
    Journal j;
    engine::TestEngine eng;
    struct Made {
        std::string label;
        int order;
        int created;
        engine::Object* root;
        bool alive = true;
    };
    std::vector<Made> model;
    std::vector<engine::Object*> roots;
    int made = 0;
    auto add = [&](engine::Object* o, engine::Object* root) {
        const int kind = (made * 7 + static_cast<int>(roots.size())) % ScatteredOrderCount;
        const std::string label = "m" + std::to_string(made);
        ScatteredProbeMakers[static_cast<size_t>(kind)](o, j, label);
        model.push_back({label, ScatteredOrder(kind), made++, root});
    };
    auto addTrees = [&](int trees) {
        for (int t = 0; t < trees; ++t) {
            engine::Object* root = engine::Object::Create("root");
            engine::Object* child = engine::Object::Create("child", root);
            engine::Object* grandchild = engine::Object::Create("grandchild", child);
            for (int k = 0; k < 3; ++k) add(grandchild, root);
            for (int k = 0; k < 2; ++k) add(child, root);
            for (int k = 0; k < 4; ++k) add(root, root);
            roots.push_back(root);
        }
    };
    // The model's components (alive, on active trees) in frame order, each with suffix.
    auto expected = [&](const char* suffix, auto&& select) {
        std::vector<const Made*> live;
        for (const Made& m : model) {
            if (m.alive && m.root->ActiveSelf() && select(m)) live.push_back(&m);
        }
        std::sort(live.begin(), live.end(), [](const Made* a, const Made* b) {
            return a->order != b->order ? a->order < b->order : a->created < b->created;
        });
        Lines out;
        for (const Made* m : live) out.push_back(m->label + suffix);
        return out;
    };
    auto all = [](const Made&) { return true; };
    auto frame = [&](const char* suffix) {
        j.Clear();
        eng.Step();
        Lines out;
        const std::string tail = suffix;
        for (const auto& l : j.lines) {
            if (l.size() > tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0) out.push_back(l);
        }
        return out;
    };

    addTrees(40);
    j.Clear();
    eng.Step();
    EXPECT_EQ(j.With("m"), [&] {
        Lines out = expected(".Start", all);
        for (const auto& l : expected(".Update", all)) out.push_back(l);
        for (const auto& l : expected(".LateUpdate", all)) out.push_back(l);
        return out;
    }());

    // Deactivated in creation order, then every third activated again in
    // reverse order, then the rest interleaved from both ends.
    for (engine::Object* r : roots) r->SetActive(false);
    EXPECT_EQ(frame(".Update"), expected(".Update", all));
    for (size_t i = roots.size(); i-- > 0;) {
        if (i % 3 == 0) roots[i]->SetActive(true);
    }
    EXPECT_EQ(frame(".Update"), expected(".Update", all));
    for (size_t lo = 0, hi = roots.size() - 1; lo <= hi; ++lo, --hi) {
        roots[lo]->SetActive(true);
        roots[hi]->SetActive(true);
    }
    EXPECT_EQ(frame(".LateUpdate"), expected(".LateUpdate", all));

    // Every other tree destroyed in reverse order, a new batch made in the same frame.
    const size_t firstNew = model.size();
    for (size_t i = roots.size(); i-- > 0;) {
        if (i % 2 != 0) continue;
        for (Made& m : model) {
            if (m.root == roots[i]) m.alive = false;
        }
        engine::Destroy(roots[i]);
    }
    addTrees(10);
    j.Clear();
    eng.Step();
    EXPECT_EQ(j.With("m"), [&] {
        Lines out = expected(".Start", [&](const Made& m) { return static_cast<size_t>(m.created) >= firstNew; });
        for (const auto& l : expected(".Update", all)) out.push_back(l);
        for (const auto& l : expected(".LateUpdate", all)) out.push_back(l);
        return out;
    }());
    EXPECT_EQ(frame(".Update"), expected(".Update", all));

    // An old tree and one made many thousands of components later (made and
    // destroyed before they joined the loop) leave in the same frame.
    engine::Object* passing = engine::Object::Create("passing");
    for (int k = 0; k < 6000; ++k) passing->AddComponent<engine::Component>();
    engine::Destroy(passing);
    addTrees(1);
    EXPECT_EQ(frame(".Update"), expected(".Update", all));
    size_t oldest = 0;
    while (!model[oldest].alive) ++oldest;
    for (engine::Object* r : {model[oldest].root, roots.back()}) {
        for (Made& m : model) {
            if (m.root == r) m.alive = false;
        }
        engine::Destroy(r);
    }
    EXPECT_EQ(frame(".Update"), expected(".Update", all));
    EXPECT_EQ(frame(".LateUpdate"), expected(".LateUpdate", all));
    size_t alive = 0;
    for (const Made& m : model) alive += m.alive ? 1 : 0;
    EXPECT_EQ(engine::Engine::ComponentCount(), alive);
}

// Components whose place in the update lists moved while their trees were
// out (many components of an earlier execution order joined the lists before
// them, then left, then a few joined): deactivating, activating, putting to
// sleep and waking them, in scrambled orders, still switches exactly them.
TEST(FrameLoop, ComponentsFoundAfterTheListsMovedUnderThem) {
    Journal j;
    engine::TestEngine eng;
    struct Made {
        std::string label;
        int order;
        int created;
        engine::Object* root;
        Probe* probe;
        bool asleep = false;
    };
    std::vector<Made> model;
    std::vector<engine::Object*> roots;
    for (int t = 0; t < 24; ++t) {
        engine::Object* root = engine::Object::Create("root");
        engine::Object* child = engine::Object::Create("child", root);
        const std::string p = "p" + std::to_string(t);
        for (auto [o, order, suffix] : {std::tuple{root, 0, "a"}, std::tuple{child, 0, "b"}, std::tuple{child, 7, "c"}}) {
            const int created = static_cast<int>(model.size());
            model.push_back({p + suffix, order, created, root, AddOrdered(o, order, j, p + suffix)});
        }
        roots.push_back(root);
    }
    auto expected = [&](const char* suffix) {
        std::vector<const Made*> live;
        for (const Made& m : model) {
            if (m.root->ActiveSelf() && !m.asleep) live.push_back(&m);
        }
        std::sort(live.begin(), live.end(), [](const Made* a, const Made* b) {
            return a->order != b->order ? a->order < b->order : a->created < b->created;
        });
        Lines out;
        for (const Made* m : live) out.push_back(m->label + suffix);
        return out;
    };
    auto updates = [&] {
        j.Clear();
        eng.Step();
        Lines out;
        for (const auto& l : j.With("p")) {
            if (l.size() > 7 && l.compare(l.size() - 7, 7, ".Update") == 0) out.push_back(l);
        }
        return out;
    };
    auto sleep = [&](size_t i, bool on) {
        model[i].asleep = on;
        if (on)
            model[i].probe->SleepUpdates();
        else
            model[i].probe->WakeUpdates();
    };
    EXPECT_EQ(updates(), expected(".Update"));

    // Thousands join before them: every place is far out.
    engine::Object* front = engine::Object::Create("front");
    for (int k = 0; k < 3000; ++k) AddOrdered(front, -5, j, "s");
    EXPECT_EQ(updates(), expected(".Update"));
    for (size_t i = 0; i < roots.size(); i += 2) roots[(i * 5) % roots.size()]->SetActive(false);
    sleep(3, true);
    sleep(model.size() - 1, true);
    EXPECT_EQ(updates(), expected(".Update"));

    // They leave again: the places are now too far on.
    engine::Destroy(front);
    EXPECT_EQ(updates(), expected(".Update"));
    for (size_t i = roots.size(); i-- > 0;) roots[i]->SetActive(true);
    sleep(3, false);
    sleep(4, true);
    EXPECT_EQ(updates(), expected(".Update"));

    // A few join before them: the places are a step or two out.
    engine::Object* few = engine::Object::Create("few");
    for (int k = 0; k < 2; ++k) AddOrdered(few, -5, j, "s");
    EXPECT_EQ(updates(), expected(".Update"));
    for (size_t i = 0; i < roots.size(); ++i) roots[(i * 7) % roots.size()]->SetActive(false);
    EXPECT_EQ(updates(), Lines{});
    for (size_t i = 0; i < roots.size(); i += 3) roots[i]->SetActive(true);
    sleep(model.size() - 1, false);
    sleep(4, false);
    EXPECT_EQ(updates(), expected(".Update"));
    for (engine::Object* r : roots) r->SetActive(true);
    EXPECT_EQ(updates(), expected(".Update"));
}

namespace {

template <int Order>
struct TreeProbe : Probe {
    static constexpr int ExecutionOrder = Order;
    using Probe::Probe;
};
// Runs an action from its OnEnable, once per time it is set.
struct EnableHook : Probe {
    using Probe::Probe;
    std::function<void()> onEnable;
    void OnEnable() override {
        Probe::OnEnable();
        if (auto act = std::move(onEnable)) {
            onEnable = nullptr;
            act();
        }
    }
};

}  // namespace

// A tree taken out and put back again and again (as the ships of a pool are):
// each activation calls the OnEnables in the tree's order, and the passes that
// follow call the live components in frame order, also when a callback of the
// activation disables, puts to sleep or activates components of the tree or
// of another one, or destroys a part of it.
TEST(FrameLoop, ATreeActivatedAgainKeepsItsOrderAndItsPasses) {
    Journal j;
    engine::TestEngine eng;
    engine::Object* root = engine::Object::Create("root");
    auto* a = root->AddComponent<TreeProbe<0>>(j, "a");
    root->AddComponent<TreeProbe<-5>>(j, "e");
    auto* h = root->AddComponent<EnableHook>(j, "h");
    auto* l = root->AddComponent<TreeProbe<5>>(j, "l");
    engine::Object* child = engine::Object::Create("child", root);
    auto* c1 = child->AddComponent<TreeProbe<0>>(j, "c1");
    child->AddComponent<TreeProbe<5>>(j, "c2");
    engine::Object* grand = engine::Object::Create("grand", child);
    grand->AddComponent<TreeProbe<-5>>(j, "g");
    engine::Object* other = engine::Object::Create("other");
    other->AddComponent<TreeProbe<0>>(j, "o");
    other->SetActive(false);
    eng.Step();  // all started

    auto only = [&j](const char* what) {
        Lines out;
        for (const auto& line : j.lines) {
            if (line.find(what) != std::string::npos) out.push_back(line);
        }
        return out;
    };
    struct Round {
        const char* name;
        std::function<void()> whileOut;  // done while the tree is inactive
        Lines enabling;                  // OnEnable and OnDisable lines of the activation
        Lines updates;                   // the next frame's Update lines
    };
    const Lines allEnabled{"a.OnEnable", "e.OnEnable", "h.OnEnable", "l.OnEnable",
                           "c1.OnEnable", "c2.OnEnable", "g.OnEnable"};
    const Lines allUpdates{"e.Update", "g.Update", "a.Update", "h.Update", "c1.Update", "l.Update", "c2.Update"};
    // clang-format off
    const std::vector<Round> rounds{
        {"as it was", [] {}, allEnabled, allUpdates},
        {"a part disabled while out", [&] { c1->SetEnabled(false); },
         {"a.OnEnable", "e.OnEnable", "h.OnEnable", "l.OnEnable", "c2.OnEnable", "g.OnEnable"},
         {"e.Update", "g.Update", "a.Update", "h.Update", "l.Update", "c2.Update"}},
        {"enabled again while out", [&] { c1->SetEnabled(true); }, allEnabled, allUpdates},
        {"a later part disabled by an OnEnable", [&] { h->onEnable = [&] { l->SetEnabled(false); }; },
         {"a.OnEnable", "e.OnEnable", "h.OnEnable", "c1.OnEnable", "c2.OnEnable", "g.OnEnable"},
         {"e.Update", "g.Update", "a.Update", "h.Update", "c1.Update", "c2.Update"}},
        {"an earlier part disabled by an OnEnable",
         [&] {
             l->SetEnabled(true);
             h->onEnable = [&] { a->SetEnabled(false); };
         },
         {"a.OnEnable", "e.OnEnable", "h.OnEnable", "a.OnDisable", "l.OnEnable", "c1.OnEnable", "c2.OnEnable",
          "g.OnEnable"},
         {"e.Update", "g.Update", "h.Update", "c1.Update", "l.Update", "c2.Update"}},
        {"disabled and enabled again by an OnEnable",
         [&] {
             a->SetEnabled(true);
             h->onEnable = [&] {
                 a->SetEnabled(false);
                 a->SetEnabled(true);
             };
         },
         {"a.OnEnable", "e.OnEnable", "h.OnEnable", "a.OnDisable", "a.OnEnable", "l.OnEnable", "c1.OnEnable",
          "c2.OnEnable", "g.OnEnable"},
         allUpdates},
        {"an earlier part put to sleep by an OnEnable", [&] { h->onEnable = [&] { a->SleepUpdates(); }; },
         allEnabled, {"e.Update", "g.Update", "h.Update", "c1.Update", "l.Update", "c2.Update"}},
        {"woken while out; another tree activated by an OnEnable",
         [&] {
             a->WakeUpdates();
             h->onEnable = [&] { other->SetActive(true); };
         },
         {"a.OnEnable", "e.OnEnable", "h.OnEnable", "o.OnEnable", "l.OnEnable", "c1.OnEnable", "c2.OnEnable",
          "g.OnEnable"},
         {"e.Update", "g.Update", "a.Update", "h.Update", "c1.Update", "o.Update", "l.Update", "c2.Update"}},
        {"a part of it destroyed by an OnEnable",
         [&] {
             other->SetActive(false);
             h->onEnable = [&] { engine::Destroy(child); };
         },
         {"a.OnEnable", "e.OnEnable", "h.OnEnable", "l.OnEnable"},
         {"e.Update", "a.Update", "h.Update", "l.Update"}},
        {"what is left, once more", [] {},
         {"a.OnEnable", "e.OnEnable", "h.OnEnable", "l.OnEnable"},
         {"e.Update", "a.Update", "h.Update", "l.Update"}},
    };
    // clang-format on
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        root->SetActive(false);
        eng.Step();
        round.whileOut();
        j.Clear();
        root->SetActive(true);
        Lines enabling;
        for (const auto& line : j.lines) {
            if (line.find(".OnEnable") != std::string::npos || line.find(".OnDisable") != std::string::npos) {
                enabling.push_back(line);
            }
        }
        EXPECT_EQ(enabling, round.enabling);
        j.Clear();
        eng.Step();
        EXPECT_EQ(only(".Update"), round.updates);
        j.Clear();
        eng.Step();
        EXPECT_EQ(only(".Update"), round.updates);
    }
}

/*
 * Tests coroutines that a component starts and the frame loop resumes, by comparing the lines they
 * write into a journal with the expected ones. StartRoutine runs a body up to its first
 * suspension; later steps resume it between Update and LateUpdate. Lines carry the frame number,
 * so they pin the frame of a resumption as well as the order. The remaining tests cover what ends
 * a routine: its own end, an escaping exception, a stop through handle or host, and the host being
 * deactivated or destroyed.
 */
#include "engine/Routine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/tests/CoreTestSupport.h"

using coretest::Journal;
using coretest::Lines;
using engine::Object;
using engine::Routine;

namespace {

class Host : public engine::Component {};

class Routines : public ::testing::Test {
protected:
    // Declaration order matters: the engine has to exist before the object and its host are made,
    // and the journal, declared first, is destroyed last, after whatever still refers to it.
    Journal j;
    engine::TestEngine eng;
    Object* obj = Object::Create("host");
    Host* host = obj->AddComponent<Host>();
};

// The label is taken by value, so it lives in the coroutine frame across suspensions. The journal
// is a reference and has to outlive the routine.
Routine Ticker(Journal& j, std::string label, int frames) {
    j.Add(label + ".begin");
    for (int i = 1; i <= frames; ++i) {
        co_await engine::NextFrame{};
        j.Add(label + "." + std::to_string(i) + "@" + std::to_string(engine::Time::FrameCount()));
    }
    j.Add(label + ".end");
}

TEST_F(Routines, RunsSynchronouslyToFirstSuspensionThenOncePerFrame) {
    engine::RoutineHandle h = host->StartRoutine(Ticker(j, "t", 2));
    EXPECT_EQ(j.lines, (Lines{"t.begin"}));
    EXPECT_TRUE(h.IsRunning());
    eng.Step();
    eng.Step();
    EXPECT_EQ(j.lines, (Lines{"t.begin", "t.1@1", "t.2@2", "t.end"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(host->RunningRoutineCount(), 0);
}

// The journal is cleared after the start, which drops Awake, OnEnable and "r.begin". What remains
// is one frame: the routine resumes after Update and before LateUpdate.
TEST_F(Routines, ResumeAfterUpdateAndBeforeLateUpdate) {
    coretest::Probe* p = obj->AddComponent<coretest::Probe>(j, "p");
    (void)p;
    host->StartRoutine(Ticker(j, "r", 1));
    j.Clear();
    eng.Step();
    EXPECT_EQ(j.lines, (Lines{"p.Start", "p.Update", "r.1@1", "r.end", "p.LateUpdate"}));
}

Routine WaitScaled(Journal& j, float s) {
    co_await engine::WaitSeconds{s};
    j.Add("scaled@" + std::to_string(engine::Time::FrameCount()));
}
Routine WaitReal(Journal& j, float s) {
    co_await engine::WaitSecondsRealtime{s};
    j.Add("real@" + std::to_string(engine::Time::FrameCount()));
}

struct WaitCase {
    float timeScale;
    float seconds;
    // With frames of 0.25 s, timeScale 0.5 gives 0.125 scaled seconds a frame, so a wait of 1 s
    // ends in frame 8 by the scaled clock and in frame 4 by the real one. A wait of 0.3 s is not
    // over at 0.25, so it ends in frame 2, at 0.5.
    int scaledFrame;  // frame in which WaitSeconds ends (0: not within 12 frames)
    int realFrame;    // frame in which WaitSecondsRealtime ends
};

TEST_F(Routines, ScaledAndRealtimeWaitsFollowTheirClocks) {
    // Frames of 0.25 s (exact in binary, so the boundaries are exact).
    const WaitCase cases[] = {
        {1.0f, 1.0f, 4, 4}, {0.5f, 1.0f, 8, 4}, {2.0f, 1.0f, 2, 4},
        {0.0f, 1.0f, 0, 4}, {1.0f, 0.0f, 1, 1},  // a zero wait still lasts into the next frame
        {1.0f, 0.3f, 2, 2},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE("timeScale " + std::to_string(c.timeScale) + ", seconds " + std::to_string(c.seconds));
        // A new engine for each case starts the frame count at 0 again, which the expected frame
        // numbers rely on.
        engine::TestEngine local;
        Journal jj;
        Host* h = Object::Create("h")->AddComponent<Host>();
        engine::Time::SetTimeScale(c.timeScale);
        h->StartRoutine(WaitScaled(jj, c.seconds));
        h->StartRoutine(WaitReal(jj, c.seconds));
        local.StepFrames(12, 0.25);
        Lines expected;
        Lines got = jj.lines;
        // Both waits may end in the same frame, and their order within it is not under test, so
        // both lists are sorted before they are compared.
        std::sort(got.begin(), got.end());
        if (c.realFrame) expected.push_back("real@" + std::to_string(c.realFrame));
        if (c.scaledFrame) expected.push_back("scaled@" + std::to_string(c.scaledFrame));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
        // With timeScale 0 the scaled wait is still suspended here and holds a reference to jj,
        // which goes out of scope before the engine does. The objects are therefore destroyed
        // first.
        engine::Engine::DestroyAllObjects();
    }
}

TEST_F(Routines, WaitUntilTestsAtOnceThenEachFrame) {
    int flag = 0;
    // The lambda captures nothing and takes what it needs as parameters, because parameter
    // references are kept in the coroutine frame while captures would stay in the closure object.
    auto waiter = [](Journal& jr, int& f) -> Routine {
        co_await engine::WaitUntil{[&f] { return f >= 2; }};
        jr.Add("woke@" + std::to_string(engine::Time::FrameCount()));
    };
    flag = 2;
    host->StartRoutine(waiter(j, flag));  // already true: no suspension
    EXPECT_EQ(j.lines, (Lines{"woke@0"}));
    j.Clear();
    flag = 0;
    host->StartRoutine(waiter(j, flag));
    // The flag is still 0 in frame 1, so the wait goes on. It is 2 before frame 2, which wakes the
    // routine once; the third step adds nothing.
    eng.Step();
    flag = 2;
    eng.Step();
    eng.Step();
    EXPECT_EQ(j.lines, (Lines{"woke@2"}));
}

Routine AwaitPredicate(Journal& j, Host& host, int mode) {
    j.Add("p.begin");
    // mode 1: the test stops the routine itself; mode 2: it throws.
    co_await engine::WaitUntil{[&host, mode] {
        // The first routine starts at frame 0, so its test fails twice and acts in frame 2. The
        // second starts when the count is already 3, so its test throws the first time it is
        // called, while StartRoutine is still running.
        if (engine::Time::FrameCount() < 2) return false;
        if (mode == 1) host.StopAllRoutines();
        if (mode == 2) throw std::runtime_error("predicate broke");
        // In mode 1 the test still reports true after stopping its routine, yet "p.after" must not
        // appear: the stop wins over the met condition.
        return true;
    }};
    j.Add("p.after");
}

TEST_F(Routines, WaitUntilPredicateMayStopOrFailItsOwnRoutine) {
    engine::LogCapture log;
    engine::RoutineHandle stopped = host->StartRoutine(AwaitPredicate(j, *host, 1));
    eng.StepFrames(3);
    EXPECT_FALSE(stopped.IsRunning());
    engine::RoutineHandle failed = host->StartRoutine(AwaitPredicate(j, *host, 2));
    eng.StepFrames(2);
    EXPECT_FALSE(failed.IsRunning());
    EXPECT_EQ(j.lines, (Lines{"p.begin", "p.begin"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Host] Routine ended by an exception: predicate broke"));
    EXPECT_EQ(engine::Engine::RoutineCount(), 0u);
}

Routine Child(Journal& j, bool fail) {
    j.Add("child.begin");
    co_await engine::NextFrame{};
    if (fail) throw std::runtime_error("child failed");
    j.Add("child.end@" + std::to_string(engine::Time::FrameCount()));
}

Routine Parent(Journal& j, bool childFails) {
    j.Add("parent.begin");
    try {
        // The exception of the child is rethrown from this await, so an ordinary catch handles it.
        // The next await stands after the handler because C++ does not allow co_await inside one.
        co_await Child(j, childFails);
    } catch (const std::exception& e) {
        j.Add(std::string("parent.caught:") + e.what());
    }
    j.Add("parent.after@" + std::to_string(engine::Time::FrameCount()));
    co_await engine::NextFrame{};
    j.Add("parent.end@" + std::to_string(engine::Time::FrameCount()));
}

// The child ends in frame 1 and the parent goes on in that same frame. Only the parent's own
// NextFrame moves it on to frame 2.
TEST_F(Routines, AwaitingARoutineRunsItToItsEndThenContinuesAtOnce) {
    engine::RoutineHandle h = host->StartRoutine(Parent(j, false));
    EXPECT_EQ(j.lines, (Lines{"parent.begin", "child.begin"}));
    eng.StepFrames(3);
    EXPECT_EQ(j.lines, (Lines{"parent.begin", "child.begin", "child.end@1", "parent.after@1", "parent.end@2"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, ExceptionOfANestedRoutineComesOutOfTheAwait) {
    host->StartRoutine(Parent(j, true));
    eng.StepFrames(3);
    EXPECT_EQ(j.lines,
              (Lines{"parent.begin", "child.begin", "parent.caught:child failed", "parent.after@1", "parent.end@2"}));
}

Routine Thrower(Journal& j) {
    j.Add("thrower.begin");
    co_await engine::NextFrame{};
    throw std::runtime_error("bad state");
}

TEST_F(Routines, EscapingExceptionIsLoggedWithHostTagAndEndsOnlyThatRoutine) {
    engine::LogCapture log;
    engine::RoutineHandle bad = host->StartRoutine(Thrower(j));
    engine::RoutineHandle good = host->StartRoutine(Ticker(j, "t", 3));
    eng.StepFrames(3);
    EXPECT_FALSE(bad.IsRunning());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Host] Routine ended by an exception: bad state"));
    EXPECT_EQ(j.With("t."), (Lines{"t.begin", "t.1@1", "t.2@2", "t.3@3", "t.end"}));
    // Exactly one error: the failure is reported once and not again in the later frames, while the
    // other routine runs on to its end.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
}

struct StopCase {
    const char* name;
    // A plain function pointer, so the actions capture nothing and get the objects of the current
    // case as arguments.
    void (*act)(Object& obj, Host& host);
    bool stops;
};

TEST_F(Routines, StopsOnDeactivationAndDestroyButNotOnDisable) {
    const StopCase cases[] = {
        {"disable component", [](Object&, Host& h) { h.SetEnabled(false); }, false},
        {"deactivate object", [](Object& o, Host&) { o.SetActive(false); }, true},
        {"deactivate parent", [](Object& o, Host&) { o.Parent()->SetActive(false); }, true},
        {"destroy component", [](Object&, Host& h) { engine::Destroy(&h); }, true},
        {"destroy object", [](Object& o, Host&) { engine::Destroy(&o); }, true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Journal jj;
        Object* parent = Object::Create("parent");
        Object* o = Object::Create("o", parent);
        Host* h = o->AddComponent<Host>();
        engine::RoutineHandle handle = h->StartRoutine(Ticker(jj, "t", 3));
        // The cases share one engine, so the frame count runs on from case to case. Expected lines
        // are counted from the frame in which the routine started.
        const std::int64_t f0 = engine::Time::FrameCount();
        auto at = [f0](int i) { return "t." + std::to_string(i) + "@" + std::to_string(f0 + i); };
        eng.Step();
        c.act(*o, *h);
        // Checked before the next step: a stop takes effect within the call that causes it.
        EXPECT_EQ(handle.IsRunning(), !c.stops);
        eng.StepFrames(3);
        Lines expected = c.stops ? Lines{"t.begin", at(1)} : Lines{"t.begin", at(1), at(2), at(3), "t.end"};
        EXPECT_EQ(jj.lines, expected);
        engine::Destroy(parent);
        eng.Step();
    }
    EXPECT_EQ(engine::Engine::RoutineCount(), 0u);
}

TEST_F(Routines, StopRoutineFromOutsideAndFromInside) {
    engine::RoutineHandle h = host->StartRoutine(Ticker(j, "t", 5));
    eng.Step();
    host->StopRoutine(h);
    EXPECT_FALSE(h.IsRunning());
    eng.StepFrames(2);
    EXPECT_EQ(j.lines, (Lines{"t.begin", "t.1@1"}));

    // A routine that stops itself (through its own handle) ends at its next suspension.
    struct SelfStopper {
        // The handle is taken by reference because the routine is created before StartRoutine
        // returns it. The body reads it only after its first suspension, when the assignment has
        // been done.
        static Routine Run(Journal& jr, engine::RoutineHandle& self) {
            jr.Add("s.begin");
            co_await engine::NextFrame{};
            self.Stop();
            jr.Add("s.after-stop");
            co_await engine::NextFrame{};
            jr.Add("s.never");
        }
    };
    j.Clear();
    engine::RoutineHandle self;
    self = host->StartRoutine(SelfStopper::Run(j, self));
    eng.StepFrames(3);
    EXPECT_EQ(j.lines, (Lines{"s.begin", "s.after-stop"}));
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(Routines, InactiveHostRefusesToStart) {
    engine::LogCapture log;
    obj->SetActive(false);
    engine::RoutineHandle h = host->StartRoutine(Ticker(j, "t", 1));
    EXPECT_FALSE(h.IsRunning());
    // Not even "t.begin" is written: calling the coroutine function runs nothing of its body, and
    // the refused start does not either.
    EXPECT_TRUE(j.lines.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Host] Cannot start a routine"));
}

// The inner routine runs to its first suspension inside the outer one, in frame 1. Its wait is not
// met in the same pass over the routines, so it resumes in frame 2.
TEST_F(Routines, RoutineStartedInsideARoutineWaitsForTheNextFrame) {
    auto outer = [](Journal& jr, Host& h) -> Routine {
        co_await engine::NextFrame{};
        h.StartRoutine(Ticker(jr, "inner", 1));
        jr.Add("outer.done@" + std::to_string(engine::Time::FrameCount()));
    };
    host->StartRoutine(outer(j, *host));
    eng.StepFrames(3);
    EXPECT_EQ(j.lines, (Lines{"inner.begin", "outer.done@1", "inner.1@2", "inner.end"}));
}

}  // namespace

#pragma once
// The frame loop.
//
// One Step() is one frame:
//   1. time: the clock is read; FrameCount, DeltaTime and the frame times move on;
//      the input devices take the reports that are due (input/InputSystem.h) and the
//      playing audio sources move on by the unscaled delta (audio/AudioSource.h);
//   2. Start of every active, enabled component that has not started yet;
//   3. Update of every active, enabled component (execution order, then creation order)
//      that is not asleep (Component::SleepUpdates);
//   4. routines resume (in start order);
//   5. LateUpdate, in the same order as Update (asleep ones skipped likewise);
//   6. end of frame: OnApplicationQuit when a quit was asked, the scene load asked
//      during the frame, then the memory of destroyed objects and components is freed.
// Steady-state frames allocate nothing: components sit in flat sorted arrays.
//
// Tests:
//   engine::TestEngine eng;           // fresh engine on a FakeClock; reset again on exit
//   ... build objects or SceneManager::LoadScene(...) ...
//   eng.Step(0.1);                    // advances the fake clock by 0.1 s, runs one frame
//   eng.StepFrames(10, 1.0 / 60);     // ten frames of 1/60 s
//   eng.Clock().SetUtcNowMs(...);     // wall clock for UtcNowMs
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Time.h"

namespace engine {

class FakeClock;

class Engine {
public:
    // Runs one frame.
    static void Step();

    // Replaces the clock (frame times restart from the new clock's reading).
    static void SetClock(std::shared_ptr<IClock> clock);
    static IClock& Clock();

    // Destroys every object of every scene (OnDisable/OnDestroy run), frees them and
    // stops all routines. Registered scenes and resources stay.
    static void DestroyAllObjects();

    // Back to the start state for a test: destroys every object, forgets registered
    // scenes, resources, application state and layers, resets time (FrameCount 0,
    // TimeScale 1) and installs the clock (a new FakeClock when none is given).
    static void ResetForTests(std::shared_ptr<IClock> clock = nullptr);

    // The program's main loop on the current clock: steps frames, sleeping to keep
    // Application::TargetFrameRate() (when positive), until Application::Quit() was
    // asked or maxFrames frames ran (when maxFrames >= 0). Returns the frames run.
    static std::int64_t RunMainLoop(std::int64_t maxFrames = -1);

    // Counters for tests and diagnostics.
    static size_t ComponentCount();    // live components in the frame loop
    static size_t RoutineCount();      // routines not yet ended
    static size_t PendingFreeCount();  // destroyed objects and components awaiting the end of frame
    static bool InFrame();             // inside Step()
    // Grows by one with every frame of the process and never restarts (unlike
    // Time::FrameCount, which a test engine resets): a key for values cached
    // for one frame.
    static std::uint64_t FrameSerial();
    // Grows by one with every Destroy that takes effect (of an object or a
    // component) and never restarts: a raw pointer to an object or component
    // taken while it read n still points at a live target as long as it reads n.
    static std::uint64_t DestroyCount();
    // Grows by one with every Destroy that takes effect on a watched target
    // (detail::Tracked::WatchDestroy: the target itself or an owner of it) and
    // never restarts: a raw pointer to a watched target taken while it read n
    // still points at a live target as long as it reads n, whatever else goes.
    static std::uint64_t WatchedDestroyCount();
};

// A fresh engine on a FakeClock for one test; resets again when it goes out of scope.
class TestEngine {
public:
    TestEngine();
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    FakeClock& Clock() { return *_clock; }
    // Advances the fake clock by dt seconds, then runs one frame.
    void Step(double dt = 1.0 / 60.0);
    void StepFrames(int frames, double dt = 1.0 / 60.0);

private:
    std::shared_ptr<FakeClock> _clock;
};

}  // namespace engine

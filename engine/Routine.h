#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//
//   engine::Routine Blink(Light& light) {
//       for (int i = 0; i < 3; ++i) {
//           light.on = !light.on;
//           co_await engine::WaitSeconds{0.5f};
//       }
//   }
//   RoutineHandle h = component.StartRoutine(Blink(light));
//
// - A routine does nothing until started on a host component; StartRoutine runs
//   it synchronously up to its first suspension.
// - Awaitables: NextFrame{} (the routine phase of the next frame),
//   WaitSeconds{s} (scaled time), WaitSecondsRealtime{s} (the clock, ignoring
//   TimeScale), WaitUntil{pred} (pred is tested at once and then once per frame),
//   and another Routine (`co_await Child();` runs the child to its end; an
//   exception thrown in the child comes out of the co_await).
// - Time waits always last at least until the next frame.
// - A routine stops when its host's object is deactivated or its host component
//   is destroyed; disabling the component does not stop it. An exception that
//   escapes a routine is logged as an error with the host's class tag and ends
//   that routine only.
// - Routines are resumed after every Update and before every LateUpdate, in the
//   order they were started.
// - Write routines as member functions or free functions taking what they need
//   by parameter: parameters live in the coroutine frame. A capturing lambda used
//   as a coroutine leaves its captures behind in the lambda object, which is
//   usually gone by the first resume.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace engine {

class Component;
class Routine;

namespace detail {

enum class WaitKind : std::uint8_t { None, NextFrame, ScaledTime, Realtime, Predicate };

struct RoutineState {
    std::coroutine_handle<> root;  // owned: destroyed when the routine ends or stops
    std::coroutine_handle<> leaf;  // the innermost suspended coroutine of the chain
    Component* host = nullptr;
    WaitKind wait = WaitKind::None;
    std::int64_t waitFrame = 0;          // the frame in which the wait began
    double waitUntil = 0.0;              // end of a time wait
    bool (*predicate)(void*) = nullptr;  // WaitUntil test, called with predicateContext
    void* predicateContext = nullptr;
    bool running = false;   // on the call stack right now
    bool finished = false;  // ran to its end, failed or stopped
    bool stopRequested = false;
    std::exception_ptr exception;  // what escaped the outermost coroutine

    ~RoutineState();
    void DestroyFrames();
};

// Called by the awaitables (Routine.cpp): records the wait of the suspending coroutine.
void BeginWait(RoutineState* state, std::coroutine_handle<> leaf, WaitKind kind, double seconds);
void BeginPredicateWait(RoutineState* state, std::coroutine_handle<> leaf, bool (*predicate)(void*), void* context);

}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;  // the awaiting parent, if nested
        std::exception_ptr exception;

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }

        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                promise_type& p = h.promise();
                if (p.continuation) {
                    if (p.state) p.state->leaf = p.continuation;
                    return p.continuation;
                }
                if (p.state) {
                    p.state->finished = true;
                    p.state->exception = p.exception;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_handle) _handle.destroy();
    }

    bool Valid() const { return static_cast<bool>(_handle); }
    // Gives up ownership of the coroutine frame (used by StartRoutine).
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it, nested in the awaiting routine, to its end.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().continuation = parent;
            if (parent.promise().state) parent.promise().state->leaf = child;
            return child;
        }
        void await_resume() {
            if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
        }
    };
    Awaiter operator co_await() & noexcept { return Awaiter{_handle}; }
    Awaiter operator co_await() && noexcept { return Awaiter{_handle}; }

private:
    Handle _handle;
};

// Resume in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise().state, h, detail::WaitKind::NextFrame, 0.0);
    }
    void await_resume() const noexcept {}
};

namespace detail {
template <WaitKind Kind>
struct TimedWait {
    double seconds = 0.0;  // double, so that float and double values both brace-initialise
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { BeginWait(h.promise().state, h, Kind, seconds); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume once `seconds` of scaled time have passed (at least one frame later).
using WaitSeconds = detail::TimedWait<detail::WaitKind::ScaledTime>;
// Resume once `seconds` have passed on the clock, whatever TimeScale is (at least one frame later).
using WaitSecondsRealtime = detail::TimedWait<detail::WaitKind::Realtime>;

// Resume when pred() answers true; tested at once, then in every later routine phase.
// The predicate lives in the awaiting coroutine's frame, so waiting allocates nothing.
template <typename Pred>
struct WaitUntil {
    Pred pred;
    bool await_ready() { return static_cast<bool>(pred()); }
    void await_suspend(Routine::Handle h) {
        detail::BeginPredicateWait(
            h.promise().state, h, [](void* p) -> bool { return static_cast<bool>((*static_cast<Pred*>(p))()); }, &pred);
    }
    void await_resume() const noexcept {}
};
template <typename Pred>
WaitUntil(Pred) -> WaitUntil<Pred>;

// Weak handle to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : _state(std::move(state)) {}

    // True while the routine has neither ended nor been stopped.
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    // Stops the routine (same as its host's StopRoutine). Safe on an empty or ended handle.
    void Stop();
    void Reset() { _state.reset(); }

private:
    friend class Component;
    std::weak_ptr<detail::RoutineState> _state;
};

}  // namespace engine

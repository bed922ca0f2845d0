/*
 * Keeps the started routines and resumes each one once its wait is over. An awaitable records
 * through BeginWait what the routine waits for; ResumeRoutines tests that record and Run resumes
 * the innermost coroutine. An ended routine frees its coroutine frames at once but stays in the
 * list, marked finished, until CompactRoutines drops it. While a routine is on the call stack a
 * stop is only noted, and carried out when control comes back.
 */
#include "engine/Routine.h"

#include <algorithm>

#include "engine/EngineInternal.h"
#include "engine/Log.h"

namespace engine {
namespace detail {

RoutineState::~RoutineState() {
    DestroyFrames();
}

// Both handles are cleared before destroy(): the destructor of a local in the frame may lead back
// here and must find nothing left to destroy.
void RoutineState::DestroyFrames() {
    if (root) {
        std::coroutine_handle<> r = root;
        root = {};
        leaf = {};
        r.destroy();  // destroys the nested routines it awaits with it
    }
}

void BeginWait(RoutineState* state, std::coroutine_handle<> leaf, WaitKind kind, double seconds) {
    if (!state) return;
    EngineState& st = State();
    state->leaf = leaf;
    state->wait = kind;
    state->waitFrame = st.frameCount;
    state->predicate = nullptr;
    state->predicateContext = nullptr;
    // A 0.5 second wait begun at scaled time 10.0 ends at 10.5; the other kinds leave waitUntil
    // alone.
    if (kind == WaitKind::ScaledTime)
        state->waitUntil = st.time + seconds;
    else if (kind == WaitKind::Realtime)
        state->waitUntil = Time::RealtimeAsDouble() + seconds;
}

void BeginPredicateWait(RoutineState* state, std::coroutine_handle<> leaf, bool (*predicate)(void*), void* context) {
    if (!state) return;
    BeginWait(state, leaf, WaitKind::Predicate, 0.0);
    // Set after BeginWait, which clears both fields.
    state->predicate = predicate;
    state->predicateContext = context;
}

namespace {

void EndRoutine(RoutineState* s) {
    if (s->host) {
        EngineAccess::AddRoutineCount(s->host, -1);
        s->host = nullptr;
    }
    // Marked before the frames go, so that a Stop from a destructor in them returns early.
    s->finished = true;
    State().anyRoutineFinished = true;
    s->DestroyFrames();
}

void LogFailure(const RoutineState* s, std::exception_ptr failure) {
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {}
    std::string tag = s->host ? s->host->LogTag() : std::string("[Routine] ");
    Log::Error(tag + "Routine ended by an exception: " + what);
}

void Run(RoutineState* s) {
    s->running = true;
    s->wait = WaitKind::None;
    std::coroutine_handle<> leaf = s->leaf;
    leaf.resume();
    s->running = false;
    // Logged before EndRoutine, which clears the host that gives the message its tag.
    if (s->finished && s->exception) {
        LogFailure(s, s->exception);
        s->exception = nullptr;
    }
    if (s->finished || s->stopRequested) EndRoutine(s);
}

bool Ready(const RoutineState* s, const EngineState& st) {
    // WaitSeconds{0} begun in frame 7 has reached its time already, yet is not ready before frame
    // 8.
    if (st.frameCount <= s->waitFrame) return false;  // every wait lasts into a later frame
    switch (s->wait) {
    case WaitKind::None:
    case WaitKind::NextFrame:
        return true;
    case WaitKind::ScaledTime:
        return st.time >= s->waitUntil;
    case WaitKind::Realtime:
        return Time::RealtimeAsDouble() >= s->waitUntil;
    case WaitKind::Predicate:
        return s->predicate(s->predicateContext);
    }
    return true;
}

}  // namespace

void StartRoutineState(const std::shared_ptr<RoutineState>& s) {
    // Listed before its first run, so a routine started inside that run comes after it in the
    // order.
    State().routines.push_back(s);
    Run(s.get());
}

void StopRoutineState(RoutineState* s) {
    if (s->finished) return;
    if (s->running) {
        s->stopRequested = true;  // ends when it next suspends
        return;
    }
    EndRoutine(s);
}

void ResumeRoutines() {
    EngineState& st = State();
    size_t n = st.routines.size();  // routines started during this phase wait for the next frame
    // Walked by index, since a resumed routine may start another and the push_back may move the
    // list's storage.
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = st.routines[i].get();
        if (s->finished || s->running) continue;
        // The predicate runs inside the routine's frame: a stop it causes waits until it returns.
        bool ready = false;
        s->running = true;
        try {
            ready = Ready(s, st);
        } catch (...) {
            // The coroutine never sees what its predicate throws: the routine is ended below
            // without being resumed.
            LogFailure(s, std::current_exception());
            s->stopRequested = true;
        }
        s->running = false;
        if (s->stopRequested) {
            EndRoutine(s);
            continue;
        }
        if (ready) Run(s);
    }
}

void CompactRoutines() {
    EngineState& st = State();
    if (!st.anyRoutineFinished) return;  // no pass over every routine's state for nothing
    st.anyRoutineFinished = false;
    std::erase_if(st.routines, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
}

void StopAllRoutinesEverywhere() {
    auto& list = State().routines;
    // The size is read again each time, so routines added by a stop are reached too.
    for (size_t i = 0; i < list.size(); ++i) StopRoutineState(list[i].get());
}

}  // namespace detail

bool RoutineHandle::IsRunning() const {
    auto s = _state.lock();
    return s && !s->finished && !s->stopRequested;
}

void RoutineHandle::Stop() {
    if (auto s = _state.lock()) detail::StopRoutineState(s.get());
}

}  // namespace engine

/*
 * Implements the real clock, the hand-moved clock and the static accessors over the engine's
 * shared State(). Frame times are read from that state and narrowed to float on return, while the
 * realtime and UTC accessors ask the installed clock at the moment of the call.
 */
#include "engine/Time.h"

#include <chrono>
#include <cmath>

#include "engine/EngineInternal.h"

namespace engine {

double SystemClock::Seconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t SystemClock::UtcNowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t FakeClock::UtcNowMs() const {
    return _utcMs;
}

void FakeClock::Advance(double seconds) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(seconds > 0.0)) return;  // a monotonic clock never goes back
    _seconds += seconds;
    // Whole milliseconds move to _utcMs and the rest is carried over, so small steps are not lost:
    // three advances of 0.0004 s add up to about 1.2, giving 1 ms with 0.2 left.
    _utcFraction += seconds * 1000.0;
    double whole = std::floor(_utcFraction);
    _utcMs += static_cast<std::int64_t>(whole);
    _utcFraction -= whole;
}

void FakeClock::SetUtcNowMs(std::int64_t ms) {
    _utcMs = ms;
    // Drops the carried remainder so the next Advance counts from exactly ms; the monotonic
    // seconds are untouched.
    _utcFraction = 0.0;
}

std::int64_t Time::FrameCount() {
    return State().frameCount;
}
float Time::DeltaTime() {
    return static_cast<float>(State().deltaTime);
}
float Time::UnscaledDeltaTime() {
    return static_cast<float>(State().unscaledDeltaTime);
}
float Time::ScaledTime() {
    return static_cast<float>(State().time);
}
float Time::UnscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
float Time::RealtimeSinceStartup() {
    return static_cast<float>(RealtimeAsDouble());
}
double Time::TimeAsDouble() {
    return State().time;
}
double Time::UnscaledTimeAsDouble() {
    return State().unscaledTime;
}
double Time::RealtimeAsDouble() {
    EngineState& st = State();
    // The clock's origin is arbitrary, so only the difference from the start reading has a
    // meaning.
    return st.clock->Seconds() - st.startSeconds;
}
float Time::TimeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    // NaN fails the comparison and becomes 0 too.
    State().timeScale = scale > 0.0f ? scale : 0.0f;
}
float Time::MaximumDeltaTime() {
    return State().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    // Negative values and NaN become 0, which lifts the limit.
    State().maximumDeltaTime = seconds > 0.0f ? seconds : 0.0f;
}
std::int64_t Time::UtcNowMs() {
    return State().clock->UtcNowMs();
}
IClock& Time::Clock() {
    return *State().clock;
}

}  // namespace engine

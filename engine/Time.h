#pragma once
// Frame time and the clock behind it.
//
// All time comes from one IClock owned by the engine: the program runs on
// SystemClock, tests install a FakeClock and advance it by hand between frames
// (see engine::TestEngine in Engine.h). engine::Time reads the values of the
// current frame; they change only when Engine::Step begins a new frame.
#include <cstdint>
#include <memory>

namespace engine {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic seconds from an arbitrary origin.
    virtual double Seconds() const = 0;
    // Wall-clock time as Unix milliseconds (UTC).
    virtual std::int64_t UtcNowMs() const = 0;
};

// The real clocks: steady_clock for frames, system_clock for Unix time.
class SystemClock final : public IClock {
public:
    double Seconds() const override;
    std::int64_t UtcNowMs() const override;
};

// A clock that moves only when told. Advance moves both the monotonic seconds
// and the Unix milliseconds; SetUtcNowMs sets the wall clock on its own (for
// wall-clock jumps).
class FakeClock final : public IClock {
public:
    // Starts at 0 s and at 2024-01-01T00:00:00Z unless told otherwise.
    static constexpr std::int64_t DefaultUtcMs = 1704067200000;

    explicit FakeClock(std::int64_t utcMs = DefaultUtcMs) : _utcMs(utcMs) {}

    double Seconds() const override { return _seconds; }
    std::int64_t UtcNowMs() const override;

    void Advance(double seconds);
    void SetUtcNowMs(std::int64_t ms);

private:
    double _seconds = 0.0;
    std::int64_t _utcMs;
    double _utcFraction = 0.0;  // sub-millisecond remainder of Advance
};

// Read-only view of the current frame's time (TimeScale and MaximumDeltaTime are settable).
class Time {
public:
    // Frames begun since start; 1 during the first frame's Update.
    static std::int64_t FrameCount();
    // Scaled seconds of this frame (UnscaledDeltaTime x TimeScale).
    static float DeltaTime();
    // Seconds between the start of the previous frame and this one, ignoring TimeScale.
    static float UnscaledDeltaTime();
    // Scaled seconds since start, at the beginning of this frame.
    // (The scaled "time" of the frame; a member cannot share the class's name.)
    static float ScaledTime();
    // Unscaled seconds since start, at the beginning of this frame.
    static float UnscaledTime();
    // Seconds since start read from the clock now (changes within a frame on the real clock).
    static float RealtimeSinceStartup();
    // Double-precision forms for long sessions.
    static double TimeAsDouble();
    static double UnscaledTimeAsDouble();
    static double RealtimeAsDouble();

    static float TimeScale();
    // Negative values are taken as 0.
    static void SetTimeScale(float scale);

    // Upper limit of UnscaledDeltaTime; 0 (the default) means no limit.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    // Unix milliseconds (UTC) from the engine's clock.
    static std::int64_t UtcNowMs();

    // The engine's clock.
    static IClock& Clock();
};

}  // namespace engine

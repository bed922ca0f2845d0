#pragma once
// Frames at the program's pace for the engine's benchmarks: before each timed
// frame the rest of a 60th of a second since the last frame began is slept,
// as the program's main loop does, so that every frame starts cold (what the
// frame touches has left the caches while the process slept). Only the frame
// is timed (manual time); the median and the 99th percentile go beside the
// mean, and the median of the thread's own processor time in the frame
// (thread_median_us), which leaves out the time another process held the
// processor on a busy machine.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace engine::bench {

// Seconds of processor time the calling thread has used.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The median and the 99th percentile of a list of frame times (sorts it).
inline double Median(std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    return micros.empty() ? 0.0 : micros[micros.size() / 2];
}
inline double P99(std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    return micros.empty() ? 0.0 : micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

class PacedFrames {
public:
    using Clock = std::chrono::steady_clock;

    // Sleeps to the next 60th of a second, runs frame() and times it.
    template <typename Frame>
    void Run(benchmark::State& state, Frame&& frame) {
        std::this_thread::sleep_until(_frameStart + std::chrono::microseconds(16667));
        _frameStart = Clock::now();
        const double threadStart = ThreadSeconds();
        const auto start = Clock::now();
        frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        _threadMicros.push_back((ThreadSeconds() - threadStart) * 1e6);
        state.SetIterationTime(seconds);
        _micros.push_back(seconds * 1e6);
    }

    // median_us, p99_us and thread_median_us of the frames run.
    void Report(benchmark::State& state) {
        if (_micros.empty()) return;
        state.counters["median_us"] = Median(_micros);
        state.counters["p99_us"] = P99(_micros);
        state.counters["thread_median_us"] = Median(_threadMicros);
    }

private:
    Clock::time_point _frameStart = Clock::now();
    std::vector<double> _micros;
    std::vector<double> _threadMicros;
};

}  // namespace engine::bench

#pragma once
// Frames at the program's pace for the engine's benchmarks: before each timed
// frame the rest of a 60th of a second since the last frame began is slept,
// as the program's main loop does, so that every frame starts cold (what the
// frame touches has left the caches while the process slept). Only the frame
// is timed (manual time); the median and the 99th percentile go beside the
// mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace engine::bench {

class PacedFrames {
public:
    using Clock = std::chrono::steady_clock;

    // Sleeps to the next 60th of a second, runs frame() and times it.
    template <typename Frame>
    void Run(benchmark::State& state, Frame&& frame) {
        std::this_thread::sleep_until(_frameStart + std::chrono::microseconds(16667));
        _frameStart = Clock::now();
        const auto start = Clock::now();
        frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        _micros.push_back(seconds * 1e6);
    }

    // median_us and p99_us of the frames run.
    void Report(benchmark::State& state) {
        if (_micros.empty()) return;
        std::sort(_micros.begin(), _micros.end());
        state.counters["median_us"] = _micros[_micros.size() / 2];
        state.counters["p99_us"] = _micros[std::min(_micros.size() - 1, _micros.size() * 99 / 100)];
    }

private:
    Clock::time_point _frameStart = Clock::now();
    std::vector<double> _micros;
};

}  // namespace engine::bench

// The calling thread's cost of a log line, in batches of a frame's worth
// (1,000 lines; the writer catches up outside the timed batch). Reported: the
// batch's time and ns_per_line.
// - filtered: an info line below the minimum level (the floor: one level test);
// - queued: the program's log (engine::StartStreamLog to /dev/null), the line
//   queued for the writer thread, which formats and writes it;
// - synchronous: the same line formatted and written on the calling thread
//   (a sink that prints and flushes each line to /dev/null, as the program
//   wrote them before its writer thread).
// Lines: entry, the shape of a ship's entry line (a text, an id and eight
// floats); short, a text and a number; text, a plain line without arguments.
// EntryFrame: the ten lines each of 1,000 entering ships in one frame.
// EntryFrameAllocating: the same frame with the allocations of fresh ships
// between the lines (each ship 40 blocks of 24 to 512 bytes, written once,
// freed after the frame), with the program's writer installed: lines at
// warnings (mode 0, nothing queued) beside every line queued (1): what the
// lines and the writer running beside the frame cost a frame that allocates.
// Reported beside the mean: median_us.
// QueuedThreads: four threads at once through one writer, a quarter of the
// batch each (ns_per_line: a thread's time per line of its own).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AsyncLogSink.h"
#include "engine/Log.h"
#include "engine/bench/PacedFrames.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int LinesPerBatch = 1000;

enum class Mode { Filtered, Queued, Synchronous };
enum class Line { Entry, Short, Text };

// One log set up for a benchmark's lifetime; the previous sink and level come back after it.
class BenchLog {
public:
    explicit BenchLog(Mode mode) : _file(std::fopen("/dev/null", "w")) {
        _previousLevel = engine::Log::MinimumLevel();
        if (mode == Mode::Queued) {
            _writer = engine::StartStreamLog(_file);
            _previous = engine::Log::SetSink(_writer->Sink());
        } else {
            std::FILE* out = _file;
            _previous = engine::Log::SetSink([this, out](engine::LogLevel level, const std::string& text) {
                std::lock_guard<std::mutex> lock(_mutex);
                std::fprintf(out, "%s %s\n", engine::LogLevelName(level), text.c_str());
                std::fflush(out);
            });
        }
        engine::Log::SetMinimumLevel(mode == Mode::Filtered ? engine::LogLevel::Warning : engine::LogLevel::Info);
    }
    ~BenchLog() {
        engine::Log::SetSink(std::move(_previous));
        engine::Log::SetMinimumLevel(_previousLevel);
        _writer.reset();  // the writer drains and ends
        std::fclose(_file);
    }
    BenchLog(const BenchLog&) = delete;
    BenchLog& operator=(const BenchLog&) = delete;
    bool Ready() const { return _file != nullptr; }
    // Waits for the writer (outside the timed batches).
    void Drain() {
        if (_writer) _writer->Flush();
    }

private:
    std::FILE* _file;
    std::mutex _mutex;
    std::shared_ptr<engine::AsyncLogSink> _writer;
    engine::LogSink _previous;
    engine::LogLevel _previousLevel = engine::LogLevel::Info;
};

// A batch of lines as the game writes them; kept out of line so that a profile finds it.
[[gnu::noinline]] void WriteBatch(Line line, int first, int count = LinesPerBatch) {
    const std::string_view what = "Spawned remote player";
    for (int i = first; i < first + count; ++i) {
        const float x = 0.25f * static_cast<float>(i);
        switch (line) {
        case Line::Entry:
            engine::Log::WriteFormat(engine::LogLevel::Info,
                                     "[NetworkEntityManager] {0} - ID: {1} at ({2:F2}, {3:F2}, {4:F2}), dest=({5:F2}, "
                                     "{6:F2}, {7:F2}), speed={8}, eff={9}",
                                     what, i, x, 1.5f, -x, x + 10.0f, 1.5f, 3.0f - x, 6.5f, 7.25f);
            break;
        case Line::Short:
            engine::Log::WriteFormat(engine::LogLevel::Info, "[NetworkShipController] Initialized - PlayerId: {0}, IsLocal: {1}",
                                     i, false);
            break;
        case Line::Text:
            engine::Log::Info("[NetworkShipController] SlowField command sent, awaiting server confirmation");
            break;
        }
    }
}

// The time of a batch is the benchmark's time; ns_per_line is that of one line.
void ReportPerLine(benchmark::State& state, double seconds) {
    if (state.iterations() > 0)
        state.counters["ns_per_line"] = benchmark::Counter(
            seconds * 1e9 / (static_cast<double>(state.iterations()) * LinesPerBatch), benchmark::Counter::kAvgThreads);
}

void Run(benchmark::State& state, Mode mode, Line line) {
    BenchLog log(mode);
    if (!log.Ready()) return state.SkipWithError("/dev/null did not open");
    int first = 0;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        WriteBatch(line, first);
        const std::chrono::duration<double> seconds = SteadyClock::now() - start;
        state.SetIterationTime(seconds.count());
        total += seconds.count();
        log.Drain();
        first += LinesPerBatch;
    }
    ReportPerLine(state, total);
}

void LogLine(benchmark::State& state) {
    Run(state, static_cast<Mode>(state.range(0)), static_cast<Line>(state.range(1)));
    state.SetLabel(state.range(0) == 0 ? "filtered" : state.range(0) == 1 ? "queued" : "synchronous");
}
BENCHMARK(LogLine)
    ->ArgNames({"mode", "line"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.2);

// A frame in which 1,000 ships enter, ten lines each (the entry line, short
// lines and a plain one): whether the frame's lines fit the writer's ring or
// the frame waits for the writer. mode 1: queued; 2: synchronous.
void EntryFrame(benchmark::State& state) {
    BenchLog log(static_cast<Mode>(state.range(0)));
    if (!log.Ready()) return state.SkipWithError("/dev/null did not open");
    int first = 0;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        for (int ship = 0; ship < 1000; ++ship) {
            WriteBatch(Line::Entry, first + ship, 1);
            WriteBatch(Line::Short, first + ship, 6);
            WriteBatch(Line::Entry, first + ship, 2);
            WriteBatch(Line::Text, first + ship, 1);
        }
        const std::chrono::duration<double> seconds = SteadyClock::now() - start;
        state.SetIterationTime(seconds.count());
        total += seconds.count();
        log.Drain();
        first += 1000;
    }
    if (state.iterations() > 0)
        state.counters["ns_per_line"] = total * 1e9 / (static_cast<double>(state.iterations()) * 10000);
    state.SetLabel(state.range(0) == 1 ? "queued" : "synchronous");
}
BENCHMARK(EntryFrame)->ArgName("mode")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);

void EntryFrameAllocating(benchmark::State& state) {
    // The program's writer either way, so that both frames run in a process
    // with its thread; at warnings it sleeps.
    BenchLog log(Mode::Queued);
    if (state.range(0) == 0) engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    if (!log.Ready()) return state.SkipWithError("/dev/null did not open");
    constexpr int Ships = 1000;
    constexpr int BlocksPerShip = 40;
    constexpr std::size_t Sizes[] = {24, 48, 64, 96, 128, 200, 320, 512};
    std::vector<void*> blocks;
    blocks.reserve(Ships * BlocksPerShip);
    // A ship's allocations, a quarter of them at a time between its lines.
    auto allocate = [&](int ship, int count) {
        for (int i = 0; i < count; ++i) {
            const std::size_t size = Sizes[(ship + i) % std::size(Sizes)];
            void* block = std::malloc(size);
            if (!block) continue;
            std::memset(block, ship & 0xFF, size);
            blocks.push_back(block);
        }
    };
    int first = 0;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        for (int ship = 0; ship < Ships; ++ship) {
            allocate(ship, BlocksPerShip / 4);
            WriteBatch(Line::Entry, first + ship, 1);
            allocate(ship, BlocksPerShip / 4);
            WriteBatch(Line::Short, first + ship, 6);
            allocate(ship, BlocksPerShip / 4);
            WriteBatch(Line::Entry, first + ship, 2);
            allocate(ship, BlocksPerShip / 4);
            WriteBatch(Line::Text, first + ship, 1);
        }
        const std::chrono::duration<double> seconds = SteadyClock::now() - start;
        state.SetIterationTime(seconds.count());
        micros.push_back(seconds.count() * 1e6);
        for (void* block : blocks) std::free(block);
        blocks.clear();
        log.Drain();
        first += Ships;
    }
    state.counters["median_us"] = engine::bench::Median(micros);
    state.SetLabel(state.range(0) == 0 ? "at warnings" : "queued");
}
BENCHMARK(EntryFrameAllocating)
    ->ArgName("mode")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5);

// Four threads at once through the one writer, each a quarter of the batch of entry lines.
class SharedWriter {
public:
    SharedWriter() { Count(+1); }
    ~SharedWriter() { Count(-1); }
    SharedWriter(const SharedWriter&) = delete;
    SharedWriter& operator=(const SharedWriter&) = delete;
    void Drain() {
        std::lock_guard<std::mutex> lock(Mutex());
        if (Log()) Log()->Drain();
    }

private:
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static std::unique_ptr<BenchLog>& Log() {
        static std::unique_ptr<BenchLog> log;
        return log;
    }
    static int& Users() {
        static int users = 0;
        return users;
    }
    static void Count(int step) {
        std::lock_guard<std::mutex> lock(Mutex());
        Users() += step;
        if (step > 0 && Users() == 1) Log() = std::make_unique<BenchLog>(Mode::Queued);
        if (step < 0 && Users() == 0) Log().reset();
    }
};

void QueuedThreads(benchmark::State& state) {
    SharedWriter writer;
    int first = state.thread_index() * 1000000;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        WriteBatch(Line::Entry, first, LinesPerBatch / 4);
        const std::chrono::duration<double> seconds = SteadyClock::now() - start;
        state.SetIterationTime(seconds.count());
        total += seconds.count();
        writer.Drain();
        first += LinesPerBatch / 4;
    }
    ReportPerLine(state, total * 4);
}
BENCHMARK(QueuedThreads)->Threads(4)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace

#include "engine/AsyncLogSink.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/Log.h"

namespace {

// What the writer thread handed downstream, read after the writer is done with it.
struct Written {
    std::mutex mutex;
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    int flushes = 0;

    engine::LogSink Downstream() {
        return [this](engine::LogLevel level, const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.emplace_back(level, text);
        };
    }
    std::function<void()> Flush() {
        return [this] {
            std::lock_guard<std::mutex> lock(mutex);
            ++flushes;
        };
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.second);
        return out;
    }
};

// Installs a writer in engine::Log for one test and puts the previous sink back.
struct Installed {
    engine::LogSink previous;
    explicit Installed(const std::shared_ptr<engine::AsyncLogSink>& writer)
        : previous(engine::Log::SetSink(writer->Sink())) {}
    ~Installed() { engine::Log::SetSink(std::move(previous)); }
};

}  // namespace

// Several threads log through the installed writer, one through a queue far
// smaller than what they write (so that callers wait for room): every line
// arrives, each thread's lines in its own order, texts and levels unchanged,
// and the last release writes what was still queued.
TEST(AsyncLogSink, EveryLineArrivesInOrderThroughASmallQueue) {
    for (const std::size_t capacity : {std::size_t{64}, engine::AsyncLogSink::DefaultCapacity}) {
        Written written;
        constexpr int Threads = 4, Lines = 2000;
        {
            auto writer = engine::AsyncLogSink::Start(written.Downstream(), written.Flush(), capacity);
            Installed installed(writer);
            std::vector<std::thread> threads;
            for (int t = 0; t < Threads; ++t) {
                threads.emplace_back([t] {
                    for (int i = 0; i < Lines; ++i) {
                        engine::Log::Write(i % 2 ? engine::LogLevel::Warning : engine::LogLevel::Info,
                                           "[T" + std::to_string(t) + "] " + std::to_string(i));
                    }
                });
            }
            for (auto& th : threads) th.join();
        }  // the sink is replaced and the handle dropped: the writer drains and ends
        ASSERT_EQ(written.lines.size(), static_cast<std::size_t>(Threads * Lines)) << "capacity " << capacity;
        std::vector<int> next(Threads, 0);
        for (const auto& [level, text] : written.lines) {
            const int t = text[2] - '0';
            ASSERT_EQ(text, "[T" + std::to_string(t) + "] " + std::to_string(next[t]));
            EXPECT_EQ(level, next[t] % 2 ? engine::LogLevel::Warning : engine::LogLevel::Info);
            ++next[t];
        }
        EXPECT_GE(written.flushes, 1);
    }
}

// Flush returns once everything queued before it is written and flushed,
// long lines included.
TEST(AsyncLogSink, FlushWaitsForEveryEarlierLine) {
    Written written;
    auto writer = engine::AsyncLogSink::Start(written.Downstream(), written.Flush());
    Installed installed(writer);
    engine::Log::Info("[A] before");
    engine::Log::Error("[A] failed");
    engine::Log::Warning("[A] after");
    engine::Log::Info(std::string(5000, 'x'));
    writer->Flush();
    EXPECT_EQ(written.Texts(), (std::vector<std::string>{"[A] before", "[A] failed", "[A] after", std::string(5000, 'x')}));
    std::lock_guard<std::mutex> lock(written.mutex);
    EXPECT_GE(written.flushes, 1);
}

// A downstream that throws loses its own line only; one that logs again
// (an error included) neither deadlocks the writer nor loses that line.
TEST(AsyncLogSink, DownstreamThatThrowsOrLogsAgain) {
    Written written;
    auto downstream = [&written](engine::LogLevel level, const std::string& text) {
        if (text == "throw") throw std::runtime_error("disk full");
        if (text == "relay") engine::Log::Error("[relay] could not relay");
        std::lock_guard<std::mutex> lock(written.mutex);
        written.lines.emplace_back(level, text);
    };
    {
        auto writer = engine::AsyncLogSink::Start(downstream);
        Installed installed(writer);
        engine::Log::Info("one");
        engine::Log::Info("throw");
        engine::Log::Error("relay");
        writer->Flush();
    }  // the relayed line was queued behind its batch: the last release writes it
    EXPECT_EQ(written.Texts(), (std::vector<std::string>{"one", "relay", "[relay] could not relay"}));
}

// The capturing sink of tests stays synchronous over an installed writer: its
// lines are there at once and never reach the writer.
TEST(AsyncLogSink, CaptureOverTheWriterIsSynchronous) {
    Written written;
    auto writer = engine::AsyncLogSink::Start(written.Downstream());
    Installed installed(writer);
    {
        engine::LogCapture capture;
        engine::Log::Info("[B] captured");
        EXPECT_TRUE(capture.Contains(engine::LogLevel::Info, "[B] captured"));
    }
    engine::Log::Info("[B] written");
    writer->Flush();
    EXPECT_EQ(written.Texts(), (std::vector<std::string>{"[B] written"}));
}

// The program's stream log writes each line as the synchronous sink did:
// level name, a space, the text, a line break.
TEST(AsyncLogSink, StreamLogWritesTheProgramsLines) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        auto writer = engine::StartStreamLog(file);
        Installed installed(writer);
        engine::Log::Info("[Client] Client 1.0 starting");
        engine::Log::Warning("[Net] zażółć");
        engine::Log::Error("[X] gone");
    }
    std::rewind(file);
    std::string all;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) all.append(buffer, n);
    std::fclose(file);
    EXPECT_EQ(all, "[info] [Client] Client 1.0 starting\n[warn] [Net] zażółć\n[error] [X] gone\n");
}

namespace {
enum class Tide : int { Low = 1, High = 2, Odd = 9 };
const char* EnumName(Tide t) {
    return t == Tide::Low ? "Low" : t == Tide::High ? "High" : nullptr;
}
struct Spot {
    int x;
};
std::string ToString(const Spot& s) {
    return "spot-" + std::to_string(s.x);
}
}  // namespace

// Formatted lines through the installed writer are queued as their format and
// arguments and formatted on the writer thread: each arrives as the text
// engine::Format made of them at the call, in order among plain lines, also when
// the caller's texts and the format's own buffer change or go right after the
// call, with every kind of argument, with more arguments than usual, with
// malformed and very long formats.
TEST(AsyncLogSink, FormattedLinesArriveAsFormatMadeThemAtTheCall) {
    Written written;
    std::vector<std::string> expected;
    {
        auto writer = engine::AsyncLogSink::Start(written.Downstream(), written.Flush(), 4096);
        Installed installed(writer);
        const auto both = [&](std::string_view format, const auto&... args) {
            expected.push_back(engine::Format(format, args...));
            engine::Log::WriteFormat(engine::LogLevel::Info, format, args...);
        };
        std::string held = "a text held by the caller, longer than a short string";
        // Two formats of one length, taking turns in one buffer.
        const std::string formatA = "[A] {0} / {1} / {2,6} / {3:F2} / {4:X4}";
        std::string formatB = "[B] {1} | {0} | {2,-6}| {3:0.#} | {4:x}";
        formatB.resize(formatA.size(), '.');
        std::string format = formatA;
        for (int i = 0; i < 300; ++i) {
            both(format, held, std::string("temporary ") + std::to_string(i), i, 0.125 * i, i * 7u);
            held[0] = static_cast<char>('a' + i % 26);  // changed after the line was queued
            if (i % 50 == 0) {
                engine::Log::Info("plain " + std::to_string(i));
                expected.push_back("plain " + std::to_string(i));
            }
            if (i % 3 == 0) format.assign((i / 3) % 2 ? formatA : formatB);
        }
        both("{0} {1} {2} {3} {4} {5} {6} {7}", true, 'c', -3.5f, 1e21, Tide::Low, Tide::Odd, Spot{4},
             engine::DateTimeUtc::FromUnixSeconds(86400));
        both("{0:D} {1:yyyy-MM-dd} {2:N1} {3:P0}", Tide::High, engine::DateTimeUtc::FromUnixSeconds(0), 12345.25, 0.5);
        both("{0}{1}{2}{3}{4}{5}{6}{7}{8}{9}{10}{11}{12}{13}{14}{15}{16}{17}{18}{19}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
             11, 12, 13, 14, 15, 16, 17, 18, "nineteen");
        both("bad {0 {1} {", "x");
        both(std::string(2000, 'L') + "{0}" + std::string(10, 'T'), std::string(5000, 'v'));
        both("", 1);
        writer->Flush();
    }
    EXPECT_EQ(written.Texts(), expected);
}

namespace {
std::string ReadAll(const std::string& path) {
    std::string all;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) all.append(buffer, n);
        std::fclose(file);
    }
    return all;
}
}  // namespace

// A program that dies of a fatal signal still gets the lines it queued.
TEST(AsyncLogSinkDeathTest, FatalSignalWritesWhatIsQueued) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A file of this run's own: the two builds' suites may run at once on one
    // machine. The dying child runs this body again from the start in a new
    // process, so it takes the parent's name from the environment.
    const char* inherited = std::getenv("QELT_ASYNC_LOG_DEATH_FILE");
    const std::string path = inherited != nullptr ? std::string(inherited)
                                                  : ::testing::TempDir() + "async_log_sink_abort." +
                                                        std::to_string(getpid()) + ".log";
    setenv("QELT_ASYNC_LOG_DEATH_FILE", path.c_str(), 1);
    std::remove(path.c_str());
    EXPECT_DEATH(
        {
            std::FILE* file = std::fopen(path.c_str(), "w");
            auto writer = engine::StartStreamLog(file);
            engine::Log::SetSink(writer->Sink());
            engine::AsyncLogSink::FlushOnFatalSignals();
            for (int i = 0; i < 100; ++i) engine::Log::Info("[D] line " + std::to_string(i));
            std::abort();
        },
        "");
    const std::string all = ReadAll(path);
    EXPECT_NE(all.find("[info] [D] line 0\n"), std::string::npos);
    EXPECT_NE(all.find("[info] [D] line 99\n"), std::string::npos);
    std::remove(path.c_str());
    unsetenv("QELT_ASYNC_LOG_DEATH_FILE");
}

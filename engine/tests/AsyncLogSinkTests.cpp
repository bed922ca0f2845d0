#include "engine/AsyncLogSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <limits>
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
namespace engine {
// A caller's side of the writer's sleep, for the test below.
struct AsyncLogSinkProbe {
    static bool Asleep(AsyncLogSink& sink) { return sink._sleeping.load(); }
    // What a caller does that saw the writer's flag up, was held up, and only
    // now lowers it and wakes the writer, whose ring it found empty already.
    static void LateWake(AsyncLogSink& sink) {
        sink._sleeping.exchange(false);
        { std::lock_guard<std::mutex> lock(sink._mutex); }
        sink._wake.notify_one();
    }
};
}  // namespace engine

namespace {
// Whether `done` holds within `limit`, looked at every millisecond.
template <typename Done>
bool Within(std::chrono::milliseconds limit, Done&& done) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}  // namespace

// A caller that lowers the writer's sleep flag late (after the writer had
// already taken its line and gone back to sleep) must not leave the writer
// deaf: the next line still wakes it, with no flush to push it.
TEST(AsyncLogSink, ALateWakeUpLeavesTheWriterWokenByTheNextLine) {
    using Probe = engine::AsyncLogSinkProbe;
    Written written;
    auto writer = engine::AsyncLogSink::Start(written.Downstream(), written.Flush());
    for (int round = 0; round < 3; ++round) {
        writer->Push(engine::LogLevel::Info, "early " + std::to_string(round));
        writer->Flush();
        ASSERT_TRUE(Within(std::chrono::seconds(5), [&] { return Probe::Asleep(*writer); }));
        Probe::LateWake(*writer);
        Within(std::chrono::milliseconds(200), [&] { return Probe::Asleep(*writer); });
        writer->Push(engine::LogLevel::Info, "next " + std::to_string(round));
        const std::size_t want = 2 * static_cast<std::size_t>(round) + 2;
        ASSERT_TRUE(Within(std::chrono::seconds(5), [&] { return written.Texts().size() == want; })) << round;
    }
    writer->Flush();
    EXPECT_EQ(written.Texts(), (std::vector<std::string>{"early 0", "next 0", "early 1", "next 1", "early 2", "next 2"}));
}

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

// Bursts of every size through the default ring, a flush after each: small
// ones, ones the writer takes in several chunks, one past the ring's half and
// over the ring's end; over more than a lap every line arrives once, in
// order, as queued (texts, formatted lines and a line longer than the ring's
// half alike).
TEST(AsyncLogSink, BurstsOverMoreThanALapOfTheRingArriveInOrder) {
    Written written;
    std::vector<std::string> expected;
    {
        auto writer = engine::AsyncLogSink::Start(written.Downstream(), written.Flush());
        Installed installed(writer);
        int n = 0;
        // Bytes per burst: within a chunk of the writer's, several chunks, past the ring's half.
        for (const std::size_t burst : {std::size_t{20'000}, std::size_t{90'000}, std::size_t{700'000},
                                        std::size_t{3'000}, std::size_t{150'000}, std::size_t{90'000}}) {
            for (std::size_t bytes = 0; bytes < burst; ++n) {
                if (n % 3 == 0) {
                    const std::string text = "[burst] " + std::to_string(n) + std::string(n % 200, 'x');
                    engine::Log::Info(text);
                    expected.push_back(text);
                    bytes += text.size() + 16;
                } else {
                    engine::Log::WriteFormat(engine::LogLevel::Info, "[burst] {0} at {1:F2}", n, 0.5 * n);
                    expected.push_back(engine::Format("[burst] {0} at {1:F2}", n, 0.5 * n));
                    bytes += 48;
                }
            }
            if (burst == 3'000) {
                const std::string longLine(engine::AsyncLogSink::DefaultCapacity / 2 + 8, 'L');
                engine::Log::Info(longLine);
                expected.push_back(longLine);
            }
            writer->Flush();
        }
    }
    const std::vector<std::string> texts = written.Texts();
    ASSERT_EQ(texts.size(), expected.size());
    for (std::size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(texts[i], expected[i]) << "line " << i;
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
        // Numbers and texts of every width and edge, as they go straight into the ring.
        char buffer[16] = "in a buffer";
        const char* none = nullptr;
        both("{0} {1} {2} {3} {4} {5} {6}", std::int8_t{-128}, std::uint8_t{255}, std::int16_t{-32768},
             std::uint64_t{18446744073709551615u}, std::int64_t{-9223372036854775807 - 1}, 3000000000u, -1L);
        both("{0} {1} {2} {3} {4} {5:F3} {6:E2}", 0.1f, -0.0f, 1e300, 2.5L, std::numeric_limits<double>::quiet_NaN(),
             -std::numeric_limits<float>::infinity(), 12345.678);
        both("[{0}] [{1}] [{2}] [{3}] {4} {5}", buffer, none, "", std::string_view(), false, true);
        both("{0}", std::string("with\0inside", 11));
        both(std::string(2000, 'L') + "{0}" + std::string(10, 'T'), std::string(5000, 'v'));
        both("", 1);
        writer->Flush();
    }
    EXPECT_EQ(written.Texts(), expected);
}

// Threads that take turns (each logs once the one before it has) see their
// lines written in the order of the turns, whichever way each line takes:
// formatted straight into the ring, through a list of arguments, or as text;
// through a ring that fills and wraps, and through one that never fills.
TEST(AsyncLogSink, LinesOfThreadsTakingTurnsKeepTheOrderOfTheTurns) {
    for (const std::size_t capacity : {std::size_t{256}, engine::AsyncLogSink::DefaultCapacity}) {
        Written written;
        constexpr int Threads = 4, Turns = 3000;
        {
            auto writer = engine::AsyncLogSink::Start(written.Downstream(), written.Flush(), capacity);
            Installed installed(writer);
            std::atomic<int> turn{0};
            std::vector<std::thread> threads;
            for (int t = 0; t < Threads; ++t) {
                threads.emplace_back([t, &turn] {
                    for (int n = t; n < Turns; n += Threads) {
                        while (turn.load() != n) std::this_thread::yield();
                        switch (n % 3) {
                        case 0:
                            engine::Log::WriteFormat(engine::LogLevel::Info, "[turn] {0} by {1}", n, t);
                            break;
                        case 1:
                            engine::Log::WriteFormat(engine::LogLevel::Info, "[turn] {0} by {1}", n,
                                                     std::to_string(t).front());
                            break;
                        default:
                            engine::Log::Info("[turn] " + std::to_string(n) + " by " + std::to_string(t));
                            break;
                        }
                        turn.store(n + 1);
                    }
                });
            }
            for (auto& th : threads) th.join();
            writer->Flush();
            ASSERT_EQ(written.Texts().size(), static_cast<std::size_t>(Turns)) << "capacity " << capacity;
        }
        const std::vector<std::string> texts = written.Texts();
        for (int n = 0; n < Turns; ++n) {
            ASSERT_EQ(texts[n], "[turn] " + std::to_string(n) + " by " + std::to_string(n % Threads))
                << "capacity " << capacity;
        }
    }
}

namespace {
// The line a producer of the tests below writes as its i-th: every way a line
// can take, a line too long for a small ring among them.
void WriteProducerLine(int t, int i) {
    switch (i % 5) {
    case 0:
        engine::Log::WriteFormat(engine::LogLevel::Info, "[P{0}] {1} at ({2:F2}, {3})", t, i, 0.5f * i, true);
        break;
    case 1:
        engine::Log::WriteFormat(engine::LogLevel::Warning, "[P{0}] {1} {2}", t, i, std::string(i % 40, 'w'));
        break;
    case 2:
        engine::Log::WriteFormat(engine::LogLevel::Info, "[P{0}] {1} {2}", t, i, engine::DateTimeUtc::FromUnixMs(i));
        break;
    case 3:
        engine::Log::Write(engine::LogLevel::Error, "[P" + std::to_string(t) + "] " + std::to_string(i));
        break;
    default:
        engine::Log::WriteFormat(engine::LogLevel::Info, "[P{0}] {1} {2}", t, i, std::string(200 + i % 7, 'L'));
        break;
    }
}
std::string ProducerLine(int t, int i) {
    switch (i % 5) {
    case 0:
        return engine::Format("[P{0}] {1} at ({2:F2}, {3})", t, i, 0.5f * i, true);
    case 1:
        return engine::Format("[P{0}] {1} {2}", t, i, std::string(i % 40, 'w'));
    case 2:
        return engine::Format("[P{0}] {1} {2}", t, i, engine::DateTimeUtc::FromUnixMs(i));
    case 3:
        return "[P" + std::to_string(t) + "] " + std::to_string(i);
    default:
        return engine::Format("[P{0}] {1} {2}", t, i, std::string(200 + i % 7, 'L'));
    }
}
// Checks that the lines hold each producer's lines, and nothing else, in that
// producer's order; returns how many of each it saw.
std::vector<int> ExpectProducerOrder(const std::vector<std::string>& texts, int producers) {
    std::vector<int> next(producers, 0);
    for (const std::string& text : texts) {
        const std::size_t close = text.find(']');
        EXPECT_EQ(text.rfind("[P", 0), 0u) << text;
        if (text.rfind("[P", 0) != 0 || close == std::string::npos) continue;
        const int t = std::stoi(text.substr(2, close - 2));
        EXPECT_LT(t, producers);
        if (t >= producers) continue;
        EXPECT_EQ(text, ProducerLine(t, next[t]));
        ++next[t];
    }
    return next;
}
}  // namespace

// Several threads at once through a ring far smaller than what they write:
// every line arrives whole, each thread's lines in its own order, whichever
// way it took (long lines in blocks of their own).
TEST(AsyncLogSink, ManyThreadsThroughASmallRingLoseNothing) {
    Written written;
    constexpr int Threads = 6, Lines = 1500;
    {
        auto writer = engine::AsyncLogSink::Start(written.Downstream(), written.Flush(), 512);
        Installed installed(writer);
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < Lines; ++i) WriteProducerLine(t, i);
            });
        }
        for (auto& th : threads) th.join();
    }
    EXPECT_EQ(ExpectProducerOrder(written.Texts(), Threads), std::vector<int>(Threads, Lines));
}

// The sink replaced again and again while threads log: each line reaches
// exactly one of the sinks (each writer in turn, and a synchronous sink
// between them), in its thread's order, and a writer is let go only once no
// line still queues into it (the sanitizer build sees any line that would).
TEST(AsyncLogSink, ReplacingTheSinkWhileThreadsLogLosesNoLine) {
    constexpr int Threads = 4, Lines = 3000, Swaps = 60;
    std::mutex mutex;
    // The synchronous sink's lines, then each writer's (read once every writer has ended:
    // a caller that waited for room may still be queuing into one after it was replaced).
    std::vector<std::shared_ptr<std::vector<std::string>>> bySink{std::make_shared<std::vector<std::string>>()};
    const engine::LogSink synchronous = [&mutex, lines = bySink[0]](engine::LogLevel, const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        lines->push_back(text);
    };
    engine::LogSink previous = engine::Log::SetSink(synchronous);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < Lines; ++i) WriteProducerLine(t, i);
        });
    }
    std::thread swapper([&] {
        for (int s = 0; s < Swaps; ++s) {
            auto lines = std::make_shared<std::vector<std::string>>();
            bySink.push_back(lines);
            auto writer = engine::AsyncLogSink::Start(
                [lines](engine::LogLevel, const std::string& text) { lines->push_back(text); }, {},
                s % 2 ? 256 : 4096);
            engine::Log::SetSink(writer->Sink());
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            engine::Log::SetSink(synchronous);
        }  // each writer is let go as it is replaced: it drains and ends
    });
    for (auto& th : threads) th.join();
    swapper.join();
    engine::Log::SetSink(std::move(previous));
    std::vector<std::vector<int>> seen(Threads);
    for (const auto& texts : bySink) {
        std::vector<int> last(Threads, -1);
        for (const std::string& text : *texts) {
            const std::size_t close = text.find(']');
            ASSERT_EQ(text.rfind("[P", 0), 0u) << text;
            const int t = std::stoi(text.substr(2, close - 2));
            const int i = std::stoi(text.substr(close + 2));
            ASSERT_EQ(text, ProducerLine(t, i));
            EXPECT_GT(i, last[t]) << text;  // in its thread's order within each sink
            last[t] = i;
            seen[t].push_back(i);
        }
    }
    std::vector<int> all(Lines);
    for (int i = 0; i < Lines; ++i) all[i] = i;
    for (int t = 0; t < Threads; ++t) {
        std::sort(seen[t].begin(), seen[t].end());
        EXPECT_EQ(seen[t], all) << "thread " << t;  // each line once, in one of the sinks
    }
}

// A downstream that logs a line for each line it writes, into a ring the
// caller keeps full: no line is lost and none waits for the writer itself;
// each relayed line comes after the line it relays, both kinds in order.
TEST(AsyncLogSink, ADownstreamLoggingIntoAFullRingKeepsItsLinesInOrder) {
    for (const std::size_t capacity : {std::size_t{64}, std::size_t{256}}) {
    Written written;
    constexpr int Lines = 400;
    {
        auto downstream = [&written](engine::LogLevel level, const std::string& text) {
            if (text.rfind("[x] ", 0) == 0) {
                engine::Log::WriteFormat(engine::LogLevel::Info, "[r] {0}", text.substr(4));
                if (std::stoi(text.substr(4)) % 3 == 0) engine::Log::Info("[r] text " + text.substr(4));
            }
            std::lock_guard<std::mutex> lock(written.mutex);
            written.lines.emplace_back(level, text);
        };
        auto writer = engine::AsyncLogSink::Start(downstream, {}, capacity);
        Installed installed(writer);
        for (int i = 0; i < Lines; ++i) engine::Log::WriteFormat(engine::LogLevel::Info, "[x] {0}", i);
        writer->Flush();
    }
    const std::vector<std::string> texts = written.Texts();
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(Lines * 2 + (Lines + 2) / 3));
    int nextLine = 0, nextRelay = 0, nextText = 0;
    for (const std::string& text : texts) {
        if (text.rfind("[x] ", 0) == 0) {
            EXPECT_EQ(text, "[x] " + std::to_string(nextLine++));
        } else if (text.rfind("[r] text ", 0) == 0) {
            EXPECT_EQ(text, "[r] text " + std::to_string(nextText));
            EXPECT_LT(nextText, nextLine);
            nextText += 3;
        } else {
            EXPECT_EQ(text, "[r] " + std::to_string(nextRelay));
            EXPECT_LT(nextRelay++, nextLine) << "a relayed line before the line it relays";
        }
    }
    EXPECT_EQ(nextLine, Lines);
    EXPECT_EQ(nextRelay, Lines);
    }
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

#include "engine/Log.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/AsyncLogSink.h"

namespace engine {

namespace {
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}

// The writer of the installed sink when it is the program's writer
// (AsyncLogSink::Sink): a line reaches it without the sink's lock or a share
// of the sink. A line marks itself inside its thread's hold while it queues
// into the writer; SetSink publishes the next writer, then waits until no
// thread is inside a hold before it lets the previous sink go.
std::atomic<AsyncLogSink*> g_writer{nullptr};

// A thread's hold: how many of its lines are inside (only that thread
// changes it). Holds are never freed; a thread that ends leaves its hold to
// the next thread that logs.
struct alignas(64) Hold {
    std::atomic<int> inside{0};
    std::atomic<bool> taken{true};
    Hold* next = nullptr;
};
std::atomic<Hold*> g_holdList{nullptr};
thread_local Hold* t_hold = nullptr;

struct HoldRelease {
    ~HoldRelease() {
        if (t_hold) t_hold->taken.store(false, std::memory_order_release);
        t_hold = nullptr;
    }
};

Hold& ThisThreadsHold() {
    if (Hold* hold = t_hold) return *hold;
    Hold* hold = nullptr;
    for (Hold* free = g_holdList.load(std::memory_order_acquire); free; free = free->next) {
        bool taken = false;
        if (free->taken.compare_exchange_strong(taken, true, std::memory_order_acquire)) {
            hold = free;
            break;
        }
    }
    if (!hold) {
        hold = new Hold();
        hold->next = g_holdList.load(std::memory_order_relaxed);
        while (!g_holdList.compare_exchange_weak(hold->next, hold, std::memory_order_release,
                                                 std::memory_order_relaxed)) {}
    }
    t_hold = hold;
    thread_local HoldRelease release;  // gives the hold back when the thread ends
    (void)release;
    return *hold;
}

// Between a line's mark and its reading of the writer, and between SetSink's
// publishing of the writer and its reading of the marks, a full barrier each.
// Where the system can make every running thread pass one (membarrier), the
// lines' side is a compiler barrier only and SetSink asks for the rest.
#if defined(__linux__) && defined(__NR_membarrier)
const bool g_expedited = syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0) == 0;
#else
const bool g_expedited = false;
#endif
void LinesBarrier() {
    if (g_expedited) {
        std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
}
void SetSinkBarrier() {
#if defined(__linux__) && defined(__NR_membarrier)
    if (g_expedited && syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0) == 0) return;
#endif
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

// Marks a line inside its thread's hold.
unsigned EnterHold() {
    Hold& hold = ThisThreadsHold();
    hold.inside.store(hold.inside.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    LinesBarrier();
    return 0;
}
void LeaveHold(unsigned) {
    Hold& hold = *t_hold;
    hold.inside.store(hold.inside.load(std::memory_order_relaxed) - 1, std::memory_order_release);
}

// A line's hold on the installed writer while it queues into it.
struct WriterHold {
    WriterHold() : hold(EnterHold()), writer(g_writer.load(std::memory_order_acquire)) {}
    ~WriterHold() { LeaveHold(hold); }
    WriterHold(const WriterHold&) = delete;
    WriterHold& operator=(const WriterHold&) = delete;

    const unsigned hold;
    AsyncLogSink* const writer;
};

// Publishes the writer of the sink being installed (or none) and waits until
// no line still holds the one before (the sink's lock held).
void PublishWriter(AsyncLogSink* writer) {
    g_writer.store(writer);
    SetSinkBarrier();
    for (Hold* hold = g_holdList.load(std::memory_order_acquire); hold; hold = hold->next) {
        while (hold->inside.load(std::memory_order_acquire) != 0) std::this_thread::yield();
    }
}

// The installed sink. Shared so that a line takes the sink with one count,
// never a copy of the function; its writer is withdrawn before it goes.
struct InstalledSink {
    std::shared_ptr<const LogSink> sink;
    ~InstalledSink() { PublishWriter(nullptr); }
};
std::shared_ptr<const LogSink>& CurrentSink() {
    static InstalledSink installed;
    return installed.sink;
}
// The sink of a line: one count taken under the lock, never a copy of the function.
std::shared_ptr<const LogSink> TakeSink() {
    std::lock_guard<std::mutex> lock(SinkMutex());
    return CurrentSink();
}
void DefaultSink(LogLevel level, const std::string& text) {
    std::fprintf(stderr, "%s %s\n", LogLevelName(level), text.c_str());
}
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "[info]";
    case LogLevel::Warning:
        return "[warn]";
    case LogLevel::Error:
        return "[error]";
    }
    return "[?]";
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of bytes and its code
// point, or 0 when it is not well formed (overlong, surrogate, beyond U+10FFFF, cut).
std::size_t Utf8Sequence(std::string_view bytes, char32_t& codePoint) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (at(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    codePoint = cp;
    return length;
}

// Code points that steer a terminal or a log viewer: C0 and C1 controls, DEL,
// the line and paragraph separators, and the bidirectional overrides.
bool Steers(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string WithoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t length = Utf8Sequence(text.substr(i), cp);
        if (length == 0) {
            ++i;
            continue;
        }
        if (!Steers(cp)) out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string LogSafeText(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](std::string_view bytes) {
        for (char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t length = Utf8Sequence(text.substr(i), cp);
        if (length == 0) {  // one byte that is not part of well-formed UTF-8
            escape(text.substr(i, 1));
            ++i;
            continue;
        }
        if (Steers(cp)) {
            escape(text.substr(i, length));
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

namespace {

// Hands a line made by fill to the sink. The sink takes a string: one buffer
// per thread keeps its capacity from line to line (a sink that logs again
// gets a string of its own).
template <typename Fill>
void WriteLine(LogLevel level, std::shared_ptr<const LogSink> sink, Fill&& fill) {
    // A buffer grown past this by one long line is given back after it.
    constexpr std::size_t KeptCapacity = 64 * 1024;
    thread_local std::string buffer;
    thread_local bool inUse = false;
    std::string nested;
    std::string& line = inUse ? nested : buffer;
    line.clear();
    fill(line);
    const bool outer = !inUse;
    inUse = true;
    struct Release {
        bool outer;
        std::string& line;
        ~Release() {
            if (!outer) return;
            inUse = false;
            if (line.capacity() > KeptCapacity) std::string().swap(line);
        }
    } release{outer, line};
    if (sink) {
        (*sink)(level, line);
    } else {
        DefaultSink(level, line);
    }
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    if (!Takes(level)) return;
    // To the program's writer: the text straight into its ring.
    PackedLine line;
    if (BeginPacked(text.size(), line)) {
        if (!text.empty()) std::memcpy(line.place.bytes, text.data(), text.size());
        line.writer->PublishText(line.place, level, text.size());
        LeaveHold(line.hold);
        return;
    }
    std::shared_ptr<AsyncLogSink> waiting;
    {
        WriterHold hold;
        if (hold.writer) {
            if (hold.writer->TryPush(level, text)) return;
            waiting = hold.writer->shared_from_this();  // the ring is full: wait outside the hold
        }
    }
    if (waiting) {
        waiting->Push(level, text);
        return;
    }
    WriteLine(level, TakeSink(), [text](std::string& line) { line.append(text.data(), text.size()); });
}

void Log::WriteFormatArgs(LogLevel level, std::string_view format, std::span<const FormatArg> args) {
    if (!Takes(level)) return;
    WriteTakenFormat(level, format, args);
}

void Log::WriteTakenFormat(LogLevel level, std::string_view format, std::span<const FormatArg> args) {
    // The program's writer thread formats the line itself: here it is only queued.
    std::shared_ptr<AsyncLogSink> waiting;
    {
        WriterHold hold;
        if (hold.writer) {
            if (hold.writer->TryPushFormat(level, format, args)) return;
            waiting = hold.writer->shared_from_this();  // the ring is full: wait outside the hold
        }
    }
    if (waiting) {
        waiting->PushFormat(level, format, args);
        return;
    }
    WriteLine(level, TakeSink(), [&](std::string& line) { AppendFormatArgs(line, format, args); });
}

bool Log::BeginPacked(std::size_t size, PackedLine& line) {
    line.hold = EnterHold();
    line.writer = g_writer.load(std::memory_order_acquire);
    if (line.writer && line.writer->ReservePacked(size, line.place)) return true;
    LeaveHold(line.hold);
    return false;
}

void Log::FinishPacked(LogLevel level, std::size_t size, PackedLine& line) {
    line.writer->PublishPacked(line.place, level, size);
    LeaveHold(line.hold);
}

LogSink Log::SetSink(LogSink sink) {
    std::shared_ptr<const LogSink> next = sink ? std::make_shared<const LogSink>(std::move(sink)) : nullptr;
    const auto* queue = next ? next->target<AsyncLogSink::Queueing>() : nullptr;
    std::shared_ptr<const LogSink> previous;
    {
        std::lock_guard<std::mutex> lock(SinkMutex());
        previous = std::exchange(CurrentSink(), std::move(next));
        PublishWriter(queue ? queue->writer.get() : nullptr);
    }
    // A line being written on another thread keeps its own share of the old sink.
    return previous ? *previous : LogSink{};
}

void Log::SetMinimumLevel(LogLevel level) {
    _minimumLevel.store(static_cast<int>(level), std::memory_order_relaxed);
}

LogLevel Log::MinimumLevel() {
    return static_cast<LogLevel>(_minimumLevel.load(std::memory_order_relaxed));
}

LogCapture::LogCapture() {
    _previousMinimum = Log::MinimumLevel();
    Log::SetMinimumLevel(LogLevel::Info);
    _previous = Log::SetSink([this](LogLevel level, const std::string& text) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _entries.push_back({level, text});
        }
        if (_echo) {
            if (_previous)
                _previous(level, text);
            else
                DefaultSink(level, text);
        }
    });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(_previous));
    Log::SetMinimumLevel(_previousMinimum);
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& e : _entries) {
        if (e.text.find(text) != std::string::npos) return true;
    }
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& e : _entries) {
        if (e.level == level && e.text.find(text) != std::string::npos) return true;
    }
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t n = 0;
    for (const auto& e : _entries) n += e.level == level ? 1 : 0;
    return n;
}

std::string LogCapture::AllText() const {
    std::lock_guard<std::mutex> lock(_mutex);
    std::string all;
    for (const auto& e : _entries) {
        all += e.text;
        all += '\n';
    }
    return all;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
}

}  // namespace engine

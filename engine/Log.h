#pragma once
// The engine log: Info, Warning and Error lines to a replaceable sink.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

using LogSink = std::function<void(LogLevel, const std::string&)>;

class AsyncLogSink;
// A record's place in the ring of the program's writer (AsyncLogSink): its
// bytes, the positions it takes (a pad before it included), and whether it
// filled the ring to half.
struct LogRecordPlace {
    char* bytes = nullptr;
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool halfFull = false;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
    // A line made as engine::Format makes it, only when a sink takes its level.
    // To the program's writer (AsyncLogSink::Sink) the format and arguments are
    // queued as they are and formatted on its thread; for other sinks the text
    // is made in a buffer of the calling thread that keeps its capacity. Either
    // way a line costs no allocation of its own.
    template <typename... Args>
    static void WriteFormat(LogLevel level, std::string_view format, const Args&... args) {
        if (!Takes(level)) return;
        // Numbers and texts go straight into the writer's ring, without a list of arguments.
        if constexpr ((packing::Plain<Args> && ...)) {
            if (QueuePlain(level, format, packing::PlainOf(args)...)) return;
        }
        if constexpr (sizeof...(Args) == 0) {
            WriteTakenFormat(level, format, {});
        } else {
            const FormatArg list[] = {FormatArg(args)...};
            WriteTakenFormat(level, format, list);
        }
    }
    static void WriteFormatArgs(LogLevel level, std::string_view format, std::span<const FormatArg> args);

    // Replaces the sink; an empty sink restores the default (stderr). Returns the previous one.
    static LogSink SetSink(LogSink sink);
    // Lines below the minimum level are dropped before they reach the sink
    // (Info by default: every line). A LogCapture takes every level while it lives.
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Whether a line of that level reaches a sink: callers on hot paths ask
    // before they format a line.
    static bool Takes(LogLevel level) {
        return static_cast<int>(level) >= _minimumLevel.load(std::memory_order_relaxed);
    }

private:
    // WriteFormatArgs for a level already taken.
    static void WriteTakenFormat(LogLevel level, std::string_view format, std::span<const FormatArg> args);

    // A packed format written in place into the program's writer: false
    // (nothing queued) where the installed sink is not the writer or the line
    // must take the writer's slower way (no room, too long, its own thread).
    template <typename... Plain>
    static bool QueuePlain(LogLevel level, std::string_view format, Plain... args) {
        const bool lasting = packing::Lasting(format);
        const std::size_t size = packing::HeadSize(format, lasting) + (packing::PlainSize(args) + ... + 0);
        PackedLine line;
        if (!BeginPacked(size, line)) return false;
        char* out =
            packing::PutHead(line.place.bytes, format, lasting, static_cast<std::uint32_t>(sizeof...(Plain)));
        ((out = packing::PutPlain(out, args)), ...);
        FinishPacked(level, size, line);
        return true;
    }
    struct PackedLine {
        LogRecordPlace place;
        AsyncLogSink* writer = nullptr;
        unsigned hold = 0;
    };
    // Begin holds the installed writer and takes room for size bytes in its
    // ring; Finish queues what was written there and lets the writer go.
    static bool BeginPacked(std::size_t size, PackedLine& line);
    static void FinishPacked(LogLevel level, std::size_t size, PackedLine& line);

    static inline std::atomic<int> _minimumLevel{0};
};

// Outside text for a log line: control characters (C0, DEL and C1, line breaks
// included), the Unicode line separators and bidirectional overrides, and every
// byte that is not well-formed UTF-8 become "\xHH" (one per byte), so that text
// from the network or a file can never forge further log lines or steer a
// terminal.
std::string LogSafeText(std::string_view text);
// The same outside text with all of those code points and bytes left out: for
// text that is passed on to others (chat lines, names), where an escape would
// only be noise.
std::string WithoutControls(std::string_view text);

// Captures every log line while it lives (tests). Nested captures stack.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    // True when some line of the given level (any level when omitted) contains the text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    // All captured text joined with newlines, for "never logged" checks.
    std::string AllText() const;
    void Clear();
    // Also pass lines on to the previous sink (off by default).
    void SetEcho(bool echo) { _echo = echo; }

private:
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
    LogSink _previous;
    LogLevel _previousMinimum = LogLevel::Info;
    bool _echo = false;
};

}  // namespace engine

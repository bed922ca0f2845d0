#pragma once
// A log sink that takes the writing off the caller's thread: a line is copied
// into a queue (no allocation once the queue has grown to its working size)
// and one writer thread hands the lines, in the order they were queued, to the
// downstream sink, then calls the batch's flush once for all it wrote. The
// writer lets a burst gather for 2 ms before it writes it, so that a frame's
// lines cost one wake-up, not one each.
//
// Nothing is lost:
// - Flush() waits until every line queued before it is written;
// - the last owner's release (the sink replaced in engine::Log and the
//   writer's handle dropped) writes whatever is queued, then ends the thread;
// - process exit (std::exit, a return from main) and std::terminate write
//   what the live writers still hold, and so do the fatal signals once a
//   program asks for it (FlushOnFatalSignals).
// Error lines are not waited for (a burst of them must not stall the frame);
// they go out with the writer's next batch like every other line.
// A full queue (Capacity bytes) makes the caller wait for the writer rather
// than drop lines. A downstream that throws loses that line only.
//
// Lines written from the writer thread itself (a downstream that logs) are
// queued behind the batch being written and never waited for there.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Format.h"
#include "engine/Log.h"

namespace engine {

class AsyncLogSink : public std::enable_shared_from_this<AsyncLogSink> {
public:
    static constexpr std::size_t DefaultCapacity = 1u << 20;

    // Starts the writer thread; downstream runs only on it, flush after each batch.
    static std::shared_ptr<AsyncLogSink> Start(LogSink downstream, std::function<void()> flush = {},
                                               std::size_t capacity = DefaultCapacity);
    ~AsyncLogSink();
    AsyncLogSink(const AsyncLogSink&) = delete;
    AsyncLogSink& operator=(const AsyncLogSink&) = delete;

    // The callable of Sink(): engine::Log hands it formatted lines unformatted.
    struct Queueing {
        std::shared_ptr<AsyncLogSink> writer;
        void operator()(LogLevel level, const std::string& text) const { writer->Push(level, text); }
    };
    // A sink for engine::Log::SetSink that queues into this writer (and keeps it alive).
    LogSink Sink();
    void Push(LogLevel level, std::string_view text);
    // Queues a line to be formatted on the writer thread: the format and the
    // arguments are copied as bytes (texts included), so the line is the text
    // engine::Format makes of them when they were pushed.
    void PushFormat(LogLevel level, std::string_view format, std::span<const FormatArg> args);
    // Returns once every line queued before the call is written and flushed.
    void Flush();
    // Writes what every live writer holds (exit and terminate paths).
    static void FlushAll();
    // From now on a segmentation fault, abort, bus error, illegal instruction
    // or arithmetic fault first lets the writers write what they hold (each
    // for at most a second), then takes its usual course. For programs: the
    // sanitizers of the test builds report those signals themselves.
    static void FlushOnFatalSignals();

private:
    AsyncLogSink(LogSink downstream, std::function<void()> flush, std::size_t capacity);
    void Run();
    // The signal path's flush: no waiting on a lock the dying thread may hold.
    void FlushFromSignal();
    friend void FlushWritersOnSignal(int);
    void WriteBatch(const std::vector<char>& batch);
    // Room for a record of `need` bytes at the end of the queue (the lock held); its start.
    char* Reserve(std::unique_lock<std::mutex>& lock, std::size_t need);
    void Queued(std::size_t at);
    bool OnWriterThread() const { return std::this_thread::get_id() == _thread.get_id(); }

    LogSink _downstream;
    std::function<void()> _flush;
    std::size_t _capacity;

    std::mutex _mutex;
    std::condition_variable _wake;     // the writer, asleep on an empty queue: lines queued or stop asked
    std::condition_variable _settle;   // the writer, gathering a batch: flush, stop or a half-full queue
    std::condition_variable _written;  // waiters: a batch is out, room in the queue
    std::vector<char> _queue;          // [level u8][length u32][bytes] per line; level | 0x80: a packed format
    std::vector<char> _writing;        // the batch the writer holds (capacity kept)
    std::uint64_t _queuedLines = 0;
    std::atomic<std::uint64_t> _writtenLines{0};
    bool _stop = false;
    bool _idle = false;   // the writer sleeps on an empty queue
    bool _hurry = false;  // a flush waits: write without gathering
    std::string _line;  // the writer's line buffer
    std::thread _thread;
};

// The program's log: every line as "<level> <text>" and a line break on out,
// written by a writer thread and flushed after each batch.
std::shared_ptr<AsyncLogSink> StartStreamLog(std::FILE* out);

}  // namespace engine

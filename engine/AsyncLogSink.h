#pragma once
// A log sink that takes the writing off the caller's thread: a line is copied
// into a ring of bytes (a few stores and one atomic step on the calling
// thread: no lock, no allocation) and one writer thread hands the lines, in
// the order they took their place in the ring, to the downstream sink, then
// calls the batch's flush once for all it wrote. The writer lets a burst
// gather for 2 ms before it writes it, so that a frame's lines cost one
// wake-up, not one each.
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
// A full ring (Capacity bytes) makes the caller wait for the writer rather
// than drop lines; a line too long for the ring is queued as a block of its
// own. A downstream that throws loses that line only.
//
// Lines written from the writer thread itself (a downstream that logs) are
// queued behind the lines already in the ring and never waited for there.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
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
    // As Push and PushFormat, but false (nothing queued) where they would wait
    // for room in the ring.
    bool TryPush(LogLevel level, std::string_view text);
    bool TryPushFormat(LogLevel level, std::string_view format, std::span<const FormatArg> args);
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
    using Slot = LogRecordPlace;
    // A line of the writer thread itself that found the ring full, written
    // where the ring stood when it was queued.
    struct Spilled {
        std::uint64_t at;
        unsigned tag;
        std::string bytes;
    };
    static constexpr std::uint64_t Word = sizeof(std::uint64_t);
    static constexpr unsigned PackedFlag = 0x80;  // in a record's tag: the bytes are a packed format

    AsyncLogSink(LogSink downstream, std::function<void()> flush, std::size_t capacity);

    // The callers' side of the ring, inline for engine::Log's lines. Records
    // (a header word, then their bytes, padded to whole words) are reserved
    // with one atomic step on _head; the writer takes them in that order,
    // each once its header says it is complete (a caller never waits for
    // another). Room for a record of `need` bytes (its header included),
    // false without waiting when there is none.
    bool TryReserve(std::uint64_t need, Slot& slot) {
        std::uint64_t head = _head.load(std::memory_order_relaxed);
        for (;;) {
            const std::uint64_t place = head & _mask;
            // A record never wraps: one that would is placed at the start, behind a pad to the end.
            const std::uint64_t take = place + need <= _size ? need : _size - place + need;
            const std::uint64_t tail = _tail.load(std::memory_order_acquire);
            if (head + take - tail > _size) return false;
            // The writer's wake-up depends on this step being ordered before the test of its flags.
            if (_head.compare_exchange_weak(head, head + take, std::memory_order_seq_cst, std::memory_order_relaxed)) {
                if (take != need) PutHeader(place, PadTag, _size - place - Word);
                slot.begin = head;
                slot.end = head + take;
                slot.bytes = _bytes + ((head + take - need) & _mask) + Word;
                slot.halfFull = head - tail < _size / 2 && head + take - tail >= _size / 2;
                return true;
            }
        }
    }
    // The record in the slot is complete: the writer may take it.
    void Publish(const Slot& slot, unsigned tag, std::size_t payload) {
        PutHeader(static_cast<std::uint64_t>(slot.bytes - _bytes) - Word, tag, payload);
        // One wake-up per batch, not per line: the writer is woken only from
        // its sleep on an empty ring (by the first line after it), and hurried
        // only when the ring is half full.
        if (_sleeping.load() || (slot.halfFull && _gathering.load())) Wake();
    }
    // For engine::Log, which writes a line in place: room for a packed
    // format or a text of `payload` bytes (false where it must go through
    // TryPushFormat or TryPush: no room, too long for the ring), and the
    // record queued once written.
    friend class Log;
    bool ReservePacked(std::size_t payload, Slot& slot) {
        const std::uint64_t need = Word + RoundUp(payload);
        return need <= _size / 2 && TryReserve(need, slot);
    }
    void PublishPacked(const Slot& slot, LogLevel level, std::size_t payload) {
        Publish(slot, static_cast<unsigned>(level) | PackedFlag, payload);
    }
    void PublishText(const Slot& slot, LogLevel level, std::size_t length) {
        Publish(slot, static_cast<unsigned>(level), length);
    }
    static constexpr unsigned PadTag = 0x20;  // a record that only fills the ring's end
    static constexpr std::uint64_t RoundUp(std::uint64_t bytes) { return (bytes + Word - 1) & ~(Word - 1); }
    // A header word: the complete bit, the tag and the length of the bytes.
    // Zero until the record is complete: the writer zeroes the room it gives back.
    static constexpr std::uint64_t Complete = std::uint64_t{1} << 63;
    std::atomic_ref<std::uint64_t> HeaderAt(std::uint64_t place) const { return std::atomic_ref(_ring[place / Word]); }
    void PutHeader(std::uint64_t place, unsigned tag, std::uint64_t length) const {
        HeaderAt(place).store(Complete | std::uint64_t{tag} << 32 | length, std::memory_order_release);
    }
    void Wake();

    // Queues a record of `payload` bytes that fill(char*) writes; false when
    // the ring has no room for it and wait is false.
    template <typename Fill>
    bool Queue(unsigned tag, std::size_t payload, bool wait, Fill&& fill);
    void WaitForRoom(std::uint64_t need);
    void HurryTo(std::uint64_t position);

    void Run();
    // The signal path's flush: no waiting on a lock the dying thread may hold.
    void FlushFromSignal();
    friend void FlushWritersOnSignal(int);
    friend struct AsyncLogSinkProbe;  // tests: a caller's late wake-up
    // Copies the published records from `from` on into the batch and gives
    // their room back; the position reached.
    std::uint64_t TakeBatch(std::uint64_t from);
    void WriteBatch(std::uint64_t from);
    void WriteSpilled(std::uint64_t upTo);
    void WriteRecord(unsigned tag, std::string_view bytes);
    bool OnWriterThread() const { return t_writer == this; }

    LogSink _downstream;
    std::function<void()> _flush;
    std::size_t _capacity;

    // The ring. Positions count bytes from the start and never wrap; a
    // position's place is position & _mask.
    struct FreeRing {
        void operator()(std::uint64_t* words) const;
    };
    std::unique_ptr<std::uint64_t[], FreeRing> _ring;
    char* _bytes = nullptr;  // the ring's first byte
    std::uint64_t _size = 0;
    std::uint64_t _mask = 0;
    alignas(64) std::atomic<std::uint64_t> _head{0};  // callers: reserved up to here
    alignas(64) std::atomic<std::uint64_t> _tail{0};  // the writer: room given back up to here
    std::atomic<std::uint64_t> _written{0};           // written and flushed up to here
    std::atomic<std::uint64_t> _hurryTo{0};  // a flush or a caller waiting for room waits for this: no gathering
    std::atomic<bool> _sleeping{false};      // the writer sleeps on an empty ring
    std::atomic<bool> _gathering{false};     // the writer lets a batch gather
    std::atomic<int> _roomWaiters{0};        // callers waiting for room

    std::mutex _mutex;
    std::condition_variable _wake;      // the writer, asleep on an empty ring: lines queued or stop asked
    std::condition_variable _settle;    // the writer, gathering a batch: flush, stop or a half-full ring
    std::condition_variable _progress;  // waiters: a batch is out, room in the ring
    bool _stop = false;

    // The writer thread's own.
    std::vector<char> _batch;       // the records taken from the ring (capacity kept)
    std::vector<Spilled> _spilled;  // its own lines that found the ring full, in order
    std::string _line;              // the line being written
    std::thread _thread;
    static inline thread_local const AsyncLogSink* t_writer = nullptr;  // the writer whose thread this is
};

// The program's log: every line as "<level> <text>" and a line break on out,
// written by a writer thread and flushed after each batch.
std::shared_ptr<AsyncLogSink> StartStreamLog(std::FILE* out);

}  // namespace engine

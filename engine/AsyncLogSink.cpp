#include "engine/AsyncLogSink.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>

#include <signal.h>
#include <time.h>

namespace engine {

namespace {

// In a record's tag, beside the level (and PackedFlag: the bytes are a packed
// format, formatted by the writer): the bytes are the address of a block of
// their own, a line too long for the ring.
constexpr unsigned LevelMask = 0x03;
constexpr unsigned BlockFlag = 0x40;
constexpr std::uint64_t LengthMask = 0xFFFFFFFFu;
// How long the writer lets a burst of lines gather before it writes it.
constexpr std::chrono::milliseconds BatchGathering{2};

// The live writers, for the exit and terminate paths. Never destroyed: exit
// handlers may run after static destructors. Recursive, so that a terminate
// inside FlushAll does not lock itself out.
std::recursive_mutex& RegistryMutex() {
    static auto* m = new std::recursive_mutex();
    return *m;
}
std::vector<AsyncLogSink*>& Registry() {
    static auto* live = new std::vector<AsyncLogSink*>();
    return *live;
}

std::terminate_handler g_previousTerminate = nullptr;

void FlushOnTerminate() {
    AsyncLogSink::FlushAll();
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

void FlushAtExit() {
    AsyncLogSink::FlushAll();
}

}  // namespace

void AsyncLogSink::FreeRing::operator()(std::uint64_t* words) const {
    std::free(words);
}

std::shared_ptr<AsyncLogSink> AsyncLogSink::Start(LogSink downstream, std::function<void()> flush,
                                                  std::size_t capacity) {
    return std::shared_ptr<AsyncLogSink>(new AsyncLogSink(std::move(downstream), std::move(flush), capacity));
}

AsyncLogSink::AsyncLogSink(LogSink downstream, std::function<void()> flush, std::size_t capacity)
    : _downstream(std::move(downstream)), _flush(std::move(flush)), _capacity(std::max<std::size_t>(capacity, 64)) {
    // Zeroed pages from the system: a ring costs memory only as far as lines reach.
    const std::size_t size = std::bit_ceil(std::min<std::size_t>(_capacity, std::size_t{1} << 30));
    _ring.reset(static_cast<std::uint64_t*>(std::calloc(size / Word, Word)));
    if (!_ring) throw std::bad_alloc();
    _bytes = reinterpret_cast<char*>(_ring.get());
    _size = size;
    _mask = size - 1;
    _batch.reserve(std::min<std::size_t>(size, 64 * 1024));
    {
        std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
        static const bool hooked = [] {
            std::atexit(FlushAtExit);
            g_previousTerminate = std::set_terminate(FlushOnTerminate);
            return true;
        }();
        (void)hooked;
        Registry().push_back(this);
    }
    _thread = std::thread([this] { Run(); });
}

AsyncLogSink::~AsyncLogSink() {
    {
        std::lock_guard<std::recursive_mutex> lock(RegistryMutex());
        std::erase(Registry(), this);
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    _settle.notify_one();
    if (_thread.joinable()) {
        if (OnWriterThread()) {
            _thread.detach();
        } else {
            _thread.join();
        }
    }
}

LogSink AsyncLogSink::Sink() {
    // The sink owns a share of the writer: installed in engine::Log, the writer lives as long as it stays there.
    return Queueing{shared_from_this()};
}

void AsyncLogSink::Wake() {
    if (_sleeping.load() && _sleeping.exchange(false)) {
        { std::lock_guard<std::mutex> lock(_mutex); }
        _wake.notify_one();
    } else if (_gathering.load()) {
        { std::lock_guard<std::mutex> lock(_mutex); }
        _settle.notify_one();
    }
}

void AsyncLogSink::WaitForRoom(std::uint64_t need) {
    _roomWaiters.fetch_add(1);
    std::unique_lock<std::mutex> lock(_mutex);
    HurryTo(_head.load());
    _wake.notify_one();
    _settle.notify_one();
    _progress.wait(lock, [&] {
        const std::uint64_t head = _head.load();
        const std::uint64_t place = head & _mask;
        const std::uint64_t take = place + need <= _size ? need : _size - place + need;
        return head + take - _tail.load() <= _size;
    });
    _roomWaiters.fetch_sub(1);
}

template <typename Fill>
bool AsyncLogSink::Queue(unsigned tag, std::size_t payload, bool wait, Fill&& fill) {
    Slot slot;
    const std::uint64_t need = Word + RoundUp(payload);
    std::unique_ptr<std::string> block;
    if (need > _size / 2) {
        // Too long for the ring: the record holds the address of the line's own block, which the writer frees.
        block = std::make_unique<std::string>(payload, '\0');
        fill(block->data());
    }
    const std::uint64_t room = block ? 2 * Word : need;
    while (!TryReserve(room, slot)) {
        if (OnWriterThread()) {
            // The writer never waits for itself: the line is written where the ring stands now.
            std::string bytes = block ? std::move(*block) : std::string(payload, '\0');
            if (!block) fill(bytes.data());
            _spilled.push_back(Spilled{_head.load(), tag, std::move(bytes)});
            return true;
        }
        if (!wait) return false;
        WaitForRoom(room);
    }
    if (block) {
        std::string* owned = block.release();
        std::memcpy(slot.bytes, &owned, sizeof owned);
        Publish(slot, tag | BlockFlag, sizeof owned);
    } else {
        fill(slot.bytes);
        Publish(slot, tag, payload);
    }
    return true;
}

bool AsyncLogSink::TryPush(LogLevel level, std::string_view text) {
    return Queue(static_cast<unsigned>(level), text.size(), false, [text](char* out) {
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
    });
}

void AsyncLogSink::Push(LogLevel level, std::string_view text) {
    Queue(static_cast<unsigned>(level), text.size(), true, [text](char* out) {
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
    });
}

bool AsyncLogSink::TryPushFormat(LogLevel level, std::string_view format, std::span<const FormatArg> args) {
    const std::size_t size = PackedFormatSize(format, args);
    if (size > UINT32_MAX / 2) return TryPush(level, FormatArgs(format, args));  // absurdly large: one text
    return Queue(static_cast<unsigned>(level) | PackedFlag, size, false,
                 [&](char* out) { PackFormat(out, format, args); });
}

void AsyncLogSink::PushFormat(LogLevel level, std::string_view format, std::span<const FormatArg> args) {
    const std::size_t size = PackedFormatSize(format, args);
    if (size > UINT32_MAX / 2) {  // absurdly large: formatted here, as one text
        Push(level, FormatArgs(format, args));
        return;
    }
    Queue(static_cast<unsigned>(level) | PackedFlag, size, true, [&](char* out) { PackFormat(out, format, args); });
}

void AsyncLogSink::Flush() {
    if (OnWriterThread()) return;
    const std::uint64_t target = _head.load();
    if (_written.load(std::memory_order_acquire) >= target) return;
    std::unique_lock<std::mutex> lock(_mutex);
    HurryTo(target);
    // Both: the writer may be gathering a batch or, having missed a note, asleep.
    _wake.notify_one();
    _settle.notify_one();
    _progress.wait(lock, [&] { return _written.load(std::memory_order_acquire) >= target; });
}

void AsyncLogSink::FlushAll() {
    std::unique_lock<std::recursive_mutex> lock(RegistryMutex(), std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (AsyncLogSink* sink : Registry()) sink->Flush();
}

void AsyncLogSink::FlushFromSignal() {
    if (OnWriterThread()) return;  // the writer itself died: nobody left to write
    // No lock: the dying thread may hold it for good. The writer wakes within
    // its gathering time even if these notes miss it; the wait is bounded.
    const std::uint64_t target = _head.load();
    if (_written.load(std::memory_order_acquire) >= target) return;
    HurryTo(target);
    _wake.notify_one();
    _settle.notify_one();
    const timespec pause{0, 1000000};
    for (int i = 0; i < 1000 && _written.load(std::memory_order_acquire) < target; ++i) nanosleep(&pause, nullptr);
}

namespace {
constexpr int FatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL, SIGFPE};
struct sigaction g_previousActions[std::size(FatalSignals)];
}  // namespace

void FlushWritersOnSignal(int signal) {
    {
        std::unique_lock<std::recursive_mutex> lock(RegistryMutex(), std::try_to_lock);
        if (lock.owns_lock()) {
            for (AsyncLogSink* sink : Registry()) sink->FlushFromSignal();
        }
    }
    for (std::size_t i = 0; i < std::size(FatalSignals); ++i) {
        if (FatalSignals[i] == signal) sigaction(signal, &g_previousActions[i], nullptr);
    }
    raise(signal);
}

void AsyncLogSink::FlushOnFatalSignals() {
    static const bool installed = [] {
        for (std::size_t i = 0; i < std::size(FatalSignals); ++i) {
            struct sigaction action {};
            action.sa_handler = FlushWritersOnSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND;
            sigaction(FatalSignals[i], &action, &g_previousActions[i]);
        }
        return true;
    }();
    (void)installed;
}

void AsyncLogSink::HurryTo(std::uint64_t position) {
    std::uint64_t current = _hurryTo.load();
    while (current < position && !_hurryTo.compare_exchange_weak(current, position)) {
    }
}

void AsyncLogSink::Run() {
    t_writer = this;
    const std::uint64_t half = _size / 2;
    std::uint64_t read = 0;  // the first record not yet taken
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // The flag is raised again before every look at the ring: a caller
            // that saw it up during an earlier look may lower it late, and
            // its note may wake this wait; with the flag left down, no later
            // line would wake the writer.
            for (;;) {
                _sleeping.store(true);
                if (_head.load() != read || _stop) break;
                _wake.wait(lock);
            }
            _sleeping.store(false);
            if (_head.load() == read) break;  // stopped, everything written
            // The first line of a burst: let the rest of it gather for a moment
            // (not while a flush or a caller waiting for room waits for it).
            _gathering.store(true);
            _settle.wait_for(lock, BatchGathering,
                             [&] { return _stop || _hurryTo.load() > read || _head.load() - read >= half; });
            _gathering.store(false);
        }
        const std::uint64_t reached = TakeBatch(read);
        if (reached == read) {
            std::this_thread::yield();  // the first record is still being written
            continue;
        }
        if (_roomWaiters.load() > 0) {
            { std::lock_guard<std::mutex> lock(_mutex); }
            _progress.notify_all();
        }
        WriteBatch(read);
        WriteSpilled(reached);
        try {
            if (_flush) _flush();
        } catch (...) {
        }
        read = reached;
        _written.store(reached, std::memory_order_release);
        { std::lock_guard<std::mutex> lock(_mutex); }
        _progress.notify_all();
    }
}

std::uint64_t AsyncLogSink::TakeBatch(std::uint64_t from) {
    // The complete records from `from` on, up to the first still being written.
    const std::uint64_t head = _head.load(std::memory_order_acquire);
    std::uint64_t end = from;
    while (end < head) {
        const std::uint64_t header = HeaderAt(end & _mask).load(std::memory_order_acquire);
        if (!(header & Complete)) break;
        end += Word + RoundUp(header & LengthMask);
    }
    const std::uint64_t bytes = end - from;
    _batch.resize(bytes);
    const std::uint64_t place = from & _mask;
    const std::uint64_t first = std::min(bytes, _size - place);
    if (first) {
        std::memcpy(_batch.data(), _bytes + place, first);
        std::memset(_bytes + place, 0, first);
    }
    if (bytes > first) {
        std::memcpy(_batch.data() + first, _bytes, bytes - first);
        std::memset(_bytes, 0, bytes - first);
    }
    // The room goes back at once, zeroed (a header reads zero until its
    // record is complete): the batch is written from the copy.
    _tail.store(end);
    return end;
}

void AsyncLogSink::WriteBatch(std::uint64_t from) {
    std::size_t offset = 0;
    while (offset + Word <= _batch.size()) {
        std::uint64_t header = 0;
        std::memcpy(&header, _batch.data() + offset, sizeof header);
        const auto tag = static_cast<unsigned>(header >> 32) & 0xFF;
        const std::size_t length = header & LengthMask;
        const std::uint64_t at = from + offset;
        const std::string_view bytes(_batch.data() + offset + Word, length);
        offset += Word + RoundUp(length);
        if (tag == PadTag) continue;
        WriteSpilled(at);
        WriteRecord(tag, bytes);
    }
}

void AsyncLogSink::WriteSpilled(std::uint64_t upTo) {
    std::size_t done = 0;
    // A spilled line's downstream may spill more: those come behind, as they were queued.
    while (done < _spilled.size() && _spilled[done].at <= upTo) {
        Spilled line = std::move(_spilled[done++]);
        WriteRecord(line.tag, line.bytes);
    }
    if (done) _spilled.erase(_spilled.begin(), _spilled.begin() + static_cast<std::ptrdiff_t>(done));
}

void AsyncLogSink::WriteRecord(unsigned tag, std::string_view bytes) {
    if (tag & BlockFlag) {
        std::string* owned = nullptr;
        std::memcpy(&owned, bytes.data(), sizeof owned);
        const std::unique_ptr<std::string> block(owned);
        WriteRecord(tag & ~BlockFlag, *block);
        return;
    }
    const auto level = static_cast<LogLevel>(tag & LevelMask);
    if (tag & PackedFlag) {
        _line.clear();
        if (!AppendPackedFormat(_line, bytes)) return;  // not a record PushFormat wrote
    } else {
        _line.assign(bytes.data(), bytes.size());
    }
    try {
        if (_downstream) _downstream(level, _line);
    } catch (...) {
        // that line is lost; the others still go out
    }
}

std::shared_ptr<AsyncLogSink> StartStreamLog(std::FILE* out) {
    return AsyncLogSink::Start(
        [out](LogLevel level, const std::string& text) {
            std::fputs(LogLevelName(level), out);
            std::fputc(' ', out);
            std::fwrite(text.data(), 1, text.size(), out);
            std::fputc('\n', out);
        },
        [out] { std::fflush(out); });
}

}  // namespace engine

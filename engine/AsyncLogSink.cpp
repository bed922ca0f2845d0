#include "engine/AsyncLogSink.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>

#include <signal.h>
#include <time.h>

namespace engine {

namespace {

constexpr std::size_t RecordHeader = 1 + sizeof(std::uint32_t);
// In a record's level byte: the bytes are a packed format, formatted by the writer.
constexpr unsigned char PackedFlag = 0x80;
// How long the writer lets a burst of lines gather before it writes them.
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

std::shared_ptr<AsyncLogSink> AsyncLogSink::Start(LogSink downstream, std::function<void()> flush,
                                                  std::size_t capacity) {
    return std::shared_ptr<AsyncLogSink>(new AsyncLogSink(std::move(downstream), std::move(flush), capacity));
}

AsyncLogSink::AsyncLogSink(LogSink downstream, std::function<void()> flush, std::size_t capacity)
    : _downstream(std::move(downstream)), _flush(std::move(flush)), _capacity(std::max<std::size_t>(capacity, 64)) {
    _queue.reserve(std::min<std::size_t>(_capacity, 64 * 1024));
    _writing.reserve(_queue.capacity());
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

char* AsyncLogSink::Reserve(std::unique_lock<std::mutex>& lock, std::size_t need) {
    if (!OnWriterThread()) {
        // A full queue waits for the writer; a line longer than the whole queue goes alone.
        _written.wait(lock, [&] { return _queue.empty() || _queue.size() + need <= _capacity; });
    }
    const std::size_t at = _queue.size();
    _queue.resize(at + need);
    return _queue.data() + at;
}

void AsyncLogSink::Queued(std::size_t at) {
    ++_queuedLines;
    // One wake-up per batch, not per line: the writer is woken only from its
    // sleep on an empty queue, and hurried only when the queue is half full.
    if (_idle) {
        _wake.notify_one();
    } else if (at < _capacity / 2 && _queue.size() >= _capacity / 2) {
        _settle.notify_one();
    }
}

void AsyncLogSink::Push(LogLevel level, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), UINT32_MAX));
    std::unique_lock<std::mutex> lock(_mutex);
    char* out = Reserve(lock, RecordHeader + length);
    const std::size_t at = static_cast<std::size_t>(out - _queue.data());
    out[0] = static_cast<char>(level);
    std::memcpy(out + 1, &length, sizeof length);
    if (length) std::memcpy(out + RecordHeader, text.data(), length);
    Queued(at);
}

void AsyncLogSink::PushFormat(LogLevel level, std::string_view format, std::span<const FormatArg> args) {
    const std::size_t size = PackedFormatSize(format, args);
    if (size > UINT32_MAX / 2) {  // absurdly large: formatted here, as one text
        Push(level, FormatArgs(format, args));
        return;
    }
    const auto length = static_cast<std::uint32_t>(size);
    std::unique_lock<std::mutex> lock(_mutex);
    char* out = Reserve(lock, RecordHeader + length);
    const std::size_t at = static_cast<std::size_t>(out - _queue.data());
    out[0] = static_cast<char>(static_cast<unsigned char>(level) | PackedFlag);
    std::memcpy(out + 1, &length, sizeof length);
    PackFormat(out + RecordHeader, format, args);
    Queued(at);
}

void AsyncLogSink::Flush() {
    if (OnWriterThread()) return;
    std::unique_lock<std::mutex> lock(_mutex);
    const std::uint64_t serial = _queuedLines;
    _hurry = true;
    _settle.notify_one();
    _written.wait(lock, [&] { return _writtenLines.load(std::memory_order_acquire) >= serial; });
}

void AsyncLogSink::FlushAll() {
    std::unique_lock<std::recursive_mutex> lock(RegistryMutex(), std::try_to_lock);
    if (!lock.owns_lock()) return;
    for (AsyncLogSink* sink : Registry()) sink->Flush();
}

void AsyncLogSink::FlushFromSignal() {
    if (OnWriterThread()) return;  // the writer itself died: nobody left to write
    std::uint64_t target = 0;
    const timespec pause{0, 1000000};
    {
        // The writer holds the lock only for a moment at a time; the dying
        // thread may hold it for good, so the wait is bounded.
        std::unique_lock<std::mutex> lock(_mutex, std::defer_lock);
        for (int i = 0; i < 100 && !lock.try_lock(); ++i) nanosleep(&pause, nullptr);
        if (!lock.owns_lock()) return;
        target = _queuedLines;
        _hurry = true;
    }
    _settle.notify_one();
    for (int i = 0; i < 1000 && _writtenLines.load(std::memory_order_acquire) < target; ++i) nanosleep(&pause, nullptr);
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

void AsyncLogSink::Run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _idle = true;
        _wake.wait(lock, [&] { return !_queue.empty() || _stop; });
        _idle = false;
        if (_queue.empty()) break;  // stopped, everything written
        // The first line of a burst: let the rest of it gather for a moment.
        _settle.wait_for(lock, BatchGathering,
                         [&] { return _stop || _hurry || _queue.size() >= _capacity / 2; });
        _hurry = false;
        _writing.swap(_queue);
        _queue.clear();
        const std::uint64_t taken = _queuedLines;
        lock.unlock();
        WriteBatch(_writing);
        lock.lock();
        _writtenLines.store(taken, std::memory_order_release);
        _written.notify_all();
    }
}

void AsyncLogSink::WriteBatch(const std::vector<char>& batch) {
    std::size_t at = 0;
    while (at + RecordHeader <= batch.size()) {
        const auto tag = static_cast<unsigned char>(batch[at]);
        const auto level = static_cast<LogLevel>(tag & ~PackedFlag);
        std::uint32_t length = 0;
        std::memcpy(&length, batch.data() + at + 1, sizeof length);
        const std::string_view bytes(batch.data() + at + RecordHeader, length);
        at += RecordHeader + length;
        if (tag & PackedFlag) {
            _line.clear();
            if (!AppendPackedFormat(_line, bytes)) continue;  // not a record PushFormat wrote
        } else {
            _line.assign(bytes.data(), bytes.size());
        }
        try {
            if (_downstream) _downstream(level, _line);
        } catch (...) {
            // that line is lost; the others still go out
        }
    }
    try {
        if (_flush) _flush();
    } catch (...) {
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

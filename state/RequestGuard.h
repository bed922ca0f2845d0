#pragma once
// RequestGuard: the per-request-kind throttle of the client-state stores.
//
// A request kind counts as in flight for TimeoutSec after it was begun, or
// until its reply completes the guard. A refused request may be queued: any
// number of asks while one is in flight collapse into one flag, which the
// reply takes (CompleteAndTakeQueued) to send exactly one more.
//
// Time is the frame's unscaled time (engine::Time), so pausing or slowing the
// game does not stretch the 5 s.
//
// Three arrangements:
//   RequestGuard                 one request kind (a private field of the store)
//   CategoryGuards<N>            one guard per category byte (journal: 3, leaderboard: 256)
//   KeyedRequestGuard<Key>       one guard plus the key it serves (a remote player id, a guild id)
// and AwaitedResultGuard for the purchase and sale requests that report a lost
// reply once (TakeTimedOut).
#include <array>
#include <cstddef>

namespace QELT::State {

class RequestGuard {
public:
    static constexpr double TimeoutSec = 5.0;

    // A request was begun less than TimeoutSec ago and its reply has not been taken.
    bool InFlight() const;
    // Refuses (false, nothing changes) while InFlight; otherwise begins a request
    // now, clears the queued flag and returns true.
    bool TryBegin();
    // The reply arrived; the queued flag stays as it is.
    void Complete();
    // TryBegin; when it refuses, remembers that one more request is wanted.
    bool TryBeginOrQueue();
    // The reply arrived: returns whether a request was queued; clears both flags.
    bool CompleteAndTakeQueued();
    // Clears both flags; the begin time is kept.
    void Reset();

    bool IsQueued() const { return _queued; }

private:
    bool _inFlight = false;
    double _sentAt = 0.0;
    bool _queued = false;
};

// One guard per category byte. An index outside the table has no guard: the
// store drops such a request or reply (Contains tells).
template <std::size_t N>
class CategoryGuards {
public:
    static constexpr std::size_t Count = N;

    static constexpr bool Contains(std::size_t category) { return category < N; }
    RequestGuard& operator[](std::size_t category) { return _guards[category]; }
    const RequestGuard& operator[](std::size_t category) const { return _guards[category]; }
    // A guard of a valid category, else nullptr.
    RequestGuard* Find(std::size_t category) { return Contains(category) ? &_guards[category] : nullptr; }
    void ResetAll() {
        for (auto& guard : _guards) guard.Reset();
    }

private:
    std::array<RequestGuard, N> _guards{};
};

// A guard that serves one key at a time: a request for another key resets the
// guard first, so a pending request for A never holds back one for B.
template <class Key>
class KeyedRequestGuard {
public:
    // Switches to key (resetting the guard when it differs), then TryBegin.
    bool TryBegin(const Key& key) {
        Select(key);
        return _guard.TryBegin();
    }
    // Switches to key (resetting the guard when it differs), then TryBeginOrQueue.
    bool TryBeginOrQueue(const Key& key) {
        Select(key);
        return _guard.TryBeginOrQueue();
    }
    // Completes the guard only for a reply to the key it currently serves.
    bool CompleteFor(const Key& key) {
        if (!_hasKey || !(key == _key)) return false;
        _guard.Complete();
        return true;
    }
    bool InFlight() const { return _guard.InFlight(); }
    bool InFlightFor(const Key& key) const { return _hasKey && key == _key && _guard.InFlight(); }
    bool HasKey() const { return _hasKey; }
    const Key& CurrentKey() const { return _key; }
    // Forgets the key and clears the guard.
    void Reset() {
        _guard.Reset();
        _key = Key{};
        _hasKey = false;
    }

private:
    void Select(const Key& key) {
        if (!_hasKey || !(key == _key)) {
            _guard.Reset();
            _key = key;
            _hasKey = true;
        }
    }

    RequestGuard _guard;
    Key _key{};
    bool _hasKey = false;
};

// The guard of a request whose result the window waits for (bank sale, buy-now
// purchase, cosmetic purchase, workshop upgrade). A lost reply is reported
// exactly once by TakeTimedOut.
class AwaitedResultGuard {
public:
    // False, beginning nothing, when there is no client to send with or a request
    // is in flight; otherwise begins, marks the result awaited and returns true.
    // (Missing client first, so that it never blocks the guard.)
    bool TryBegin(bool clientAvailable);
    // The result arrived: completes the guard and stops awaiting.
    void Complete();
    // True exactly once for an awaited result whose 5 s passed without a reply.
    bool TakeTimedOut();
    bool InFlight() const { return _guard.InFlight(); }
    bool IsAwaitingResult() const { return _awaitingResult; }
    void Reset();

private:
    RequestGuard _guard;
    bool _awaitingResult = false;
};

}  // namespace QELT::State

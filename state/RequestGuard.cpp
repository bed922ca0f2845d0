/*
 * Implements the request throttle and its variant that reports a lost reply. Time-outs need no
 * timer: they show when InFlight compares the clock with the begin time.
 */
#include "state/RequestGuard.h"

#include "engine/Time.h"

namespace QELT::State {
namespace {

double Now() {
    return engine::Time::UnscaledTimeAsDouble();
}

}  // namespace

bool RequestGuard::InFlight() const {
    // Begun at 10.0, a request is in flight at 14.9 and no longer at 15.0, although _inFlight
    // stays set.
    return _inFlight && Now() - _sentAt < TimeoutSec;
}

bool RequestGuard::TryBegin() {
    if (InFlight()) return false;
    _inFlight = true;
    _queued = false;
    _sentAt = Now();
    return true;
}

void RequestGuard::Complete() {
    _inFlight = false;
}

bool RequestGuard::TryBeginOrQueue() {
    if (TryBegin()) return true;
    _queued = true;
    return false;
}

bool RequestGuard::CompleteAndTakeQueued() {
    const bool queued = _queued;
    _inFlight = false;
    _queued = false;
    return queued;
}

void RequestGuard::Reset() {
    _inFlight = false;
    _queued = false;
}

bool AwaitedResultGuard::TryBegin(bool clientAvailable) {
    // The client is tested first because _guard.TryBegin would already start the 5 seconds.
    if (!clientAvailable || !_guard.TryBegin()) return false;
    _awaitingResult = true;
    return true;
}

void AwaitedResultGuard::Complete() {
    _guard.Complete();
    _awaitingResult = false;
}

bool AwaitedResultGuard::TakeTimedOut() {
    // After a time-out the guard is no longer in flight but the result is still awaited; clearing
    // that flag makes the report single.
    if (!_awaitingResult || _guard.InFlight()) return false;
    _awaitingResult = false;
    return true;
}

void AwaitedResultGuard::Reset() {
    _guard.Reset();
    _awaitingResult = false;
}

}  // namespace QELT::State

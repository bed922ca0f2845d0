/*
 * Samples cumulative ping counters about once a second into a ring of eleven slots and derives the
 * loss from the difference between the newest and oldest. Tick does all the work and LossPercent
 * returns its last result.
 */
#include "net/PacketLossMeter.h"

#include "engine/Rounding.h"

namespace QELT::Network {

namespace {

struct State {
    std::array<std::int64_t, PacketLossMeter::Slots> resolved{};
    std::array<std::int64_t, PacketLossMeter::Slots> lost{};
    int filled = 0;
    int next = 0;
    double nextSampleTime = 0.0;
    std::int32_t lossPercent = -1;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

std::int32_t PacketLossMeter::LossPercent() {
    return S().lossPercent;
}

void PacketLossMeter::Tick(double now, std::int64_t pingsResolved, std::int64_t pingsLost) {
    State& s = S();
    if (s.filled > 0 && now < s.nextSampleTime) return;
    if (s.filled > 0) {
        // The slot before next, wrapped: next 0 gives slot 10.
        const int newest = (s.next + Slots - 1) % Slots;
        // Counters that went backwards belong to a new peer: start again.
        if (pingsResolved < s.resolved[newest] || pingsLost < s.lost[newest]) Reset();
    }
    s.nextSampleTime = now + SampleIntervalSec;
    const int newest = s.next;
    s.resolved[newest] = pingsResolved;
    s.lost[newest] = pingsLost;
    s.next = (s.next + 1) % Slots;
    if (s.filled < Slots) ++s.filled;

    // Until the ring is full the oldest sample is in slot 0; afterwards it is the one to be
    // overwritten next.
    const int oldest = s.filled < Slots ? 0 : s.next;
    const std::int64_t resolvedDelta = s.resolved[newest] - s.resolved[oldest];
    if (resolvedDelta < MinResolvedPings) {
        s.lossPercent = -1;
        return;
    }
    std::int64_t lostDelta = s.lost[newest] - s.lost[oldest];
    // Lost pings are a part of the resolved ones; a caller that passes other
    // counts still never sees more than 100 %.
    if (lostDelta > resolvedDelta) lostDelta = resolvedDelta;
    // One lost of 8 resolved is 12.5, which rounds to 12.
    const double percent = static_cast<double>(lostDelta) * 100.0 / static_cast<double>(resolvedDelta);
    s.lossPercent = static_cast<std::int32_t>(engine::Rounding::HalfToEven(percent));
}

// nextSampleTime may stay, because filled at 0 makes Tick sample at once.
void PacketLossMeter::Reset() {
    State& s = S();
    s.resolved.fill(0);
    s.lost.fill(0);
    s.filled = 0;
    s.next = 0;
    s.lossPercent = -1;
}

}  // namespace QELT::Network

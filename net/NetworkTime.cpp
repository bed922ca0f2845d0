/*
 * Keeps one process-wide clock offset, fed by latency samples and added to local time whenever
 * server time is asked for. OnLatencySample filters and stores a measurement, then
 * PruneAndRecompute picks the target offset. Until three samples are in, each accepted one is
 * applied at once; after that Tick moves the applied offset towards the target in small steps. The
 * state has no lock, so calls must not overlap between threads.
 */
#include "net/NetworkTime.h"

#include <cstdlib>
#include <limits>

#include "engine/Rounding.h"
#include "engine/Time.h"

namespace QELT::Network {

namespace {

struct State {
    State() { samples.reserve(64); }
    std::vector<NetworkTime::Sample> samples;
    std::int64_t appliedOffset = 0;
    std::int64_t targetOffset = 0;
    std::int64_t lastSlewMs = 0;
    double smoothedRtt = -1.0;
    bool hasSmoothed = false;
    std::int32_t bestRtt = -1;
    std::int32_t jitter = 0;
    // A far-off offset waiting for a second sample to confirm it; empty when none is waiting.
    std::optional<std::int64_t> pendingJump;
    bool synced = false;
    std::int64_t lastStamp = 0;
};

State& S() {
    static State state;
    return state;
}

std::int64_t AbsDiff(std::int64_t a, std::int64_t b) {
    return a > b ? a - b : b - a;
}

}  // namespace

std::int64_t NetworkTime::NowMs() {
    return engine::Time::UtcNowMs();
}

// Keeps the low 32 bits, so the value wraps about every 49.7 days.
std::uint32_t NetworkTime::NowMsUInt() {
    return static_cast<std::uint32_t>(NowMs());
}

std::int64_t NetworkTime::ServerNowMs() {
    return NowMs() + S().appliedOffset;
}

std::uint64_t NetworkTime::ServerNowMsUnsigned() {
    const std::int64_t t = ServerNowMs();
    return t < 0 ? 0 : static_cast<std::uint64_t>(t);
}

std::int64_t NetworkTime::StampNowMs() {
    State& s = S();
    std::int64_t t = ServerNowMs();
    // Two calls in one millisecond, or an offset slewed back, must not repeat a stamp: with a last
    // stamp of 1000 and a time of 998 the result is 1001.
    if (s.lastStamp >= t) t = s.lastStamp + 1;
    s.lastStamp = t;
    return t;
}

void NetworkTime::OnLatencySample(std::int32_t rttMs, std::int64_t remoteDeltaTicks) {
    // Read as unsigned: a negative round trip is implausible too.
    if (static_cast<std::uint32_t>(rttMs) > MaxPlausibleRttMs) return;
    State& s = S();
    const std::int64_t offset = remoteDeltaTicks / 10000;  // truncates toward zero
    const std::int64_t localNow = NowMs();

    if (s.synced && AbsDiff(offset, s.targetOffset) > OffsetJumpToleranceMs) {
        // With a target of 100, a sample of 9000 is only remembered; a following 9200 agrees with
        // it and is accepted, while a following 120 drops it.
        if (!s.pendingJump || AbsDiff(offset, *s.pendingJump) > OffsetJumpToleranceMs) {
            s.pendingJump = offset;
            return;
        }
        // A second sample agrees with the far-off one: the server clock moved.
        s.samples.clear();
        // Makes this sample set the applied offset at once below, and count as the first of the
        // three needed to sync again.
        s.synced = false;
    }
    s.pendingJump.reset();
    s.samples.push_back({localNow, rttMs, offset});
    PruneAndRecompute(localNow);

    // The first sample is taken whole; later ones weigh a fifth, so 50 followed by 100 gives 60.
    s.smoothedRtt = s.hasSmoothed ? 0.8 * s.smoothedRtt + 0.2 * rttMs : rttMs;
    s.hasSmoothed = true;

    if (!s.synced) {
        s.lastSlewMs = localNow;
        s.appliedOffset = s.targetOffset;
        if (static_cast<int>(s.samples.size()) >= MinSamplesForSync) s.synced = true;
    }
}

void NetworkTime::PruneAndRecompute(std::int64_t localNow) {
    State& s = S();
    // Runs backwards so that an erase shifts only entries already visited.
    for (std::size_t i = s.samples.size(); i-- > 0;) {
        if (s.samples.size() < 2) break;
        if (localNow - s.samples[i].TakenAtLocalMs > WindowMs) {
            s.samples.erase(s.samples.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    std::size_t best = 0;
    std::int32_t largest = std::numeric_limits<std::int32_t>::min();
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        // The strict comparison keeps the earlier sample on a tie. Round trips of 40, 25 and 60
        // choose the offset of the 25 and give a jitter of 35.
        if (s.samples[i].RttMs < s.samples[best].RttMs) best = i;
        if (s.samples[i].RttMs > largest) largest = s.samples[i].RttMs;
    }
    s.targetOffset = s.samples[best].OffsetMs;
    s.bestRtt = s.samples[best].RttMs;
    s.jitter = largest - s.bestRtt;
}

void NetworkTime::Tick() {
    State& s = S();
    if (!s.synced) return;
    const std::int64_t now = NowMs();
    const std::int64_t dt = now - s.lastSlewMs;
    // Stored before the early returns, so a pause of over five seconds or a clock set back is
    // skipped, not made up later.
    s.lastSlewMs = now;
    if (dt < 1 || dt > 5000) return;
    if (s.appliedOffset == s.targetOffset) return;
    // ceil(dt * MaxSlewMsPerSec / 1000) in integers: at least 1 ms per frame.
    const std::int64_t step = (dt * 20 + 999) / 1000;
    const std::int64_t gap = AbsDiff(s.targetOffset, s.appliedOffset);
    // Capped at the gap so that the offset never overshoots: a 100 ms frame allows 2 ms, but a gap
    // of 1 moves 1.
    const std::int64_t move = step < gap ? step : gap;
    s.appliedOffset += s.targetOffset > s.appliedOffset ? move : -move;
}

void NetworkTime::Reset() {
    State& s = S();
    s.samples.clear();
    s.appliedOffset = 0;
    s.targetOffset = 0;
    s.lastSlewMs = 0;
    s.smoothedRtt = -1.0;
    s.hasSmoothed = false;
    s.bestRtt = -1;
    s.jitter = 0;
    s.pendingJump.reset();
    s.synced = false;
    s.lastStamp = 0;
}

bool NetworkTime::IsSynced() {
    return S().synced;
}
std::int64_t NetworkTime::OffsetMs() {
    return S().appliedOffset;
}
std::int64_t NetworkTime::TargetOffsetMs() {
    return S().targetOffset;
}
std::int32_t NetworkTime::BestRttMs() {
    return S().bestRtt;
}
std::int32_t NetworkTime::JitterMs() {
    return S().jitter;
}
int NetworkTime::SampleCount() {
    return static_cast<int>(S().samples.size());
}

std::int32_t NetworkTime::SmoothedRttMs() {
    const State& s = S();
    if (!s.hasSmoothed) return -1;
    return static_cast<std::int32_t>(engine::Rounding::HalfToEven(s.smoothedRtt));
}

}  // namespace QELT::Network

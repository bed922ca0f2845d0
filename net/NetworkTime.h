#pragma once
// The client's estimate of the game server's clock.
//
// Every time exchanged with the server is a Unix millisecond of the server's
// clock. The estimate comes from the transport's latency measurements: the
// offset measured over the fastest round trip of the last 20 seconds is the
// target, and the offset in use slews towards it by at most 20 ms per second
// (at least 1 ms per frame), so server time never jumps during play, except
// for a large change confirmed by a second agreeing sample.
#include <cstdint>
#include <optional>
#include <vector>

namespace QELT::Network {

class NetworkTime {
public:
    static constexpr std::int64_t WindowMs = 20000;
    static constexpr int MinSamplesForSync = 3;
    static constexpr double MaxSlewMsPerSec = 20.0;
    static constexpr std::uint32_t MaxPlausibleRttMs = 5000;
    static constexpr std::int64_t OffsetJumpToleranceMs = 5000;

    struct Sample {
        std::int64_t TakenAtLocalMs = 0;
        std::int32_t RttMs = 0;
        std::int64_t OffsetMs = 0;
    };

    // Local Unix milliseconds (UTC) from the engine clock.
    static std::int64_t NowMs();
    static std::uint32_t NowMsUInt();
    // Local time plus the applied offset.
    static std::int64_t ServerNowMs();
    // ServerNowMs, or 0 when it is negative.
    static std::uint64_t ServerNowMsUnsigned();
    // A server time strictly greater than every earlier result (commands, logout click).
    static std::int64_t StampNowMs();

    // One measurement: the round trip in ms and the remote clock minus the local
    // clock in 100 ns ticks.
    static void OnLatencySample(std::int32_t rttMs, std::int64_t remoteDeltaTicks);
    // Moves the applied offset towards the target; once per frame.
    static void Tick();
    // Back to the start state.
    static void Reset();

    static bool IsSynced();
    static std::int64_t OffsetMs();
    static std::int32_t BestRttMs();
    static std::int32_t JitterMs();
    static int SampleCount();
    // -1 before the first sample, else the smoothed round trip rounded half to even.
    static std::int32_t SmoothedRttMs();
    // The target offset (the offset of the best sample in the window).
    static std::int64_t TargetOffsetMs();

private:
    static void PruneAndRecompute(std::int64_t localNow);
};

}  // namespace QELT::Network

#pragma once
// Packet loss over the last ten seconds, from the transport's cumulative ping
// counters: each ping is resolved once, as answered or as lost, so
// lost / resolved is a true fraction and the figure stays within 0..100 %.
#include <array>
#include <cstdint>

namespace QELT::Network {

class PacketLossMeter {
public:
    static constexpr int WindowSeconds = 10;
    static constexpr double SampleIntervalSec = 1.0;
    static constexpr std::int64_t MinResolvedPings = 4;
    static constexpr int Slots = WindowSeconds + 1;

    // -1 while there is no figure yet.
    static std::int32_t LossPercent();
    // now: unscaled seconds; pingsResolved = answered + lost; pingsLost: the lost ones.
    static void Tick(double now, std::int64_t pingsResolved, std::int64_t pingsLost);
    static void Reset();
};

}  // namespace QELT::Network

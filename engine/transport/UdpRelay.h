#pragma once
// A UDP relay on the loopback network for tests: datagrams sent to its port are
// forwarded to a target endpoint and the answers come back the same way, each
// direction losing a chosen share of datagrams (or all of them) and holding
// the others back a chosen delay. It puts packet loss and latency in front of
// a real transport without touching the transport.
// Each client endpoint gets its own upstream socket, so several clients work.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/transport/Transport.h"

namespace engine::transport {

class UdpRelay {
public:
    // target: where datagrams go ("127.0.0.1" and the server's port).
    UdpRelay(Endpoint target, double dropRate, std::uint64_t seed = 1);
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // Binds 127.0.0.1 on a free port and starts forwarding. False on failure.
    bool Start();
    void Stop();
    std::uint16_t Port() const;

    void SetDropRate(double rate);       // share of datagrams lost, each direction
    void SetBlackhole(bool swallowAll);  // lose everything while set
    // Each datagram that is not lost leaves this many milliseconds after it
    // arrived, in each direction (0: at once). Order within a direction is kept.
    void SetDelayMs(int delayMs);

    std::uint64_t Forwarded() const;
    std::uint64_t Dropped() const;

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace engine::transport

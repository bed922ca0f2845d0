#pragma once
// An in-process network for unit tests: client and server managers with the
// same interface as the ENet ones, exchanging datagrams through a MemoryNetwork
// that moves only when the test advances its time. Nothing runs on other
// threads; nothing touches a socket.
//
// Model: reliable-ordered traffic (payloads and the transport's own control
// messages) is delivered exactly once and in order, after the link delay.
// Unreliable traffic (unreliable payloads, pings and pongs, unconnected
// messages) suffers the injected faults: loss, duplication, and random delay
// that reorders. LinkFaults::cutOff silences the link entirely (reliable
// traffic too), which is how a test makes a peer stop answering.
//
// Endpoints: a server binds "127.0.0.1" (or any address text) and a port
// (0 = the next free one); clients get ports from 50000 up. Unconnected
// messages and broadcasts reach the manager bound to the target port
// (broadcast: every manager on that port whose address matches the
// broadcast address, or any address when it is "255.255.255.255").
#include <cstdint>
#include <memory>

#include "engine/transport/Transport.h"

namespace engine::transport {

struct LinkFaults {
    double dropRate = 0.0;       // unreliable datagrams lost, 0..1
    double duplicateRate = 0.0;  // unreliable datagrams delivered twice, 0..1
    int minDelayMs = 0;          // every datagram's one-way delay is drawn from
    int maxDelayMs = 0;          //   [min, max]; unreliable ones may overtake
    bool cutOff = false;         // drop everything, reliable included
};

class MemoryNetwork {
public:
    explicit MemoryNetwork(std::uint64_t seed = 1);
    ~MemoryNetwork();
    MemoryNetwork(const MemoryNetwork&) = delete;
    MemoryNetwork& operator=(const MemoryNetwork&) = delete;

    // Managers stay usable after the network object is gone (they then see no
    // more traffic), but normally the test keeps the network for their life.
    std::unique_ptr<IClientManager> CreateClient(std::shared_ptr<IEventListener> listener,
                                                 TransportSettings settings = {});
    std::unique_ptr<IServerManager> CreateServer(std::shared_ptr<IEventListener> listener,
                                                 TransportSettings settings = {});

    // Faults of every datagram from now on (default: a perfect link).
    void SetFaults(const LinkFaults& faults);
    // Faults of datagrams sent from the given local port only (overrides SetFaults).
    void SetFaultsFrom(std::uint16_t port, const LinkFaults& faults);

    // Moves time forward in steps of 1 ms, delivering datagrams and running the
    // managers' timers (pings, deadlines). Events then wait for Poll().
    void Advance(int ms);
    std::int64_t NowMs() const;

    // Unix time in 100 ns ticks of the simulated wall clock (starts at a fixed
    // date and follows NowMs); the managers' default wall clock.
    std::int64_t WallTicks() const;

    struct Impl;

private:
    std::shared_ptr<Impl> _impl;
};

}  // namespace engine::transport

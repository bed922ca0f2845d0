#pragma once
// A client transport that counts what crosses it: the client program's main
// job prints the counts in its summary, and the end-to-end tests and the
// connect benchmark read them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/transport/Transport.h"
#include "net/NetworkClient.h"

namespace QELT::Server {

// What the client's transport carried in each direction. Connected payloads
// and unconnected datagrams (LAN discovery) both count; the transport's own
// frames (connect, pings, acknowledgements) do not. Thread-safe.
struct TransportCounters {
    std::atomic<std::uint64_t> PacketsSent{0};
    std::atomic<std::uint64_t> PacketsReceived{0};
    std::atomic<std::uint64_t> BytesSent{0};
    std::atomic<std::uint64_t> BytesReceived{0};

    void Clear();
};

// Changes the settings the network client asks for before the transport is
// made (tests shorten the silence deadline with it).
using TransportSettingsTweak = std::function<void(engine::transport::TransportSettings&)>;

// A network-client transport factory: ENet clients whose traffic is counted
// into counters (which may be null: nothing counted).
Network::TransportFactory CountingEnetFactory(std::shared_ptr<TransportCounters> counters,
                                              TransportSettingsTweak tweak = {});

// Wraps a client manager so that its payloads are counted.
std::unique_ptr<engine::transport::IClientManager> CountTraffic(
    std::shared_ptr<TransportCounters> counters,
    const std::function<
        std::unique_ptr<engine::transport::IClientManager>(std::shared_ptr<engine::transport::IEventListener>)>& make,
    std::shared_ptr<engine::transport::IEventListener> listener);

}  // namespace QELT::Server

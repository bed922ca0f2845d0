#pragma once
// The transport over ENet (real UDP sockets). ENet carries reliability, ordering,
// fragmentation and retransmission; this layer adds the connect data with the
// server's accept or reject, disconnect data, pings with both wall clocks, the
// connect and silence deadlines, and unconnected datagrams on the same socket.
//
// Each manager services its socket on a thread of its own (every
// updateIntervalMs, at once when a datagram arrives) and queues the events for
// Poll(). Sends are flushed to the socket at once.
#include <memory>

#include "engine/transport/Transport.h"

namespace engine::transport {

std::unique_ptr<IClientManager> CreateEnetClient(std::shared_ptr<IEventListener> listener,
                                                 TransportSettings settings = {});

std::unique_ptr<IServerManager> CreateEnetServer(std::shared_ptr<IEventListener> listener,
                                                 TransportSettings settings = {});

}  // namespace engine::transport

#pragma once
// The transport over ENet (real UDP sockets). ENet carries reliability, ordering,
// fragmentation and retransmission; this layer adds the connect data with the
// server's accept or reject, disconnect data, pings with both wall clocks, the
// connect and silence deadlines, and unconnected datagrams on the same socket.
//
// Each manager services its socket on a thread of its own (every
// updateIntervalMs, at once when a datagram arrives), so pings, deadlines and
// retransmissions go on while the game thread is busy; the events wait for
// Poll(). Poll() first takes in what already waits in the socket, and sends are
// flushed to the socket at once, so a round trip costs no thread wake-ups.
//
// Wire: channel 0 carries payloads and the connection's own reliable frames
// (connect data, accept, reject with data, close with data) behind a tag byte;
// channel 1 carries pings and pongs unsequenced. Unconnected datagrams on the
// same socket begin with FF FF 51 55 and a kind byte (0 basic, 1 broadcast);
// read as an ENet header that would be a compressed datagram, which these hosts
// never send, so it cannot be mistaken for connection traffic. ENet's throttle
// is held fully open, so unreliable packets are never dropped by it.
#include <memory>

#include "engine/transport/Transport.h"

namespace engine::transport {

std::unique_ptr<IClientManager> CreateEnetClient(std::shared_ptr<IEventListener> listener,
                                                 TransportSettings settings = {});

std::unique_ptr<IServerManager> CreateEnetServer(std::shared_ptr<IEventListener> listener,
                                                 TransportSettings settings = {});

}  // namespace engine::transport

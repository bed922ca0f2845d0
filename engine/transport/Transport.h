#pragma once
// The reliable-UDP transport seen by the game: a client manager that connects to
// one server, a server manager that accepts many clients, and the peers they hand
// out. Two implementations sit behind the same interface: ENet over real UDP
// sockets (EnetTransport.h) and an in-process network driven by explicit time for
// unit tests (MemoryTransport.h).
//
// Threading: events are queued by the transport and handed over only inside
// Poll(), on the thread that calls it, in arrival order. A poll delivers the
// events that were pending when it started; events that arise while it runs
// (including those caused by the listener's own sends) wait for the next poll.
// Every other call (Connect, Send, Disconnect, Stop, ...) is made from that same
// thread.
//
// Lifetime: a manager may be stopped, and even destroyed, from inside a listener
// callback of its own Poll(). The events that poll had already taken are still
// delivered afterwards (they then meet whatever state the listener has reset),
// and the peers passed to them stay valid until that poll returns. Peers handed
// out by a manager are owned by it: never keep a peer pointer beyond the
// disconnect event of that peer or the manager's life.
//
// Data spans passed to the listener are valid only for the duration of the call;
// the transport reuses their buffers afterwards.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::transport {

// How a payload travels. Only channel 0 exists for payloads.
enum class DeliveryMethod : std::uint8_t {
    Unreliable = 0,       // may be lost or overtaken by later packets; never retransmitted
    ReliableOrdered = 1,  // arrives exactly once, in send order
};

const char* DeliveryMethodName(DeliveryMethod method);

// Why a peer's connection ended (or never started).
enum class DisconnectReason : std::uint8_t {
    ConnectionFailed,       // no answer within connect attempts x delay between attempts
    Timeout,                // nothing heard from the peer for the disconnect time-out
    RemoteConnectionClose,  // the other side closed the connection (disconnect data may follow)
    DisconnectPeerCalled,   // this side called Disconnect on the peer
    ConnectionRejected,     // the server refused the request (reject data may follow)
    UnknownHost,            // the host name could not be resolved
    NetworkUnreachable,     // the socket could not send at all
    InvalidProtocol,        // the other side broke the transport's own protocol
};

// "ConnectionFailed", "Timeout", ... (the enumerator's name).
const char* DisconnectReasonName(DisconnectReason reason);

// A failure of the socket itself, reported through OnNetworkError.
enum class SocketError : std::uint8_t {
    Success,
    AddressInUse,
    AddressNotAvailable,
    AccessDenied,
    HostUnreachable,
    NetworkUnreachable,
    ConnectionRefused,
    MessageTooLong,
    SocketError,  // anything else
};

const char* SocketErrorName(SocketError error);

// Kind of an unconnected message: sent to one address, or as a broadcast.
enum class UnconnectedMessageKind : std::uint8_t { Basic, Broadcast };

// An IPv4 endpoint: dotted address text and port.
struct Endpoint {
    std::string address;
    std::uint16_t port = 0;

    std::string ToString() const;  // "127.0.0.1:9050"
    friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

enum class PeerState : std::uint8_t {
    Connecting,  // client: request out; server: request waiting for Accept/Reject
    Connected,
    Disconnecting,  // reserved; the current transports go straight to Disconnected
    Disconnected,   // this side is done with it (a graceful close may still drain below)
};

// One connection as seen from this side.
class IPeer {
public:
    virtual ~IPeer() = default;

    virtual int Id() const = 0;  // unique within its manager
    virtual const Endpoint& RemoteEndpoint() const = 0;
    const std::string& Address() const { return RemoteEndpoint().address; }
    std::uint16_t Port() const { return RemoteEndpoint().port; }
    virtual PeerState State() const = 0;

    // Sends a payload on channel 0. The bytes are copied before the call returns.
    // Returns false (and sends nothing) when the peer is not connected.
    virtual bool Send(std::span<const std::uint8_t> payload, DeliveryMethod method) = 0;

    // Graceful close. The disconnect data (may be empty) reaches the other side
    // before its disconnect event (reason RemoteConnectionClose), and everything
    // sent before is delivered first. On this side the next poll reports the
    // peer disconnected with reason DisconnectPeerCalled; nothing else follows
    // for it. Calling it again, or on a peer that is gone, does nothing.
    virtual void Disconnect(std::span<const std::uint8_t> disconnectData = {}) = 0;

    // Half the last measured round trip, whole milliseconds; -1 before the first.
    virtual int LatencyMs() const = 0;
    // The other side's wall clock minus ours, in 100 ns ticks (Unix time based),
    // from the last answered ping; 0 before the first.
    virtual std::int64_t RemoteClockDeltaTicks() const = 0;
    // Cumulative ping counters of this connection. A ping is resolved exactly
    // once: answered when its pong came back before the next ping went out,
    // lost otherwise (a late pong counts for nothing). Hence
    // PingsResolved() == PingsAnswered() + PingsLost() and a loss ratio
    // lost / resolved never exceeds 1.
    virtual std::int64_t PingsAnswered() const = 0;
    virtual std::int64_t PingsLost() const = 0;
    std::int64_t PingsResolved() const { return PingsAnswered() + PingsLost(); }
};

// A connection request waiting on the server side. Decide inside the
// OnConnectionRequest callback; a request left undecided is rejected without data.
class IConnectionRequest {
public:
    virtual ~IConnectionRequest() = default;
    virtual const Endpoint& RemoteEndpoint() const = 0;
    virtual std::span<const std::uint8_t> Data() const = 0;  // the client's connect data
    // Accepts; the peer's connected event follows in a later poll on both sides.
    virtual IPeer* Accept() = 0;
    // Rejects; the client sees DisconnectReason::ConnectionRejected with this data.
    virtual void Reject(std::span<const std::uint8_t> rejectData = {}) = 0;
};

// Receives the events of one manager, always inside its Poll(). Every callback
// has an empty default so a listener overrides only what it needs.
class IEventListener {
public:
    virtual ~IEventListener() = default;

    // Client: the server accepted; server: a request was accepted.
    virtual void OnPeerConnected(IPeer& /*peer*/) {}
    // The connection ended or never came up. data holds the other side's
    // disconnect or reject data; it is empty when there is none.
    virtual void OnPeerDisconnected(IPeer& /*peer*/, DisconnectReason /*reason*/,
                                    std::span<const std::uint8_t> /*data*/) {}
    virtual void OnNetworkError(const Endpoint& /*endpoint*/, SocketError /*error*/) {}
    // A payload on channel 0.
    virtual void OnPacketReceived(IPeer& /*peer*/, std::span<const std::uint8_t> /*payload*/, std::uint8_t /*channel*/,
                                  DeliveryMethod /*method*/) {}
    // Only when unconnected messages are enabled in the settings.
    virtual void OnUnconnectedMessage(const Endpoint& /*from*/, std::span<const std::uint8_t> /*payload*/,
                                      UnconnectedMessageKind /*kind*/) {}
    // After every answered ping: half the round trip in whole milliseconds.
    // The peer's RemoteClockDeltaTicks() is already updated.
    virtual void OnLatencyUpdate(IPeer& /*peer*/, int /*latencyMs*/) {}
    // Server only (a client manager never reports requests).
    virtual void OnConnectionRequest(IConnectionRequest& request) { request.Reject(); }
};

// Returns the wall clock as Unix time in 100 ns ticks. Called from the
// transport's own thread in the ENet implementation: it must be thread-safe.
using WallClock = std::function<std::int64_t()>;

// The system clock as Unix time in 100 ns ticks.
std::int64_t SystemUnixTicks();

// The largest payload the game's protocol needs (the own-ship record with
// every list at its count ceiling, sealed, is under 2 MB), and the largest
// connect data (a connection key and a build text).
inline constexpr std::size_t kDefaultMaxMessageBytes = std::size_t{2} << 20;
inline constexpr std::size_t kDefaultMaxConnectDataBytes = 4096;

struct TransportSettings {
    int updateIntervalMs = 15;    // how often the transport services its socket
    int pingIntervalMs = 500;     // one ping per peer per interval
    int maxConnectAttempts = 10;  // connect deadline = attempts x delay (server: for the request)
    int reconnectDelayMs = 500;
    int disconnectTimeoutMs = 5000;  // silence deadline of a connected peer
    // A payload larger than this is neither sent (Send returns false) nor
    // accepted: it is dropped with a warning, and its bytes are never
    // gathered beyond this size. The same bound, for the connect data, before
    // a connection is accepted.
    std::size_t maxMessageBytes = kDefaultMaxMessageBytes;
    std::size_t maxConnectDataBytes = kDefaultMaxConnectDataBytes;
    bool unconnectedMessagesEnabled = false;
    bool ipv6Enabled = false;  // accepted for completeness; only IPv4 is served
    // Where SendBroadcast goes. Keep it on the loopback network in tests, CI and
    // the local demo; a LAN deployment sets "255.255.255.255" (or its subnet's).
    std::string broadcastAddress = "127.0.0.1";
    // Server: connections at once from one source address (0 = no limit);
    // one more is closed as soon as it arrives, before it takes any state.
    int maxPeersPerAddress = 0;
    // Client: the local address its socket binds (empty = any). Tests give
    // clients other loopback addresses (127.0.0.2, ...) to act as other hosts.
    std::string localAddress;
    // This side's wall clock for the remote clock delta; empty = SystemUnixTicks.
    // Tests give a server a skewed clock through it.
    WallClock wallClock;

    int ConnectDeadlineMs() const { return maxConnectAttempts * reconnectDelayMs; }
};

// What both sides share.
class INetManager {
public:
    virtual ~INetManager() = default;

    // Delivers the pending events to the listener (see the top of this file).
    virtual void Poll() = 0;
    // Closes every connection at once (no events follow, except those a running
    // Poll had already taken) and releases the socket. Safe to call twice and
    // from inside a listener callback.
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    // The bound local UDP port (0 when not running).
    virtual std::uint16_t LocalPort() const = 0;
    virtual const TransportSettings& Settings() const = 0;

    // A datagram outside any connection. Returns false when not running or the
    // address is not a valid IPv4 address.
    virtual bool SendUnconnected(std::span<const std::uint8_t> payload, const Endpoint& to) = 0;
    // The same to Settings().broadcastAddress on the given port.
    virtual bool SendBroadcast(std::span<const std::uint8_t> payload, std::uint16_t port) = 0;
};

class IClientManager : public INetManager {
public:
    // Opens the socket (any local address, an ephemeral port). Returns false on failure.
    virtual bool Start() = 0;
    // Starts a connection to host:port with connect data. The result is reported by
    // a later poll: OnPeerConnected, or OnPeerDisconnected (ConnectionFailed,
    // ConnectionRejected, UnknownHost, ...). A host name is resolved on the calling
    // thread. A client has one server peer: a new Connect drops the previous one
    // without an event (that peer object stays readable, as Disconnected, until
    // Stop). Returns nullptr when not running.
    virtual IPeer* Connect(const std::string& host, std::uint16_t port, std::span<const std::uint8_t> connectData) = 0;
    // The current server peer (connecting or connected), or nullptr.
    virtual IPeer* ServerPeer() = 0;
};

class IServerManager : public INetManager {
public:
    // Binds to bindAddress:port ("127.0.0.1", port 0 = any free port; read it back
    // with LocalPort()). Returns false on failure.
    virtual bool Start(const std::string& bindAddress, std::uint16_t port) = 0;
    // Connected peers, in connection order.
    virtual std::vector<IPeer*> ConnectedPeers() = 0;
};

}  // namespace engine::transport

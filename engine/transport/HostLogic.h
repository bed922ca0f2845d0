#pragma once
// The connection logic shared by every transport implementation: the frames
// the transport itself exchanges inside a connection, the ping tracker, the
// event queue handed over by Poll(), and the per-host state machine (connect
// request with data, accept/reject, close with data, pings, deadlines).
// An implementation supplies only the substrate: how a frame reaches the other
// side, how a peer's underlying link is released, and the clocks.
//
// Frame layout (first byte = tag):
//   0 Payload        [0][payload]
//   1 ConnectRequest [1][connect data]                client -> server, reliable
//   2 Accept         [2]                               server -> client, reliable
//   3 Reject         [3][reject data]                  server -> client, reliable
//   4 Close          [4][disconnect data]              either way, reliable
//   5 Ping           [5][seq u32 LE][sender wall i64 LE]   unreliable
//   6 Pong           [6][seq u32 LE][responder wall i64 LE] unreliable
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "engine/transport/Transport.h"

namespace engine::transport::detail {

enum class FrameTag : std::uint8_t {
    Payload = 0,
    ConnectRequest = 1,
    Accept = 2,
    Reject = 3,
    Close = 4,
    Ping = 5,
    Pong = 6,
};

constexpr std::size_t kPingBodySize = 12;  // seq u32 + wall i64

void PutU32(std::uint8_t* out, std::uint32_t value);
void PutI64(std::uint8_t* out, std::int64_t value);
std::uint32_t GetU32(const std::uint8_t* in);
std::int64_t GetI64(const std::uint8_t* in);

struct PingBody {
    std::uint32_t seq = 0;
    std::int64_t wallTicks = 0;
};
std::array<std::uint8_t, kPingBodySize> EncodePingBody(const PingBody& body);
// Exactly kPingBodySize bytes, else nothing.
std::optional<PingBody> DecodePingBody(std::span<const std::uint8_t> body);

// One ping outstanding at a time. A ping is resolved once: answered when its
// pong arrives before the next ping is due, lost when the next ping goes out
// first. Counters and results are atomics so another thread may read them.
class PingTracker {
public:
    // The connection is up: the first ping is due at nowUs.
    void Start(std::int64_t nowUs);
    // When a ping is due, declares the outstanding one lost and returns the new
    // ping's sequence number; remembers its send times.
    std::optional<std::uint32_t> NextPing(std::int64_t nowUs, std::int64_t wallTicks, int intervalMs);
    // A pong: returns the latency (half the round trip, whole ms) when it answers
    // the outstanding ping; updates the clock delta (remote minus local).
    std::optional<int> OnPong(const PingBody& pong, std::int64_t nowUs, std::int64_t wallTicks);

    std::int64_t Answered() const { return _answered.load(std::memory_order_relaxed); }
    std::int64_t Lost() const { return _lost.load(std::memory_order_relaxed); }
    int LatencyMs() const { return _latencyMs.load(std::memory_order_relaxed); }
    std::int64_t ClockDeltaTicks() const { return _deltaTicks.load(std::memory_order_relaxed); }

private:
    bool _started = false;
    bool _outstanding = false;
    std::uint32_t _seq = 0;
    std::int64_t _sentUs = 0;
    std::int64_t _sentWall = 0;
    std::int64_t _nextUs = 0;
    std::atomic<std::int64_t> _answered{0};
    std::atomic<std::int64_t> _lost{0};
    std::atomic<int> _latencyMs{-1};
    std::atomic<std::int64_t> _deltaTicks{0};
};

class HostLogic;

// A peer of either side. The host's state fields are touched only under the
// host's lock; State() and the ping figures may be read from any thread.
class Peer final : public IPeer, public std::enable_shared_from_this<Peer> {
public:
    Peer(HostLogic& host, int id, Endpoint endpoint);

    int Id() const override { return _id; }
    const Endpoint& RemoteEndpoint() const override { return _endpoint; }
    PeerState State() const override { return _state.load(std::memory_order_acquire); }
    bool Send(std::span<const std::uint8_t> payload, DeliveryMethod method) override;
    void Disconnect(std::span<const std::uint8_t> disconnectData = {}) override;
    int LatencyMs() const override { return ping.LatencyMs(); }
    std::int64_t RemoteClockDeltaTicks() const override { return ping.ClockDeltaTicks(); }
    std::int64_t PingsAnswered() const override { return ping.Answered(); }
    std::int64_t PingsLost() const override { return ping.Lost(); }

    void SetState(PeerState state) { _state.store(state, std::memory_order_release); }

    // Host bookkeeping (under the host's lock).
    HostLogic& host;
    bool requested = false;  // server: the request was handed to the listener
    bool announced = false;  // a connected event was queued
    std::int64_t startedUs = 0;
    std::int64_t lastHeardUs = 0;
    std::int64_t lastRequestUs = 0;
    std::vector<std::uint8_t> connectData;  // client: goes out in the request
    void* link = nullptr;                   // the substrate's handle
    PingTracker ping;

private:
    int _id;
    Endpoint _endpoint;
    std::atomic<PeerState> _state{PeerState::Connecting};
};

enum class EventType : std::uint8_t {
    Connected,
    Disconnected,
    NetworkError,
    Packet,
    Unconnected,
    Latency,
    Request,
};

struct QueuedEvent {
    EventType type = EventType::Connected;
    std::shared_ptr<Peer> peer;
    std::vector<std::uint8_t> data;
    Endpoint endpoint;
    DisconnectReason reason = DisconnectReason::ConnectionFailed;
    DeliveryMethod method = DeliveryMethod::ReliableOrdered;
    SocketError error = SocketError::Success;
    UnconnectedMessageKind kind = UnconnectedMessageKind::Basic;
    int latencyMs = 0;
};

// Events waiting for Poll. Buffers of delivered events are kept and reused, so
// steady traffic allocates nothing. Thread-safe.
class EventQueue {
public:
    // An empty byte buffer, with capacity from an earlier event when one is free.
    std::vector<std::uint8_t> TakeBuffer();
    void Push(QueuedEvent&& event);
    void Clear();
    // Delivers the events pending now. Events pushed meanwhile wait for the next
    // call. A listener that throws is logged; delivery goes on.
    void Deliver(IEventListener& listener);

    // What the kept buffers hold (tests see memory shrink back after a burst).
    std::size_t PooledBytes();

    // Buffers up to this size are kept for reuse, at most kKeptBuffers of them;
    // an event list grown past kKeptBatch events is not kept either.
    static constexpr std::size_t kKeptBufferBytes = 64 * 1024;
    static constexpr std::size_t kKeptBuffers = 256;
    static constexpr std::size_t kKeptBatch = 4096;

private:
    std::mutex _mutex;
    std::atomic<bool> _hasPending{false};  // lets an idle poll skip the lock
    std::vector<QueuedEvent> _pending;
    std::vector<QueuedEvent> _spare;
    std::vector<std::vector<std::uint8_t>> _buffers;
};

// How a closed peer's underlying link goes away.
enum class Release : std::uint8_t {
    Graceful,  // after the frames already queued for it have been delivered
    Notify,    // at once, telling the other side if it can
    Silent,    // at once, without a word (the other side is gone or never was)
};

class HostLogic {
public:
    HostLogic(bool serverSide, TransportSettings settings);
    virtual ~HostLogic() = default;
    HostLogic(const HostLogic&) = delete;
    HostLogic& operator=(const HostLogic&) = delete;

    const TransportSettings& Settings() const { return _settings; }
    bool ServerSide() const { return _serverSide; }
    EventQueue& Events() { return _events; }

    // Entry points of the user's thread; each takes the lock.
    bool PeerSend(Peer& peer, std::span<const std::uint8_t> payload, DeliveryMethod method);
    void PeerDisconnect(Peer& peer, std::span<const std::uint8_t> data);
    IPeer* AcceptRequest(Peer& peer);
    void RejectRequest(Peer& peer, std::span<const std::uint8_t> data);
    std::vector<IPeer*> ConnectedPeers();
    // Client: the server peer while it is connecting or connected.
    IPeer* ServerPeer();

protected:
    // Substrate hooks, called with the lock held.
    virtual void SendFrameLocked(Peer& peer, FrameTag tag, std::span<const std::uint8_t> body, bool reliable) = 0;
    virtual void ReleaseLocked(Peer& peer, Release how) = 0;
    virtual std::int64_t NowUs() const = 0;
    virtual std::int64_t DefaultWallTicks() const = 0;
    // Called by the timers for a client peer still connecting; the default does nothing.
    virtual void ConnectingTickLocked(Peer& /*peer*/, std::int64_t /*nowUs*/) {}

    // For the substrate, with the lock held.
    std::shared_ptr<Peer> AddPeerLocked(Endpoint endpoint);
    // Server: a new peer from this address would pass Settings().maxPeersPerAddress.
    bool AtAddressLimitLocked(const std::string& address) const;
    // Client: a new server peer with its connect data. The previous one is
    // closed without an event; its object stays valid until Stop, so a pointer
    // the user still holds reads as disconnected instead of dangling.
    std::shared_ptr<Peer> NewServerPeerLocked(Endpoint endpoint, std::span<const std::uint8_t> connectData);
    void HandleFrameLocked(Peer& peer, std::span<const std::uint8_t> frame, bool reliable);
    // A datagram the substrate could not make sense of; logged once in a while.
    void DropLocked(const char* what);
    // A message larger than Settings().maxMessageBytes: dropped with a warning;
    // a reliable one also ends the connection (reason InvalidProtocol), since
    // the ordered stream cannot go on without it.
    void OversizeLocked(Peer& peer, bool reliable);
    void TimersLocked();
    // Ends a peer: state Disconnected, optionally an event, the link released, the
    // peer forgotten. Doing it twice does nothing.
    void CloseLocked(Peer& peer, DisconnectReason reason, std::span<const std::uint8_t> data, bool notify, Release how);
    // Forgets every peer without events (Stop). Links are released with `how`.
    void CloseAllLocked(Release how);
    std::int64_t WallTicks() const;
    void QueueDisconnectLocked(const std::shared_ptr<Peer>& peer, DisconnectReason reason,
                               std::span<const std::uint8_t> data);
    void QueuePeerEvent(EventType type, const std::shared_ptr<Peer>& peer);

    std::mutex _mutex;
    std::vector<std::shared_ptr<Peer>> _peers;

private:
    bool _serverSide;
    TransportSettings _settings;
    EventQueue _events;
    int _nextPeerId = 0;
    std::shared_ptr<Peer> _serverPeer;
    std::vector<std::shared_ptr<Peer>> _retired;
    std::uint64_t _dropped = 0;
    std::uint64_t _refusedSends = 0;
};

}  // namespace engine::transport::detail

/*
 * Keeps the connection rules of client and server apart from the socket: peer states, request
 * decisions, deadlines, pings, and the queue that carries events to the listener. Incoming frames
 * and timer ticks change peers under the host's lock and push events; Deliver later hands these to
 * the listener with neither lock held, so a callback may call back into the host. Host code takes
 * the queue's lock while holding its own, and the queue never calls the listener under its lock,
 * which keeps the lock order one-way. Closing goes through one path that marks the peer, queues
 * its event, releases the connection and removes the peer from the list. Methods ending in Locked
 * expect the host's lock to be held already.
 */
#include "engine/transport/HostLogic.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Log.h"

namespace engine::transport::detail {

// Writes the lowest byte first whatever the machine's own byte order, so both ends agree:
// 0x01020304 becomes 04 03 02 01. The caller provides four writable bytes.
void PutU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutI64(std::uint8_t* out, std::int64_t value) {
    // Shifting the unsigned form keeps negative values well defined; GetI64 casts back the same
    // way.
    auto u = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* in) {
    std::uint32_t value = 0;
    // Each byte is widened before the shift; otherwise it would be promoted to int, and a high
    // byte shifted by 24 could run into the sign bit.
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

std::int64_t GetI64(const std::uint8_t* in) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return static_cast<std::int64_t>(value);
}

// Layout: the sequence number in bytes 0 to 3, the wall ticks from byte 4 on. DecodePingBody reads
// the same offsets, so both must change together.
std::array<std::uint8_t, kPingBodySize> EncodePingBody(const PingBody& body) {
    std::array<std::uint8_t, kPingBodySize> out{};
    PutU32(out.data(), body.seq);
    PutI64(out.data() + 4, body.wallTicks);
    return out;
}

std::optional<PingBody> DecodePingBody(std::span<const std::uint8_t> body) {
    // The exact size is required, so the fixed offsets below never read past a short body.
    if (body.size() != kPingBodySize) return std::nullopt;
    return PingBody{GetU32(body.data()), GetI64(body.data() + 4)};
}

// --- PingTracker --------------------------------------------------------------

void PingTracker::Start(std::int64_t nowUs) {
    _started = true;
    _outstanding = false;
    _nextUs = nowUs;
}

// Returns the number of a ping to send now, or nothing while none is due. Only one ping is tracked
// at a time, so one still unanswered when the next falls due counts as lost, and its late pong no
// longer matches.
std::optional<std::uint32_t> PingTracker::NextPing(std::int64_t nowUs, std::int64_t wallTicks, int intervalMs) {
    if (!_started || nowUs < _nextUs) return std::nullopt;
    if (_outstanding) _lost.fetch_add(1, std::memory_order_relaxed);
    _outstanding = true;
    ++_seq;
    _sentUs = nowUs;
    _sentWall = wallTicks;
    const std::int64_t interval = std::max(1, intervalMs) * std::int64_t{1000};
    // Stepping from the due time rather than from now keeps the rhythm free of drift. With a 1000
    // ms interval and a ping due at 5,000,000 us but sent at 5,020,000, the next is due at
    // 6,000,000; if sent at 9,000,000, the line below moves it to 10,000,000.
    _nextUs += interval;
    if (_nextUs <= nowUs) _nextUs = nowUs + interval;  // after a stall, no burst of pings
    return _seq;
}

std::optional<int> PingTracker::OnPong(const PingBody& pong, std::int64_t nowUs, std::int64_t wallTicks) {
    if (!_outstanding || pong.seq != _seq) return std::nullopt;  // late, duplicated or forged
    _outstanding = false;
    _answered.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t rttUs = std::max<std::int64_t>(0, nowUs - _sentUs);
    // Half the round trip, from microseconds to milliseconds, rounded to nearest: 25,000 us gives
    // 26,000 / 2000 = 13 ms, and 900 us gives 0.
    const int latency = static_cast<int>((rttUs + 1000) / 2000);
    _latencyMs.store(latency, std::memory_order_relaxed);
    // The pong was stamped about half-way through the round trip.
    const std::int64_t localMid = _sentWall + (wallTicks - _sentWall) / 2;
    // The delta is remote clock minus local clock. Sent at wall tick 1000 and answered at 1200,
    // the middle is 1100; a pong stamped 5100 gives a delta of 4000.
    _deltaTicks.store(pong.wallTicks - localMid, std::memory_order_relaxed);
    return latency;
}

// --- Peer ----------------------------------------------------------------------

Peer::Peer(HostLogic& hostLogic, int id, Endpoint endpoint)
    : host(hostLogic), _id(id), _endpoint(std::move(endpoint)) {}

bool Peer::Send(std::span<const std::uint8_t> payload, DeliveryMethod method) {
    return host.PeerSend(*this, payload, method);
}

void Peer::Disconnect(std::span<const std::uint8_t> disconnectData) {
    host.PeerDisconnect(*this, disconnectData);
}

// --- EventQueue ----------------------------------------------------------------

std::vector<std::uint8_t> EventQueue::TakeBuffer() {
    std::lock_guard lock(_mutex);
    if (_buffers.empty()) return {};
    std::vector<std::uint8_t> buffer = std::move(_buffers.back());
    _buffers.pop_back();
    buffer.clear();
    return buffer;
}

void EventQueue::Push(QueuedEvent&& event) {
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(event));
    // The flag lets Deliver skip the lock when nothing waits. It is changed only under the lock,
    // so it stays in step with the list.
    _hasPending.store(true, std::memory_order_release);
}

// Discards undelivered events along with their peer references and data; the pooled buffers stay.
void EventQueue::Clear() {
    std::lock_guard lock(_mutex);
    _pending.clear();
    _hasPending.store(false, std::memory_order_release);
}

namespace {

// The connection request handed to the listener; undecided means rejected.
class PendingRequest final : public IConnectionRequest {
public:
    PendingRequest(Peer& peer, std::span<const std::uint8_t> data) : _peer(peer), _data(data) {}

    const Endpoint& RemoteEndpoint() const override { return _peer.RemoteEndpoint(); }
    std::span<const std::uint8_t> Data() const override { return _data; }
    IPeer* Accept() override {
        if (_decided) return nullptr;
        // Marked before the call, so the first decision stands: a later Accept returns null and a
        // later Reject does nothing, even if the host could not accept the peer any more.
        _decided = true;
        return _peer.host.AcceptRequest(_peer);
    }
    void Reject(std::span<const std::uint8_t> rejectData) override {
        if (_decided) return;
        _decided = true;
        _peer.host.RejectRequest(_peer, rejectData);
    }
    bool Decided() const { return _decided; }

private:
    Peer& _peer;
    // A view into the queued event's data, valid only during the callback; a listener that wants
    // the bytes later must copy them.
    std::span<const std::uint8_t> _data;
    bool _decided = false;
};

// Runs without the queue's lock. The event's shared reference keeps the peer alive through the
// callback, even if the host has already dropped it from its list.
void Dispatch(IEventListener& listener, QueuedEvent& event) {
    switch (event.type) {
    case EventType::Connected:
        listener.OnPeerConnected(*event.peer);
        break;
    case EventType::Disconnected:
        listener.OnPeerDisconnected(*event.peer, event.reason, event.data);
        break;
    case EventType::NetworkError:
        listener.OnNetworkError(event.endpoint, event.error);
        break;
    case EventType::Packet:
        listener.OnPacketReceived(*event.peer, event.data, 0, event.method);
        break;
    case EventType::Unconnected:
        listener.OnUnconnectedMessage(event.endpoint, event.data, event.kind);
        break;
    case EventType::Latency:
        listener.OnLatencyUpdate(*event.peer, event.latencyMs);
        break;
    case EventType::Request: {
        PendingRequest request(*event.peer, event.data);
        listener.OnConnectionRequest(request);
        if (!request.Decided()) request.Reject({});
        break;
    }
    }
}

}  // namespace

void EventQueue::Deliver(IEventListener& listener) {
    // A push that races with this check is not lost; it is picked up by the next call.
    if (!_hasPending.load(std::memory_order_acquire)) return;
    std::vector<QueuedEvent> batch;
    {
        std::lock_guard lock(_mutex);
        if (_pending.empty()) return;
        batch = std::move(_spare);
        batch.clear();
        // The spare vector becomes the new pending list and the batch takes the waiting events, so
        // two allocations take turns. Events pushed by callbacks land in the new list and wait for
        // the next Deliver, which keeps one call finite.
        std::swap(batch, _pending);
        _hasPending.store(false, std::memory_order_release);
    }
    for (auto& event : batch) {
        // Caught per event, so one failing callback does not cost the listener the rest of the
        // batch.
        try {
            Dispatch(listener, event);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[Transport] Event listener failed: ") + e.what());
        } catch (...) {
            engine::Log::Error("[Transport] Event listener failed");
        }
    }
    // Buffers return to the pool only after the whole batch has been dispatched, because callbacks
    // were given views into them.
    std::lock_guard lock(_mutex);
    for (auto& event : batch) {
        // Buffers of ordinary size are kept for reuse; one grown by a large
        // message is freed, so memory shrinks back after a burst.
        const std::size_t capacity = event.data.capacity();
        if (capacity != 0 && capacity <= kKeptBufferBytes && _buffers.size() < kKeptBuffers)
            _buffers.push_back(std::move(event.data));
    }
    batch.clear();
    // Of the two vectors, the roomier one is kept for the next swap, unless a burst grew it beyond
    // the limit.
    if (batch.capacity() > _spare.capacity() && batch.capacity() <= kKeptBatch) _spare = std::move(batch);
}

std::size_t EventQueue::PooledBytes() {
    std::lock_guard lock(_mutex);
    std::size_t total = 0;
    // Counts capacity, not size, since that is the memory the pool really holds.
    for (const auto& buffer : _buffers) total += buffer.capacity();
    return total;
}

// --- HostLogic -----------------------------------------------------------------

HostLogic::HostLogic(bool serverSide, TransportSettings settings)
    : _serverSide(serverSide), _settings(std::move(settings)) {}

std::int64_t HostLogic::WallTicks() const {
    return _settings.wallClock ? _settings.wallClock() : DefaultWallTicks();
}

std::shared_ptr<Peer> HostLogic::AddPeerLocked(Endpoint endpoint) {
    auto peer = std::make_shared<Peer>(*this, ++_nextPeerId, std::move(endpoint));
    const std::int64_t now = NowUs();
    // Both clocks start now: startedUs feeds the connect deadline, lastHeardUs the silence
    // deadline.
    peer->startedUs = now;
    peer->lastHeardUs = now;
    _peers.push_back(peer);
    return peer;
}

// Compares the address without the port, and counts peers that are still connecting as well as
// connected ones. A limit of zero or less turns the check off; with a limit of 2, two live peers
// make it true.
bool HostLogic::AtAddressLimitLocked(const std::string& address) const {
    if (!_serverSide || _settings.maxPeersPerAddress <= 0) return false;
    int count = 0;
    for (const auto& peer : _peers) {
        if (peer->State() != PeerState::Disconnected && peer->RemoteEndpoint().address == address) ++count;
    }
    return count >= _settings.maxPeersPerAddress;
}

std::shared_ptr<Peer> HostLogic::NewServerPeerLocked(Endpoint endpoint, std::span<const std::uint8_t> connectData) {
    if (_serverPeer) {
        CloseLocked(*_serverPeer, DisconnectReason::DisconnectPeerCalled, {}, false, Release::Notify);
        // The old peer is kept until CloseAllLocked, so raw pointers given out by ServerPeer do
        // not dangle when a new connection replaces it. It was closed without an event.
        _retired.push_back(std::move(_serverPeer));
    }
    _serverPeer = AddPeerLocked(std::move(endpoint));
    _serverPeer->connectData.assign(connectData.begin(), connectData.end());
    return _serverPeer;
}

IPeer* HostLogic::ServerPeer() {
    std::lock_guard lock(_mutex);
    if (!_serverPeer || _serverPeer->State() == PeerState::Disconnected) return nullptr;
    return _serverPeer.get();
}

// Returns false when the peer is not connected or the payload is too large; a payload of exactly
// the largest size is sent. True means the frame was handed on, not that it arrived.
bool HostLogic::PeerSend(Peer& peer, std::span<const std::uint8_t> payload, DeliveryMethod method) {
    std::lock_guard lock(_mutex);
    if (peer.State() != PeerState::Connected) return false;
    if (payload.size() > _settings.maxMessageBytes) {
        ++_refusedSends;
        // True only for powers of two: refusals 1, 2, 4 and 8 are logged, while 6 & 5 is 4, so the
        // sixth stays quiet.
        if ((_refusedSends & (_refusedSends - 1)) == 0) {
            engine::Log::Warning("[Transport] Not sent: a message of " + std::to_string(payload.size()) +
                                 " bytes is larger than the largest message (" +
                                 std::to_string(_settings.maxMessageBytes) + " bytes; " +
                                 std::to_string(_refusedSends) + " so far)");
        }
        return false;
    }
    SendFrameLocked(peer, FrameTag::Payload, payload, method == DeliveryMethod::ReliableOrdered);
    return true;
}

void HostLogic::PeerDisconnect(Peer& peer, std::span<const std::uint8_t> data) {
    std::lock_guard lock(_mutex);
    const PeerState state = peer.State();
    if (state == PeerState::Disconnected || state == PeerState::Disconnecting) return;
    // The listener never saw this peer as connected, so it gets no Disconnected event either.
    if (_serverSide && !peer.announced) {
        // A request nobody accepted yet: simply turn it away.
        SendFrameLocked(peer, FrameTag::Reject, data, true);
        CloseLocked(peer, DisconnectReason::DisconnectPeerCalled, {}, false, Release::Graceful);
        return;
    }
    // The frame must go out before CloseLocked, which marks the peer disconnected and releases its
    // connection. The local event carries no data; the data is for the other side.
    SendFrameLocked(peer, FrameTag::Close, data, true);
    CloseLocked(peer, DisconnectReason::DisconnectPeerCalled, {}, true, Release::Graceful);
}

IPeer* HostLogic::AcceptRequest(Peer& peer) {
    std::lock_guard lock(_mutex);
    // The peer may have gone while the request waited in the queue, for instance by passing the
    // connect deadline; the listener then gets null from Accept.
    if (!_serverSide || peer.State() != PeerState::Connecting || !peer.requested) return nullptr;
    SendFrameLocked(peer, FrameTag::Accept, {}, true);
    peer.SetState(PeerState::Connected);
    // From here on the listener is owed a Disconnected event; server-side closes check this flag
    // to decide whether to queue one.
    peer.announced = true;
    const std::int64_t now = NowUs();
    // Restarted here, so the time the listener took to decide does not count towards the silence
    // timeout.
    peer.lastHeardUs = now;
    peer.ping.Start(now);
    QueuePeerEvent(EventType::Connected, peer.shared_from_this());
    return &peer;
}

void HostLogic::RejectRequest(Peer& peer, std::span<const std::uint8_t> data) {
    std::lock_guard lock(_mutex);
    if (!_serverSide || peer.State() != PeerState::Connecting) return;
    SendFrameLocked(peer, FrameTag::Reject, data, true);
    CloseLocked(peer, DisconnectReason::ConnectionRejected, {}, false, Release::Graceful);
}

// The pointers do not own their peers, and the list is a snapshot: a peer may be closed as soon as
// the lock is released.
std::vector<IPeer*> HostLogic::ConnectedPeers() {
    std::lock_guard lock(_mutex);
    std::vector<IPeer*> result;
    for (const auto& peer : _peers) {
        if (peer->State() == PeerState::Connected) result.push_back(peer.get());
    }
    return result;
}

void HostLogic::QueuePeerEvent(EventType type, const std::shared_ptr<Peer>& peer) {
    QueuedEvent event;
    event.type = type;
    event.peer = peer;
    _events.Push(std::move(event));
}

void HostLogic::QueueDisconnectLocked(const std::shared_ptr<Peer>& peer, DisconnectReason reason,
                                      std::span<const std::uint8_t> data) {
    QueuedEvent event;
    event.type = EventType::Disconnected;
    event.peer = peer;
    event.reason = reason;
    if (!data.empty()) {
        event.data = _events.TakeBuffer();
        // Copied, because the data may be a view into a received frame that does not outlive this
        // call.
        event.data.assign(data.begin(), data.end());
    }
    _events.Push(std::move(event));
}

void HostLogic::DropLocked(const char* what) {
    // Power-of-two spacing keeps a flood from flooding the log.
    ++_dropped;
    if ((_dropped & (_dropped - 1)) == 0) {
        engine::Log::Warning(std::string("[Transport] Dropped datagram: ") + what + " (" + std::to_string(_dropped) +
                             " so far)");
    }
}

void HostLogic::OversizeLocked(Peer& peer, bool reliable) {
    DropLocked("message larger than the largest message");
    // An unreliable message may simply go missing, but skipping one in the reliable stream would
    // leave a gap the other side believes was delivered, so that connection is closed.
    if (!reliable || peer.State() == PeerState::Disconnected) return;
    engine::Log::Warning("[Transport] Closing the connection of " + peer.RemoteEndpoint().ToString() +
                         ": its reliable stream carried a message larger than the largest message");
    CloseLocked(peer, DisconnectReason::InvalidProtocol, {}, !_serverSide || peer.announced, Release::Notify);
}

void HostLogic::HandleFrameLocked(Peer& peer, std::span<const std::uint8_t> frame, bool reliable) {
    if (peer.State() == PeerState::Disconnected) return;
    if (frame.empty()) {
        DropLocked("empty frame");
        return;
    }
    const std::int64_t now = NowUs();
    // Any non-empty frame counts as a sign of life, even one dropped further down.
    peer.lastHeardUs = now;
    const auto body = frame.subspan(1);
    const PeerState state = peer.State();
    if (body.size() > _settings.maxMessageBytes) {
        OversizeLocked(peer, reliable);
        return;
    }
    switch (static_cast<FrameTag>(frame[0])) {
    case FrameTag::Payload: {
        // Payload outside the connected state is ignored, so the listener gets no packets from a
        // peer it has not accepted.
        if (state != PeerState::Connected) return;
        QueuedEvent event;
        event.type = EventType::Packet;
        event.peer = peer.shared_from_this();
        event.method = reliable ? DeliveryMethod::ReliableOrdered : DeliveryMethod::Unreliable;
        event.data = _events.TakeBuffer();
        event.data.assign(body.begin(), body.end());
        _events.Push(std::move(event));
        return;
    }
    case FrameTag::ConnectRequest: {
        // One request per peer: a repeated one is ignored, so the listener is asked only once.
        if (!_serverSide || state != PeerState::Connecting || peer.requested) return;
        if (body.size() > _settings.maxConnectDataBytes) {
            DropLocked("connect data larger than the largest connect data");
            return;
        }
        // Set only after the size check; AcceptRequest insists on it. A peer whose request was too
        // large stays connecting until the deadline closes it or an acceptable request follows.
        peer.requested = true;
        QueuedEvent event;
        event.type = EventType::Request;
        event.peer = peer.shared_from_this();
        event.data = _events.TakeBuffer();
        event.data.assign(body.begin(), body.end());
        _events.Push(std::move(event));
        return;
    }
    case FrameTag::Accept:
        if (_serverSide || state != PeerState::Connecting) return;
        peer.SetState(PeerState::Connected);
        peer.announced = true;
        peer.ping.Start(now);
        QueuePeerEvent(EventType::Connected, peer.shared_from_this());
        return;
    case FrameTag::Reject:
        if (_serverSide || state != PeerState::Connecting) return;
        CloseLocked(peer, DisconnectReason::ConnectionRejected, body, true, Release::Graceful);
        return;
    case FrameTag::Close:
        // A client always tells its listener, while a server does so only for peers it had
        // accepted.
        CloseLocked(peer, DisconnectReason::RemoteConnectionClose, body, !_serverSide || peer.announced,
                    Release::Graceful);
        return;
    case FrameTag::Ping: {
        const auto ping = DecodePingBody(body);
        if (!ping) {
            DropLocked("malformed ping");
            return;
        }
        // Echoes the sender's number so it can match the answer, and adds this side's clock for
        // the delta.
        const auto pong = EncodePingBody({ping->seq, WallTicks()});
        SendFrameLocked(peer, FrameTag::Pong, pong, false);
        return;
    }
    case FrameTag::Pong: {
        const auto pong = DecodePingBody(body);
        if (!pong) {
            DropLocked("malformed pong");
            return;
        }
        if (state != PeerState::Connected) return;
        // Gives nothing for a pong that does not match the latest ping, so no latency event is
        // queued for it.
        if (const auto latency = peer.ping.OnPong(*pong, now, WallTicks())) {
            QueuedEvent event;
            event.type = EventType::Latency;
            event.peer = peer.shared_from_this();
            event.latencyMs = *latency;
            _events.Push(std::move(event));
        }
        return;
    }
    }
    // Reached only by tags the switch does not know, since each case returns. The tag comes
    // straight off the wire and may hold any byte value.
    DropLocked("unknown frame tag");
}

void HostLogic::TimersLocked() {
    const std::int64_t now = NowUs();
    // Widened before multiplying: 3,000,000 ms is 3,000,000,000 us, too much for 32 bits.
    const std::int64_t connectDeadlineUs = std::int64_t{_settings.ConnectDeadlineMs()} * 1000;
    const std::int64_t silenceUs = std::int64_t{_settings.disconnectTimeoutMs} * 1000;
    // Backwards, because closing a peer removes it from the list.
    for (std::size_t i = _peers.size(); i-- > 0;) {
        // The index is checked again in case the list shrank by more than one entry during the
        // previous step.
        if (i >= _peers.size()) continue;
        Peer& peer = *_peers[i];
        switch (peer.State()) {
        case PeerState::Connecting:
            if (now - peer.startedUs >= connectDeadlineUs) {
                if (_serverSide) {
                    CloseLocked(peer, DisconnectReason::ConnectionFailed, {}, false, Release::Notify);
                } else {
                    CloseLocked(peer, DisconnectReason::ConnectionFailed, {}, true, Release::Silent);
                }
            } else if (!_serverSide) {
                ConnectingTickLocked(peer, now);
            }
            break;
        case PeerState::Connected:
            // Pongs refresh lastHeardUs too, so an idle but healthy connection stays open. With a
            // 5000 ms timeout and a last frame at 1,000,000 us, the peer is closed from 6,000,000
            // us on.
            if (now - peer.lastHeardUs >= silenceUs) {
                CloseLocked(peer, DisconnectReason::Timeout, {}, peer.announced, Release::Notify);
            } else {
                // One clock reading serves both the tracker and the ping body, so the stored send
                // time equals the one sent.
                const std::int64_t wall = WallTicks();
                if (const auto seq = peer.ping.NextPing(now, wall, _settings.pingIntervalMs)) {
                    const auto body = EncodePingBody({*seq, wall});
                    SendFrameLocked(peer, FrameTag::Ping, body, false);
                }
            }
            break;
        case PeerState::Disconnecting:
        case PeerState::Disconnected:
            break;
        }
    }
}

void HostLogic::CloseLocked(Peer& peer, DisconnectReason reason, std::span<const std::uint8_t> data, bool notify,
                            Release how) {
    if (peer.State() == PeerState::Disconnected) return;
    // Set first, so a second close of the same peer returns at once and queues no second event.
    peer.SetState(PeerState::Disconnected);
    // Erasing below may drop the last other reference; this one keeps the peer valid until the
    // function ends.
    std::shared_ptr<Peer> keep = peer.shared_from_this();
    if (notify) QueueDisconnectLocked(keep, reason, data);
    ReleaseLocked(peer, how);
    _peers.erase(std::remove(_peers.begin(), _peers.end(), keep), _peers.end());
}

// Closes every peer without queuing Disconnected events. It does not use CloseLocked, which would
// erase from the list while this loop walks it. Peers referenced by queued events live on until
// those events are gone.
void HostLogic::CloseAllLocked(Release how) {
    for (auto& peer : _peers) {
        if (peer->State() == PeerState::Disconnected) continue;
        peer->SetState(PeerState::Disconnected);
        ReleaseLocked(*peer, how);
    }
    _peers.clear();
    _serverPeer.reset();
    _retired.clear();
}

}  // namespace engine::transport::detail

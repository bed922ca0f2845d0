#include "engine/transport/HostLogic.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Log.h"

namespace engine::transport::detail {

void PutU32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutI64(std::uint8_t* out, std::int64_t value) {
    auto u = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* in) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

std::int64_t GetI64(const std::uint8_t* in) {
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(in[i]) << (8 * i);
    return static_cast<std::int64_t>(value);
}

std::array<std::uint8_t, kPingBodySize> EncodePingBody(const PingBody& body) {
    std::array<std::uint8_t, kPingBodySize> out{};
    PutU32(out.data(), body.seq);
    PutI64(out.data() + 4, body.wallTicks);
    return out;
}

std::optional<PingBody> DecodePingBody(std::span<const std::uint8_t> body) {
    if (body.size() != kPingBodySize) return std::nullopt;
    return PingBody{GetU32(body.data()), GetI64(body.data() + 4)};
}

// --- PingTracker --------------------------------------------------------------

void PingTracker::Start(std::int64_t nowUs) {
    started_ = true;
    outstanding_ = false;
    nextUs_ = nowUs;
}

std::optional<std::uint32_t> PingTracker::NextPing(std::int64_t nowUs, std::int64_t wallTicks,
                                                   int intervalMs) {
    if (!started_ || nowUs < nextUs_) return std::nullopt;
    if (outstanding_) lost_.fetch_add(1, std::memory_order_relaxed);
    outstanding_ = true;
    ++seq_;
    sentUs_ = nowUs;
    sentWall_ = wallTicks;
    const std::int64_t interval = std::max(1, intervalMs) * std::int64_t{1000};
    nextUs_ += interval;
    if (nextUs_ <= nowUs) nextUs_ = nowUs + interval;  // after a stall, no burst of pings
    return seq_;
}

std::optional<int> PingTracker::OnPong(const PingBody& pong, std::int64_t nowUs,
                                       std::int64_t wallTicks) {
    if (!outstanding_ || pong.seq != seq_) return std::nullopt;  // late, duplicated or forged
    outstanding_ = false;
    answered_.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t rttUs = std::max<std::int64_t>(0, nowUs - sentUs_);
    const int latency = static_cast<int>((rttUs + 1000) / 2000);
    latencyMs_.store(latency, std::memory_order_relaxed);
    // The pong was stamped about half-way through the round trip.
    const std::int64_t localMid = sentWall_ + (wallTicks - sentWall_) / 2;
    deltaTicks_.store(pong.wallTicks - localMid, std::memory_order_relaxed);
    return latency;
}

// --- Peer ----------------------------------------------------------------------

Peer::Peer(HostLogic& hostLogic, int id, Endpoint endpoint)
    : host(hostLogic), id_(id), endpoint_(std::move(endpoint)) {}

bool Peer::Send(std::span<const std::uint8_t> payload, DeliveryMethod method) {
    return host.PeerSend(*this, payload, method);
}

void Peer::Disconnect(std::span<const std::uint8_t> disconnectData) {
    host.PeerDisconnect(*this, disconnectData);
}

// --- EventQueue ----------------------------------------------------------------

std::vector<std::uint8_t> EventQueue::TakeBuffer() {
    std::lock_guard lock(mutex_);
    if (buffers_.empty()) return {};
    std::vector<std::uint8_t> buffer = std::move(buffers_.back());
    buffers_.pop_back();
    buffer.clear();
    return buffer;
}

void EventQueue::Push(QueuedEvent&& event) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(event));
    hasPending_.store(true, std::memory_order_release);
}

void EventQueue::Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    hasPending_.store(false, std::memory_order_release);
}

namespace {

// The connection request handed to the listener; undecided means rejected.
class PendingRequest final : public IConnectionRequest {
public:
    PendingRequest(Peer& peer, std::span<const std::uint8_t> data) : peer_(peer), data_(data) {}

    const Endpoint& RemoteEndpoint() const override { return peer_.RemoteEndpoint(); }
    std::span<const std::uint8_t> Data() const override { return data_; }
    IPeer* Accept() override {
        if (decided_) return nullptr;
        decided_ = true;
        return peer_.host.AcceptRequest(peer_);
    }
    void Reject(std::span<const std::uint8_t> rejectData) override {
        if (decided_) return;
        decided_ = true;
        peer_.host.RejectRequest(peer_, rejectData);
    }
    bool Decided() const { return decided_; }

private:
    Peer& peer_;
    std::span<const std::uint8_t> data_;
    bool decided_ = false;
};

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
    if (!hasPending_.load(std::memory_order_acquire)) return;
    std::vector<QueuedEvent> batch;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return;
        batch = std::move(spare_);
        batch.clear();
        std::swap(batch, pending_);
        hasPending_.store(false, std::memory_order_release);
    }
    for (auto& event : batch) {
        try {
            Dispatch(listener, event);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[Transport] Event listener failed: ") + e.what());
        } catch (...) {
            engine::Log::Error("[Transport] Event listener failed");
        }
    }
    std::lock_guard lock(mutex_);
    for (auto& event : batch) {
        // Buffers of ordinary size are kept for reuse; one grown by a large
        // message is freed, so memory shrinks back after a burst.
        const std::size_t capacity = event.data.capacity();
        if (capacity != 0 && capacity <= kKeptBufferBytes && buffers_.size() < kKeptBuffers)
            buffers_.push_back(std::move(event.data));
    }
    batch.clear();
    if (batch.capacity() > spare_.capacity() && batch.capacity() <= kKeptBatch) spare_ = std::move(batch);
}

std::size_t EventQueue::PooledBytes() {
    std::lock_guard lock(mutex_);
    std::size_t total = 0;
    for (const auto& buffer : buffers_) total += buffer.capacity();
    return total;
}

// --- HostLogic -----------------------------------------------------------------

HostLogic::HostLogic(bool serverSide, TransportSettings settings)
    : serverSide_(serverSide), settings_(std::move(settings)) {}

std::int64_t HostLogic::WallTicks() const {
    return settings_.wallClock ? settings_.wallClock() : DefaultWallTicks();
}

std::shared_ptr<Peer> HostLogic::AddPeerLocked(Endpoint endpoint) {
    auto peer = std::make_shared<Peer>(*this, ++nextPeerId_, std::move(endpoint));
    const std::int64_t now = NowUs();
    peer->startedUs = now;
    peer->lastHeardUs = now;
    peers_.push_back(peer);
    return peer;
}

bool HostLogic::AtAddressLimitLocked(const std::string& address) const {
    if (!serverSide_ || settings_.maxPeersPerAddress <= 0) return false;
    int count = 0;
    for (const auto& peer : peers_) {
        if (peer->State() != PeerState::Disconnected && peer->RemoteEndpoint().address == address) ++count;
    }
    return count >= settings_.maxPeersPerAddress;
}

std::shared_ptr<Peer> HostLogic::NewServerPeerLocked(Endpoint endpoint,
                                                     std::span<const std::uint8_t> connectData) {
    if (serverPeer_) {
        CloseLocked(*serverPeer_, DisconnectReason::DisconnectPeerCalled, {}, false, Release::Notify);
        retired_.push_back(std::move(serverPeer_));
    }
    serverPeer_ = AddPeerLocked(std::move(endpoint));
    serverPeer_->connectData.assign(connectData.begin(), connectData.end());
    return serverPeer_;
}

IPeer* HostLogic::ServerPeer() {
    std::lock_guard lock(mutex_);
    if (!serverPeer_ || serverPeer_->State() == PeerState::Disconnected) return nullptr;
    return serverPeer_.get();
}

bool HostLogic::PeerSend(Peer& peer, std::span<const std::uint8_t> payload, DeliveryMethod method) {
    std::lock_guard lock(mutex_);
    if (peer.State() != PeerState::Connected) return false;
    if (payload.size() > settings_.maxMessageBytes) {
        ++refusedSends_;
        if ((refusedSends_ & (refusedSends_ - 1)) == 0) {
            engine::Log::Warning("[Transport] Not sent: a message of " + std::to_string(payload.size()) +
                                 " bytes is larger than the largest message (" +
                                 std::to_string(settings_.maxMessageBytes) + " bytes; " +
                                 std::to_string(refusedSends_) + " so far)");
        }
        return false;
    }
    SendFrameLocked(peer, FrameTag::Payload, payload, method == DeliveryMethod::ReliableOrdered);
    return true;
}

void HostLogic::PeerDisconnect(Peer& peer, std::span<const std::uint8_t> data) {
    std::lock_guard lock(mutex_);
    const PeerState state = peer.State();
    if (state == PeerState::Disconnected || state == PeerState::Disconnecting) return;
    if (serverSide_ && !peer.announced) {
        // A request nobody accepted yet: simply turn it away.
        SendFrameLocked(peer, FrameTag::Reject, data, true);
        CloseLocked(peer, DisconnectReason::DisconnectPeerCalled, {}, false, Release::Graceful);
        return;
    }
    SendFrameLocked(peer, FrameTag::Close, data, true);
    CloseLocked(peer, DisconnectReason::DisconnectPeerCalled, {}, true, Release::Graceful);
}

IPeer* HostLogic::AcceptRequest(Peer& peer) {
    std::lock_guard lock(mutex_);
    if (!serverSide_ || peer.State() != PeerState::Connecting || !peer.requested) return nullptr;
    SendFrameLocked(peer, FrameTag::Accept, {}, true);
    peer.SetState(PeerState::Connected);
    peer.announced = true;
    const std::int64_t now = NowUs();
    peer.lastHeardUs = now;
    peer.ping.Start(now);
    QueuePeerEvent(EventType::Connected, peer.shared_from_this());
    return &peer;
}

void HostLogic::RejectRequest(Peer& peer, std::span<const std::uint8_t> data) {
    std::lock_guard lock(mutex_);
    if (!serverSide_ || peer.State() != PeerState::Connecting) return;
    SendFrameLocked(peer, FrameTag::Reject, data, true);
    CloseLocked(peer, DisconnectReason::ConnectionRejected, {}, false, Release::Graceful);
}

std::vector<IPeer*> HostLogic::ConnectedPeers() {
    std::lock_guard lock(mutex_);
    std::vector<IPeer*> result;
    for (const auto& peer : peers_) {
        if (peer->State() == PeerState::Connected) result.push_back(peer.get());
    }
    return result;
}

void HostLogic::QueuePeerEvent(EventType type, const std::shared_ptr<Peer>& peer) {
    QueuedEvent event;
    event.type = type;
    event.peer = peer;
    events_.Push(std::move(event));
}

void HostLogic::QueueDisconnectLocked(const std::shared_ptr<Peer>& peer, DisconnectReason reason,
                                      std::span<const std::uint8_t> data) {
    QueuedEvent event;
    event.type = EventType::Disconnected;
    event.peer = peer;
    event.reason = reason;
    if (!data.empty()) {
        event.data = events_.TakeBuffer();
        event.data.assign(data.begin(), data.end());
    }
    events_.Push(std::move(event));
}

void HostLogic::DropLocked(const char* what) {
    // Power-of-two spacing keeps a flood from flooding the log.
    ++dropped_;
    if ((dropped_ & (dropped_ - 1)) == 0) {
        engine::Log::Warning(std::string("[Transport] Dropped datagram: ") + what + " (" +
                             std::to_string(dropped_) + " so far)");
    }
}

void HostLogic::OversizeLocked(Peer& peer, bool reliable) {
    DropLocked("message larger than the largest message");
    if (!reliable || peer.State() == PeerState::Disconnected) return;
    engine::Log::Warning("[Transport] Closing the connection of " + peer.RemoteEndpoint().ToString() +
                         ": its reliable stream carried a message larger than the largest message");
    CloseLocked(peer, DisconnectReason::InvalidProtocol, {}, !serverSide_ || peer.announced, Release::Notify);
}

void HostLogic::HandleFrameLocked(Peer& peer, std::span<const std::uint8_t> frame, bool reliable) {
    if (peer.State() == PeerState::Disconnected) return;
    if (frame.empty()) {
        DropLocked("empty frame");
        return;
    }
    const std::int64_t now = NowUs();
    peer.lastHeardUs = now;
    const auto body = frame.subspan(1);
    const PeerState state = peer.State();
    if (body.size() > settings_.maxMessageBytes) {
        OversizeLocked(peer, reliable);
        return;
    }
    switch (static_cast<FrameTag>(frame[0])) {
        case FrameTag::Payload: {
            if (state != PeerState::Connected) return;
            QueuedEvent event;
            event.type = EventType::Packet;
            event.peer = peer.shared_from_this();
            event.method = reliable ? DeliveryMethod::ReliableOrdered : DeliveryMethod::Unreliable;
            event.data = events_.TakeBuffer();
            event.data.assign(body.begin(), body.end());
            events_.Push(std::move(event));
            return;
        }
        case FrameTag::ConnectRequest: {
            if (!serverSide_ || state != PeerState::Connecting || peer.requested) return;
            if (body.size() > settings_.maxConnectDataBytes) {
                DropLocked("connect data larger than the largest connect data");
                return;
            }
            peer.requested = true;
            QueuedEvent event;
            event.type = EventType::Request;
            event.peer = peer.shared_from_this();
            event.data = events_.TakeBuffer();
            event.data.assign(body.begin(), body.end());
            events_.Push(std::move(event));
            return;
        }
        case FrameTag::Accept:
            if (serverSide_ || state != PeerState::Connecting) return;
            peer.SetState(PeerState::Connected);
            peer.announced = true;
            peer.ping.Start(now);
            QueuePeerEvent(EventType::Connected, peer.shared_from_this());
            return;
        case FrameTag::Reject:
            if (serverSide_ || state != PeerState::Connecting) return;
            CloseLocked(peer, DisconnectReason::ConnectionRejected, body, true, Release::Graceful);
            return;
        case FrameTag::Close:
            CloseLocked(peer, DisconnectReason::RemoteConnectionClose, body,
                        !serverSide_ || peer.announced, Release::Graceful);
            return;
        case FrameTag::Ping: {
            const auto ping = DecodePingBody(body);
            if (!ping) {
                DropLocked("malformed ping");
                return;
            }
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
            if (const auto latency = peer.ping.OnPong(*pong, now, WallTicks())) {
                QueuedEvent event;
                event.type = EventType::Latency;
                event.peer = peer.shared_from_this();
                event.latencyMs = *latency;
                events_.Push(std::move(event));
            }
            return;
        }
    }
    DropLocked("unknown frame tag");
}

void HostLogic::TimersLocked() {
    const std::int64_t now = NowUs();
    const std::int64_t connectDeadlineUs = std::int64_t{settings_.ConnectDeadlineMs()} * 1000;
    const std::int64_t silenceUs = std::int64_t{settings_.disconnectTimeoutMs} * 1000;
    // Backwards, because closing a peer removes it from the list.
    for (std::size_t i = peers_.size(); i-- > 0;) {
        if (i >= peers_.size()) continue;
        Peer& peer = *peers_[i];
        switch (peer.State()) {
            case PeerState::Connecting:
                if (now - peer.startedUs >= connectDeadlineUs) {
                    if (serverSide_) {
                        CloseLocked(peer, DisconnectReason::ConnectionFailed, {}, false, Release::Notify);
                    } else {
                        CloseLocked(peer, DisconnectReason::ConnectionFailed, {}, true, Release::Silent);
                    }
                } else if (!serverSide_) {
                    ConnectingTickLocked(peer, now);
                }
                break;
            case PeerState::Connected:
                if (now - peer.lastHeardUs >= silenceUs) {
                    CloseLocked(peer, DisconnectReason::Timeout, {}, peer.announced, Release::Notify);
                } else {
                    const std::int64_t wall = WallTicks();
                    if (const auto seq = peer.ping.NextPing(now, wall, settings_.pingIntervalMs)) {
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

void HostLogic::CloseLocked(Peer& peer, DisconnectReason reason, std::span<const std::uint8_t> data,
                            bool notify, Release how) {
    if (peer.State() == PeerState::Disconnected) return;
    peer.SetState(PeerState::Disconnected);
    std::shared_ptr<Peer> keep = peer.shared_from_this();
    if (notify) QueueDisconnectLocked(keep, reason, data);
    ReleaseLocked(peer, how);
    peers_.erase(std::remove(peers_.begin(), peers_.end(), keep), peers_.end());
}

void HostLogic::CloseAllLocked(Release how) {
    for (auto& peer : peers_) {
        if (peer->State() == PeerState::Disconnected) continue;
        peer->SetState(PeerState::Disconnected);
        ReleaseLocked(*peer, how);
    }
    peers_.clear();
    serverPeer_.reset();
    retired_.clear();
}

}  // namespace engine::transport::detail

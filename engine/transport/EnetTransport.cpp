#include "engine/transport/EnetTransport.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/Log.h"
#include "engine/transport/HostLogic.h"
#include "engine/transport/ManagerHandles.h"

namespace engine::transport {
namespace {

using detail::FrameTag;
using detail::HostLogic;
using detail::Peer;
using detail::Release;

// Unconnected datagrams start with these bytes, then a kind byte (0 basic,
// 1 broadcast), then the payload. As an ENet header the first two bytes would
// claim a compressed datagram; our hosts never compress, so no datagram of a
// connection can start like this.
constexpr std::uint8_t kUnconnectedMagic[4] = {0xFF, 0xFF, 0x51, 0x55};
constexpr std::size_t kUnconnectedHeader = sizeof(kUnconnectedMagic) + 1;

// The data of ENet's immediate disconnect when a host stops, so that the other
// side can tell a closed connection from a time-out.
constexpr enet_uint32 kStopMarker = 0x51454C54;

// Channel 0 carries payloads and the connection's own reliable frames (one
// sequence, so an accept precedes the first payload and close data follows the
// last); channel 1 carries pings and pongs unsequenced.
constexpr std::size_t kChannelCount = 2;
// Room for many clients besides the connections of a host that holds as many
// as its per-address limit allows.
constexpr std::size_t kServerPeerLimit = 256;
// Room for every connect attempt of one connection and for closing links
// while reconnecting.
constexpr std::size_t kClientPeerLimit = 16;
// The first guess of a link's round trip, before ENet has measured one.
constexpr enet_uint32 kHandshakeRoundTripMs = 100;
// The longest wait before a reliable message is sent again, unless twice the
// link's own retransmit time is longer. ENet doubles the wait after every
// loss without a bound: on a lossy link one message lost six times in a row
// stalls its channel for over ten seconds and then ends the connection,
// although pings still pass both ways.
constexpr enet_uint32 kMaxRetransmitWaitMs = 500;

bool EnsureEnet() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = enet_initialize() == 0; });
    return ok;
}

// The first fragment of a message larger than maxPacket in a datagram of a
// connection, found by walking ENet's commands as its receive path does (no
// checksums, no compression on these hosts); anything unreadable is left to
// ENet. reliable tells a reliable message from an unreliable one.
struct Oversize {
    bool found = false;
    bool reliable = false;
};

Oversize FindOversizeMessage(const std::uint8_t* data, std::size_t length, std::size_t maxPacket) {
    if (length < 2) return {};
    const auto peerField = static_cast<enet_uint16>((data[0] << 8) | data[1]);
    std::size_t at = (peerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
    while (at + sizeof(ENetProtocolCommandHeader) <= length) {
        ENetProtocol command{};
        const std::uint8_t number = data[at] & ENET_PROTOCOL_COMMAND_MASK;
        const std::size_t size = enet_protocol_command_size(number);
        if (size == 0 || at + size > length) return {};
        std::memcpy(&command, data + at, size);
        at += size;
        std::size_t carried = 0;
        switch (number) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
            carried = ENET_NET_TO_HOST_16(command.sendReliable.dataLength);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            carried = ENET_NET_TO_HOST_16(command.sendUnreliable.dataLength);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
            carried = ENET_NET_TO_HOST_16(command.sendUnsequenced.dataLength);
            break;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
            if (ENET_NET_TO_HOST_32(command.sendFragment.fragmentNumber) == 0 &&
                ENET_NET_TO_HOST_32(command.sendFragment.totalLength) > maxPacket)
                return {true, number == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT};
            carried = ENET_NET_TO_HOST_16(command.sendFragment.dataLength);
            break;
        default:
            break;
        }
        at += carried;
    }
    return {};
}

SocketError FromErrno(int error) {
    switch (error) {
    case 0:
        return SocketError::Success;
    case EADDRINUSE:
        return SocketError::AddressInUse;
    case EADDRNOTAVAIL:
        return SocketError::AddressNotAvailable;
    case EACCES:
    case EPERM:
        return SocketError::AccessDenied;
    case EHOSTUNREACH:
        return SocketError::HostUnreachable;
    case ENETUNREACH:
        return SocketError::NetworkUnreachable;
    case ECONNREFUSED:
        return SocketError::ConnectionRefused;
    case EMSGSIZE:
        return SocketError::MessageTooLong;
    default:
        return SocketError::SocketError;
    }
}

Endpoint ToEndpoint(const ENetAddress& address) {
    char text[64] = {};
    if (enet_address_get_host_ip(&address, text, sizeof text) != 0) text[0] = '\0';
    return Endpoint{text, address.port};
}

std::int64_t SteadyNowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class EnetHost;
thread_local EnetHost* t_servicing = nullptr;  // the host whose service thread this is

class EnetHost final : public HostLogic, public std::enable_shared_from_this<EnetHost> {
public:
    EnetHost(bool serverSide, TransportSettings settings, std::shared_ptr<IEventListener> listener)
        : HostLogic(serverSide, std::move(settings)), _listener(std::move(listener)) {}

    ~EnetHost() override { Close(); }

    bool Open(const ENetAddress& bind, std::size_t peerLimit) {
        if (!EnsureEnet()) {
            engine::Log::Error("[Transport] ENet failed to initialise");
            return false;
        }
        std::lock_guard lock(_mutex);
        if (_host != nullptr) return false;
        _host = enet_host_create(&bind, peerLimit, kChannelCount, 0, 0);
        if (_host == nullptr) {
            QueueError(Endpoint{ToEndpoint(bind)}, errno);
            return false;
        }
        enet_socket_set_option(_host->socket, ENET_SOCKOPT_BROADCAST, 1);
        // ENet gathers fragments of up to 32 MB by default: bound it to our
        // largest frame (a payload and its tag byte), so a larger message is
        // dropped at its first fragment and its memory never taken.
        _host->maximumPacketSize = std::max(Settings().maxMessageBytes, Settings().maxConnectDataBytes) + 1;
        _host->maximumWaitingData = 4 * _host->maximumPacketSize;
        _host->intercept = &EnetHost::Intercept;
        ENetAddress bound{};
        _localPort = enet_socket_get_address(_host->socket, &bound) == 0 ? bound.port : bind.port;
        PrimeIdleLinksLocked();
        _running = true;
        _thread = std::thread([this] { ServiceLoop(); });
        return true;
    }

    bool StartClient() {
        ENetAddress any{};
        any.host = ENET_HOST_ANY;
        any.port = 0;
        if (!Settings().localAddress.empty() && enet_address_set_host_ip(&any, Settings().localAddress.c_str()) != 0)
            return false;
        return Open(any, kClientPeerLimit);
    }

    bool StartServer(const std::string& bindAddress, std::uint16_t port) {
        ENetAddress address{};
        if (enet_address_set_host_ip(&address, bindAddress.c_str()) != 0) return false;
        address.port = port;
        return Open(address, kServerPeerLimit);
    }

    void Close() {
        {
            std::lock_guard lock(_mutex);
            _running = false;
        }
        if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) _thread.join();
        std::lock_guard lock(_mutex);
        if (_host != nullptr) {
            CloseAllLocked(Release::Notify);
            enet_host_flush(_host);
            enet_host_destroy(_host);
            _host = nullptr;
        }
        _localPort = 0;
        Events().Clear();
    }

    void Poll() {
        std::shared_ptr<EnetHost> keep = shared_from_this();  // the manager may go away inside
        {
            // Take what already waits in the socket now rather than at the service
            // thread's next wake-up; skipped while that thread is at it.
            std::unique_lock lock(_mutex, std::try_to_lock);
            if (lock.owns_lock() && _running.load() && _host != nullptr) ServiceLocked();
        }
        std::shared_ptr<IEventListener> listener = _listener;
        if (listener) Events().Deliver(*listener);
    }

    bool Running() const { return _running.load(); }
    std::uint16_t LocalPort() const { return _localPort.load(); }

    IPeer* Connect(const std::string& hostName, std::uint16_t port, std::span<const std::uint8_t> connectData) {
        ENetAddress address{};
        const bool resolved = enet_address_set_host(&address, hostName.c_str()) == 0;
        address.port = port;
        std::lock_guard lock(_mutex);
        if (_host == nullptr) return nullptr;
        std::shared_ptr<Peer> peer =
            NewServerPeerLocked(resolved ? ToEndpoint(address) : Endpoint{hostName, port}, connectData);
        if (!resolved) {
            CloseLocked(*peer, DisconnectReason::UnknownHost, {}, true, Release::Silent);
            return peer.get();
        }
        _connectAddress = address;
        _attempts.clear();
        _attemptsMade = 0;
        if (!NewAttemptLocked(*peer, NowUs())) {
            CloseLocked(*peer, DisconnectReason::ConnectionFailed, {}, true, Release::Silent);
            return peer.get();
        }
        FlushIfIdleLocked();
        return peer.get();
    }

    bool SendRaw(std::span<const std::uint8_t> payload, const Endpoint& to, UnconnectedMessageKind kind) {
        ENetAddress address{};
        if (enet_address_set_host_ip(&address, to.address.c_str()) != 0) return false;
        address.port = to.port;
        std::lock_guard lock(_mutex);
        if (_host == nullptr) return false;
        _rawScratch.assign(std::begin(kUnconnectedMagic), std::end(kUnconnectedMagic));
        _rawScratch.push_back(kind == UnconnectedMessageKind::Broadcast ? 1 : 0);
        _rawScratch.insert(_rawScratch.end(), payload.begin(), payload.end());
        ENetBuffer buffer{};
        buffer.data = _rawScratch.data();
        buffer.dataLength = _rawScratch.size();
        const bool sent = enet_socket_send(_host->socket, &address, &buffer, 1) >= 0;
        if (!sent) QueueError(to, errno);
        if (_rawScratch.capacity() > 64 * 1024) std::vector<std::uint8_t>().swap(_rawScratch);
        return sent;
    }

protected:
    void SendFrameLocked(Peer& peer, FrameTag tag, std::span<const std::uint8_t> body, bool reliable) override {
        auto* link = static_cast<ENetPeer*>(peer.link);
        if (link == nullptr || _host == nullptr || link->state != ENET_PEER_STATE_CONNECTED) return;
        const bool ping = tag == FrameTag::Ping || tag == FrameTag::Pong;
        // An unreliable message larger than one datagram travels in unreliable
        // fragments (ENet would otherwise send its fragments reliably).
        const enet_uint32 flags = reliable
                                      ? ENET_PACKET_FLAG_RELIABLE
                                      : (ping ? ENET_PACKET_FLAG_UNSEQUENCED : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT);
        ENetPacket* packet = enet_packet_create(nullptr, body.size() + 1, flags);
        if (packet == nullptr) return;
        packet->data[0] = static_cast<enet_uint8>(tag);
        if (!body.empty()) std::memcpy(packet->data + 1, body.data(), body.size());
        if (enet_peer_send(link, ping ? 1 : 0, packet) < 0) {
            enet_packet_destroy(packet);
            return;
        }
        FlushIfIdleLocked();
    }

    void ReleaseLocked(Peer& peer, Release how) override {
        auto* link = static_cast<ENetPeer*>(peer.link);
        peer.link = nullptr;
        DropOtherAttemptsLocked(peer, link);
        if (link == nullptr || _host == nullptr) return;
        link->data = nullptr;  // later ENet events of this link are ignored
        switch (how) {
        case Release::Graceful:
            enet_peer_disconnect_later(link, 0);
            break;
        case Release::Notify:
            enet_peer_disconnect_now(link, kStopMarker);
            break;
        case Release::Silent:
            enet_peer_reset(link);
            break;
        }
        FlushIfIdleLocked();
    }

    std::int64_t NowUs() const override { return SteadyNowUs(); }
    std::int64_t DefaultWallTicks() const override { return SystemUnixTicks(); }

    // The connect request is repeated on the schedule of the settings, as the
    // in-memory transport does: until the server's answer arrives, a new
    // attempt starts every reconnectDelayMs, up to maxConnectAttempts. Each
    // attempt is a link of its own (a stale answer to an earlier one cannot
    // disturb a later one) that ENet keeps retrying, and each carries the
    // request once it is up; the first answered is kept, the others closed.
    void ConnectingTickLocked(Peer& peer, std::int64_t nowUs) override {
        if (_attemptsMade >= Settings().maxConnectAttempts) return;
        if (nowUs - peer.lastRequestUs < std::int64_t{Settings().reconnectDelayMs} * 1000) return;
        NewAttemptLocked(peer, nowUs);
    }

private:
    bool NewAttemptLocked(Peer& peer, std::int64_t nowUs) {
        ENetPeer* link = enet_host_connect(_host, &_connectAddress, kChannelCount, 0);
        if (link == nullptr) return false;
        link->data = &peer;
        _attempts.push_back({link, nowUs});
        if (peer.link == nullptr) peer.link = link;
        peer.lastRequestUs = nowUs;
        ++_attemptsMade;
        return true;
    }

    // Lets go of every connect attempt of peer except keep.
    void DropOtherAttemptsLocked(Peer& peer, ENetPeer* keep) {
        for (const Attempt& attempt : _attempts) {
            if (attempt.link == keep || attempt.link->data != &peer) continue;
            attempt.link->data = nullptr;
            if (_host != nullptr) enet_peer_disconnect_now(attempt.link, kStopMarker);
        }
        _attempts.clear();
    }

    // A link answers a connect with a message that ENet repeats as if the
    // trip took 500 ms until it has a sample, doubling each time, so one lost
    // datagram of the handshake costs half a second, two of them 1.5 s. Free
    // links start from a shorter guess instead; the first sample replaces it.
    void PrimeIdleLinksLocked() {
        for (std::size_t i = 0; i < _host->peerCount; ++i) {
            ENetPeer& link = _host->peers[i];
            if (link.state != ENET_PEER_STATE_DISCONNECTED) continue;
            link.roundTripTime = kHandshakeRoundTripMs;
            link.roundTripTimeVariance = 0;
        }
    }

    void CapRetransmitWaitsLocked() {
        for (std::size_t i = 0; i < _host->peerCount; ++i) {
            ENetPeer& link = _host->peers[i];
            if (link.state == ENET_PEER_STATE_DISCONNECTED) continue;
            const enet_uint32 cap =
                std::max(kMaxRetransmitWaitMs, 2 * (link.roundTripTime + 4 * link.roundTripTimeVariance));
            for (ENetList* list : {&link.sentReliableCommands, &link.outgoingCommands}) {
                for (ENetListIterator it = enet_list_begin(list); it != enet_list_end(list);
                     it = enet_list_next(it)) {
                    auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
                    if (command->roundTripTimeout > cap) command->roundTripTimeout = cap;
                }
            }
        }
    }

    void ForgetAttempt(ENetPeer* link) {
        _attempts.erase(
            std::remove_if(_attempts.begin(), _attempts.end(), [link](const Attempt& a) { return a.link == link; }),
            _attempts.end());
    }

    // ENet takes its first round-trip sample only from the first acknowledged
    // message and until then retransmits as if the trip took 500 ms. The
    // attempt's own answer is a sample already: take it, so that a lost
    // connect request is repeated as soon as the link's real delay allows.
    void TakeConnectRoundTrip(ENetPeer* link) {
        for (const Attempt& attempt : _attempts) {
            if (attempt.link != link) continue;
            const auto ms = static_cast<enet_uint32>(std::max<std::int64_t>(1, (NowUs() - attempt.startedUs) / 1000));
            link->roundTripTime = ms;
            link->roundTripTimeVariance = (ms + 1) / 2;
            return;
        }
    }

    void FlushIfIdleLocked() {
        if (!_inService && _host != nullptr) enet_host_flush(_host);
    }

    void QueueError(const Endpoint& endpoint, int error) {
        detail::QueuedEvent event;
        event.type = detail::EventType::NetworkError;
        event.endpoint = endpoint;
        event.error = FromErrno(error);
        Events().Push(std::move(event));
    }

    void ConfigureLink(ENetPeer* link) {
        // Unreliable packets must never be dropped by ENet's throttle: with no
        // acceleration or deceleration the throttle stays fully open.
        enet_peer_throttle_configure(link, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
        link->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
        // Our own silence deadline decides; ENet's time-out only backs it up.
        const auto silence = static_cast<enet_uint32>(Settings().disconnectTimeoutMs);
        enet_peer_timeout(link, ENET_PEER_TIMEOUT_LIMIT, silence * 2, silence * 3);
    }

    void ServiceLoop() {
        t_servicing = this;
        const auto waitMs = static_cast<enet_uint32>(std::max(1, Settings().updateIntervalMs));
        while (_running.load()) {
            enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
            enet_socket_wait(_host->socket, &condition, waitMs);
            std::lock_guard lock(_mutex);
            if (!_running.load() || _host == nullptr) break;
            ServiceLocked();
        }
        t_servicing = nullptr;
    }

    // One pass over the socket: received datagrams, timers, outgoing flush.
    void ServiceLocked() {
        EnetHost* previous = t_servicing;
        t_servicing = this;
        _inService = true;
        ENetEvent event{};
        int result = 0;
        CapRetransmitWaitsLocked();
        for (int budget = 4096; budget > 0; --budget) {
            result = enet_host_service(_host, &event, 0);
            if (result <= 0) break;
            HandleEnetEventLocked(event);
        }
        for (auto& [peer, reliable] : _oversize) OversizeLocked(*peer, reliable);
        _oversize.clear();
        if (result < 0) {
            // A socket that keeps failing is reported once a second, not every pass.
            const std::int64_t now = SteadyNowUs();
            if (now - _lastErrorUs >= 1'000'000) {
                _lastErrorUs = now;
                QueueError(Endpoint{"0.0.0.0", _localPort.load()}, errno);
            }
        }
        TimersLocked();
        PrimeIdleLinksLocked();
        enet_host_flush(_host);
        _inService = false;
        t_servicing = previous;
    }

    void HandleEnetEventLocked(ENetEvent& event) {
        auto* peer = event.peer != nullptr ? static_cast<Peer*>(event.peer->data) : nullptr;
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            if (ServerSide()) {
                const Endpoint from = ToEndpoint(event.peer->address);
                if (AtAddressLimitLocked(from.address)) {
                    DropLocked("too many connections from one address");
                    enet_peer_disconnect_now(event.peer, kStopMarker);
                    break;
                }
                std::shared_ptr<Peer> added = AddPeerLocked(ToEndpoint(event.peer->address));
                added->link = event.peer;
                event.peer->data = added.get();
                ConfigureLink(event.peer);
            } else if (peer != nullptr && peer->State() == PeerState::Connecting) {
                // An attempt is up: the request goes out on it.
                TakeConnectRoundTrip(event.peer);
                ConfigureLink(event.peer);
                void* current = peer->link;
                peer->link = event.peer;
                SendFrameLocked(*peer, FrameTag::ConnectRequest, peer->connectData, true);
                auto* previous = static_cast<ENetPeer*>(current);
                if (previous != nullptr && previous->state == ENET_PEER_STATE_CONNECTED) peer->link = previous;
            } else if (peer != nullptr) {
                event.peer->data = nullptr;
                enet_peer_disconnect_now(event.peer, kStopMarker);
            } else {
                enet_peer_reset(event.peer);  // a link we already gave up
            }
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            if (peer != nullptr && !ServerSide() && peer->State() == PeerState::Connecting) {
                // The answer to one attempt: that link is the connection.
                peer->link = event.peer;
                HandleFrameLocked(*peer, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength),
                                  (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0);
                if (peer->State() == PeerState::Connected) DropOtherAttemptsLocked(*peer, event.peer);
            } else if (peer != nullptr) {
                HandleFrameLocked(*peer, std::span<const std::uint8_t>(event.packet->data, event.packet->dataLength),
                                  (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0);
            }
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (peer == nullptr) break;
            event.peer->data = nullptr;
            if (!ServerSide() && peer->State() == PeerState::Connecting && event.data == kStopMarker) {
                // The server closed the attempt on purpose (full, or stopping): no retry.
                peer->link = nullptr;
                CloseLocked(*peer, DisconnectReason::ConnectionRejected, {}, true, Release::Silent);
                break;
            }
            if (!ServerSide() && peer->State() == PeerState::Connecting) {
                // One attempt given up: the others, or the next, may still connect.
                ForgetAttempt(event.peer);
                if (peer->link == event.peer) peer->link = _attempts.empty() ? nullptr : _attempts.front().link;
                if (peer->link != nullptr || _attemptsMade < Settings().maxConnectAttempts) break;
            }
            peer->link = nullptr;
            if (peer->State() == PeerState::Connecting) {
                CloseLocked(*peer, DisconnectReason::ConnectionFailed, {}, !ServerSide(), Release::Silent);
            } else {
                const auto reason =
                    event.data == kStopMarker ? DisconnectReason::RemoteConnectionClose : DisconnectReason::Timeout;
                CloseLocked(*peer, reason, {}, !ServerSide() || peer->announced, Release::Silent);
            }
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }

    // Runs inside enet_host_service, on the service thread, with the lock held.
    static int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent* /*event*/) {
        EnetHost* self = t_servicing;
        if (self == nullptr || self->_host != host) return 0;
        const std::uint8_t* data = host->receivedData;
        const std::size_t length = host->receivedDataLength;
        if (length < kUnconnectedHeader || std::memcmp(data, kUnconnectedMagic, sizeof kUnconnectedMagic) != 0) {
            // ENet drops a message larger than its maximum without a word: say
            // so, and end the connection when the message was reliable (ENet
            // would wait for it for ever, holding back everything after it).
            const Oversize oversize = FindOversizeMessage(data, length, host->maximumPacketSize);
            if (oversize.found) {
                const auto peerField = static_cast<enet_uint16>((data[0] << 8) | data[1]);
                const std::size_t index =
                    peerField & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
                ENetPeer* link = index < host->peerCount ? &host->peers[index] : nullptr;
                if (link != nullptr && link->data != nullptr && link->address.host == host->receivedAddress.host &&
                    link->address.port == host->receivedAddress.port) {
                    self->_oversize.push_back({static_cast<Peer*>(link->data)->shared_from_this(), oversize.reliable});
                } else {
                    self->DropLocked("message larger than the largest message");
                }
            }
            return 0;
        }
        if (!self->Settings().unconnectedMessagesEnabled) return 1;
        detail::QueuedEvent queued;
        queued.type = detail::EventType::Unconnected;
        queued.endpoint = ToEndpoint(host->receivedAddress);
        queued.kind = data[4] == 1 ? UnconnectedMessageKind::Broadcast : UnconnectedMessageKind::Basic;
        queued.data = self->Events().TakeBuffer();
        queued.data.assign(data + kUnconnectedHeader, data + length);
        self->Events().Push(std::move(queued));
        return 1;
    }

    std::shared_ptr<IEventListener> _listener;
    ENetHost* _host = nullptr;
    std::thread _thread;
    std::atomic<bool> _running{false};
    std::atomic<std::uint16_t> _localPort{0};
    bool _inService = false;
    std::int64_t _lastErrorUs = -1'000'000'000;
    std::vector<std::uint8_t> _rawScratch;
    std::vector<std::pair<std::shared_ptr<Peer>, bool>> _oversize;  // found by Intercept
    // Client: the connect attempts of the server peer still connecting.
    struct Attempt {
        ENetPeer* link;
        std::int64_t startedUs;
    };
    ENetAddress _connectAddress{};
    std::vector<Attempt> _attempts;
    int _attemptsMade = 0;
};

}  // namespace

std::unique_ptr<IClientManager> CreateEnetClient(std::shared_ptr<IEventListener> listener, TransportSettings settings) {
    return std::make_unique<detail::ClientHandle<EnetHost>>(
        std::make_shared<EnetHost>(false, std::move(settings), std::move(listener)));
}

std::unique_ptr<IServerManager> CreateEnetServer(std::shared_ptr<IEventListener> listener, TransportSettings settings) {
    return std::make_unique<detail::ServerHandle<EnetHost>>(
        std::make_shared<EnetHost>(true, std::move(settings), std::move(listener)));
}

}  // namespace engine::transport

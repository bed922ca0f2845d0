/*
 * Counts packets and payload bytes of a client transport by wrapping it on both sides. Incoming
 * traffic passes a listener placed in front of the caller's own; outgoing traffic is counted by
 * the manager wrapper and by the peers it returns from Connect and ServerPeer. CountTraffic joins
 * the two halves around whatever manager its make function builds, and CountingEnetFactory does so
 * for ENet. Both halves add to one shared TransportCounters, which stays alive as long as either
 * holds it.
 */
#include "server/CountingTransport.h"

#include <utility>
#include <vector>

#include "engine/transport/EnetTransport.h"

namespace QELT::Server {

namespace transport = engine::transport;

// The four counters are reset one after another, not in a single step, so traffic counted
// meanwhile may show in one and not in its partner.
void TransportCounters::Clear() {
    PacketsSent = 0;
    PacketsReceived = 0;
    BytesSent = 0;
    BytesReceived = 0;
}

namespace {

// Relaxed order is enough because the counters guard no other data. Each addition is atomic, but a
// reader may see the packet before its bytes.
void CountOne(std::atomic<std::uint64_t>& packets, std::atomic<std::uint64_t>& bytes, std::size_t size) {
    packets.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
}

// Forwards every event and counts the payloads that arrive.
class CountingListener final : public transport::IEventListener {
public:
    CountingListener(std::shared_ptr<TransportCounters> counters, std::shared_ptr<transport::IEventListener> inner)
        : _counters(std::move(counters)), _inner(std::move(inner)) {}

    void OnPeerConnected(transport::IPeer& peer) override { _inner->OnPeerConnected(peer); }
    void OnPeerDisconnected(transport::IPeer& peer, transport::DisconnectReason reason,
                            std::span<const std::uint8_t> data) override {
        _inner->OnPeerDisconnected(peer, reason, data);
    }
    void OnNetworkError(const transport::Endpoint& endpoint, transport::SocketError error) override {
        _inner->OnNetworkError(endpoint, error);
    }
    void OnPacketReceived(transport::IPeer& peer, std::span<const std::uint8_t> payload, std::uint8_t channel,
                          transport::DeliveryMethod method) override {
        // Counted before forwarding, so a handler that reads the counters finds the current packet
        // already included. The size is that of the payload handed up, without transport headers.
        CountOne(_counters->PacketsReceived, _counters->BytesReceived, payload.size());
        _inner->OnPacketReceived(peer, payload, channel, method);
    }
    void OnUnconnectedMessage(const transport::Endpoint& from, std::span<const std::uint8_t> payload,
                              transport::UnconnectedMessageKind kind) override {
        CountOne(_counters->PacketsReceived, _counters->BytesReceived, payload.size());
        _inner->OnUnconnectedMessage(from, payload, kind);
    }
    void OnLatencyUpdate(transport::IPeer& peer, int latencyMs) override { _inner->OnLatencyUpdate(peer, latencyMs); }
    void OnConnectionRequest(transport::IConnectionRequest& request) override { _inner->OnConnectionRequest(request); }

private:
    std::shared_ptr<TransportCounters> _counters;
    std::shared_ptr<transport::IEventListener> _inner;
};

// The server peer, counting what is sent to it.
class CountingPeer final : public transport::IPeer {
public:
    // Holds plain references and owns neither object. CountingClient keeps both the inner manager
    // and the counters alive for as long as its wrappers exist.
    CountingPeer(transport::IPeer& inner, TransportCounters& counters) : _inner(inner), _counters(counters) {}

    transport::IPeer& Inner() const { return _inner; }
    int Id() const override { return _inner.Id(); }
    const transport::Endpoint& RemoteEndpoint() const override { return _inner.RemoteEndpoint(); }
    transport::PeerState State() const override { return _inner.State(); }
    bool Send(std::span<const std::uint8_t> payload, transport::DeliveryMethod method) override {
        // The count depends on the inner result: a payload that the transport turns down adds
        // nothing, and the caller still gets that result.
        const bool sent = _inner.Send(payload, method);
        if (sent) CountOne(_counters.PacketsSent, _counters.BytesSent, payload.size());
        return sent;
    }
    void Disconnect(std::span<const std::uint8_t> data) override { _inner.Disconnect(data); }
    int LatencyMs() const override { return _inner.LatencyMs(); }
    std::int64_t RemoteClockDeltaTicks() const override { return _inner.RemoteClockDeltaTicks(); }
    std::int64_t PingsAnswered() const override { return _inner.PingsAnswered(); }
    std::int64_t PingsLost() const override { return _inner.PingsLost(); }

private:
    transport::IPeer& _inner;
    TransportCounters& _counters;
};

class CountingClient final : public transport::IClientManager {
public:
    CountingClient(std::unique_ptr<transport::IClientManager> inner, std::shared_ptr<TransportCounters> counters)
        : _inner(std::move(inner)), _counters(std::move(counters)) {}

    void Poll() override { _inner->Poll(); }
    void Stop() override { _inner->Stop(); }
    bool IsRunning() const override { return _inner->IsRunning(); }
    std::uint16_t LocalPort() const override { return _inner->LocalPort(); }
    const transport::TransportSettings& Settings() const override { return _inner->Settings(); }
    bool SendUnconnected(std::span<const std::uint8_t> payload, const transport::Endpoint& to) override {
        const bool sent = _inner->SendUnconnected(payload, to);
        if (sent) CountOne(_counters->PacketsSent, _counters->BytesSent, payload.size());
        return sent;
    }
    bool SendBroadcast(std::span<const std::uint8_t> payload, std::uint16_t port) override {
        // A broadcast adds one packet, however many hosts receive it.
        const bool sent = _inner->SendBroadcast(payload, port);
        if (sent) CountOne(_counters->PacketsSent, _counters->BytesSent, payload.size());
        return sent;
    }
    bool Start() override { return _inner->Start(); }
    transport::IPeer* Connect(const std::string& host, std::uint16_t port,
                              std::span<const std::uint8_t> connectData) override {
        return Wrap(_inner->Connect(host, port, connectData));
    }
    transport::IPeer* ServerPeer() override { return Wrap(_inner->ServerPeer()); }

private:
    // The inner manager keeps its peers until Stop; so do we, one wrapper each.
    transport::IPeer* Wrap(transport::IPeer* peer) {
        // A null from the inner manager is passed on, so callers can test the result as they would
        // without counting.
        if (!peer) return nullptr;
        // Compares addresses, so Connect and ServerPeer return the same wrapper when they mean the
        // same inner peer, and callers may compare the pointers.
        for (const auto& wrapper : _peers) {
            if (&wrapper->Inner() == peer) return wrapper.get();
        }
        // Callers keep raw pointers to the wrappers. Each wrapper has its own allocation, so
        // growing the vector moves the owning pointers but not the wrappers. Storing CountingPeer
        // by value would break that.
        _peers.push_back(std::make_unique<CountingPeer>(*peer, *_counters));
        return _peers.back().get();
    }

    std::unique_ptr<transport::IClientManager> _inner;
    std::shared_ptr<TransportCounters> _counters;
    // Declared last so that it is destroyed first, while the manager and counters its elements
    // refer to still exist.
    std::vector<std::unique_ptr<CountingPeer>> _peers;
};

}  // namespace

std::unique_ptr<transport::IClientManager> CountTraffic(
    std::shared_ptr<TransportCounters> counters,
    const std::function<std::unique_ptr<transport::IClientManager>(std::shared_ptr<transport::IEventListener>)>& make,
    std::shared_ptr<transport::IEventListener> listener) {
    // Without counters nothing is wrapped, and the caller gets the plain manager with its own
    // listener.
    if (!counters) return make(std::move(listener));
    // The counters are copied here, not moved, because the client wrapper below still needs them.
    auto inner = make(std::make_shared<CountingListener>(counters, std::move(listener)));
    if (!inner) return nullptr;
    return std::make_unique<CountingClient>(std::move(inner), std::move(counters));
}

// The returned factory can be called repeatedly. Its captured counters are copied on each call, so
// all transports it makes add to the same totals.
Network::TransportFactory CountingEnetFactory(std::shared_ptr<TransportCounters> counters,
                                              TransportSettingsTweak tweak) {
    return [counters = std::move(counters), tweak = std::move(tweak)](
               std::shared_ptr<transport::IEventListener> listener, transport::TransportSettings settings) {
        // The tweak may be empty. It changes this call's own copy of the settings, and has to run
        // before the client is created from them.
        if (tweak) tweak(settings);
        return CountTraffic(
            counters,
            [&settings](std::shared_ptr<transport::IEventListener> counted) {
                // Capturing settings by reference works because CountTraffic calls this function
                // before it returns and does not store it.
                return transport::CreateEnetClient(std::move(counted), settings);
            },
            std::move(listener));
    };
}

}  // namespace QELT::Server

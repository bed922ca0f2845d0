#include "server/CountingTransport.h"

#include <utility>
#include <vector>

#include "engine/transport/EnetTransport.h"

namespace QELT::Testing {

namespace transport = engine::transport;

void TransportCounters::Clear() {
    PacketsSent = 0;
    PacketsReceived = 0;
    BytesSent = 0;
    BytesReceived = 0;
}

namespace {

void CountOne(std::atomic<std::uint64_t>& packets, std::atomic<std::uint64_t>& bytes, std::size_t size) {
    packets.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(size, std::memory_order_relaxed);
}

// Forwards every event and counts the payloads that arrive.
class CountingListener final : public transport::IEventListener {
public:
    CountingListener(std::shared_ptr<TransportCounters> counters, std::shared_ptr<transport::IEventListener> inner)
        : counters_(std::move(counters)), inner_(std::move(inner)) {}

    void OnPeerConnected(transport::IPeer& peer) override { inner_->OnPeerConnected(peer); }
    void OnPeerDisconnected(transport::IPeer& peer, transport::DisconnectReason reason,
                            std::span<const std::uint8_t> data) override {
        inner_->OnPeerDisconnected(peer, reason, data);
    }
    void OnNetworkError(const transport::Endpoint& endpoint, transport::SocketError error) override {
        inner_->OnNetworkError(endpoint, error);
    }
    void OnPacketReceived(transport::IPeer& peer, std::span<const std::uint8_t> payload, std::uint8_t channel,
                          transport::DeliveryMethod method) override {
        CountOne(counters_->PacketsReceived, counters_->BytesReceived, payload.size());
        inner_->OnPacketReceived(peer, payload, channel, method);
    }
    void OnUnconnectedMessage(const transport::Endpoint& from, std::span<const std::uint8_t> payload,
                              transport::UnconnectedMessageKind kind) override {
        CountOne(counters_->PacketsReceived, counters_->BytesReceived, payload.size());
        inner_->OnUnconnectedMessage(from, payload, kind);
    }
    void OnLatencyUpdate(transport::IPeer& peer, int latencyMs) override { inner_->OnLatencyUpdate(peer, latencyMs); }
    void OnConnectionRequest(transport::IConnectionRequest& request) override { inner_->OnConnectionRequest(request); }

private:
    std::shared_ptr<TransportCounters> counters_;
    std::shared_ptr<transport::IEventListener> inner_;
};

// The server peer, counting what is sent to it.
class CountingPeer final : public transport::IPeer {
public:
    CountingPeer(transport::IPeer& inner, TransportCounters& counters) : inner_(inner), counters_(counters) {}

    transport::IPeer& Inner() const { return inner_; }
    int Id() const override { return inner_.Id(); }
    const transport::Endpoint& RemoteEndpoint() const override { return inner_.RemoteEndpoint(); }
    transport::PeerState State() const override { return inner_.State(); }
    bool Send(std::span<const std::uint8_t> payload, transport::DeliveryMethod method) override {
        const bool sent = inner_.Send(payload, method);
        if (sent) CountOne(counters_.PacketsSent, counters_.BytesSent, payload.size());
        return sent;
    }
    void Disconnect(std::span<const std::uint8_t> data) override { inner_.Disconnect(data); }
    int LatencyMs() const override { return inner_.LatencyMs(); }
    std::int64_t RemoteClockDeltaTicks() const override { return inner_.RemoteClockDeltaTicks(); }
    std::int64_t PingsAnswered() const override { return inner_.PingsAnswered(); }
    std::int64_t PingsLost() const override { return inner_.PingsLost(); }

private:
    transport::IPeer& inner_;
    TransportCounters& counters_;
};

class CountingClient final : public transport::IClientManager {
public:
    CountingClient(std::unique_ptr<transport::IClientManager> inner, std::shared_ptr<TransportCounters> counters)
        : inner_(std::move(inner)), counters_(std::move(counters)) {}

    void Poll() override { inner_->Poll(); }
    void Stop() override { inner_->Stop(); }
    bool IsRunning() const override { return inner_->IsRunning(); }
    std::uint16_t LocalPort() const override { return inner_->LocalPort(); }
    const transport::TransportSettings& Settings() const override { return inner_->Settings(); }
    bool SendUnconnected(std::span<const std::uint8_t> payload, const transport::Endpoint& to) override {
        const bool sent = inner_->SendUnconnected(payload, to);
        if (sent) CountOne(counters_->PacketsSent, counters_->BytesSent, payload.size());
        return sent;
    }
    bool SendBroadcast(std::span<const std::uint8_t> payload, std::uint16_t port) override {
        const bool sent = inner_->SendBroadcast(payload, port);
        if (sent) CountOne(counters_->PacketsSent, counters_->BytesSent, payload.size());
        return sent;
    }
    bool Start() override { return inner_->Start(); }
    transport::IPeer* Connect(const std::string& host, std::uint16_t port,
                              std::span<const std::uint8_t> connectData) override {
        return Wrap(inner_->Connect(host, port, connectData));
    }
    transport::IPeer* ServerPeer() override { return Wrap(inner_->ServerPeer()); }

private:
    // The inner manager keeps its peers until Stop; so do we, one wrapper each.
    transport::IPeer* Wrap(transport::IPeer* peer) {
        if (!peer) return nullptr;
        for (const auto& wrapper : peers_) {
            if (&wrapper->Inner() == peer) return wrapper.get();
        }
        peers_.push_back(std::make_unique<CountingPeer>(*peer, *counters_));
        return peers_.back().get();
    }

    std::unique_ptr<transport::IClientManager> inner_;
    std::shared_ptr<TransportCounters> counters_;
    std::vector<std::unique_ptr<CountingPeer>> peers_;
};

}  // namespace

std::unique_ptr<transport::IClientManager> CountTraffic(
    std::shared_ptr<TransportCounters> counters,
    const std::function<std::unique_ptr<transport::IClientManager>(std::shared_ptr<transport::IEventListener>)>& make,
    std::shared_ptr<transport::IEventListener> listener) {
    if (!counters) return make(std::move(listener));
    auto inner = make(std::make_shared<CountingListener>(counters, std::move(listener)));
    if (!inner) return nullptr;
    return std::make_unique<CountingClient>(std::move(inner), std::move(counters));
}

Network::TransportFactory CountingEnetFactory(std::shared_ptr<TransportCounters> counters,
                                              TransportSettingsTweak tweak) {
    return [counters = std::move(counters), tweak = std::move(tweak)](
               std::shared_ptr<transport::IEventListener> listener, transport::TransportSettings settings) {
        if (tweak) tweak(settings);
        return CountTraffic(
            counters,
            [&settings](std::shared_ptr<transport::IEventListener> counted) {
                return transport::CreateEnetClient(std::move(counted), settings);
            },
            std::move(listener));
    };
}

}  // namespace QELT::Testing

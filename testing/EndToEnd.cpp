#include "testing/EndToEnd.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SecretStore.h"
#include "engine/transport/EnetTransport.h"
#include "input/SettingsData.h"
#include "net/ClientConfig.h"
#include "net/NetworkTime.h"
#include "net/PacketLossMeter.h"
#include "session/Scenes.h"
#include "testing/LocalServer.h"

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

ClientEnvironment::ClientEnvironment(std::shared_ptr<TransportCounters> counters, TransportSettingsTweak tweak)
    : counters_(counters ? std::move(counters) : std::make_shared<TransportCounters>()) {
    engine::Preferences::SetInstance(std::make_shared<engine::MemoryPreferenceStore>());
    engine::SecretStore::SetInstance(std::make_shared<engine::MemorySecretStore>());
    auto config = Network::ClientConfig::Load(Network::ClientConfig::DefaultPath());
    config.broadcastAddress = "127.0.0.1";
    Network::ClientConfig::SetCurrent(std::move(config));
    Network::NetworkClient::SetTransportFactory(CountingEnetFactory(counters_, std::move(tweak)));
    RegisterScenes();
}

ClientEnvironment::~ClientEnvironment() {
    engine::Engine::DestroyAllObjects();
    Network::NetworkClient::ResetTransportFactory();
    Network::NetworkClient::SetLocalAuthority(nullptr);
    Network::NetworkClient::SetSessionProfileRecorder(nullptr);
    Network::NetworkTime::Reset();
    Network::PacketLossMeter::Reset();
    Input::SettingsData::ResetForTests();
    Network::ClientConfig::SetCurrent({});
    engine::Preferences::SetInstance(nullptr);
    engine::SecretStore::SetInstance(nullptr);
}

RealTimeStepper::RealTimeStepper(engine::TestEngine& engine, LocalServer* steppedServer, bool pauseBetweenSteps)
    : engine_(engine), server_(steppedServer), pause_(pauseBetweenSteps) {
    // The client's wall clock starts at the real time, as the server's does.
    engine_.Clock().SetUtcNowMs(LocalServer::SystemNowMs());
    last_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RealTimeStepper::Step() {
    if (server_) {
        server_->Poll();
        server_->Tick(LocalServer::SystemNowMs());
    }
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double dt = std::clamp(now - last_, 0.0, 0.1);
    last_ = now;
    // The wall clock stays on the real one even when a slow frame was cut short.
    engine_.Clock().SetUtcNowMs(LocalServer::SystemNowMs() - static_cast<std::int64_t>(dt * 1000.0));
    engine_.Step(dt);
}

void RealTimeStepper::Pause() const {
    if (pause_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool RealTimeStepper::Until(const std::function<bool()>& pred, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        Step();
        if (pred()) return true;
        Pause();
    }
    return true;
}

void RealTimeStepper::For(double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        Step();
        Pause();
    }
}

}  // namespace QELT::Testing

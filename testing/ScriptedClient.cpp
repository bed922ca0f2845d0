#include "testing/ScriptedClient.h"

#include <chrono>
#include <thread>

#include "engine/transport/EnetTransport.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/SecureEnvelope.h"

namespace QELT::Testing {

namespace transport = engine::transport;
using Network::Crypto::SecureEnvelope;
using Network::Crypto::SessionCrypto;

class ScriptedClient::Listener : public transport::IEventListener {
public:
    explicit Listener(ScriptedClient& client) : client_(client) {}

    void OnPeerConnected(transport::IPeer&) override { client_.connected_ = true; }
    void OnPeerDisconnected(transport::IPeer&, transport::DisconnectReason reason,
                            std::span<const std::uint8_t> data) override {
        client_.connected_ = false;
        client_.disconnected_ = true;
        client_.disconnectReason_ = reason;
        client_.disconnectData_.assign(data.begin(), data.end());
    }
    void OnPacketReceived(transport::IPeer&, std::span<const std::uint8_t> payload, std::uint8_t,
                          transport::DeliveryMethod) override {
        client_.OnPacket(payload);
    }

private:
    ScriptedClient& client_;
};

ScriptedClient::ScriptedClient(ClientTransportFactory transport, Network::Crypto::PinnedServerKeys keys)
    : factory_(std::move(transport)), keys_(std::move(keys)) {}

ScriptedClient::~ScriptedClient() { Disconnect(); }

bool ScriptedClient::Connect(std::uint16_t port, const std::string& connectionKey, const std::string& build) {
    Disconnect();
    connected_ = false;
    disconnected_ = false;
    disconnectData_.clear();
    received_.clear();
    helloRefusal_.reset();
    listener_ = std::make_shared<Listener>(*this);
    transport::TransportSettings settings;
    transport_ = factory_ ? factory_(listener_, settings) : transport::CreateEnetClient(listener_, settings);
    if (!transport_ || !transport_->Start()) return false;
    transport::ByteWriter data;
    data.WriteString(connectionKey);
    data.WriteString(build);
    return transport_->Connect("127.0.0.1", port, data.Data()) != nullptr;
}

void ScriptedClient::Disconnect() {
    if (transport_) {
        transport_->Stop();
        transport_.reset();
    }
    if (channel_) {
        channel_->Dispose();
        channel_.reset();
    }
    connected_ = false;
}

void ScriptedClient::Poll() {
    if (transport_) transport_->Poll();
}

bool ScriptedClient::StepUntil(const std::function<bool()>& done, const std::function<void()>& pump,
                               int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        if (pump) pump();
        Poll();
        if (done()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void ScriptedClient::SendHello() {
    if (channel_) channel_->Dispose();
    channel_ = std::make_unique<Network::Crypto::SecureChannelInitiator>();
    SendRaw(channel_->MakeClientHello().ToDatagram());
}

void ScriptedClient::SendRaw(std::span<const std::uint8_t> bytes, transport::DeliveryMethod method) {
    if (transport_ && transport_->ServerPeer() != nullptr) transport_->ServerPeer()->Send(bytes, method);
}

void ScriptedClient::SendSealed(transport::DeliveryMethod method) {
    SessionCrypto* session = Session();
    if (session == nullptr) return;
    const std::size_t size = SessionCrypto::SealedSize(writer_.Size());
    if (sealBuffer_.size() < size) sealBuffer_.resize(size);
    const std::uint8_t stream = method == transport::DeliveryMethod::ReliableOrdered ? SecureEnvelope::StreamReliable
                                                                                      : SecureEnvelope::StreamUnreliable;
    const std::size_t length = session->Seal(stream, writer_.Data(), sealBuffer_);
    SendRaw(std::span<const std::uint8_t>(sealBuffer_.data(), length), method);
}

void ScriptedClient::OnPacket(std::span<const std::uint8_t> payload) {
    if (!payload.empty() && payload[0] == Network::Crypto::ServerHelloPacketType && channel_ && !channel_->IsReady()) {
        const auto hello = Network::Crypto::ServerHello::TryRead(payload.subspan(1));
        if (!hello) {
            helloRefusal_ = "unreadable ServerHello";
            return;
        }
        helloRefusal_ = channel_->AcceptServerHello(*hello, keys_.Resolver());
        return;
    }
    SessionCrypto* session = Session();
    Network::Crypto::EnvelopeReject reject{};
    std::vector<std::uint8_t> plaintext;
    if (session == nullptr || !session->OpenInto(payload, plaintext, reject) || plaintext.size() < 2) {
        ++dropped_;
        return;
    }
    Message message;
    message.Type = static_cast<std::uint16_t>(plaintext[0] | (plaintext[1] << 8));
    message.Body.assign(plaintext.begin() + 2, plaintext.end());
    received_.push_back(std::move(message));
}

bool ScriptedClient::HasReceived(std::uint16_t type) const {
    for (const auto& message : received_) {
        if (message.Type == type) return true;
    }
    return false;
}

std::optional<ScriptedClient::Message> ScriptedClient::TakeMessage(std::uint16_t type) {
    for (auto it = received_.begin(); it != received_.end(); ++it) {
        if (it->Type == type) {
            Message message = std::move(*it);
            received_.erase(it);
            return message;
        }
    }
    return std::nullopt;
}

}  // namespace QELT::Testing

/*
 * Plays a client by hand against a server on loopback, one message at a time. Connect opens the
 * transport, SendHello starts the key exchange, and once the server's hello is accepted SendSealed
 * encrypts what the writer holds. Poll runs the transport, whose events come through the nested
 * Listener to OnPacket, which finishes the handshake or decrypts a message into the received list.
 * Callers wait between these stages with StepUntil.
 */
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

// Holds a plain reference, so the client must outlive the transport's use of it; the client's
// destructor stops the transport for that reason.
class ScriptedClient::Listener : public transport::IEventListener {
public:
    explicit Listener(ScriptedClient& client) : _client(client) {}

    void OnPeerConnected(transport::IPeer&) override { _client._connected = true; }
    void OnPeerDisconnected(transport::IPeer&, transport::DisconnectReason reason,
                            std::span<const std::uint8_t> data) override {
        _client._connected = false;
        _client._disconnected = true;
        _client._disconnectReason = reason;
        // Copied because a span does not own its bytes.
        _client._disconnectData.assign(data.begin(), data.end());
    }
    void OnPacketReceived(transport::IPeer&, std::span<const std::uint8_t> payload, std::uint8_t,
                          transport::DeliveryMethod) override {
        _client.OnPacket(payload);
    }

private:
    ScriptedClient& _client;
};

ScriptedClient::ScriptedClient(ClientTransportFactory transport, Network::Crypto::PinnedServerKeys keys)
    : _factory(std::move(transport)), _keys(std::move(keys)) {}

ScriptedClient::~ScriptedClient() {
    Disconnect();
}

// True means only that the attempt has begun: the connection stands once OnPeerConnected has run,
// so poll until then before sending.
bool ScriptedClient::Connect(std::uint16_t port, const std::string& connectionKey, const std::string& build) {
    Disconnect();
    // Cleared after Disconnect, so that anything the old transport reports while stopping is wiped
    // as well.
    _connected = false;
    _disconnected = false;
    _disconnectData.clear();
    _received.clear();
    _helloRefusal.reset();
    _listener = std::make_shared<Listener>(*this);
    transport::TransportSettings settings;
    _transport = _factory ? _factory(_listener, settings) : transport::CreateEnetClient(_listener, settings);
    if (!_transport || !_transport->Start()) return false;
    transport::ByteWriter data;
    // The two strings carry no names, so their order is part of the format: key first, then build.
    data.WriteString(connectionKey);
    data.WriteString(build);
    return _transport->Connect("127.0.0.1", port, data.Data()) != nullptr;
}

// May be called repeatedly or before any Connect. Received messages are kept, and can still be
// taken until the next Connect.
void ScriptedClient::Disconnect() {
    if (_transport) {
        _transport->Stop();
        _transport.reset();
    }
    if (_channel) {
        _channel->Dispose();
        _channel.reset();
    }
    _connected = false;
}

void ScriptedClient::Poll() {
    if (_transport) _transport->Poll();
}

// Measures real time on the steady clock. done is checked before the deadline, so a condition that
// already holds succeeds even with a timeout of 0.
bool ScriptedClient::StepUntil(const std::function<bool()>& done, const std::function<void()>& pump, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Runs before Poll so that a server stepped on this thread can answer in the same round.
        if (pump) pump();
        Poll();
        if (done()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Each call starts a fresh exchange with a new channel and drops the previous one.
void ScriptedClient::SendHello() {
    if (_channel) _channel->Dispose();
    _channel = std::make_unique<Network::Crypto::SecureChannelInitiator>();
    SendRaw(_channel->MakeClientHello().ToDatagram());
}

// Sends the bytes as they are, without encryption. With no server peer it does nothing and reports
// nothing.
void ScriptedClient::SendRaw(std::span<const std::uint8_t> bytes, transport::DeliveryMethod method) {
    if (_transport && _transport->ServerPeer() != nullptr) _transport->ServerPeer()->Send(bytes, method);
}

// Does nothing until there is a session. The writer is not cleared here, so its contents remain
// after sending.
void ScriptedClient::SendSealed(transport::DeliveryMethod method) {
    SessionCrypto* session = Session();
    if (session == nullptr) return;
    const std::size_t size = SessionCrypto::SealedSize(_writer.Size());
    // The buffer only grows and may be longer than this message, so the length returned by Seal,
    // not the buffer's size, bounds what is sent.
    if (_sealBuffer.size() < size) _sealBuffer.resize(size);
    const std::uint8_t stream = method == transport::DeliveryMethod::ReliableOrdered ? SecureEnvelope::StreamReliable
                                                                                     : SecureEnvelope::StreamUnreliable;
    const std::size_t length = session->Seal(stream, _writer.Data(), _sealBuffer);
    SendRaw(std::span<const std::uint8_t>(_sealBuffer.data(), length), method);
}

void ScriptedClient::OnPacket(std::span<const std::uint8_t> payload) {
    // A hello is taken in plain form only while the exchange is unfinished; afterwards a packet
    // with the same first byte goes through decryption like the rest.
    if (!payload.empty() && payload[0] == Network::Crypto::ServerHelloPacketType && _channel && !_channel->IsReady()) {
        const auto hello = Network::Crypto::ServerHello::TryRead(payload.subspan(1));
        if (!hello) {
            _helloRefusal = "unreadable ServerHello";
            return;
        }
        _helloRefusal = _channel->AcceptServerHello(*hello, _keys.Resolver());
        return;
    }
    SessionCrypto* session = Session();
    Network::Crypto::EnvelopeReject reject{};
    std::vector<std::uint8_t> plaintext;
    // Without a session, on failed decryption, or with fewer than the two bytes of the type, the
    // packet is only counted.
    if (session == nullptr || !session->OpenInto(payload, plaintext, reject) || plaintext.size() < 2) {
        ++_dropped;
        return;
    }
    Message message;
    // The type comes low byte first: 0x34 0x12 reads as 0x1234.
    message.Type = static_cast<std::uint16_t>(plaintext[0] | (plaintext[1] << 8));
    message.Body.assign(plaintext.begin() + 2, plaintext.end());
    _received.push_back(std::move(message));
}

bool ScriptedClient::HasReceived(std::uint16_t type) const {
    for (const auto& message : _received) {
        if (message.Type == type) return true;
    }
    return false;
}

// Removes the oldest message of this type, so repeated calls yield them in order of arrival;
// HasReceived leaves the list alone.
std::optional<ScriptedClient::Message> ScriptedClient::TakeMessage(std::uint16_t type) {
    for (auto it = _received.begin(); it != _received.end(); ++it) {
        if (it->Type == type) {
            // Moved out before the erase, which destroys the element.
            Message message = std::move(*it);
            _received.erase(it);
            return message;
        }
    }
    return std::nullopt;
}

}  // namespace QELT::Testing

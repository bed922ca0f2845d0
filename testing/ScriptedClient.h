#pragma once
// A minimal protocol-level client for tests of the local server (and of
// anything else that has to talk to it without the game's network client):
// the transport client, the secure-channel initiator and the message records,
// driven step by step from the test thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"
#include "engine/transport/Transport.h"
#include "net/crypto/PinnedServerKeys.h"
#include "net/crypto/SecureChannelInitiator.h"

namespace QELT::Testing {

using ClientTransportFactory = std::function<std::unique_ptr<engine::transport::IClientManager>(
    std::shared_ptr<engine::transport::IEventListener>, engine::transport::TransportSettings)>;

class ScriptedClient {
public:
    struct Message {
        std::uint16_t Type = 0;
        std::vector<std::uint8_t> Body;
    };

    // An empty factory uses ENet; keys defaults to the built-in pinned set.
    explicit ScriptedClient(ClientTransportFactory transport = {},
                            Network::Crypto::PinnedServerKeys keys = Network::Crypto::PinnedServerKeys::Default());
    ~ScriptedClient();
    ScriptedClient(const ScriptedClient&) = delete;
    ScriptedClient& operator=(const ScriptedClient&) = delete;

    // Connects to 127.0.0.1:port with the given connect data (the connection
    // key string, then the build string).
    bool Connect(std::uint16_t port, const std::string& connectionKey = "QELT/3", const std::string& build = "0.1.0");
    void Disconnect();
    void Poll();

    // Steps pump (typically the server's Poll and Tick) and this client's poll
    // until done() holds or timeoutMs of real time pass. True when done.
    bool StepUntil(const std::function<bool()>& done, const std::function<void()>& pump, int timeoutMs = 3000);

    bool IsConnected() const { return _connected; }
    bool IsDisconnected() const { return _disconnected; }
    engine::transport::DisconnectReason DisconnectReason() const { return _disconnectReason; }
    const std::vector<std::uint8_t>& DisconnectData() const { return _disconnectData; }

    // Sends the ClientHello (unsealed, one type byte); the ServerHello that
    // comes back is checked against the pinned keys.
    void SendHello();
    // Sends raw bytes as they are (for malformed-input tests).
    void SendRaw(std::span<const std::uint8_t> bytes,
                 engine::transport::DeliveryMethod method = engine::transport::DeliveryMethod::ReliableOrdered);
    bool IsChannelReady() const { return _channel && _channel->IsReady(); }
    const std::optional<std::string>& HelloRefusal() const { return _helloRefusal; }
    Network::Crypto::SessionCrypto* Session() { return _channel ? _channel->Session() : nullptr; }

    // Sends a record sealed (stream 0 reliable-ordered, stream 1 unreliable).
    template <class Type, class Record>
    void Send(Type type, const Record& record,
              engine::transport::DeliveryMethod method = engine::transport::DeliveryMethod::ReliableOrdered) {
        _writer.Reset();
        _writer.WriteU16(static_cast<std::uint16_t>(type));
        record.Serialize(_writer);
        SendSealed(method);
    }

    // Messages opened so far, in arrival order.
    const std::vector<Message>& Received() const { return _received; }
    bool HasReceived(std::uint16_t type) const;
    template <class Type>
    bool HasReceived(Type type) const {
        return HasReceived(static_cast<std::uint16_t>(type));
    }
    // Removes and decodes the first message of this type.
    template <class Record, class Type>
    std::optional<Record> Take(Type type) {
        auto message = TakeMessage(static_cast<std::uint16_t>(type));
        if (!message) return std::nullopt;
        engine::transport::ByteReader reader(message->Body);
        Record record;
        record.Deserialize(reader);
        return record;
    }
    std::optional<Message> TakeMessage(std::uint16_t type);
    int DroppedDatagrams() const { return _dropped; }

private:
    class Listener;
    void SendSealed(engine::transport::DeliveryMethod method);
    void OnPacket(std::span<const std::uint8_t> payload);

    ClientTransportFactory _factory;
    Network::Crypto::PinnedServerKeys _keys;
    std::shared_ptr<Listener> _listener;
    std::unique_ptr<engine::transport::IClientManager> _transport;
    std::unique_ptr<Network::Crypto::SecureChannelInitiator> _channel;
    std::optional<std::string> _helloRefusal;
    engine::transport::ByteWriter _writer;
    std::vector<std::uint8_t> _sealBuffer;
    std::vector<Message> _received;
    bool _connected = false;
    bool _disconnected = false;
    engine::transport::DisconnectReason _disconnectReason{};
    std::vector<std::uint8_t> _disconnectData;
    int _dropped = 0;
};

}  // namespace QELT::Testing

/*
 * Runs a real NetworkClient against a small server over an in-memory network and keeps the
 * server's half of the secure channel. The constructor pins the server's fresh public key in the
 * client config, routes the client's transport through the rig's network, connects, then steps
 * both sides until the handshake ends. After that SealPlain seals with the server's session,
 * SendToClient queues the datagram, and AdvanceNetwork followed by an engine frame brings it to
 * the client. Config and transport factory are set through static calls, so the destructor resets
 * both.
 */
#include "testing/SecuredClientRig.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteWriter.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/PinnedServerKeys.h"
#include "session/SessionHooks.h"

namespace QELT::Testing {

namespace transport = engine::transport;
namespace Crypto = Network::Crypto;

// Completes the handshake and keeps the server's session.
class SecuredClientRig::Server final : public transport::IEventListener {
public:
    Server() {
        Crypto::CryptoPrimitives::RandomBytes(seed);
        responder.emplace(0, std::span<const std::uint8_t, 32>(seed));
    }
    std::array<std::uint8_t, 32> seed{};
    std::optional<Crypto::SecureChannelResponder> responder;
    std::unique_ptr<Crypto::SessionCrypto> session;
    transport::IPeer* peer = nullptr;
    void OnPeerConnected(transport::IPeer& p) override { peer = &p; }
    void OnPeerDisconnected(transport::IPeer& p, transport::DisconnectReason, std::span<const std::uint8_t>) override {
        // A late disconnect of an earlier peer must not clear the peer that replaced it.
        if (peer == &p) peer = nullptr;
    }
    void OnConnectionRequest(transport::IConnectionRequest& r) override { r.Accept(); }
    void OnPacketReceived(transport::IPeer& p, std::span<const std::uint8_t> payload, std::uint8_t,
                          transport::DeliveryMethod) override {
        // One session per rig: once a hello has been answered, later packets are ignored. The type
        // byte is checked here and cut off before parsing.
        if (session || payload.empty() || payload[0] != Crypto::ClientHelloPacketType) return;
        auto hello = Crypto::ClientHello::TryRead(payload.subspan(1));
        if (!hello) return;
        auto result = responder->Respond(*hello);
        session = std::move(result.Session);
        p.Send(result.Hello->ToDatagram(), transport::DeliveryMethod::ReliableOrdered);
    }
};

SecuredClientRig::SecuredClientRig(engine::TestEngine& engine) : _server(std::make_shared<Server>()) {
    Network::InstallSessionHooks();
    Network::ClientConfig config;
    Crypto::PinnedKey key{};
    const auto& pub = _server->responder->SigningPublicKey();
    std::copy(pub.begin(), pub.end(), key.begin());
    // Entry 0 matches the 0 the responder was made with. It has to be in the config before
    // ConnectToServer, since the key is new for each rig.
    config.pinnedServerKeys[0] = Crypto::CryptoPrimitives::ToHex(key);
    Network::ClientConfig::SetCurrent(config);
    _serverManager = _net.CreateServer(_server);
    _serverManager->Start("127.0.0.1", 9050);
    Network::NetworkClient::SetTransportFactory(
        [this](std::shared_ptr<transport::IEventListener> l, transport::TransportSettings s) {
            return _net.CreateClient(std::move(l), std::move(s));
        });
    _client = engine::Object::Create("Net")->AddComponent<Network::NetworkClient>();
    _client->ConnectToServer("127.0.0.1", 9050);
    // At most 200 rounds of 10 ms, so 2 s of network time. A handshake that does not finish leaves
    // Ready() false instead of hanging.
    for (int i = 0; i < 200 && !Ready(); ++i) {
        _net.Advance(10);
        _serverManager->Poll();
        engine.Step(0.01);
    }
}

SecuredClientRig::~SecuredClientRig() {
    _serverManager->Stop();
    // The factory lambda captures this rig, so it must not outlive it.
    Network::NetworkClient::ResetTransportFactory();
    Network::ClientConfig::SetCurrent({});
}

bool SecuredClientRig::Ready() const {
    return _client && _client->Signals().ChannelReady && _server->session;
}

// Needs the session, so call it only once Ready() holds.
std::vector<std::uint8_t> SecuredClientRig::SealPlain(std::span<const std::uint8_t> plain, std::uint8_t stream) {
    std::vector<std::uint8_t> datagram(Crypto::SessionCrypto::SealedSize(plain.size()));
    _server->session->Seal(stream, plain, datagram);
    return datagram;
}

bool SecuredClientRig::SendToClient(std::span<const std::uint8_t> datagram) {
    return _server->peer && _server->peer->Send(datagram, transport::DeliveryMethod::Unreliable);
}

void SecuredClientRig::AdvanceNetwork(int ms) {
    _net.Advance(ms);
    _serverManager->Poll();
}

}  // namespace QELT::Testing

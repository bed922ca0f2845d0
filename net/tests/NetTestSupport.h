/*
 * Lets a test play the server against the real client inside one process. ScriptedServer answers
 * transport callbacks: it records what arrives, turns a plain hello into a session, and from then
 * on opens and seals frames with that session. NetClientTest wires both ends together and drives
 * them with Frame, which moves the network clock, polls the server and then steps the engine, in
 * that order. Tests call ConnectReady or LoginReady to reach a state, change the script switches,
 * run frames and read the recorded vectors. Sealing needs a live session, so a handshake must have
 * completed first.
 */
#pragma once
// Shared fixture of the network-client tests: a TestEngine on a fake clock, an
// in-memory network, a scripted game server on it (the real server side of
// the handshake and envelope from the crypto library), and the NetworkClient
// under test on a persistent object.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"
#include "engine/transport/MemoryTransport.h"
#include "input/settings/SettingsData.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "net/PacketLossMeter.h"
#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/Hellos.h"
#include "net/crypto/PinnedServerKeys.h"
#include "net/crypto/SecureChannelResponder.h"
#include "net/crypto/SessionCrypto.h"
#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"
#include "ui/Loc.h"

namespace nettest {

namespace transport = engine::transport;
using QELT::Network::NetworkClient;
using QELT::Network::PacketType;
namespace Crypto = QELT::Network::Crypto;
namespace Packets = QELT::Network::Packets;

using Bytes = std::vector<std::uint8_t>;

inline Bytes Hex(std::string_view hex) {
    return Crypto::CryptoPrimitives::FromHex(hex);
}

// One datagram the server received, after opening.
struct Received {
    std::uint16_t type = 0;
    Bytes body;
    transport::DeliveryMethod method = transport::DeliveryMethod::ReliableOrdered;
    bool sealed = false;
    // The low two bits of the envelope's second byte, so 0 to 3; it stays 0 for a plain hello.
    std::uint8_t stream = 0;
};

// A game server driven by the test: it answers the hello with a signed
// ServerHello (unless told otherwise), opens what the client seals, and sends
// sealed or raw datagrams and disconnect data on request.
class ScriptedServer : public transport::IEventListener {
public:
    // Each server draws its own random seed, so two servers with the same key id still sign with
    // different keys. The responder is built in the body because the seed must be filled first.
    explicit ScriptedServer(std::uint8_t keyId = 0) : keyId(keyId) {
        Crypto::CryptoPrimitives::RandomBytes(seed);
        responder.emplace(keyId, std::span<const std::uint8_t, 32>(seed));
    }

    std::uint8_t keyId;
    std::array<std::uint8_t, 32> seed{};
    std::optional<Crypto::SecureChannelResponder> responder;
    std::unique_ptr<transport::IServerManager> manager;
    transport::IPeer* peer = nullptr;
    // Present from an accepted hello until a disconnect. While it is empty, sealed frames from the
    // client cannot be opened and are kept only in rawReceived.
    std::unique_ptr<Crypto::SessionCrypto> session;

    // Script switches.
    bool answerHello = true;
    // Replaces the ServerHello about to be sent (tamper with it).
    std::function<void(Crypto::ServerHello&)> editHello;
    bool answerLanQueries = false;
    Bytes lanReply;  // default: the string "QELT/3"
    std::optional<Bytes> rejectWith;

    // What arrived.
    std::vector<Bytes> connectData;
    // Holds hellos and frames that opened; a frame that fails to open, or is shorter than its
    // type, shows up only in rawReceived.
    std::vector<Received> received;
    std::vector<Bytes> rawReceived;
    std::vector<std::pair<transport::Endpoint, Bytes>> lanQueries;
    int connections = 0;
    int disconnects = 0;

    std::uint16_t Port() const { return manager->LocalPort(); }
    Crypto::PinnedKey PublicKey() const {
        Crypto::PinnedKey key{};
        const auto& pub = responder->SigningPublicKey();
        std::copy(pub.begin(), pub.end(), key.begin());
        return key;
    }

    void OnConnectionRequest(transport::IConnectionRequest& request) override {
        connectData.emplace_back(request.Data().begin(), request.Data().end());
        if (rejectWith) {
            request.Reject(*rejectWith);
        } else {
            request.Accept();
        }
    }
    void OnPeerConnected(transport::IPeer& p) override {
        peer = &p;
        ++connections;
    }
    void OnPeerDisconnected(transport::IPeer& p, transport::DisconnectReason, std::span<const std::uint8_t>) override {
        // Only the current peer is cleared: a late goodbye from an older link must not wipe the
        // pointer to its successor.
        if (peer == &p) peer = nullptr;
        // Without this the next connection's plain hello would be treated as a sealed frame and
        // fail to open.
        session.reset();
        ++disconnects;
    }
    void OnPacketReceived(transport::IPeer& p, std::span<const std::uint8_t> payload, std::uint8_t,
                          transport::DeliveryMethod method) override {
        rawReceived.emplace_back(payload.begin(), payload.end());
        // A hello is recognised only while there is no session; afterwards every datagram goes
        // through Open, whatever its first byte.
        if (!payload.empty() && payload[0] == Crypto::ClientHelloPacketType && !session) {
            Received r;
            r.type = payload[0];
            r.body.assign(payload.begin() + 1, payload.end());
            r.method = method;
            // Recorded before the switch is tested, so tests can count hellos that the server
            // leaves unanswered.
            received.push_back(r);
            if (!answerHello) return;
            auto hello = Crypto::ClientHello::TryRead(payload.subspan(1));
            if (!hello) return;
            auto result = responder->Respond(*hello);
            if (!result.Accepted()) return;
            session = std::move(result.Session);
            // editHello works on a copy sent to the client; the session stored above stays the one
            // from the real handshake.
            Crypto::ServerHello reply = *result.Hello;
            if (editHello) editHello(reply);
            p.Send(reply.ToDatagram(), transport::DeliveryMethod::ReliableOrdered);
            return;
        }
        if (!session) return;
        Crypto::EnvelopeReject reject{};
        auto plain = session->Open(payload, reject);
        if (!plain || plain->size() < 2) return;
        Received r;
        // Low byte first: the bytes 0xA6 0x00 give 0xA6 | (0x00 << 8) = 166.
        r.type = static_cast<std::uint16_t>((*plain)[0] | ((*plain)[1] << 8));
        r.body.assign(plain->begin() + 2, plain->end());
        r.method = method;
        r.sealed = true;
        r.stream = payload.size() > 1 ? static_cast<std::uint8_t>(payload[1] & 3) : 0;
        received.push_back(r);
    }
    void OnUnconnectedMessage(const transport::Endpoint& from, std::span<const std::uint8_t> payload,
                              transport::UnconnectedMessageKind) override {
        lanQueries.emplace_back(from, Bytes(payload.begin(), payload.end()));
        if (!answerLanQueries) return;
        // An empty lanReply selects the default, so this switch cannot be used to answer with an
        // empty datagram.
        Bytes reply = lanReply;
        if (reply.empty()) {
            transport::ByteWriter w;
            w.WriteString("QELT/3");
            reply = w.Bytes();
        }
        manager->SendUnconnected(reply, from);
    }

    // A sealed frame: the u16 type and the body, on the given stream.
    Bytes Seal(std::uint16_t type, const Bytes& body, std::uint8_t stream = 0) {
        Bytes plain;
        plain.push_back(static_cast<std::uint8_t>(type));
        plain.push_back(static_cast<std::uint8_t>(type >> 8));
        plain.insert(plain.end(), body.begin(), body.end());
        Bytes out(Crypto::SessionCrypto::SealedSize(plain.size()));
        session->Seal(stream, plain, out);
        return out;
    }
    // Seals the bytes as they stand, without adding a type, for tests that build the whole
    // plaintext themselves.
    Bytes SealPlaintext(const Bytes& plain, std::uint8_t stream = 0) {
        Bytes out(Crypto::SessionCrypto::SealedSize(plain.size()));
        session->Seal(stream, plain, out);
        return out;
    }
    void SendRaw(const Bytes& datagram, transport::DeliveryMethod method = transport::DeliveryMethod::ReliableOrdered) {
        // A failed ASSERT returns from this helper alone; the calling test records the failure but
        // carries on.
        ASSERT_NE(peer, nullptr);
        peer->Send(datagram, method);
    }
    // The frame is sealed before SendRaw checks the peer, so a session must exist when this is
    // called.
    void SendSealed(PacketType type, const Bytes& body) { SendRaw(Seal(static_cast<std::uint16_t>(type), body)); }
    template <class T>
    void SendRecord(PacketType type, const T& record) {
        transport::ByteWriter w;
        record.Serialize(w);
        SendSealed(type, w.Bytes());
    }
    void Kick(std::uint8_t reason) {
        ASSERT_NE(peer, nullptr);
        auto payload = session->SealDisconnectPayload(reason);
        peer->Disconnect(payload);
    }
    void DisconnectWith(const Bytes& data) {
        ASSERT_NE(peer, nullptr);
        peer->Disconnect(data);
    }
    // The records of one type the server received, decoded.
    template <class T>
    std::vector<T> ReceivedOf(PacketType type) const {
        std::vector<T> out;
        for (const auto& r : received) {
            if (r.type != static_cast<std::uint16_t>(type)) continue;
            transport::ByteReader reader(r.body);
            T record;
            record.Deserialize(reader);
            out.push_back(record);
        }
        return out;
    }
    // Compares raw numbers, so a cast such as PacketType(165) also counts the plain hellos.
    int CountOf(PacketType type) const {
        int n = 0;
        for (const auto& r : received) n += r.type == static_cast<std::uint16_t>(type) ? 1 : 0;
        return n;
    }
};

// The fixture: engine, network, server, client.
class NetClientTest : public ::testing::Test {
protected:
    static constexpr double Dt = 1.0 / 60.0;

    engine::TestEngine eng;
    transport::MemoryNetwork net;
    std::shared_ptr<ScriptedServer> server = std::make_shared<ScriptedServer>();
    NetworkClient* client = nullptr;
    engine::LogCapture log;

    // The config, scenes, running server and transport factory are all in place before the client
    // component is added, because AddComponent wakes it at once.
    void SetUp() override {
        engine::Application::SetVersion("1.2.3");
        engine::SceneManager::RegisterScene("LoginScene", [](engine::Scene&) {});
        engine::SceneManager::RegisterScene("MainScene", [](engine::Scene&) {});
        QELT::Network::ClientConfig config;
        config.broadcastAddress = "127.0.0.1";
        config.supportContact = "help@test.invalid";
        // The client accepts a ServerHello only under a pinned key, so this server's fresh random
        // key has to be entered for each test.
        config.pinnedServerKeys[server->keyId] = Crypto::CryptoPrimitives::ToHex(server->PublicKey());
        QELT::Network::ClientConfig::SetCurrent(config);
        QELT::UI::Loc::ResetWarnings();

        engine::SceneManager::LoadScene("LoginScene");
        eng.Step(0.0);  // the login scene is active; time stays at 0
        transport::TransportSettings serverSettings;
        serverSettings.unconnectedMessagesEnabled = true;
        server->manager = net.CreateServer(server, serverSettings);
        ASSERT_TRUE(server->manager->Start("127.0.0.1", 9050));
        NetworkClient::SetTransportFactory(
            [this](std::shared_ptr<transport::IEventListener> listener, transport::TransportSettings settings) {
                lastSettings = settings;
                ++transportsMade;
                return net.CreateClient(std::move(listener), std::move(settings));
            });
        engine::Object* root = engine::Object::Create("NetworkRoot");
        client = root->AddComponent<NetworkClient>();
        ASSERT_NE(client, nullptr);
    }

    void TearDown() override {
        // Goes first so that the client shuts down while its network and server still exist.
        engine::Engine::DestroyAllObjects();
        // The server's manager holds the server as its listener: break the cycle.
        if (server->manager) server->manager->Stop();
        server->manager.reset();
        // The factory captures this fixture, and the rest below is static state that would leak
        // into the next test.
        NetworkClient::ResetTransportFactory();
        NetworkClient::SetLocalAuthority(nullptr);
        QELT::Network::NetworkTime::Reset();
        QELT::Network::PacketLossMeter::Reset();
        QELT::Settings::SettingsData::ResetForTests();
        QELT::Network::ClientConfig::SetCurrent({});
    }

    // One frame: the network moves dt, the server polls, then the engine runs the frame.
    void Frame(double dt = Dt) {
        // Rounds to whole milliseconds: 1/60 s gives 16.67 + 0.5, cut to 17, while 0.125 s gives
        // exactly 125.
        net.Advance(static_cast<int>(dt * 1000.0 + 0.5));
        // Polled before the client steps, so what the client sends in one frame reaches the server
        // in the next frame at the earliest.
        server->manager->Poll();
        eng.Step(dt);
    }
    void Frames(int n, double dt = Dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // Frames until pred holds (at most limit frames); returns whether it did.
    template <class Pred>
    bool RunUntil(Pred pred, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            // Tested before each frame, so a condition that already holds costs no time; 600
            // frames of 1/60 s allow about 10 s.
            if (pred()) return true;
            Frame();
        }
        return pred();
    }

    // The numeric address matters: the name localhost would start LAN discovery instead.
    void ConnectDirect() { client->ConnectToServer("127.0.0.1", server->Port()); }

    // Connected with a ready secure channel.
    void ConnectReady() {
        // On a live link the client refuses this call and the wait below ends at once, so a second
        // ConnectReady changes nothing.
        ConnectDirect();
        ASSERT_TRUE(RunUntil([&] { return client->Signals().ChannelReady; })) << log.AllText();
    }

    // Logged in as player 42 with session token 0xABCDEF.
    void LoginReady(std::int32_t playerId = 42) {
        ConnectReady();
        Packets::LoginResponse response;
        response.Success = true;
        response.SessionToken = 0xABCDEF;
        response.PlayerId = playerId;
        // Sent unasked: no login request is made, the client simply takes the response on a ready
        // channel.
        server->SendRecord(PacketType::LoginResponse, response);
        ASSERT_TRUE(RunUntil([&] { return client->IsAuthenticated(); }));
    }

    transport::TransportSettings lastSettings;
    // Transport managers the client asked the factory for.
    int transportsMade = 0;
};

}  // namespace nettest

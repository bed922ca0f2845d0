// NetworkClient: life cycle, connection, LAN discovery, the hello exchange and
// the per-frame step, against a scripted server on the in-memory transport.
#include <algorithm>

#include "net/tests/NetTestSupport.h"

#include "net/crypto/SecureChannelInitiator.h"

namespace nettest {
namespace {

using QELT::Network::NetworkTime;
using QELT::Network::PacketLossMeter;

// Encodes s as the transport writes a string: a little-endian u16 holding the length plus one,
// then the characters. "QELT/3" has six, so it becomes 07 00 and six bytes.
Bytes StringField(std::string_view s) {
    transport::ByteWriter w;
    w.WriteString(s);
    return w.Bytes();
}

// --- life cycle ---------------------------------------------------------------------------

TEST_F(NetClientTest, WakesAsTheSingleInstanceAndSurvivesSceneLoads) {
    EXPECT_EQ(NetworkClient::Instance(), client);
    EXPECT_TRUE(client->GetObject().GetScene()->IsPersistent());
    // A copy that wakes in a reloaded login scene destroys its own object.
    engine::Object* second = engine::Object::Create("Copy");
    // Waking happens inside AddComponent, so the copy has already marked its object destroyed when
    // the call returns; no frame is needed in between.
    auto* copy = second->AddComponent<NetworkClient>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(NetworkClient::Instance(), client);
    engine::SceneManager::LoadScene("MainScene");
    // The load takes effect in a frame; the client has to outlive the scene it was created in.
    Frame();
    EXPECT_EQ(NetworkClient::Instance(), client);
}

TEST_F(NetClientTest, RunsFirstInTheFrame) {
    // The bound is strict, and the second check ties what the component reports to the constant
    // the first one tests.
    EXPECT_LT(NetworkClient::ExecutionOrder, -300);
    EXPECT_EQ(client->GetExecutionOrder(), NetworkClient::ExecutionOrder);
}

// No frame has run since the client was added. The value -1 means "none" for the player id, the
// ping and the loss, and the stored address localhost makes LAN discovery the default way to
// connect.
TEST_F(NetClientTest, InitialPublicState) {
    EXPECT_FALSE(client->IsConnected());
    EXPECT_FALSE(client->IsAuthenticated());
    EXPECT_EQ(client->LocalPlayerId(), -1);
    EXPECT_EQ(client->CurrentPing(), -1);
    EXPECT_EQ(client->CurrentPacketLoss(), -1);
    EXPECT_FALSE(client->PendingErrorMessage());
    EXPECT_EQ(client->serverAddress, "localhost");
    EXPECT_EQ(client->serverPort, 9050);
    // The context must point at the client's own signals; a copy would miss later changes such as
    // ChannelReady.
    EXPECT_EQ(client->HandlerContext().Signals, &client->Signals());
}

// --- direct connection and the hello exchange ---------------------------------------------------

TEST_F(NetClientTest, DirectConnectSendsConnectDataAndAPlainClientHello) {
    ConnectDirect();
    // Logging and the factory call happen inside ConnectToServer, so these checks need no frame.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[NetworkClient] Connecting to 127.0.0.1:9050..."));
    EXPECT_FALSE(client->IsDiscoveringLan());
    EXPECT_FALSE(lastSettings.unconnectedMessagesEnabled);
    EXPECT_EQ(lastSettings.updateIntervalMs, 15);
    EXPECT_EQ(lastSettings.pingIntervalMs, 500);
    EXPECT_FALSE(lastSettings.ipv6Enabled);
    EXPECT_EQ(lastSettings.broadcastAddress, "127.0.0.1");

    ASSERT_TRUE(RunUntil([&] { return client->Signals().ChannelReady; }));
    // Connect data: "QELT/3" then the application version, as transport strings.
    ASSERT_EQ(server->connectData.size(), 1u);
    // Each prefix is the length plus one, low byte first: 0700 stands before the six characters of
    // QELT/3, 0600 before the five of 1.2.3, the version set in SetUp.
    Bytes expected =
        Hex("0700"
            "51454c542f33"
            "0600"
            "312e322e33");
    EXPECT_EQ(server->connectData[0], expected);

    // The first datagram: one type byte 165, version 3 (u16 LE), the 32-byte key, unsealed.
    ASSERT_FALSE(server->rawReceived.empty());
    const Bytes& hello = server->rawReceived[0];
    ASSERT_EQ(hello.size(), 1u + 2u + 32u);
    EXPECT_EQ(hello[0], 165);
    EXPECT_EQ(hello[1], 3);
    EXPECT_EQ(hello[2], 0);
    const auto& key = client->SecureChannel()->EphemeralPublic();
    // The key follows the type byte and the two version bytes, hence offset 3.
    EXPECT_TRUE(std::equal(key.begin(), key.end(), hello.begin() + 3));

    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(client->IsChannelReady());
    EXPECT_TRUE(log.Contains("[NetworkClient] Connected to server: 127.0.0.1:9050"));
    EXPECT_TRUE(log.Contains("[NetworkClient] Wysłano ClientHello — czekam na podpisaną odpowiedź serwera"));
    // Built after the handshake because the fingerprint comes from the finished session; the text
    // has to match the client's log exactly, Polish letters included.
    const std::string ready = "[NetworkClient] Bezpieczny kanał ustalony — odcisk " +
                              client->SecureChannel()->Session()->Fingerprint() + ", klucz serwera #0";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, ready)) << log.AllText();
}

// Each edit breaks the ServerHello in another way, yet the client must react alike: log the
// refusal, drop its transport and leave server_identity_failed as the pending error. One client
// goes through all rounds, so a refusal must also leave it able to connect again.
TEST_F(NetClientTest, HelloRefusalsEndTheConnection) {
    struct Case {
        const char* name;
        std::function<void(Crypto::ServerHello&)> edit;
    };
    // Two edits name a different key id and keep the signature; the other keeps the id and flips a
    // single bit, 0x40, in signature byte 10.
    const Case cases[] = {
        {"unknown key id", [](Crypto::ServerHello& h) { h.KeyId = 7; }},
        {"bad signature", [](Crypto::ServerHello& h) { (*h.Signature)[10] ^= 0x40; }},
        {"other pinned id", [](Crypto::ServerHello& h) { h.KeyId = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->editHello = c.edit;
        // Needed each round: a refusal line left from the round before would satisfy the wait at
        // once.
        log.Clear();
        ConnectDirect();
        ASSERT_TRUE(RunUntil([&] { return log.Contains("[NetworkClient] Handshake odrzucony: "); })) << log.AllText();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[NetworkClient] Zrywam połączenie — "));
        EXPECT_FALSE(client->IsConnected());
        EXPECT_FALSE(client->Signals().ChannelReady);
        EXPECT_EQ(client->Transport(), nullptr);
        EXPECT_EQ(client->PendingErrorMessage(), std::optional<std::string>("server_identity_failed"));
        // Lets the server notice the broken link and drop its session, otherwise it would not
        // recognise the next round's hello.
        Frames(3);
    }
}

TEST_F(NetClientTest, ASecondHelloOnAReadyChannelIsRefusedAndDisconnects) {
    ConnectReady();
    Crypto::ServerHello again;
    again.KeyId = 0;
    // Both optional fields are filled so that the message carries a key and a signature like a
    // complete ServerHello.
    again.EphemeralPublicKey.emplace();
    again.Signature.emplace();
    Crypto::ByteWriter fields;
    again.Serialize(fields);
    Bytes plain = {166, 0};  // sealed frames carry a u16 type
    plain.insert(plain.end(), fields.Bytes().begin(), fields.Bytes().end());
    // SealPlaintext rather than Seal, because plain already begins with the type, 166 as A6 00;
    // Seal would put a second type in front.
    server->SendRaw(server->SealPlaintext(plain));
    ASSERT_TRUE(RunUntil([&] { return !client->IsConnected(); }));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[NetworkClient] Handshake odrzucony: "));
}

// Drives the client's handlers directly, with no datagram on the network, to hit the moment when a
// ServerHello is handled though its connection is gone. It must be dropped with a warning and must
// not be reported as a failed server identity.
TEST_F(NetClientTest, AServerHelloOfNoLiveConnectionIsDroppedAndKeepsTheReason) {
    Crypto::ServerHello hello;
    hello.EphemeralPublicKey.emplace();
    hello.Signature.emplace();
    const Bytes datagram = hello.ToDatagram();
    struct Case {
        const char* name;
        bool connectFirst;
    };
    // The untouched client comes first, since after the other case it would no longer be one that
    // never connected.
    for (const Case c : {Case{"never connected", false}, Case{"after the server closed the link", true}}) {
        SCOPED_TRACE(c.name);
        log.Clear();
        if (c.connectFirst) {
            ConnectReady();
            client->OnDisconnected(engine::transport::DisconnectReason::RemoteConnectionClose, {});
            ASSERT_FALSE(client->IsConnected());
        }
        // Taken just before the packet, so the comparison below shows that the packet itself
        // changed nothing, whatever reason the disconnect had left.
        const std::optional<std::string> reason = client->PendingErrorMessage();
        client->OnPacketReceived(datagram);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 "[NetworkClient] ServerHello after the connection ended — dropped"));
        EXPECT_FALSE(log.Contains("[NetworkClient] Zrywam połączenie"));
        EXPECT_EQ(client->PendingErrorMessage(), reason);
        EXPECT_NE(client->PendingErrorMessage(), std::optional<std::string>("server_identity_failed"));
        Frames(3);
    }
}

TEST_F(NetClientTest, ASecondConnectionReplacesTheChannelAndClearsTheLatch) {
    ConnectReady();
    // A copy, not a reference: the channel that holds this key is gone after the disconnect.
    const auto firstKey = client->SecureChannel()->EphemeralPublic();
    server->peer->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !client->IsConnected(); }));
    EXPECT_EQ(client->SecureChannel(), nullptr);
    // Leaves the second handshake unfinished, so a ready flag seen at the end could only be left
    // over from the first connection.
    server->answerHello = false;
    ConnectDirect();
    ASSERT_TRUE(RunUntil([&] { return client->IsConnected(); }));
    ASSERT_NE(client->SecureChannel(), nullptr);
    // A fresh handshake: a second hello went out, carrying a new ephemeral key.
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(static_cast<PacketType>(165)) == 2; }));
    const auto& secondKey = client->SecureChannel()->EphemeralPublic();
    EXPECT_NE(secondKey, firstKey);
    const Bytes& hello = server->received.back().body;
    // The recorded body lacks the type byte, so it is 34 bytes long and the key starts at offset
    // 2, not 3 as in the raw datagram.
    ASSERT_EQ(hello.size(), 2u + 32u);
    EXPECT_TRUE(std::equal(secondKey.begin(), secondKey.end(), hello.begin() + 2));
    EXPECT_FALSE(client->IsChannelReady());
    EXPECT_FALSE(client->Signals().ChannelReady);
}

TEST_F(NetClientTest, ConnectWhileConnectedIsRefused) {
    ConnectReady();
    auto* manager = client->Transport();
    // Another address and port, so the checks can tell a refused call from one that went through:
    // the same manager must remain and the stored address must not change.
    client->ConnectToServer("10.0.0.1", 1234);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[NetworkClient] Already connected"));
    EXPECT_EQ(client->Transport(), manager);
    EXPECT_EQ(client->serverAddress, "127.0.0.1");
}

TEST_F(NetClientTest, ConnectWhileConnectingStartsOver) {
    server->rejectWith.reset();
    ConnectDirect();
    ASSERT_EQ(transportsMade, 1);
    // No frame runs between the two calls, so the first attempt is still under way when the second
    // arrives.
    ConnectDirect();
    // The first attempt's manager was dropped and a new one made for the second.
    EXPECT_EQ(transportsMade, 2);
    ASSERT_NE(client->Transport(), nullptr);
    EXPECT_TRUE(client->Transport()->IsRunning());
    ASSERT_TRUE(RunUntil([&] { return client->Signals().ChannelReady; }));
    // Still two after the handshake: the replacement attempt connected without asking for a third
    // manager.
    EXPECT_EQ(transportsMade, 2);
}

// A manager that lets the test raise listener events inside its poll.
class InjectingManager final : public transport::IClientManager {
public:
    // Takes the same listener as the wrapped manager, so injected events reach the client by the
    // same path as real ones.
    InjectingManager(std::unique_ptr<transport::IClientManager> inner, std::shared_ptr<transport::IEventListener> l)
        : _inner(std::move(inner)), _listener(std::move(l)) {}
    std::function<void(transport::IEventListener&)> onPoll;
    void Poll() override {
        // Real events go first, and onPoll then runs inside the client's own poll, at the point
        // where transport callbacks normally arrive.
        _inner->Poll();
        if (onPoll) onPoll(*_listener);
    }
    void Stop() override { _inner->Stop(); }
    bool IsRunning() const override { return _inner->IsRunning(); }
    std::uint16_t LocalPort() const override { return _inner->LocalPort(); }
    const transport::TransportSettings& Settings() const override { return _inner->Settings(); }
    bool SendUnconnected(std::span<const std::uint8_t> p, const transport::Endpoint& to) override {
        return _inner->SendUnconnected(p, to);
    }
    bool SendBroadcast(std::span<const std::uint8_t> p, std::uint16_t port) override {
        return _inner->SendBroadcast(p, port);
    }
    bool Start() override { return _inner->Start(); }
    transport::IPeer* Connect(const std::string& host, std::uint16_t port,
                              std::span<const std::uint8_t> data) override {
        return _inner->Connect(host, port, data);
    }
    transport::IPeer* ServerPeer() override { return _inner->ServerPeer(); }

private:
    std::unique_ptr<transport::IClientManager> _inner;
    std::shared_ptr<transport::IEventListener> _listener;
};

// An attempt that cannot even start fails at once with its reason: nothing is
// sent and nobody waits out the connect time for it.
TEST_F(NetClientTest, AnAttemptThatCannotStartFailsAtOnceWithItsReason) {
    struct Case {
        const char* name;
        const char* address;
        std::int32_t port;
        bool transportStarts;
        const char* error;
    };
    // 9050 + 65536 = 75586 cut to 16 bits is 9050, the live server's port, and 65536 becomes 0. A
    // port narrowed before its range check would therefore connect, or fall back to the stored
    // port, instead of failing.
    const Case cases[] = {
        {"transport does not start", "127.0.0.1", 9050, false, "login_transport_failed"},
        {"transport does not start, LAN", "localhost", 9050, false, "login_transport_failed"},
        {"port above 65535", "127.0.0.1", 9050 + 65536, true, "login_bad_port"},
        {"port 65536", "127.0.0.1", 65536, true, "login_bad_port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from the same stored port, whatever the round before did to it.
        client->serverPort = 9050;
        NetworkClient::SetTransportFactory(
            [&](std::shared_ptr<transport::IEventListener> l, transport::TransportSettings s) {
                // Not a parseable address, so the transport made here cannot start.
                if (!c.transportStarts) s.localAddress = "no address";
                return net.CreateClient(std::move(l), std::move(s));
            });
        log.Clear();
        // The result and the reason are there when the call returns; no frame has run yet.
        EXPECT_FALSE(client->ConnectToServer(c.address, c.port));
        EXPECT_EQ(client->PendingErrorMessage(), std::optional<std::string>(c.error));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[NetworkClient] ")) << log.AllText();
        EXPECT_FALSE(log.Contains("Connecting to"));
        EXPECT_EQ(client->Transport(), nullptr);
        EXPECT_FALSE(client->IsDiscoveringLan());
        // Gives anything sent by mistake time to reach the server before its records are checked
        // for being empty.
        Frames(10);
        EXPECT_TRUE(server->connectData.empty());
        EXPECT_TRUE(server->lanQueries.empty());
        EXPECT_FALSE(client->IsConnected());
    }
    // A port in range connects as usual.
    NetworkClient::SetTransportFactory(
        [&](std::shared_ptr<transport::IEventListener> l, transport::TransportSettings s) {
            // Replaces the loop's factory, whose lambda refers to the loop variable c and must not
            // run after the loop.
            return net.CreateClient(std::move(l), std::move(s));
        });
    EXPECT_TRUE(client->ConnectToServer("127.0.0.1", 9050));
    EXPECT_TRUE(RunUntil([&] { return client->Signals().ChannelReady; }));
}

TEST_F(NetClientTest, NetworkErrorsAreOnlyLoggedAndConnectionRequestsRefused) {
    // Borrowed: the client owns the manager, so the pointer holds only while this connection's
    // transport lives.
    InjectingManager* injecting = nullptr;
    NetworkClient::SetTransportFactory(
        [&](std::shared_ptr<transport::IEventListener> l, transport::TransportSettings s) {
            // The listener is copied to both managers, not moved, since the inner one raises real
            // events on it and the outer one injected ones.
            auto m = std::make_unique<InjectingManager>(net.CreateClient(l, s), l);
            injecting = m.get();
            return m;
        });
    ConnectReady();
    bool refused = false;
    struct Request final : transport::IConnectionRequest {
        transport::Endpoint ep{"127.0.0.1", 1};
        bool* refused;
        const transport::Endpoint& RemoteEndpoint() const override { return ep; }
        std::span<const std::uint8_t> Data() const override { return {}; }
        transport::IPeer* Accept() override { return nullptr; }
        void Reject(std::span<const std::uint8_t>) override { *refused = true; }
    } request;
    // Must be set before the event is raised, as Reject writes through it.
    request.refused = &refused;
    injecting->onPoll = [&](transport::IEventListener& l) {
        l.OnNetworkError(transport::Endpoint{"127.0.0.1", 9050}, transport::SocketError::HostUnreachable);
        // A client takes no incoming connections, so it must answer the request with Reject and
        // not merely ignore it.
        l.OnConnectionRequest(request);
    };
    Frame();
    // Otherwise later polls would raise both events again.
    injecting->onPoll = nullptr;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[NetworkClient] Network error: HostUnreachable"));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(client->IsConnected());
    EXPECT_TRUE(client->Signals().ChannelReady);
}

// --- LAN discovery ----------------------------------------------------------------------------

class LanDiscoveryTest : public NetClientTest {
protected:
    // Counts datagrams, not queries: one query arrives twice, once for the loopback address and
    // once for the broadcast.
    int QueriesSoFar() const { return static_cast<int>(server->lanQueries.size()); }
};

TEST_F(LanDiscoveryTest, EmptyAddressAndPortZeroKeepStoredValuesAndStartDiscovery) {
    // An empty address and port 0 mean "keep what is stored"; the stored address is localhost,
    // which is why discovery starts.
    client->ConnectToServer("", 0);
    EXPECT_TRUE(client->IsDiscoveringLan());
    EXPECT_EQ(client->serverAddress, "localhost");
    EXPECT_EQ(client->serverPort, 9050);
    EXPECT_TRUE(lastSettings.unconnectedMessagesEnabled);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info,
                             "[NetworkClient] Szukam serwera LOCAL (ten komputer i sieć lokalna, port 9050)..."));
}

TEST_F(LanDiscoveryTest, OnlyExactLocalhostStartsDiscovery) {
    for (const char* address : {"Localhost", "LOCALHOST", "127.0.0.1"}) {
        // A later call replaces the attempt before it, as no frame runs in which one could
        // connect. The comparison is case-sensitive, and the loopback number counts as a direct
        // address.
        client->ConnectToServer(address, 9050);
        EXPECT_FALSE(client->IsDiscoveringLan()) << address;
    }
}

TEST_F(LanDiscoveryTest, QueryTimingAndFailure) {
    // Frames of 0.125 s (exact in binary). A query at 0 (to the loopback address
    // and as a broadcast, which the tests keep on loopback), then one every
    // 0.5 s; the failure in the first frame at or after 5 s, with no query in
    // that frame.
    int transportDisconnects = 0;
    client->OnTransportDisconnected.Subscribe([&] { ++transportDisconnects; });
    client->ConnectToServer("localhost", 9050);
    EXPECT_EQ(client->Transport()->Settings().broadcastAddress, "127.0.0.1");
    std::vector<int> sentByFrame;  // queries the server had seen after each frame's network step
    // Frame i ends at i * 0.125 s: frame 39 at 4.875 s is the last that still searches, and frame
    // 40 at 5.0 s gives up. Four more frames follow so that a query sent at the deadline, or a
    // second disconnect event, would show.
    for (int i = 1; i <= 44; ++i) {
        Frame(0.125);
        sentByFrame.push_back(QueriesSoFar());
        if (i == 39) {
            EXPECT_TRUE(client->IsDiscoveringLan());
        }
        if (i == 40) {
            EXPECT_FALSE(client->IsDiscoveringLan());
        }
    }
    for (const auto& [from, payload] : server->lanQueries) {
        EXPECT_EQ(payload, StringField("QELT/3"));
        EXPECT_EQ(from.address, "127.0.0.1");
    }
    // Queries at 0, 0.5, ..., 4.5 s: ten, each as two datagrams; none at 5 s.
    EXPECT_EQ(server->lanQueries.size(), 20u);
    EXPECT_EQ(sentByFrame[0], 2);  // the query of t = 0
    EXPECT_EQ(sentByFrame[3], 2);  // frame 4 (t = 0.5) resends in its step...
    EXPECT_EQ(sentByFrame[4], 4);  // ...and the server sees it in frame 5
    EXPECT_EQ(sentByFrame[7], 4);
    EXPECT_EQ(sentByFrame[8], 6);  // t = 1.0
    EXPECT_EQ(transportDisconnects, 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[NetworkClient] Serwer LOCAL nie odpowiedział (ten komputer i sieć lokalna, port 9050) — "
                             "traktuję jak nieudane połączenie."));
    EXPECT_TRUE(log.Contains("[NetworkClient] Disconnected: ConnectionFailed, intentional=False"));
    // In the login scene a failed discovery loads nothing.
    EXPECT_FALSE(engine::SceneManager::IsLoadPending());
    EXPECT_FALSE(log.Contains("navigating back to LoginScene"));
}

TEST_F(LanDiscoveryTest, FailureRunsInTheFirstFrameAtOrAfterFiveSeconds) {
    client->ConnectToServer("localhost", 9050);
    int frames = 0;
    // The cap of 1000 frames ends the loop if discovery never stops.
    while (client->IsDiscoveringLan() && frames < 1000) {
        // Steps of 0.3 s do not land on 5 s, so this shows that the deadline is a comparison and
        // not an exact match.
        Frame(0.3);
        ++frames;
    }
    // 16 frames of 0.3 s reach 4.8 s; the 17th (5.1 s) fails.
    EXPECT_EQ(frames, 17);
}

TEST_F(LanDiscoveryTest, AReplyInTheDeadlineFrameStillWins) {
    client->ConnectToServer("localhost", 9050);
    // Run to just before the deadline without answering.
    for (int i = 0; i < 39; ++i) Frame(0.125);  // engine time 4.875 s
    // answerLanQueries is left off, so discovery is still waiting here and the single reply below
    // is the first.
    ASSERT_TRUE(client->IsDiscoveringLan());
    // The reply is in flight when the deadline frame polls.
    server->manager->SendUnconnected(StringField("QELT/3"),
                                     transport::Endpoint{"127.0.0.1", client->Transport()->LocalPort()});
    Frame(0.125);  // 5.0 s: the poll delivers the reply before the deadline test
    EXPECT_FALSE(client->IsDiscoveringLan());
    EXPECT_TRUE(log.Contains("[NetworkClient] Serwer LOCAL odpowiedział z 127.0.0.1 — łączę."));
    EXPECT_FALSE(log.Contains("[NetworkClient] Serwer LOCAL nie odpowiedział"));
    ASSERT_TRUE(RunUntil([&] { return client->Signals().ChannelReady; }));
    // The pending connect data went out with the connection.
    EXPECT_EQ(server->connectData.back(), Hex("0700"
                                              "51454c542f33"
                                              "0600"
                                              "312e322e33"));
}

TEST_F(LanDiscoveryTest, RepliesThatAreNotOursAreIgnored) {
    client->ConnectToServer("localhost", 9050);
    // Replies have to go to the port the client's transport is bound to, so it is read after
    // ConnectToServer has started it.
    const transport::Endpoint to{"127.0.0.1", client->Transport()->LocalPort()};
    server->manager->SendUnconnected(StringField("OTHER/1"), to);
    server->manager->SendUnconnected(Bytes{0x05}, to);  // no string at all
    server->manager->SendUnconnected(Bytes{}, to);
    // Three short frames stay far from the 5 s deadline, so discovery still running means the
    // replies were ignored.
    Frames(3);
    EXPECT_TRUE(client->IsDiscoveringLan());
    EXPECT_EQ(server->connections, 0);
}

TEST_F(LanDiscoveryTest, AReplyFromAnotherPortConnectsToTheConfiguredPort) {
    // A second manager on another port answers; the client still connects to 9050.
    auto other = std::make_shared<ScriptedServer>();
    // Nothing polls this manager, as Frame serves only the fixture's server; it is used just to
    // send. Its listener object does not point back to it, so no reference cycle needs breaking.
    auto otherManager = net.CreateServer(other);
    ASSERT_TRUE(otherManager->Start("127.0.0.1", 9999));
    client->ConnectToServer("localhost", 9050);
    // The reply comes from port 9999, but only its address may be used; the port stays the one
    // passed to ConnectToServer.
    otherManager->SendUnconnected(StringField("QELT/3"),
                                  transport::Endpoint{"127.0.0.1", client->Transport()->LocalPort()});
    ASSERT_TRUE(RunUntil([&] { return client->IsConnected(); }));
    EXPECT_EQ(server->connections, 1);
    EXPECT_EQ(client->Transport()->ServerPeer()->Port(), 9050);
}

TEST_F(LanDiscoveryTest, OnlyTheFirstReplyConnects) {
    // The first query reaches the server as two datagrams and each gets a reply, so the client
    // sees a second one it must not act on.
    server->answerLanQueries = true;
    client->ConnectToServer("localhost", 9050);
    ASSERT_TRUE(RunUntil([&] { return client->Signals().ChannelReady; }));
    EXPECT_EQ(server->connections, 1);
    EXPECT_EQ(server->connectData.size(), 1u);
}

// --- per-frame step -------------------------------------------------------------------------------

TEST_F(NetClientTest, LatencyEventsFeedTheServerClockWithTwiceTheLatency) {
    // Set before connecting so the delay applies from the first datagram on.
    net.SetFaults(transport::LinkFaults{0.0, 0.0, 20, 20, false});
    ConnectReady();
    // Pings go out every 500 ms, so three samples take roughly 1.5 s, well inside the 600 frames
    // or 10 s allowed.
    ASSERT_TRUE(RunUntil([&] { return NetworkTime::SampleCount() >= 3; }, 600));
    // One-way delay 20 ms: latency about 20, round trip about 40.
    EXPECT_NEAR(client->CurrentPing(), 40, 4);
    EXPECT_TRUE(NetworkTime::IsSynced());
}

TEST_F(NetClientTest, LossMeterFollowsThePeersPingCounters) {
    // Connects over a loss-free link first; the losses are meant for the pings, not the handshake.
    ConnectReady();
    // Ten seconds of pings, one in four lost on the way.
    net.SetFaults(transport::LinkFaults{0.25, 0.0, 0, 0, false});
    for (int i = 0; i < 12; ++i) Frame(1.0);
    const int loss = client->CurrentPacketLoss();
    EXPECT_GE(loss, 0);
    EXPECT_LE(loss, 100);
    // Losses are random, so the bound is loose: more than 10 percent where one in four, 25
    // percent, is configured.
    EXPECT_GT(loss, 10);
    // Both readings must drop to -1 within the call itself; no frame runs before the checks.
    client->Disconnect();
    EXPECT_EQ(client->CurrentPacketLoss(), -1);
    EXPECT_EQ(client->CurrentPing(), -1);
}

TEST_F(NetClientTest, ClockTicksEveryFrameEvenWithoutAConnection) {
    // The samples go straight to the static clock, so no connection is involved; TearDown resets
    // it for the next test.
    NetworkTime::OnLatencySample(10, 0);
    NetworkTime::OnLatencySample(10, 0);
    NetworkTime::OnLatencySample(10, 0);
    NetworkTime::OnLatencySample(5, 1000 * 10000);  // new target
    const auto before = NetworkTime::OffsetMs();
    Frame(0.05);
    // One 50 ms frame moves the offset by exactly 1, a step towards the new target and not a jump.
    EXPECT_EQ(NetworkTime::OffsetMs(), before + 1);
}

// --- activity and the view preference ----------------------------------------------------------

TEST_F(NetClientTest, NotifyActivityRaisesTheEvent) {
    int raised = 0;
    client->OnPlayerActivitySent.Subscribe([&] { ++raised; });
    // Works without a connection, and the subscriber runs inside the call.
    client->NotifyActivity();
    EXPECT_EQ(raised, 1);
}

TEST_F(NetClientTest, ViewPreferenceGoesOutOnEveryChangeOnlyWhenLoggedIn) {
    QELT::Settings::SettingsData::SetHideBattleParticipants(true);  // not connected: nothing
    ConnectReady();
    QELT::Settings::SettingsData::SetHideBattleParticipants(false);  // no token yet: nothing
    // Its ConnectReady is refused on the live link and returns at once, so only the login is
    // added.
    LoginReady();
    // The values go true, false, true, so each call is a real change. Exactly one record below
    // also shows that the two earlier changes were not queued and sent after login.
    QELT::Settings::SettingsData::SetHideBattleParticipants(true);
    Frames(2);
    auto prefs = server->ReceivedOf<Packets::AoiViewPreference>(PacketType::AoiViewPreference);
    ASSERT_EQ(prefs.size(), 1u);
    EXPECT_TRUE(prefs[0].HideBattleParticipants);
}

TEST_F(NetClientTest, ViewPreferenceIsNotOfferedToTheLocalAuthority) {
    struct Swallow : QELT::Network::ILocalAuthority {
        int offered = 0;
        // Counts every offer; the test wants none here and still one record at the server, so the
        // preference must take a path of its own.
        bool InterceptOutgoing(PacketType, const QELT::Network::OutgoingMessage&) override {
            ++offered;
            return true;
        }
        bool AllowIncoming(PacketType) override { return true; }
    } authority;
    LoginReady();
    // Registered after login so that only the preference can raise the count. The object lives on
    // this test's stack, and TearDown clears the registration.
    NetworkClient::SetLocalAuthority(&authority);
    client->SendAoiViewPreference();
    Frames(2);
    EXPECT_EQ(authority.offered, 0);
    EXPECT_EQ(server->CountOf(PacketType::AoiViewPreference), 1);
}

}  // namespace
}  // namespace nettest

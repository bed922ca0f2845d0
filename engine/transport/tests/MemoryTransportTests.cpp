// The in-memory transport, driven by explicit time: the connection protocol,
// deadlines, ping counters and the injected faults.
#include "engine/transport/MemoryTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/transport/tests/TransportTestSupport.h"

namespace engine::transport {
namespace {

using testing::Bytes;
using testing::KickRecord;
using testing::Numbered;
using testing::Recorded;
using testing::RecordingListener;
using testing::SeqOf;
using Kind = Recorded::Kind;

class MemoryPair : public ::testing::Test {
protected:
    void SetUp() override {
        client = net.CreateClient(clientEvents, ClientSettings());
        server = net.CreateServer(serverEvents, ServerSettings());
        ASSERT_TRUE(server->Start("127.0.0.1", 0));
        ASSERT_NE(server->LocalPort(), 0);
        ASSERT_TRUE(client->Start());
    }

    virtual TransportSettings ClientSettings() { return {}; }
    virtual TransportSettings ServerSettings() { return {}; }

    // Advances time 1 ms at a time, polling both sides, until done() or limit ms.
    bool Run(const std::function<bool()>& done, int limitMs = 8000) {
        for (int i = 0; i < limitMs; ++i) {
            net.Advance(1);
            if (client) client->Poll();
            if (server) server->Poll();
            if (done()) return true;
        }
        return false;
    }

    void Step(int ms) {
        Run([] { return false; }, ms);
    }

    IPeer* ConnectAndWait(std::vector<std::uint8_t> data = Bytes({1, 2, 3})) {
        client->Connect("127.0.0.1", server->LocalPort(), data);
        EXPECT_TRUE(Run(
            [&] { return clientEvents->Count(Kind::Connected) == 1 && serverEvents->Count(Kind::Connected) == 1; }));
        return client->ServerPeer();
    }

    MemoryNetwork net{42};
    std::shared_ptr<RecordingListener> clientEvents = std::make_shared<RecordingListener>();
    std::shared_ptr<RecordingListener> serverEvents = std::make_shared<RecordingListener>();
    std::unique_ptr<IClientManager> client;
    std::unique_ptr<IServerManager> server;
};

TEST_F(MemoryPair, SendBeforeConnectedIsRefused) {
    IPeer* peer = client->Connect("127.0.0.1", server->LocalPort(), {});
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->State(), PeerState::Connecting);
    EXPECT_FALSE(peer->Send(Bytes({1}), DeliveryMethod::ReliableOrdered));
}

TEST_F(MemoryPair, DisconnectDataFollowsEarlierMessagesAndArrivesWithTheEvent) {
    ASSERT_NE(ConnectAndWait(), nullptr);
    net.SetFaults({.minDelayMs = 5, .maxDelayMs = 40});  // reliable frames must still keep order
    IPeer* atServer = server->ConnectedPeers()[0];
    for (std::uint32_t i = 0; i < 5; ++i) atServer->Send(Numbered(i), DeliveryMethod::ReliableOrdered);
    atServer->Disconnect(KickRecord());
    EXPECT_EQ(atServer->State(), PeerState::Disconnected);
    ASSERT_TRUE(Run([&] { return clientEvents->Count(Kind::Disconnected) == 1; }));

    // Five payloads, then the disconnect with the 17 bytes; nothing after it.
    std::vector<Kind> kinds;
    for (const auto& e : clientEvents->events) {
        if (e.kind != Kind::Latency) kinds.push_back(e.kind);
    }
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Connected, Kind::Packet, Kind::Packet, Kind::Packet, Kind::Packet,
                                        Kind::Packet, Kind::Disconnected}));
    const Recorded& d = clientEvents->events.back();
    EXPECT_EQ(d.reason, DisconnectReason::RemoteConnectionClose);
    EXPECT_EQ(d.data, KickRecord());
    EXPECT_EQ(d.data.size(), 17u);
    // The side that called Disconnect hears of it in its next poll, without data.
    const Recorded* own = serverEvents->First(Kind::Disconnected);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->reason, DisconnectReason::DisconnectPeerCalled);
}

TEST_F(MemoryPair, ConnectDeadlineIsAttemptsTimesDelay) {
    client->Connect("127.0.0.1", 1, {});  // nobody listens on port 1
    const std::int64_t start = net.NowMs();
    ASSERT_TRUE(Run([&] { return clientEvents->Count(Kind::Disconnected) == 1; }, 8000));
    EXPECT_EQ(clientEvents->First(Kind::Disconnected)->reason, DisconnectReason::ConnectionFailed);
    EXPECT_EQ(net.NowMs() - start, 10 * 500);
    EXPECT_EQ(client->ServerPeer(), nullptr);
}

TEST_F(MemoryPair, RequestIsRepeatedUntilALateServerAnswers) {
    client->Connect("127.0.0.1", 41000, Bytes({5}));
    Step(1200);
    auto lateEvents = std::make_shared<RecordingListener>();
    auto late = net.CreateServer(lateEvents, {});
    ASSERT_TRUE(late->Start("127.0.0.1", 41000));
    for (int i = 0; i < 1000 && clientEvents->Count(Kind::Connected) == 0; ++i) {
        net.Advance(1);
        late->Poll();
        client->Poll();
    }
    EXPECT_EQ(clientEvents->Count(Kind::Connected), 1);
    EXPECT_EQ(lateEvents->Count(Kind::Request), 1);
    EXPECT_EQ(lateEvents->First(Kind::Request)->data, Bytes({5}));
}

TEST_F(MemoryPair, UnknownHostFailsAtOnce) {
    client->Connect("game.example", 9050, {});
    client->Poll();
    ASSERT_EQ(clientEvents->Count(Kind::Disconnected), 1);
    EXPECT_EQ(clientEvents->First(Kind::Disconnected)->reason, DisconnectReason::UnknownHost);
}

TEST_F(MemoryPair, SilenceDeadlineEndsTheConnectionOnBothSides) {
    ASSERT_NE(ConnectAndWait(), nullptr);
    Step(1000);
    net.SetFaults({.cutOff = true});
    const std::int64_t cut = net.NowMs();
    ASSERT_TRUE(Run([&] { return clientEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(clientEvents->First(Kind::Disconnected)->reason, DisconnectReason::Timeout);
    // Last heard at most one ping interval before the cut.
    EXPECT_GE(net.NowMs() - cut, 5000 - 500);
    EXPECT_LE(net.NowMs() - cut, 5000);
    ASSERT_TRUE(Run([&] { return serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->reason, DisconnectReason::Timeout);
}

TEST_F(MemoryPair, PingsGiveLatencyAndCountersThatResolveEachPingOnce) {
    IPeer* peer = ConnectAndWait();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->LatencyMs(), -1);
    net.SetFaults({.dropRate = 0.3, .minDelayMs = 20, .maxDelayMs = 20});
    Step(100'000);  // 200 pings at 500 ms
    const std::int64_t answered = peer->PingsAnswered();
    const std::int64_t lost = peer->PingsLost();
    // Every ping but the one in flight is resolved exactly once.
    EXPECT_GE(answered + lost, 199);
    EXPECT_LE(answered + lost, 200);
    EXPECT_EQ(peer->PingsResolved(), answered + lost);
    // Ping or pong lost: 1 - 0.7 * 0.7 = 51 % expected.
    const double ratio = static_cast<double>(lost) / static_cast<double>(answered + lost);
    EXPECT_GT(ratio, 0.35);
    EXPECT_LT(ratio, 0.67);
    EXPECT_EQ(clientEvents->Count(Kind::Latency), answered);
    EXPECT_EQ(peer->LatencyMs(), 20);
}

class SkewedMemoryPair : public MemoryPair {
protected:
    TransportSettings ServerSettings() override {
        TransportSettings s;
        s.wallClock = [this] { return net.WallTicks() + skewTicks; };
        return s;
    }
    std::int64_t skewTicks = 1234 * 10'000;  // server clock 1.234 s ahead
};

TEST_F(SkewedMemoryPair, ClockDeltaFollowsTheServerClock) {
    net.SetFaults({.minDelayMs = 15, .maxDelayMs = 15});
    IPeer* peer = ConnectAndWait();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(Run([&] { return clientEvents->Count(Kind::Latency) >= 1; }));
    EXPECT_EQ(clientEvents->First(Kind::Latency)->latencyMs, 15);
    EXPECT_EQ(peer->RemoteClockDeltaTicks(), 1234 * 10'000);
    // The server's own view is the mirror image.
    EXPECT_EQ(server->ConnectedPeers()[0]->RemoteClockDeltaTicks(), -1234 * 10'000);

    skewTicks = -700 * 10'000;
    const int seen = clientEvents->Count(Kind::Latency);
    ASSERT_TRUE(Run([&] { return clientEvents->Count(Kind::Latency) > seen; }));
    EXPECT_EQ(peer->RemoteClockDeltaTicks(), -700 * 10'000);
}

TEST_F(MemoryPair, ReliableTrafficSurvivesLossDuplicationAndReorderingUnreliableDoesNot) {
    IPeer* peer = ConnectAndWait();
    ASSERT_NE(peer, nullptr);
    net.SetFaults({.dropRate = 0.2, .duplicateRate = 0.1, .minDelayMs = 0, .maxDelayMs = 30});
    constexpr std::uint32_t kCount = 400;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        peer->Send(Numbered(i, i % 7), DeliveryMethod::ReliableOrdered);
        peer->Send(Numbered(100000 + i), DeliveryMethod::Unreliable);
        if (i % 10 == 0) Step(1);
    }
    Step(500);
    std::vector<std::uint32_t> reliable;
    std::vector<std::uint32_t> unreliable;
    for (const auto& p : serverEvents->Packets()) {
        (p.method == DeliveryMethod::ReliableOrdered ? reliable : unreliable).push_back(SeqOf(p.data));
        if (p.method == DeliveryMethod::ReliableOrdered) {
            EXPECT_EQ(p.data, Numbered(SeqOf(p.data), SeqOf(p.data) % 7));
        }
    }
    ASSERT_EQ(reliable.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) EXPECT_EQ(reliable[i], i);

    std::set<std::uint32_t> distinct(unreliable.begin(), unreliable.end());
    EXPECT_LT(distinct.size(), kCount);             // some lost
    EXPECT_GT(unreliable.size(), distinct.size());  // some twice
    bool reordered = false;
    for (std::size_t i = 1; i < unreliable.size(); ++i) reordered = reordered || unreliable[i] < unreliable[i - 1];
    EXPECT_TRUE(reordered);
}

TEST_F(MemoryPair, PollDeliversOnlyWhatWasPendingWhenItStarted) {
    ASSERT_NE(ConnectAndWait(), nullptr);
    IPeer* atServer = server->ConnectedPeers()[0];
    atServer->Send(Bytes({1}), DeliveryMethod::ReliableOrdered);
    net.Advance(1);
    // The client answers inside its poll; the server sees the answer only after
    // time moves and it polls again, and the client's own new event waits too.
    clientEvents->onPacket = [&](IPeer& peer, std::span<const std::uint8_t>) {
        peer.Send(Bytes({2}), DeliveryMethod::ReliableOrdered);
    };
    client->Poll();
    EXPECT_EQ(clientEvents->Packets().size(), 1u);
    server->Poll();
    EXPECT_EQ(serverEvents->Packets().size(), 0u);
    net.Advance(1);
    server->Poll();
    EXPECT_EQ(serverEvents->Packets().size(), 1u);
}

TEST_F(MemoryPair, ManagerDestroyedInsideItsPollStillDeliversTakenEvents) {
    client->Connect("127.0.0.1", server->LocalPort(), {});
    serverEvents->onConnected = [&](IPeer& peer) {
        for (int i = 0; i < 3; ++i) peer.Send(Numbered(i), DeliveryMethod::ReliableOrdered);
    };
    for (int i = 0; i < 20; ++i) {
        net.Advance(1);
        server->Poll();  // the client is not polled: its events pile up
    }
    clientEvents->onConnected = [&](IPeer&) {
        client->Stop();
        client.reset();
    };
    client->Poll();
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(clientEvents->Count(Kind::Connected), 1);
    EXPECT_EQ(clientEvents->Packets().size(), 3u);
    // The server learns that the client went away.
    ASSERT_TRUE(Run([&] { return serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->reason, DisconnectReason::RemoteConnectionClose);
}

TEST_F(MemoryPair, ThrowingListenerIsLoggedAndDeliveryGoesOn) {
    ASSERT_NE(ConnectAndWait(), nullptr);
    IPeer* atServer = server->ConnectedPeers()[0];
    atServer->Send(Bytes({1}), DeliveryMethod::ReliableOrdered);
    atServer->Send(Bytes({2}), DeliveryMethod::ReliableOrdered);
    net.Advance(1);
    clientEvents->onPacket = [](IPeer&, std::span<const std::uint8_t> payload) {
        if (payload[0] == 1) throw std::runtime_error("boom");
    };
    engine::LogCapture capture;
    client->Poll();
    EXPECT_EQ(clientEvents->Packets().size(), 2u);
    bool logged = false;
    for (const auto& line : capture.Entries()) {
        logged = logged || (line.level == LogLevel::Error && line.text.find("boom") != std::string::npos);
    }
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace engine::transport

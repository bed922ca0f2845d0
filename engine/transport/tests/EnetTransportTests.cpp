// The ENet transport over real loopback sockets (ports chosen by the system).
#include "engine/transport/EnetTransport.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/transport/UdpRelay.h"
#include "engine/transport/tests/TransportTestSupport.h"

namespace engine::transport {
namespace {

using testing::Bytes;
using testing::KickRecord;
using testing::Numbered;
using testing::PollUntil;
using testing::Recorded;
using testing::RecordingListener;
using testing::SeqOf;
using Kind = Recorded::Kind;
using Clock = std::chrono::steady_clock;

// A UDP port on 127.0.0.1 that nobody listens on (bound, read back, closed).
std::uint16_t ClosedPort() {
    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(sock, reinterpret_cast<sockaddr*>(&a), &length);
    close(sock);
    return ntohs(a.sin_port);
}

class EnetPair : public ::testing::Test {
protected:
    void StartBoth(TransportSettings clientSettings = {}, TransportSettings serverSettings = {}) {
        server = CreateEnetServer(serverEvents, serverSettings);
        ASSERT_TRUE(server->Start("127.0.0.1", 0));
        ASSERT_NE(server->LocalPort(), 0);
        client = CreateEnetClient(clientEvents, clientSettings);
        ASSERT_TRUE(client->Start());
        ASSERT_NE(client->LocalPort(), 0);
    }

    bool Until(const std::function<bool()>& done) { return PollUntil(done, {client.get(), server.get()}); }

    bool BothConnected() {
        return clientEvents->Count(Kind::Connected) == 1 && serverEvents->Count(Kind::Connected) == 1;
    }

    IPeer* ConnectAndWait(std::uint16_t port, std::vector<std::uint8_t> data = Bytes({1})) {
        client->Connect("127.0.0.1", port, data);
        EXPECT_TRUE(Until([&] { return BothConnected(); }));
        return client->ServerPeer();
    }

    std::shared_ptr<RecordingListener> clientEvents = std::make_shared<RecordingListener>();
    std::shared_ptr<RecordingListener> serverEvents = std::make_shared<RecordingListener>();
    std::unique_ptr<IServerManager> server;
    std::unique_ptr<IClientManager> client;
};

TEST_F(EnetPair, ConnectWithDataThenPayloadsBothWays) {
    StartBoth();
    std::vector<std::uint8_t> data = Bytes({'Q', 'E', 'L', 'T', 0, 255, 1});
    data.resize(3000, 0x5A);  // more than one datagram
    client->Connect("localhost", server->LocalPort(), data);
    ASSERT_TRUE(Until([&] { return BothConnected(); }));
    const Recorded* request = serverEvents->First(Kind::Request);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->data, data);
    EXPECT_EQ(request->endpoint.address, "127.0.0.1");
    EXPECT_EQ(request->endpoint.port, client->LocalPort());

    IPeer* peer = client->ServerPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->Address(), "127.0.0.1");
    EXPECT_EQ(peer->Port(), server->LocalPort());
    ASSERT_EQ(server->ConnectedPeers().size(), 1u);
    IPeer* atServer = server->ConnectedPeers()[0];

    std::vector<std::uint8_t> big = Numbered(7, 5000);  // fragmented and reassembled by ENet
    EXPECT_TRUE(peer->Send(big, DeliveryMethod::ReliableOrdered));
    EXPECT_TRUE(peer->Send(Bytes({1, 2}), DeliveryMethod::Unreliable));
    EXPECT_TRUE(atServer->Send(Bytes({3}), DeliveryMethod::ReliableOrdered));
    ASSERT_TRUE(Until([&] { return serverEvents->Packets().size() == 2 && clientEvents->Packets().size() == 1; }));
    const auto got = serverEvents->Packets();
    EXPECT_EQ(got[0].data, big);
    EXPECT_EQ(got[0].method, DeliveryMethod::ReliableOrdered);
    EXPECT_EQ(got[0].channel, 0);
    EXPECT_EQ(got[1].data, Bytes({1, 2}));
    EXPECT_EQ(got[1].method, DeliveryMethod::Unreliable);
    EXPECT_EQ(clientEvents->Packets()[0].data, Bytes({3}));
}

TEST_F(EnetPair, RejectWithDataEndsTheAttempt) {
    StartBoth();
    const auto rejectData = Bytes({167, 5, 3, 0, 5, 0, 0, 0, '1', '.', '2', '.', '3'});
    serverEvents->onRequest = [&](IConnectionRequest& r) { r.Reject(rejectData); };
    client->Connect("127.0.0.1", server->LocalPort(), Bytes({1}));
    ASSERT_TRUE(Until([&] { return clientEvents->Count(Kind::Disconnected) == 1; }));
    const Recorded* d = clientEvents->First(Kind::Disconnected);
    EXPECT_EQ(d->reason, DisconnectReason::ConnectionRejected);
    EXPECT_EQ(d->data, rejectData);
    EXPECT_EQ(clientEvents->Count(Kind::Connected), 0);
    EXPECT_EQ(serverEvents->Count(Kind::Connected), 0);
    EXPECT_EQ(client->ServerPeer(), nullptr);
}

TEST_F(EnetPair, ServerDisconnectDataArrivesAfterEarlierMessagesWithTheEvent) {
    StartBoth();
    ASSERT_NE(ConnectAndWait(server->LocalPort()), nullptr);
    IPeer* atServer = server->ConnectedPeers()[0];
    for (std::uint32_t i = 0; i < 20; ++i) atServer->Send(Numbered(i, 100), DeliveryMethod::ReliableOrdered);
    atServer->Disconnect(KickRecord());
    ASSERT_TRUE(Until([&] { return clientEvents->Count(Kind::Disconnected) == 1; }));

    const auto packets = clientEvents->Packets();
    ASSERT_EQ(packets.size(), 20u);
    for (std::uint32_t i = 0; i < 20; ++i) EXPECT_EQ(SeqOf(packets[i].data), i);
    const Recorded& last = clientEvents->events.back();
    ASSERT_EQ(last.kind, Kind::Disconnected);
    EXPECT_EQ(last.reason, DisconnectReason::RemoteConnectionClose);
    EXPECT_EQ(last.data, KickRecord());
    ASSERT_TRUE(Until([&] { return serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->reason, DisconnectReason::DisconnectPeerCalled);
}

TEST_F(EnetPair, ClientDisconnectIsReportedOnBothSides) {
    StartBoth();
    IPeer* peer = ConnectAndWait(server->LocalPort());
    ASSERT_NE(peer, nullptr);
    peer->Disconnect();
    ASSERT_TRUE(Until([&] {
        return clientEvents->Count(Kind::Disconnected) == 1 && serverEvents->Count(Kind::Disconnected) == 1;
    }));
    EXPECT_EQ(clientEvents->First(Kind::Disconnected)->reason, DisconnectReason::DisconnectPeerCalled);
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->reason, DisconnectReason::RemoteConnectionClose);
    EXPECT_TRUE(serverEvents->First(Kind::Disconnected)->data.empty());
}

TEST_F(EnetPair, StoppedClientIsSeenAsClosedByTheServer) {
    StartBoth();
    ASSERT_NE(ConnectAndWait(server->LocalPort()), nullptr);
    client->Stop();
    EXPECT_FALSE(client->IsRunning());
    EXPECT_EQ(client->ServerPeer(), nullptr);
    ASSERT_TRUE(Until([&] { return serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->reason, DisconnectReason::RemoteConnectionClose);
    EXPECT_EQ(clientEvents->Count(Kind::Disconnected), 0);
}

TEST_F(EnetPair, UnconnectedQueryAndBroadcastAreAnswered) {
    TransportSettings lan;
    lan.unconnectedMessagesEnabled = true;
    ASSERT_EQ(lan.broadcastAddress, "127.0.0.1");  // tests never broadcast beyond loopback
    StartBoth(lan, lan);
    serverEvents->onUnconnected = [&](const Endpoint& from, std::span<const std::uint8_t> payload) {
        std::vector<std::uint8_t> reply(payload.begin(), payload.end());
        reply.push_back('!');
        server->SendUnconnected(reply, from);
    };
    EXPECT_TRUE(client->SendUnconnected(Bytes({'Q', 'E'}), {"127.0.0.1", server->LocalPort()}));
    EXPECT_TRUE(client->SendBroadcast(Bytes({'B'}), server->LocalPort()));
    EXPECT_FALSE(client->SendUnconnected(Bytes({1}), {"not an address", 1}));
    ASSERT_TRUE(Until([&] { return clientEvents->Count(Kind::Unconnected) == 2; }));

    ASSERT_EQ(serverEvents->Count(Kind::Unconnected), 2);
    for (const auto& e : serverEvents->events) {
        EXPECT_EQ(e.endpoint, (Endpoint{"127.0.0.1", client->LocalPort()}));
        EXPECT_EQ(e.messageKind, e.data == Bytes({'B'}) ? UnconnectedMessageKind::Broadcast
                                                         : UnconnectedMessageKind::Basic);
    }
    for (const auto& e : clientEvents->events) EXPECT_EQ(e.endpoint.port, server->LocalPort());
    // Unconnected datagrams never disturb a connection on the same sockets.
    ASSERT_NE(ConnectAndWait(server->LocalPort()), nullptr);
}

TEST_F(EnetPair, ConnectAttemptAgainstAClosedPortFailsAtTheDeadline) {
    StartBoth();  // default settings: 10 attempts 500 ms apart
    const std::uint16_t closed = ClosedPort();
    const auto start = Clock::now();
    client->Connect("127.0.0.1", closed, Bytes({1}));
    ASSERT_TRUE(Until([&] { return clientEvents->Count(Kind::Disconnected) == 1; }));
    const auto elapsed = Clock::now() - start;
    EXPECT_EQ(clientEvents->First(Kind::Disconnected)->reason, DisconnectReason::ConnectionFailed);
    EXPECT_GE(elapsed, std::chrono::milliseconds(4900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(7000));
}

TEST_F(EnetPair, SilenceDeadlineWhenTheServerStopsAnswering) {
    TransportSettings quick;
    quick.disconnectTimeoutMs = 1000;
    quick.pingIntervalMs = 100;
    StartBoth(quick, quick);
    UdpRelay relay({"127.0.0.1", server->LocalPort()}, 0.0);
    ASSERT_TRUE(relay.Start());
    ASSERT_NE(ConnectAndWait(relay.Port()), nullptr);
    relay.SetBlackhole(true);
    const auto cut = Clock::now();
    ASSERT_TRUE(Until([&] { return clientEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_GE(Clock::now() - cut, std::chrono::milliseconds(850));
    EXPECT_EQ(clientEvents->First(Kind::Disconnected)->reason, DisconnectReason::Timeout);
    ASSERT_TRUE(Until([&] { return serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->reason, DisconnectReason::Timeout);
}

TEST_F(EnetPair, LatencyEventsAndAClockDeltaThatFollowsASkewedServer) {
    auto skewMs = std::make_shared<std::atomic<std::int64_t>>(2500);
    TransportSettings fast;
    fast.pingIntervalMs = 50;
    TransportSettings skewed = fast;
    skewed.wallClock = [skewMs] { return SystemUnixTicks() + skewMs->load() * 10'000; };
    StartBoth(fast, skewed);
    IPeer* peer = ConnectAndWait(server->LocalPort());
    ASSERT_NE(peer, nullptr);

    const auto deltaNear = [&](std::int64_t ms) {
        return std::llabs(peer->RemoteClockDeltaTicks() - ms * 10'000) <= 3 * 10'000;  // 3 ms
    };
    ASSERT_TRUE(Until([&] { return clientEvents->Count(Kind::Latency) >= 3 && deltaNear(2500); }))
        << peer->RemoteClockDeltaTicks();
    const Recorded* latency = clientEvents->First(Kind::Latency);
    EXPECT_EQ(latency->peerId, peer->Id());
    EXPECT_GE(latency->latencyMs, 0);
    EXPECT_LT(latency->latencyMs, 100);
    EXPECT_GE(peer->LatencyMs(), 0);
    EXPECT_GE(peer->PingsAnswered(), 3);
    EXPECT_EQ(peer->PingsResolved(), peer->PingsAnswered() + peer->PingsLost());

    skewMs->store(-40'000);
    ASSERT_TRUE(Until([&] { return deltaNear(-40'000); })) << peer->RemoteClockDeltaTicks();
}

TEST_F(EnetPair, EveryReliableMessageArrivesOnceAndInOrderThroughTwentyPercentLoss) {
    TransportSettings settings;
    settings.pingIntervalMs = 100;
    StartBoth(settings, settings);
    UdpRelay relay({"127.0.0.1", server->LocalPort()}, 0.2, 7);
    ASSERT_TRUE(relay.Start());
    IPeer* peer = ConnectAndWait(relay.Port());
    ASSERT_NE(peer, nullptr);
    IPeer* atServer = server->ConnectedPeers()[0];

    constexpr std::uint32_t kCount = 300;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        peer->Send(Numbered(i, i % 5 == 0 ? 2000 : 40), DeliveryMethod::ReliableOrdered);
        atServer->Send(Numbered(i), DeliveryMethod::ReliableOrdered);
        peer->Send(Numbered(1'000'000 + i), DeliveryMethod::Unreliable);
    }
    ASSERT_TRUE(Until([&] {
        std::size_t reliableAtServer = 0;
        for (const auto& p : serverEvents->Packets()) reliableAtServer += p.method == DeliveryMethod::ReliableOrdered;
        return reliableAtServer == kCount && clientEvents->Packets().size() == kCount;
    }));
    std::vector<std::uint32_t> reliable;
    std::size_t unreliable = 0;
    for (const auto& p : serverEvents->Packets()) {
        if (p.method == DeliveryMethod::ReliableOrdered) {
            reliable.push_back(SeqOf(p.data));
            EXPECT_EQ(p.data, Numbered(SeqOf(p.data), SeqOf(p.data) % 5 == 0 ? 2000 : 40));
        } else {
            ++unreliable;
        }
    }
    ASSERT_EQ(reliable.size(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) EXPECT_EQ(reliable[i], i);
    const auto atClient = clientEvents->Packets();
    for (std::uint32_t i = 0; i < kCount; ++i) EXPECT_EQ(SeqOf(atClient[i].data), i);
    EXPECT_LE(unreliable, kCount);
    EXPECT_GT(relay.Dropped(), 0u);

    // Lost pings are counted, and each ping is resolved once.
    ASSERT_TRUE(Until([&] { return peer->PingsLost() >= 1 && peer->PingsAnswered() >= 3; }));
    EXPECT_LE(peer->PingsLost(), peer->PingsResolved());
    EXPECT_EQ(clientEvents->Count(Kind::Disconnected), 0);
}

TEST_F(EnetPair, ManagerStoppedAndDroppedInsideItsOwnPoll) {
    StartBoth();
    serverEvents->onConnected = [](IPeer& peer) {
        for (std::uint32_t i = 0; i < 3; ++i) peer.Send(Numbered(i), DeliveryMethod::ReliableOrdered);
    };
    client->Connect("127.0.0.1", server->LocalPort(), {});
    clientEvents->onConnected = [&](IPeer&) {
        client->Stop();
        client.reset();
    };
    ASSERT_TRUE(Until([&] { return client == nullptr; }));
    EXPECT_EQ(clientEvents->Count(Kind::Connected), 1);
    EXPECT_EQ(clientEvents->Count(Kind::Disconnected), 0);
    ASSERT_TRUE(Until([&] { return serverEvents->Count(Kind::Disconnected) == 1; }));
}

TEST_F(EnetPair, ServerRefusesABusyPortAndBadAddress) {
    StartBoth();
    auto second = CreateEnetServer(std::make_shared<RecordingListener>());
    EXPECT_FALSE(second->Start("127.0.0.1", server->LocalPort()));
    EXPECT_FALSE(second->IsRunning());
    EXPECT_FALSE(second->Start("localhost", 0));  // a numeric address is required
    EXPECT_EQ(client->Connect("127.0.0.1", 1, {}) != nullptr, true);
    client->Stop();
    EXPECT_EQ(client->Connect("127.0.0.1", 1, {}), nullptr);
    EXPECT_FALSE(client->SendUnconnected(Bytes({1}), {"127.0.0.1", 1}));
}

}  // namespace
}  // namespace engine::transport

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

TEST_F(EnetPair, ServerRefusesABusyPortAndANameForAnAddress) {
    StartBoth();
    auto second = CreateEnetServer(std::make_shared<RecordingListener>());
    EXPECT_FALSE(second->Start("127.0.0.1", server->LocalPort()));
    EXPECT_FALSE(second->IsRunning());
    EXPECT_FALSE(second->Start("localhost", 0));  // a numeric address is required
}

}  // namespace
}  // namespace engine::transport

namespace engine::transport {
namespace {

// Sends raw bytes from a plain UDP socket to 127.0.0.1:port.
void SendRaw(std::uint16_t port, const std::vector<std::uint8_t>& bytes) {
    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(sock, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    close(sock);
}

TEST_F(EnetPair, StrayDatagramsAreDroppedAndTheServerGoesOn) {
    TransportSettings lan;
    lan.unconnectedMessagesEnabled = true;
    StartBoth({}, lan);
    const std::uint16_t port = server->LocalPort();
    const std::vector<std::vector<std::uint8_t>> stray = {
        {},
        Bytes({0xFF}),
        Bytes({0xFF, 0xFF, 0x51, 0x55}),  // the unconnected prefix without its kind byte
        Bytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x02}),
        Bytes({0x0F, 0xFF, 0x12, 0x34, 0x86, 0x00, 0x00, 0x01}),  // a header claiming a peer
        std::vector<std::uint8_t>(1400, 0xEE),
    };
    for (const auto& bytes : stray) SendRaw(port, bytes);
    // An unconnected message with an unknown kind byte still arrives, as basic.
    SendRaw(port, Bytes({0xFF, 0xFF, 0x51, 0x55, 9, 'h', 'i'}));
    ASSERT_TRUE(Until([&] { return serverEvents->Count(Kind::Unconnected) == 1; }));
    EXPECT_EQ(serverEvents->First(Kind::Unconnected)->data, Bytes({'h', 'i'}));
    EXPECT_EQ(serverEvents->First(Kind::Unconnected)->messageKind, UnconnectedMessageKind::Basic);
    ASSERT_NE(ConnectAndWait(port), nullptr);
    EXPECT_EQ(serverEvents->Count(Kind::Unconnected), 1);
}

}  // namespace
}  // namespace engine::transport

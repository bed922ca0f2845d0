// What every transport must do alike, run against the ENet transport over real
// loopback sockets and against the in-memory transport under explicit time,
// each also through a lossy link: ENet through the loss relay on loopback,
// the in-memory one with the same share of its datagrams lost.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/transport/EnetTransport.h"
#include "engine/transport/MemoryTransport.h"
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

// What a test body needs from a transport, so that one body runs on either: factories for both
// managers, a way to let time pass and the port to connect to. The fixture holds a harness by this
// base and reads loss through it.
class Harness {
public:
    virtual ~Harness() = default;
    virtual std::unique_ptr<IClientManager> Client(std::shared_ptr<IEventListener> l, TransportSettings s) = 0;
    virtual std::unique_ptr<IServerManager> Server(std::shared_ptr<IEventListener> l, TransportSettings s) = 0;
    // Polls (and, for simulated time, advances) until done() holds; at most 8 s.
    virtual bool Until(const std::function<bool()>& done, std::initializer_list<INetManager*> managers) = 0;
    // The port a client connects to for this server (the relay's, when lossy).
    virtual std::uint16_t PortOf(IServerManager& server) { return server.LocalPort(); }
    // The share of datagrams lost each way.
    double loss = 0.0;
};

// Lossy link runs lose this share of datagrams each way, with a fixed seed.
constexpr double kLinkLoss = 0.2;

class EnetHarness final : public Harness {
public:
    // Without loss a client goes straight to the server. Otherwise a relay is made on the first
    // call for a server port and found again on later ones, so repeated calls give the same port,
    // which tests rely on when they compare it with the peer's port. The server must be started
    // already, since its local port is both the relay's target and the key.
    std::uint16_t PortOf(IServerManager& server) override {
        if (loss == 0.0) return server.LocalPort();
        for (auto& relay : _relays)
            if (relay.first == server.LocalPort()) return relay.second->Port();
        auto relay = std::make_unique<UdpRelay>(Endpoint{"127.0.0.1", server.LocalPort()}, loss, 12);
        // EXPECT rather than ASSERT, because ASSERT returns void on failure and cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(relay->Start());
        _relays.emplace_back(server.LocalPort(), std::move(relay));
        return _relays.back().second->Port();
    }
    std::unique_ptr<IClientManager> Client(std::shared_ptr<IEventListener> l, TransportSettings s) override {
        return CreateEnetClient(std::move(l), std::move(s));
    }
    std::unique_ptr<IServerManager> Server(std::shared_ptr<IEventListener> l, TransportSettings s) override {
        return CreateEnetServer(std::move(l), std::move(s));
    }
    bool Until(const std::function<bool()>& done, std::initializer_list<INetManager*> managers) override {
        return PollUntil(done, managers);
    }

private:
    // Pairs of server port and relay. The harness owns the relays, so a link lasts as long as the
    // harness and not just for the call that asked for the port.
    std::vector<std::pair<std::uint16_t, std::unique_ptr<UdpRelay>>> _relays;
};

class MemoryHarness final : public Harness {
public:
    // The drop rate is handed to the network here, before either factory has made a manager on it.
    explicit MemoryHarness(double lossRate) {
        loss = lossRate;
        LinkFaults faults;
        faults.dropRate = lossRate;
        _net.SetFaults(faults);
    }
    std::unique_ptr<IClientManager> Client(std::shared_ptr<IEventListener> l, TransportSettings s) override {
        return _net.CreateClient(std::move(l), std::move(s));
    }
    std::unique_ptr<IServerManager> Server(std::shared_ptr<IEventListener> l, TransportSettings s) override {
        return _net.CreateServer(std::move(l), std::move(s));
    }
    // Runs on simulated time: up to 8000 steps of 1 ms, each an advance, then a poll of the
    // managers in list order, then the check. Nothing sleeps, so a wait that fails takes only as
    // long as the steps take to run. The check comes after the polls, so even a condition that
    // already holds costs one step.
    bool Until(const std::function<bool()>& done, std::initializer_list<INetManager*> managers) override {
        for (int ms = 0; ms < 8000; ++ms) {
            _net.Advance(1);
            for (INetManager* m : managers) {
                if (m != nullptr) m->Poll();
            }
            if (done()) return true;
        }
        return false;
    }

private:
    // The managers of a test come from this one network. It outlives them because the fixture
    // destroys its harness last.
    MemoryNetwork _net{7};
};

// The parameter is a name that also selects the set-up: its prefix picks the transport, and
// "Lossy" anywhere in it turns loss on. Each test gets a fixture of its own, so harness, listeners
// and event counts start fresh.
class TransportConformance : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const bool lossy = GetParam().find("Lossy") != std::string::npos;
        // A search from the back that starts at position 0 can match only at the very start, so
        // this is a prefix test: "EnetLossy" gives 0, while "Memory" gives npos and takes the
        // other branch.
        if (GetParam().rfind("Enet", 0) == 0) {
            harness = std::make_unique<EnetHarness>();
            // Setting the loss after construction is early enough, because EnetHarness reads it
            // when PortOf is called.
            harness->loss = lossy ? kLinkLoss : 0.0;
        } else {
            harness = std::make_unique<MemoryHarness>(lossy ? kLinkLoss : 0.0);
        }
    }

    bool Lossy() const { return harness->loss > 0.0; }
    // Needs a started server. In the lossy ENet run the first call also starts the relay.
    std::uint16_t ServerPort() { return harness->PortOf(*server); }
    // A close announced by a single datagram may be lost on a lossy link; the
    // silence deadline then reports it.
    bool ClosedOrSilent(DisconnectReason reason) const {
        return reason == DisconnectReason::RemoteConnectionClose || (Lossy() && reason == DisconnectReason::Timeout);
    }

    // The server comes first because its port is not known before it runs: port 0 asks for a free
    // one, so no test depends on a fixed number. LocalPort must then report the real port, as
    // clients and the relay are pointed at it.
    void StartBoth(TransportSettings clientSettings = {}, TransportSettings serverSettings = {}) {
        server = harness->Server(serverEvents, serverSettings);
        ASSERT_TRUE(server->Start("127.0.0.1", 0));
        ASSERT_NE(server->LocalPort(), 0);
        client = harness->Client(clientEvents, clientSettings);
        ASSERT_TRUE(client->Start());
        ASSERT_NE(client->LocalPort(), 0);
    }

    // The raw pointers are read anew on each call, so once a test has dropped its client, the next
    // call passes null, which both harnesses skip.
    bool Until(const std::function<bool()>& done) { return harness->Until(done, {client.get(), server.get()}); }

    // Waits for a count of exactly one on both sides, so it serves only the first connection of a
    // test; a test that connects again needs a condition of its own. A failed wait does not end
    // the test here, so callers check the returned peer for null before they use it.
    IPeer* ConnectAndWait(std::vector<std::uint8_t> data = Bytes({1})) {
        client->Connect("127.0.0.1", ServerPort(), data);
        EXPECT_TRUE(Until(
            [&] { return clientEvents->Count(Kind::Connected) == 1 && serverEvents->Count(Kind::Connected) == 1; }));
        return client->ServerPeer();
    }

    // Members are destroyed in reverse order: client and server first, then the listeners, and the
    // harness with its relays or network last. Keep it at the top, so that the link outlives the
    // managers on it.
    std::unique_ptr<Harness> harness;
    std::shared_ptr<RecordingListener> clientEvents = std::make_shared<RecordingListener>();
    std::shared_ptr<RecordingListener> serverEvents = std::make_shared<RecordingListener>();
    std::unique_ptr<IServerManager> server;
    std::unique_ptr<IClientManager> client;
};

TEST_P(TransportConformance, ConnectDataReachesTheServerThenPayloadsFlowBothWays) {
    StartBoth();
    std::vector<std::uint8_t> data = Bytes({'Q', 'E', 'L', 'T', 0, 255, 1});
    // The seven bytes already there stay, and 0x5A fills the rest up to 3000. The 0 and 255 among
    // the seven would show up any handling of the data as text.
    data.resize(3000, 0x5A);  // more than one datagram
    client->Connect("localhost", ServerPort(), data);
    ASSERT_TRUE(
        Until([&] { return clientEvents->Count(Kind::Connected) == 1 && serverEvents->Count(Kind::Connected) == 1; }));
    const Recorded* request = serverEvents->First(Kind::Request);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->data, data);
    // In the lossy ENet run a relay stands between the two, so the server is not expected to see
    // the client's own port.
    if (!Lossy()) EXPECT_EQ(request->endpoint, (Endpoint{"127.0.0.1", client->LocalPort()}));

    IPeer* peer = client->ServerPeer();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(peer->State(), PeerState::Connected);
    // The connect was made by name, yet the peer has to report the numeric address.
    EXPECT_EQ(peer->Address(), "127.0.0.1");
    EXPECT_EQ(peer->Port(), ServerPort());
    ASSERT_EQ(server->ConnectedPeers().size(), 1u);
    IPeer* atServer = server->ConnectedPeers()[0];
    // Ids are compared within one side only; nothing here expects client and server to give the
    // connection the same id.
    EXPECT_EQ(clientEvents->First(Kind::Connected)->peerId, peer->Id());
    EXPECT_EQ(serverEvents->First(Kind::Connected)->peerId, atServer->Id());

    const std::vector<std::uint8_t> big = Numbered(7, 5000);  // fragmented and reassembled
    EXPECT_TRUE(peer->Send(big, DeliveryMethod::ReliableOrdered));
    EXPECT_TRUE(peer->Send(Bytes({1, 2}), DeliveryMethod::Unreliable));
    EXPECT_TRUE(atServer->Send(Bytes({3}), DeliveryMethod::ReliableOrdered));
    if (Lossy()) {  // the unreliable one may be lost
        ASSERT_TRUE(Until([&] { return serverEvents->Packets().size() >= 1 && clientEvents->Packets().size() == 1; }));
    } else {
        ASSERT_TRUE(Until([&] { return serverEvents->Packets().size() == 2 && clientEvents->Packets().size() == 1; }));
    }
    const auto got = serverEvents->Packets();
    // The big message was sent first and has to be first in the list, although the two-byte one
    // behind it needs no reassembly.
    EXPECT_EQ(got[0].data, big);
    EXPECT_EQ(got[0].method, DeliveryMethod::ReliableOrdered);
    EXPECT_EQ(got[0].channel, 0);
    // With loss a single packet is a valid result and leaves nothing more to check. If a second
    // one did arrive, it must still be the right one.
    if (got.size() > 1 || !Lossy()) {
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[1].data, Bytes({1, 2}));
        EXPECT_EQ(got[1].method, DeliveryMethod::Unreliable);
    }
    EXPECT_EQ(clientEvents->Packets()[0].data, Bytes({3}));
}

// A rejected client gets a Disconnected event without ever having had a Connected one, and neither
// side is left with a peer.
TEST_P(TransportConformance, RejectCarriesItsDataToTheClient) {
    StartBoth();
    const auto rejectData = Bytes({167, 5, 3, 0, 5, 0, 0, 0, '1', '.', '2', '.', '3'});
    // Setting a handler replaces the listener's default, which would accept. The data is captured
    // by reference, so it has to live past the polls that run the handler.
    serverEvents->onRequest = [&](IConnectionRequest& r) { r.Reject(rejectData); };
    client->Connect("127.0.0.1", ServerPort(), Bytes({1}));
    ASSERT_TRUE(Until([&] { return clientEvents->Count(Kind::Disconnected) == 1; }));
    const Recorded* d = clientEvents->First(Kind::Disconnected);
    EXPECT_EQ(d->reason, DisconnectReason::ConnectionRejected);
    EXPECT_EQ(d->data, rejectData);
    EXPECT_EQ(clientEvents->Count(Kind::Connected), 0);
    EXPECT_EQ(serverEvents->Count(Kind::Connected), 0);
    EXPECT_EQ(client->ServerPeer(), nullptr);
    EXPECT_TRUE(server->ConnectedPeers().empty());
}

TEST_P(TransportConformance, UndecidedRequestIsRejectedWithoutData) {
    StartBoth();
    // An empty handler still counts as set, so the listener does not fall back to Accept and the
    // request stays undecided. The client must see the same reason as after an explicit Reject,
    // only with no data.
    serverEvents->onRequest = [](IConnectionRequest&) {};
    client->Connect("127.0.0.1", ServerPort(), {});
    ASSERT_TRUE(Until([&] { return clientEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(clientEvents->First(Kind::Disconnected)->reason, DisconnectReason::ConnectionRejected);
    EXPECT_TRUE(clientEvents->First(Kind::Disconnected)->data.empty());
}

TEST_P(TransportConformance, ServerDisconnectDataFollowsEarlierMessagesAndComesWithTheEvent) {
    StartBoth();
    ASSERT_NE(ConnectAndWait(), nullptr);
    IPeer* atServer = server->ConnectedPeers()[0];
    // No poll runs between these sends and the Disconnect below, so the close is asked for while
    // messages may still be on their way.
    for (std::uint32_t i = 0; i < 20; ++i) atServer->Send(Numbered(i, 100), DeliveryMethod::ReliableOrdered);
    atServer->Disconnect(KickRecord());
    // On the calling side the close takes hold at once: the state changes and new sends are
    // refused, while the 20 messages accepted before it must still arrive.
    EXPECT_EQ(atServer->State(), PeerState::Disconnected);
    EXPECT_FALSE(atServer->Send(Bytes({1}), DeliveryMethod::ReliableOrdered));
    ASSERT_TRUE(Until([&] { return clientEvents->Count(Kind::Disconnected) == 1; }));

    const auto packets = clientEvents->Packets();
    ASSERT_EQ(packets.size(), 20u);
    for (std::uint32_t i = 0; i < 20; ++i) EXPECT_EQ(SeqOf(packets[i].data), i);
    // With exactly 20 packets counted and the Disconnected event at the end of the list, no
    // message can have been recorded after the close.
    const Recorded& last = clientEvents->events.back();
    ASSERT_EQ(last.kind, Kind::Disconnected);
    EXPECT_EQ(last.reason, DisconnectReason::RemoteConnectionClose);
    EXPECT_EQ(last.data, KickRecord());
    EXPECT_EQ(last.data.size(), 17u);
    // The side that called Disconnect hears of it in a later poll, without data.
    ASSERT_TRUE(Until([&] { return serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->reason, DisconnectReason::DisconnectPeerCalled);
    EXPECT_TRUE(serverEvents->First(Kind::Disconnected)->data.empty());
}

TEST_P(TransportConformance, ClientDisconnectIsReportedOnBothSidesOnce) {
    StartBoth();
    IPeer* peer = ConnectAndWait();
    ASSERT_NE(peer, nullptr);
    peer->Disconnect(Bytes({9, 9}));
    peer->Disconnect(Bytes({1}));  // a second call does nothing
    ASSERT_TRUE(Until(
        [&] { return clientEvents->Count(Kind::Disconnected) == 1 && serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(clientEvents->First(Kind::Disconnected)->reason, DisconnectReason::DisconnectPeerCalled);
    // Unlike after a Stop, a Timeout is not accepted here even on a lossy link: the close and its
    // data have to get through. The bytes must be those of the first call, so the second one
    // replaced nothing.
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->reason, DisconnectReason::RemoteConnectionClose);
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->data, Bytes({9, 9}));
    EXPECT_EQ(client->ServerPeer(), nullptr);
}

TEST_P(TransportConformance, StoppedClientIsSeenAsClosedByTheServer) {
    StartBoth();
    ASSERT_NE(ConnectAndWait(), nullptr);
    client->Stop();
    // Stopping twice is allowed. After it the getters return their empty values, and connecting or
    // sending fails through the return value.
    client->Stop();
    EXPECT_FALSE(client->IsRunning());
    EXPECT_EQ(client->LocalPort(), 0);
    EXPECT_EQ(client->ServerPeer(), nullptr);
    EXPECT_EQ(client->Connect("127.0.0.1", ServerPort(), {}), nullptr);
    EXPECT_FALSE(client->SendUnconnected(Bytes({1}), {"127.0.0.1", server->LocalPort()}));
    // This wait goes on polling the stopped client, so Poll has to put up with a manager that is
    // not running.
    ASSERT_TRUE(Until([&] { return serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_TRUE(ClosedOrSilent(serverEvents->First(Kind::Disconnected)->reason));
    // A manager that is stopped does not report its own closing as an event.
    EXPECT_EQ(clientEvents->Count(Kind::Disconnected), 0);
}

TEST_P(TransportConformance, UnconnectedQueryAndBroadcastAreAnsweredByEnabledManagersOnly) {
    if (Lossy()) GTEST_SKIP() << "single datagrams outside a connection: nothing repeats them";
    TransportSettings lan;
    lan.unconnectedMessagesEnabled = true;
    ASSERT_EQ(lan.broadcastAddress, "127.0.0.1");  // tests never broadcast beyond loopback
    StartBoth(lan, lan);
    // Echoes the payload with a '!' appended, so the client can tell an answer from its own bytes.
    // The handler sends from inside the server's callback, which the transport has to allow.
    serverEvents->onUnconnected = [&](const Endpoint& from, std::span<const std::uint8_t> payload) {
        std::vector<std::uint8_t> reply(payload.begin(), payload.end());
        reply.push_back('!');
        server->SendUnconnected(reply, from);
    };
    auto deafEvents = std::make_shared<RecordingListener>();
    auto deaf = harness->Server(deafEvents, {});  // unconnected messages off
    ASSERT_TRUE(deaf->Start("127.0.0.1", 0));

    EXPECT_TRUE(client->SendUnconnected(Bytes({'Q', 'E'}), {"127.0.0.1", server->LocalPort()}));
    EXPECT_TRUE(client->SendBroadcast(Bytes({'B'}), server->LocalPort()));
    EXPECT_TRUE(client->SendUnconnected(Bytes({'X'}), {"127.0.0.1", deaf->LocalPort()}));
    EXPECT_FALSE(client->SendUnconnected(Bytes({1}), {"localhost", 1}));  // addresses only
    // The third manager is not known to the fixture's Until, so it is listed here; without being
    // polled, its silence would prove nothing. Two answers are due, one for the direct query and
    // one for the broadcast.
    ASSERT_TRUE(harness->Until([&] { return clientEvents->Count(Kind::Unconnected) == 2; },
                               {client.get(), server.get(), deaf.get()}));

    ASSERT_EQ(serverEvents->Count(Kind::Unconnected), 2);
    // These loops take every recorded event for an unconnected message. That holds only while
    // nothing has connected, so they must stay ahead of ConnectAndWait.
    for (const auto& e : serverEvents->events) {
        EXPECT_EQ(e.endpoint, (Endpoint{"127.0.0.1", client->LocalPort()}));
        EXPECT_EQ(e.messageKind,
                  e.data == Bytes({'B'}) ? UnconnectedMessageKind::Broadcast : UnconnectedMessageKind::Basic);
    }
    for (const auto& e : clientEvents->events) {
        EXPECT_EQ(e.endpoint.port, server->LocalPort());
        EXPECT_EQ(e.data.back(), '!');
    }
    // Unconnected datagrams do not disturb a connection on the same sockets.
    ASSERT_NE(ConnectAndWait(), nullptr);
    EXPECT_EQ(deafEvents->Count(Kind::Unconnected), 0);
}

TEST_P(TransportConformance, ManagerStoppedAndDroppedInsideItsOwnPollDeliversWhatItHadTaken) {
    StartBoth();
    // The server sends from inside its connected callback, so the messages follow the connection
    // as closely as they can.
    serverEvents->onConnected = [](IPeer& peer) {
        for (std::uint32_t i = 0; i < 3; ++i) peer.Send(Numbered(i), DeliveryMethod::ReliableOrdered);
    };
    client->Connect("127.0.0.1", ServerPort(), {});
    // Only the server is polled until its three messages are out.
    ASSERT_TRUE(harness->Until([&] { return serverEvents->Count(Kind::Connected) == 1; }, {server.get()}));
    // Set while the client is still unpolled by this test, as the wait above leaves it out. The
    // handler destroys the manager whose Poll is calling it, so that Poll must not depend on the
    // fixture's pointer keeping the manager alive.
    clientEvents->onConnected = [&](IPeer&) {
        client->Stop();
        client.reset();
    };
    // The manager list is built once and keeps the raw client pointer. The wait must therefore end
    // in the round that drops the client: the condition is tested right after that round's polls,
    // before the old pointer would be used again.
    ASSERT_TRUE(Until([&] { return client == nullptr; }));
    EXPECT_EQ(clientEvents->Count(Kind::Connected), 1);
    EXPECT_EQ(clientEvents->Count(Kind::Disconnected), 0);
    ASSERT_TRUE(Until([&] { return serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_TRUE(ClosedOrSilent(serverEvents->First(Kind::Disconnected)->reason));
}

TEST_P(TransportConformance, ReconnectDropsThePreviousPeerWithoutAnEvent) {
    StartBoth();
    IPeer* first = ConnectAndWait();
    ASSERT_NE(first, nullptr);
    IPeer* second = client->Connect("127.0.0.1", ServerPort(), Bytes({2}));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->Id(), second->Id());
    EXPECT_EQ(first->State(), PeerState::Disconnected);  // still readable until Stop
    // The client's count of 2 includes the first connection. The server still has to notice that
    // the first peer is gone, which on a lossy link may take longer than the new connect.
    ASSERT_TRUE(Until(
        [&] { return clientEvents->Count(Kind::Connected) == 2 && serverEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(clientEvents->Count(Kind::Disconnected), 0);
    EXPECT_EQ(client->ServerPeer(), second);
    EXPECT_EQ(server->ConnectedPeers().size(), 1u);
}

TEST_P(TransportConformance, MessageLargerThanTheLargestIsDroppedWithAWarning) {
    TransportSettings generous;  // a sender that allows itself more than the receiver takes
    generous.maxMessageBytes = 8u << 20;
    StartBoth(generous, {});
    IPeer* peer = ConnectAndWait();
    ASSERT_NE(peer, nullptr);
    engine::LogCapture log;
    // The largest message passes (through loss, a smaller one keeps the run short).
    const std::vector<std::uint8_t> largest = Numbered(1, Lossy() ? 100'000 : kDefaultMaxMessageBytes - 4);
    // 3u << 20 is 3,145,728 bytes of filler, so 3,145,732 in all: within the sender's 8,388,608
    // but more than the receiver takes.
    const std::vector<std::uint8_t> huge = Numbered(2, 3u << 20);
    EXPECT_TRUE(peer->Send(largest, DeliveryMethod::ReliableOrdered));
    EXPECT_TRUE(peer->Send(huge, DeliveryMethod::Unreliable));
    EXPECT_TRUE(peer->Send(Numbered(3, 10), DeliveryMethod::ReliableOrdered));
    // Waits for at least two and then asserts exactly two, so a huge message that slipped through
    // would be noticed. Message 3 arriving shows that dropping an unreliable message leaves the
    // connection up.
    ASSERT_TRUE(Until([&] { return serverEvents->Packets().size() >= 2; }));
    const auto got = serverEvents->Packets();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].data, largest);
    EXPECT_EQ(SeqOf(got[1].data), 3u);
    // (The warning of the unreliable one may not come: a lossy link may have lost it.)
    if (!Lossy()) EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "larger than the largest message"));

    // The receiver's own sends keep to its bound.
    IPeer* atServer = server->ConnectedPeers()[0];
    EXPECT_FALSE(atServer->Send(huge, DeliveryMethod::ReliableOrdered));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Not sent"));
    // So does a connect request: too much connect data is never handed over.
    auto otherEvents = std::make_shared<RecordingListener>();
    auto other = harness->Client(otherEvents, generous);
    ASSERT_TRUE(other->Start());
    // One byte over the limit. The parentheses matter: they make that many bytes of value 7, where
    // braces would make a list of two elements.
    other->Connect("127.0.0.1", ServerPort(), std::vector<std::uint8_t>(kDefaultMaxConnectDataBytes + 1, 7));
    // No request event is due on the server, so the log line is what the wait can look for.
    ASSERT_TRUE(harness->Until([&] { return log.Contains(engine::LogLevel::Warning, "connect data larger"); },
                               {client.get(), server.get(), other.get()}));
    EXPECT_EQ(serverEvents->Count(Kind::Request), 1);

    // A reliable stream cannot go on past a dropped message: the connection ends.
    EXPECT_TRUE(peer->Send(huge, DeliveryMethod::ReliableOrdered));
    ASSERT_TRUE(Until(
        [&] { return serverEvents->Count(Kind::Disconnected) == 1 && clientEvents->Count(Kind::Disconnected) == 1; }));
    EXPECT_EQ(serverEvents->First(Kind::Disconnected)->reason, DisconnectReason::InvalidProtocol);
    EXPECT_TRUE(ClosedOrSilent(clientEvents->First(Kind::Disconnected)->reason));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "larger than the largest message"));
}

TEST_P(TransportConformance, EveryConnectOfASeriesSucceedsWithinTheAttemptSchedule) {
    // The request is repeated every reconnectDelayMs, up to maxConnectAttempts
    // times, so a connect fails only when every attempt is lost; at twice the
    // link loss of the lossy runs that stays far below one in twenty.
    if (harness->loss > 0.0) harness->loss = 2 * kLinkLoss;
    StartBoth();
    // Taken once for all the connects, so they go to the same server over the same link.
    const std::uint16_t port = ServerPort();
    constexpr int kConnects = 20;
    int connected = 0;
    for (int i = 0; i < kConnects; ++i) {
        auto events = std::make_shared<RecordingListener>();
        auto c = harness->Client(events, {});
        ASSERT_TRUE(c->Start());
        c->Connect("127.0.0.1", port, Bytes({i}));
        // Ends on either outcome, so a failed connect does not use up the whole wait; it adds 0 to
        // the sum and shows in the final comparison.
        ASSERT_TRUE(
            harness->Until([&] { return events->Count(Kind::Connected) + events->Count(Kind::Disconnected) > 0; },
                           {c.get(), server.get()}));
        connected += events->Count(Kind::Connected);
        // The client is stopped at the end of its turn, so connects follow one another and do not
        // overlap.
        c->Stop();
    }
    EXPECT_EQ(connected, kConnects);
}

// The values serve as set-up and as test name suffix, so they must be unique and made of letters,
// digits or underscores. A new value that does not begin with "Enet" would run on the memory
// harness.
INSTANTIATE_TEST_SUITE_P(Transports, TransportConformance,
                         ::testing::Values("Enet", "Memory", "EnetLossy", "MemoryLossy"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace engine::transport

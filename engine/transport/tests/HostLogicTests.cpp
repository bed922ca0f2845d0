// The connection logic under both transports, driven directly: frame layouts,
// the ping tracker, and how a host treats malformed or out-of-place frames.
#include "engine/transport/HostLogic.h"

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/transport/tests/TransportTestSupport.h"

namespace engine::transport::detail {
namespace {

using testing::Bytes;
using testing::RecordingListener;
using Kind = testing::Recorded::Kind;

TEST(PingBodyTest, LayoutIsSequenceThenWallClockLittleEndian) {
    const auto body = EncodePingBody({0x01020304u, 0x1122334455667788LL});
    EXPECT_EQ(std::vector<std::uint8_t>(body.begin(), body.end()),
              Bytes({0x04, 0x03, 0x02, 0x01, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
    const auto back = DecodePingBody(body);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->seq, 0x01020304u);
    EXPECT_EQ(back->wallTicks, 0x1122334455667788LL);
    const auto negative = EncodePingBody({1, -2});
    EXPECT_EQ(DecodePingBody(negative)->wallTicks, -2);
}

TEST(PingBodyTest, AnyOtherLengthIsRefused) {
    for (std::size_t size : {0u, 1u, 11u, 13u, 64u}) {
        std::vector<std::uint8_t> body(size, 0);
        EXPECT_FALSE(DecodePingBody(body).has_value()) << size;
    }
}

TEST(PingTrackerTest, SchedulesOnePingPerIntervalWithoutBurstsAfterAStall) {
    PingTracker t;
    EXPECT_FALSE(t.NextPing(0, 0, 500).has_value());  // not started
    t.Start(1'000'000);
    EXPECT_EQ(t.NextPing(1'000'000, 0, 500), 1u);
    EXPECT_FALSE(t.NextPing(1'499'999, 0, 500).has_value());
    EXPECT_EQ(t.NextPing(1'500'000, 0, 500), 2u);
    // Ten intervals late: one ping, then the normal spacing again.
    EXPECT_EQ(t.NextPing(6'700'000, 0, 500), 3u);
    EXPECT_FALSE(t.NextPing(6'700'001, 0, 500).has_value());
    EXPECT_EQ(t.NextPing(7'200'000, 0, 500), 4u);
}

TEST(PingTrackerTest, EachPingIsResolvedOnceAsAnsweredOrLost) {
    PingTracker t;
    t.Start(0);
    ASSERT_EQ(t.NextPing(0, 0, 500), 1u);
    EXPECT_EQ(t.OnPong({1, 0}, 10'000, 0), 5);   // 10 ms round trip
    EXPECT_FALSE(t.OnPong({1, 0}, 11'000, 0));   // duplicate pong
    ASSERT_EQ(t.NextPing(500'000, 0, 500), 2u);  // ping 2 never answered
    ASSERT_EQ(t.NextPing(1'000'000, 0, 500), 3u);
    EXPECT_FALSE(t.OnPong({2, 0}, 1'001'000, 0));  // too late: already lost
    EXPECT_FALSE(t.OnPong({9, 0}, 1'001'000, 0));  // never sent
    EXPECT_EQ(t.OnPong({3, 0}, 1'003'000, 0), 2);  // 3 ms rounds to 2 (1.5 up)
    EXPECT_EQ(t.Answered(), 2);
    EXPECT_EQ(t.Lost(), 1);
    EXPECT_EQ(t.LatencyMs(), 2);
}

TEST(PingTrackerTest, ClockDeltaIsRemoteMinusLocalAtTheMiddleOfTheRoundTrip) {
    PingTracker t;
    t.Start(0);
    const std::int64_t sentWall = 1'000'000'000;
    ASSERT_EQ(t.NextPing(0, sentWall, 500), 1u);
    // 40 ms round trip; the remote stamped its pong 2.5 s ahead of our middle.
    const std::int64_t receivedWall = sentWall + 400'000;
    const std::int64_t remoteWall = sentWall + 200'000 + 25'000'000;
    ASSERT_EQ(t.OnPong({1, remoteWall}, 40'000, receivedWall), 20);
    EXPECT_EQ(t.ClockDeltaTicks(), 25'000'000);
}

// A host whose substrate only records the frames it is asked to send.
class RecordingHost final : public HostLogic {
public:
    explicit RecordingHost(bool server) : HostLogic(server, TransportSettings{}) {}

    struct Sent {
        FrameTag tag;
        std::vector<std::uint8_t> body;
        bool reliable;
    };
    std::vector<Sent> sent;
    std::int64_t nowUs = 0;

    std::shared_ptr<Peer> Add() {
        std::lock_guard lock(_mutex);
        return AddPeerLocked(Endpoint{"127.0.0.1", 1234});
    }
    void Frame(Peer& peer, std::vector<std::uint8_t> frame, bool reliable = true) {
        std::lock_guard lock(_mutex);
        HandleFrameLocked(peer, frame, reliable);
    }
    void Timers() {
        std::lock_guard lock(_mutex);
        TimersLocked();
    }

protected:
    void SendFrameLocked(Peer&, FrameTag tag, std::span<const std::uint8_t> body, bool reliable) override {
        sent.push_back({tag, std::vector<std::uint8_t>(body.begin(), body.end()), reliable});
    }
    void ReleaseLocked(Peer&, Release) override {}
    std::int64_t NowUs() const override { return nowUs; }
    std::int64_t DefaultWallTicks() const override { return 777; }
};

TEST(HostLogicTest, MalformedAndOutOfPlaceFramesAreDroppedWithoutEvents) {
    RecordingHost host(true);
    auto peer = host.Add();
    engine::LogCapture log;
    // Before the request is accepted nothing but the request counts.
    host.Frame(*peer, {});
    host.Frame(*peer, Bytes({0, 1, 2}));    // payload before accept
    host.Frame(*peer, Bytes({2}));          // an accept sent to a server
    host.Frame(*peer, Bytes({3, 1}));       // a reject sent to a server
    host.Frame(*peer, Bytes({5, 1, 2}));    // short ping
    host.Frame(*peer, Bytes({6}));          // empty pong
    host.Frame(*peer, Bytes({200, 1, 2}));  // unknown tag
    RecordingListener listener;
    host.Events().Deliver(listener);
    EXPECT_TRUE(listener.events.empty());
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Transport] Dropped datagram"));
    EXPECT_EQ(peer->State(), PeerState::Connecting);

    // A request is handed over once, however often it is repeated.
    host.Frame(*peer, Bytes({1, 'Q'}));
    host.Frame(*peer, Bytes({1, 'Q'}));
    listener.onRequest = [](IConnectionRequest& r) { ASSERT_NE(r.Accept(), nullptr); };
    host.Events().Deliver(listener);
    EXPECT_EQ(listener.Count(Kind::Request), 1);
    EXPECT_EQ(peer->State(), PeerState::Connected);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].tag, FrameTag::Accept);
    EXPECT_TRUE(host.sent[0].reliable);
}

TEST(HostLogicTest, PingIsAnsweredWithOwnWallClockAndSameSequence) {
    RecordingHost host(false);
    auto peer = host.Add();
    const auto ping = EncodePingBody({42, 5});
    std::vector<std::uint8_t> frame{static_cast<std::uint8_t>(FrameTag::Ping)};
    frame.insert(frame.end(), ping.begin(), ping.end());
    host.Frame(*peer, frame, false);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].tag, FrameTag::Pong);
    EXPECT_FALSE(host.sent[0].reliable);
    const auto pong = DecodePingBody(host.sent[0].body);
    ASSERT_TRUE(pong.has_value());
    EXPECT_EQ(pong->seq, 42u);
    EXPECT_EQ(pong->wallTicks, 777);
}

TEST(HostLogicTest, ConnectedPeerPingsAndTimesOutOnSilence) {
    RecordingHost host(false);
    auto peer = host.Add();
    host.Frame(*peer, Bytes({2}));  // accepted
    ASSERT_EQ(peer->State(), PeerState::Connected);
    for (host.nowUs = 0; host.nowUs < 5'000'000; host.nowUs += 500'000) host.Timers();
    ASSERT_EQ(host.sent.size(), 10u);
    for (const auto& s : host.sent) EXPECT_EQ(s.tag, FrameTag::Ping);
    host.nowUs = 4'999'999;
    host.Timers();
    EXPECT_EQ(peer->State(), PeerState::Connected);
    host.nowUs = 5'000'000;
    host.Timers();
    EXPECT_EQ(peer->State(), PeerState::Disconnected);
    RecordingListener listener;
    host.Events().Deliver(listener);
    ASSERT_EQ(listener.Count(Kind::Disconnected), 1);
    EXPECT_EQ(listener.First(Kind::Disconnected)->reason, DisconnectReason::Timeout);
    // Ten pings went out unanswered; each was declared lost when the next one left.
    EXPECT_EQ(peer->PingsLost(), 9);
    EXPECT_EQ(peer->PingsAnswered(), 0);
    EXPECT_FALSE(peer->Send(Bytes({1}), DeliveryMethod::ReliableOrdered));
}

TEST(TransportNamesTest, EnumeratorNames) {
    EXPECT_STREQ(DisconnectReasonName(DisconnectReason::ConnectionFailed), "ConnectionFailed");
    EXPECT_STREQ(DisconnectReasonName(DisconnectReason::RemoteConnectionClose), "RemoteConnectionClose");
    EXPECT_STREQ(SocketErrorName(SocketError::ConnectionRefused), "ConnectionRefused");
    EXPECT_STREQ(DeliveryMethodName(DeliveryMethod::ReliableOrdered), "ReliableOrdered");
    EXPECT_EQ((Endpoint{"127.0.0.1", 9050}).ToString(), "127.0.0.1:9050");
}

TEST(EventQueue, BuffersShrinkBackAfterABurstOfLargeMessages) {
    EventQueue queue;
    IEventListener quiet;
    auto push = [&](std::size_t bytes) {
        QueuedEvent event;
        event.type = EventType::Unconnected;
        event.data = queue.TakeBuffer();
        event.data.assign(bytes, 0x5A);
        queue.Push(std::move(event));
    };
    for (int i = 0; i < 4; ++i) push(1u << 20);
    for (int i = 0; i < 4; ++i) push(100);
    queue.Deliver(quiet);
    // The small buffers are kept for reuse; the megabyte ones are gone.
    EXPECT_LE(queue.PooledBytes(), 4u * 64 * 1024);
    for (int i = 0; i < 8; ++i) EXPECT_LE(queue.TakeBuffer().capacity(), 64u * 1024);
    // Steady traffic still reuses its buffers.
    push(100);
    queue.Deliver(quiet);
    EXPECT_GE(queue.PooledBytes(), 100u);
}

}  // namespace
}  // namespace engine::transport::detail

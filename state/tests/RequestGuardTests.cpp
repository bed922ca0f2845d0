/*
 * Checks how long a request guard holds back a repeat of the same request, and what the send
 * helpers do with the answer. The tests move time by hand with Advance and read what went out from
 * the fixture's recorder, which shows a packet only once MakeClient has been called. A begin puts
 * a guard in flight; a reply, a reset or the passing of five seconds frees it again. On that base
 * the tests add a queued flag that turns repeated asks into one re-send, guards bound to a key,
 * guards per category, and a guard that reports a lost result.
 */
#include <gtest/gtest.h>

#include "engine/Event.h"
#include "protocol/SessionPackets.h"
#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"
#include "state/tests/StateTestSupport.h"

namespace {

using QELT::State::AwaitedResultGuard;
using QELT::State::CategoryGuards;
using QELT::State::KeyedRequestGuard;
using QELT::State::RequestGuard;
using statetest::PacketType;
namespace Packets = QELT::Network::Packets;

class RequestGuardTest : public statetest::StoreTest {};

// The limit is inclusive: 4.999 s is still refused and exactly 5.0 s is admitted.
TEST_F(RequestGuardTest, TryBeginRefusesUntilFiveSecondsHavePassed) {
    struct Row {
        double after;
        bool admitted;
    };
    const Row rows[] = {{0.0, false}, {0.1, false}, {4.9, false}, {4.999, false}, {5.0, true}, {7.5, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.after);
        Advance(1.0);
        // A new guard per row, so neither the begin nor the queued flag of one row reaches the
        // next.
        RequestGuard guard;
        ASSERT_TRUE(guard.TryBegin());
        guard.TryBeginOrQueue();  // sets the queued flag while in flight
        ASSERT_TRUE(guard.IsQueued());
        if (row.after > 0.0) Advance(row.after);
        // InFlight has to be asked before TryBegin, since an admitted begin puts the guard in
        // flight again.
        EXPECT_EQ(guard.InFlight(), !row.admitted);
        EXPECT_EQ(guard.TryBegin(), row.admitted);
        // An admitted begin clears the queued flag; a refused one leaves it.
        EXPECT_EQ(guard.IsQueued(), !row.admitted);
    }
}

TEST_F(RequestGuardTest, TimeScaleDoesNotStretchTheTimeout) {
    engine::Time::SetTimeScale(0.1f);
    RequestGuard guard;
    ASSERT_TRUE(guard.TryBegin());
    // At scale 0.1 a scaled clock would have moved only 0.5 s here and the guard would still be in
    // flight, so the timeout must count unscaled time.
    Advance(5.0);
    EXPECT_FALSE(guard.InFlight());
    EXPECT_TRUE(guard.TryBegin());
    // The scale is global, so it is put back for the tests that run after this one.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(RequestGuardTest, CompleteKeepsTheQueuedFlagAndCompleteAndTakeQueuedClearsIt) {
    RequestGuard guard;
    ASSERT_TRUE(guard.TryBegin());
    EXPECT_FALSE(guard.TryBeginOrQueue());
    EXPECT_FALSE(guard.TryBeginOrQueue());
    guard.Complete();
    EXPECT_FALSE(guard.InFlight());
    EXPECT_TRUE(guard.IsQueued());

    // The guard is already complete at this point. The flag is still handed out, and taking it
    // clears it, so the next call returns false.
    EXPECT_TRUE(guard.CompleteAndTakeQueued());
    EXPECT_FALSE(guard.IsQueued());
    EXPECT_FALSE(guard.CompleteAndTakeQueued());

    // Reset frees the kind at once.
    ASSERT_TRUE(guard.TryBegin());
    guard.TryBeginOrQueue();
    guard.Reset();
    EXPECT_FALSE(guard.InFlight());
    EXPECT_FALSE(guard.IsQueued());
    EXPECT_TRUE(guard.TryBegin());
}

// A store in the usual queued form, built from the shared helpers.
struct QueuedStore {
    RequestGuard guard;
    engine::Event<> changed;
    int replies = 0;
    void Request() { QELT::State::QueuedSend(guard, PacketType::AccountInfoRequest, Packets::AccountInfoRequest{}); }
    // The guard is freed and the flag taken before the event is raised, so a subscriber sees a
    // free guard. The re-send waits until the event is over.
    void OnReply() {
        const bool again = guard.CompleteAndTakeQueued();
        ++replies;
        changed.Raise();
        if (again) Request();
    }
};

TEST_F(RequestGuardTest, QueuedAsksCollapseIntoOneResendAfterTheEvent) {
    MakeClient();
    QueuedStore store;
    std::vector<std::size_t> sentWhenChanged;
    // Notes how many requests had gone out at the moment of the event; 1 means the re-send had not
    // happened yet.
    store.changed.Subscribe([&] { sentWhenChanged.push_back(recorder.Count(PacketType::AccountInfoRequest)); });

    store.Request();
    ASSERT_EQ(recorder.Count(PacketType::AccountInfoRequest), 1u);
    // Three asks while in flight set the same flag three times, which is why one re-send follows
    // and not three.
    store.Request();
    store.Request();
    store.Request();
    EXPECT_EQ(recorder.Count(PacketType::AccountInfoRequest), 1u);

    store.OnReply();
    EXPECT_EQ(recorder.Count(PacketType::AccountInfoRequest), 2u);
    EXPECT_EQ(sentWhenChanged, std::vector<std::size_t>{1u});  // the re-send came after the event

    // The second reply takes nothing: no third request.
    store.OnReply();
    EXPECT_EQ(recorder.Count(PacketType::AccountInfoRequest), 2u);
}

TEST_F(RequestGuardTest, QueuedFlagIsDroppedWhenTheReplyNeverComes) {
    MakeClient();
    QueuedStore store;
    store.Request();
    store.Request();  // queued
    Advance(5.0);
    store.Request();  // a fresh begin clears the queued flag
    EXPECT_EQ(recorder.Count(PacketType::AccountInfoRequest), 2u);
    // Without the clearing by the fresh begin, this reply would still find the old flag and send a
    // third request.
    store.OnReply();
    EXPECT_EQ(recorder.Count(PacketType::AccountInfoRequest), 2u);
}

TEST_F(RequestGuardTest, GuardIsBegunEvenWithoutAClient) {
    RequestGuard guard;
    // The result tells whether the guard was begun, not whether a packet left: it is true although
    // nothing was recorded, and the second call is held back for the full five seconds.
    // AwaitedSend below differs here.
    EXPECT_TRUE(QELT::State::GuardedSend(guard, PacketType::AccountInfoRequest, Packets::AccountInfoRequest{}));
    EXPECT_TRUE(recorder.sent.empty());
    EXPECT_FALSE(QELT::State::GuardedSend(guard, PacketType::AccountInfoRequest, Packets::AccountInfoRequest{}));
    Advance(5.0);
    EXPECT_TRUE(QELT::State::GuardedSend(guard, PacketType::AccountInfoRequest, Packets::AccountInfoRequest{}));
}

TEST_F(RequestGuardTest, KeyedGuardResetsOnAKeyChange) {
    KeyedRequestGuard<int> guard;
    ASSERT_TRUE(guard.TryBegin(7));
    EXPECT_FALSE(guard.TryBegin(7));
    EXPECT_TRUE(guard.InFlightFor(7));

    // Another key is admitted at once, and the reply for the old key completes nothing.
    EXPECT_TRUE(guard.TryBegin(9));
    EXPECT_EQ(guard.CurrentKey(), 9);
    // A late reply for key 7 must not free the guard that now waits for key 9, or a second request
    // for 9 could go out too early.
    EXPECT_FALSE(guard.CompleteFor(7));
    EXPECT_TRUE(guard.InFlightFor(9));
    EXPECT_FALSE(guard.TryBegin(9));

    EXPECT_TRUE(guard.CompleteFor(9));
    EXPECT_FALSE(guard.InFlight());
    EXPECT_TRUE(guard.TryBegin(9));

    guard.Reset();
    EXPECT_FALSE(guard.HasKey());
    // Zero is the default value of an int key. With no key held it must not count as a match.
    EXPECT_FALSE(guard.CompleteFor(0));
}

TEST_F(RequestGuardTest, CategoryGuardsAreIndependentAndBounded) {
    CategoryGuards<3> guards;
    ASSERT_TRUE(guards[0].TryBegin());
    EXPECT_TRUE(guards[1].TryBegin());
    EXPECT_FALSE(guards[0].TryBegin());
    // Three guards have the indexes 0 to 2, so 3 is the first one out of range; Find answers with
    // null instead of reaching past the end.
    EXPECT_EQ(guards.Find(3), nullptr);
    EXPECT_EQ(guards.Find(255), nullptr);
    EXPECT_EQ(guards.Find(2), &guards[2]);
    guards.ResetAll();
    EXPECT_TRUE(guards[0].TryBegin());
    EXPECT_TRUE(guards[1].TryBegin());
}

TEST_F(RequestGuardTest, AwaitedSendWithoutAClientFailsAndLeavesTheGuardFree) {
    AwaitedResultGuard guard;
    EXPECT_FALSE(QELT::State::AwaitedSend(guard, PacketType::SellItemRequest, Packets::AccountInfoRequest{}));
    EXPECT_FALSE(guard.InFlight());
    EXPECT_FALSE(guard.IsAwaitingResult());
    // Six seconds is past the limit, yet no timeout is reported, because the failed send never
    // started a wait.
    Advance(6.0);
    EXPECT_FALSE(guard.TakeTimedOut());

    MakeClient();
    EXPECT_TRUE(QELT::State::AwaitedSend(guard, PacketType::SellItemRequest, Packets::AccountInfoRequest{}));
    EXPECT_EQ(recorder.Count(PacketType::SellItemRequest), 1u);
}

TEST_F(RequestGuardTest, AwaitedResultTimesOutExactlyOnce) {
    MakeClient();
    AwaitedResultGuard guard;
    ASSERT_TRUE(QELT::State::AwaitedSend(guard, PacketType::SellItemRequest, Packets::AccountInfoRequest{}));
    EXPECT_FALSE(QELT::State::AwaitedSend(guard, PacketType::SellItemRequest, Packets::AccountInfoRequest{}));
    Advance(4.9);
    EXPECT_FALSE(guard.TakeTimedOut());
    Advance(0.1);
    // 4.9 s plus 0.1 s reaches the limit. Taking the timeout consumes it, so the caller can report
    // the loss once and further calls return false, however much time passes.
    EXPECT_TRUE(guard.TakeTimedOut());
    EXPECT_FALSE(guard.TakeTimedOut());
    Advance(10.0);
    EXPECT_FALSE(guard.TakeTimedOut());

    // A result in time is never reported as lost.
    ASSERT_TRUE(QELT::State::AwaitedSend(guard, PacketType::SellItemRequest, Packets::AccountInfoRequest{}));
    guard.Complete();
    Advance(6.0);
    EXPECT_FALSE(guard.TakeTimedOut());
}

}  // namespace

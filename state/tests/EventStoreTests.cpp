// The game-event stores on the fake clock: the two battle stores' panel,
// score and result with the 10 s result throttle (one table of both stores),
// the timed event's status, lobby and instance, and the calendar.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Time.h"
#include "protocol/EventPackets.h"
#include "state/BountyRaidClientState.h"
#include "state/GameEventCalendarClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/TimedEventCatalog.h"
#include "state/TimedEventClientState.h"
#include "state/tests/StateTestSupport.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Network::BountyRaidClientState;
using QELT::Network::GameEventCalendarClientState;
using QELT::Network::GrandBattleClientState;
using QELT::Network::TimedEventCatalog;
using QELT::Network::TimedEventClientState;
using statetest::PacketType;

// What differs between the two battle stores.
template <class StoreT, class PanelT, class ScoreT, class ResultT, class RequestT, PacketType Type>
struct BattleKind {
    using Store = StoreT;
    using Panel = PanelT;
    using Score = ScoreT;
    using Result = ResultT;
    using Request = RequestT;
    static constexpr PacketType RequestType = Type;
    // Both panel types have Mode and EventId, so one helper serves them. The scores have different
    // fields, and each kind below builds and reads its own.
    static Panel MakePanel(std::uint8_t mode, std::int64_t eventId) {
        Panel p;
        p.Mode = mode;
        p.EventId = eventId;
        return p;
    }
};
// Each kind names the store's packet types and hides how its score is laid out, so the tests below
// are written once and run against both stores.
struct BountyRaid : BattleKind<BountyRaidClientState, Packets::BountyRaidPanelState, Packets::BountyRaidMyScore,
                               Packets::BountyRaidResultResponse, Packets::BountyRaidResultRequest,
                               PacketType::BountyRaidResultRequest> {
    static Score MakeScore(std::int64_t eventId, std::int64_t points) { return Score{eventId, points, 0, 0, 0, ""}; }
    // The two score types keep their points under different names: MyPoints here, KillPoints in
    // the other.
    static std::int64_t Points(const Score& s) { return s.MyPoints; }
};
struct GrandBattle : BattleKind<GrandBattleClientState, Packets::GrandBattlePanelState, Packets::GrandBattleMyScore,
                                Packets::GrandBattleResultResponse, Packets::GrandBattleResultRequest,
                                PacketType::GrandBattleResultRequest> {
    static Score MakeScore(std::int64_t eventId, std::int64_t points) { return Score{eventId, points, 0, 0, 0, 0}; }
    static std::int64_t Points(const Score& s) { return s.KillPoints; }
};

// The base class depends on the template parameter, so the typed tests reach inherited members
// through this-> or TestFixture::.
template <class T>
class BattleStoreTest : public statetest::StoreTest {
protected:
    using Store = typename T::Store;
    // The panel's mode is a plain byte. A panel in the Results mode makes the store ask for the
    // result, and one in the InEvent mode does not.
    static constexpr std::uint8_t Hidden = 0, InEvent = 1, Results = 2;

    void SetUp() override {
        StoreTest::SetUp();
        recorder.Capture<typename T::Request>();
        // The stores are static and keep their panel, score, result and pending request between
        // tests, so both ends of the fixture reset them.
        Store::Reset();
        MakeClient();
    }
    void TearDown() override {
        Store::Reset();
        StoreTest::TearDown();
    }
    // Builds a result that expires the given number of milliseconds from now. The packet holds an
    // absolute time, so later calls to Advance use up that margin.
    typename T::Result ResultOf(std::int64_t eventId, std::int64_t expiresInMs) {
        typename T::Result r;
        r.HasResult = true;
        r.EventId = eventId;
        r.ResultsExpireAtMs = engine::Time::UtcNowMs() + expiresInMs;
        return r;
    }
    std::size_t Requests() const { return recorder.Count(T::RequestType); }
};

using BattleStores = ::testing::Types<BountyRaid, GrandBattle>;
TYPED_TEST_SUITE(BattleStoreTest, BattleStores);

TYPED_TEST(BattleStoreTest, AScoreBelongsToOneEvent) {
    using Store = typename TestFixture::Store;
    Store::OnPanelState(TypeParam::MakePanel(this->InEvent, 7));
    Store::OnMyScore(TypeParam::MakeScore(7, 40));
    // A repeated panel for the same event keeps the 40 points. Only a change of event id, to 8
    // below, clears the score.
    Store::OnPanelState(TypeParam::MakePanel(this->InEvent, 7));
    EXPECT_EQ(TypeParam::Points(Store::MyScore()), 40);
    const auto version = Store::DataVersion();
    Store::OnPanelState(TypeParam::MakePanel(this->InEvent, 8));
    EXPECT_EQ(TypeParam::Points(Store::MyScore()), 0);
    EXPECT_EQ(Store::Panel().EventId, 8);
    // The new panel and the cleared score count as one change, not two.
    EXPECT_EQ(Store::DataVersion(), version + 1);
    // A score is stored whatever event it names.
    Store::OnMyScore(TypeParam::MakeScore(99, 5));
    EXPECT_EQ(TypeParam::Points(Store::MyScore()), 5);
}

TYPED_TEST(BattleStoreTest, TheResultIsRequestedOncePerEventAndAgainAfterTenSecondsWithoutReply) {
    using Store = typename TestFixture::Store;
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 7));
    // Measured from the first request, the panels arrive at 4.0, 9.9 and 10.1 s. Only the last is
    // past the 10 s limit and asks again, so repeated panels do not flood the server.
    this->Advance(4.0);
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 7));
    ASSERT_EQ(this->Requests(), 1u);
    EXPECT_EQ(this->recorder.template Last<typename TypeParam::Request>().EventId, 7);
    this->Advance(5.9);
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 7));
    EXPECT_EQ(this->Requests(), 1u);
    this->Advance(0.2);
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 7));
    EXPECT_EQ(this->Requests(), 2u);

    Store::SetResult(this->ResultOf(7, 60000));
    EXPECT_TRUE(Store::HasFreshResult());
    // The throttle has run out by now, so only the result already held, which is good for 60 s,
    // keeps the store from asking again.
    this->Advance(11.0);
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 7));
    EXPECT_EQ(this->Requests(), 2u);
    // In the event, no result is asked for.
    Store::OnPanelState(TypeParam::MakePanel(this->InEvent, 8));
    EXPECT_EQ(this->Requests(), 2u);
}

TYPED_TEST(BattleStoreTest, AResultOfAnotherEventIsKeptButNotFresh) {
    using Store = typename TestFixture::Store;
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 8));
    ASSERT_EQ(this->Requests(), 1u);
    // The result is stored under its own event id, but freshness also requires that id to match
    // the panel's. Here 7 does not match 8, so a view does not show the old event's outcome as the
    // new one's.
    Store::SetResult(this->ResultOf(7, 60000));  // a late reply of the earlier event
    EXPECT_EQ(Store::Result().EventId, 7);
    EXPECT_FALSE(Store::HasFreshResult());
    // The reply cleared the pending mark: the next results panel asks at once.
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 8));
    EXPECT_EQ(this->Requests(), 2u);
}

TYPED_TEST(BattleStoreTest, FreshnessEndsWithTheServerClockWithoutAChange) {
    using Store = typename TestFixture::Store;
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 7));
    // Valid for 3 s, so the result is still fresh after 2.9 s and no longer after 3.1 s.
    Store::SetResult(this->ResultOf(7, 3000));
    const auto version = Store::DataVersion();
    EXPECT_TRUE(Store::HasFreshResult());
    this->Advance(2.9);
    EXPECT_TRUE(Store::HasFreshResult());
    this->Advance(0.2);
    EXPECT_FALSE(Store::HasFreshResult());
    // Running out does not raise the version. A view that redraws only on a new version would keep
    // showing the result, so it has to ask HasFreshResult as well.
    EXPECT_EQ(Store::DataVersion(), version);
}

TYPED_TEST(BattleStoreTest, WithoutAClientTheRequestWaitsOutItsTenSeconds) {
    using Store = typename TestFixture::Store;
    this->DestroyClient();
    // The panel asks for a result with no client to send it. The attempt still starts the ten
    // seconds, which the next calls make visible.
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 7));
    this->MakeClient();
    // The destroyed client's session reset took the recorder away.
    QELT::Network::NetworkClient::SetLocalAuthority(&this->recorder);
    // A direct request passes the same throttle as one caused by a panel, so it is held back
    // although a client now exists.
    Store::RequestResult();
    EXPECT_EQ(this->Requests(), 0u);
    this->Advance(10.1);
    Store::RequestResult();
    EXPECT_EQ(this->Requests(), 1u);
}

TYPED_TEST(BattleStoreTest, ResetEmptiesEverythingAndBumpsTheVersion) {
    using Store = typename TestFixture::Store;
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 7));
    Store::OnMyScore(TypeParam::MakeScore(7, 3));
    Store::SetResult(this->ResultOf(7, 60000));
    const auto version = Store::DataVersion();
    Store::Reset();
    // Three things are emptied, yet the version rises by one. It keeps rising and does not return
    // to 0, so a view that remembers an old version still notices the reset.
    EXPECT_EQ(Store::DataVersion(), version + 1);
    EXPECT_EQ(Store::Panel(), typename TypeParam::Panel{});
    EXPECT_EQ(Store::MyScore(), typename TypeParam::Score{});
    EXPECT_EQ(Store::Result(), typename TypeParam::Result{});
    // Nothing pending: a results panel asks at once.
    Store::OnPanelState(TypeParam::MakePanel(this->Results, 7));
    // One request came from the panel at the start and one from this panel. No time has passed
    // between them, so only the reset can have lifted the throttle.
    EXPECT_EQ(this->Requests(), 2u);
}

// Keys are compared with their case, so "Volcano" is unknown. An unknown key is returned as its
// own display name, which leaves a view with something to show.
TEST(TimedEventCatalog, KnowsOnlyTheVolcano) {
    EXPECT_TRUE(TimedEventCatalog::IsKnown("volcano"));
    EXPECT_FALSE(TimedEventCatalog::IsKnown("Volcano"));
    EXPECT_FALSE(TimedEventCatalog::IsKnown(""));
    EXPECT_EQ(TimedEventCatalog::DisplayName("volcano"), "Quell the Volcano");
    EXPECT_EQ(TimedEventCatalog::DisplayName("kraken"), "kraken");
}

class TimedEventStoreTest : public statetest::StoreTest {
protected:
    int statusChanges = 0;
    int lobbies = 0;
    int instanceChanges = 0;
    engine::EventSubscription a, b, c;

    void SetUp() override {
        StoreTest::SetUp();
        TimedEventClientState::Reset();
        // Subscribed after the reset, so whatever that reset raises for state left by an earlier
        // test is not counted.
        a = {TimedEventClientState::OnStatusChanged, [this] { ++statusChanges; }};
        b = {TimedEventClientState::OnLobbyState, [this](const Packets::TimedEventLobbyState&) { ++lobbies; }};
        c = {TimedEventClientState::OnInstanceChanged, [this] { ++instanceChanges; }};
    }
    void TearDown() override {
        // Assigning an empty subscription ends the old one. This comes before the final reset,
        // which may raise events for state the test left behind.
        a = {};
        b = {};
        c = {};
        TimedEventClientState::Reset();
        StoreTest::TearDown();
    }
};

TEST_F(TimedEventStoreTest, StatusCountsAnUnknownKeyAsClosed) {
    TimedEventClientState::ApplyStatus(true, "volcano");
    // The same status again raises nothing; only a real change does.
    TimedEventClientState::ApplyStatus(true, "volcano");
    EXPECT_EQ(statusChanges, 1);
    EXPECT_TRUE(TimedEventClientState::IsOpen());
    EXPECT_EQ(TimedEventClientState::MechanicKey(), "volcano");

    TimedEventClientState::ApplyLobby(Packets::TimedEventLobbyState{});
    EXPECT_EQ(lobbies, 1);
    ASSERT_TRUE(TimedEventClientState::Lobby().has_value());
    // Open with a key this client does not know: closed, the lobby goes.
    TimedEventClientState::ApplyStatus(true, "kraken");
    EXPECT_EQ(statusChanges, 2);
    EXPECT_FALSE(TimedEventClientState::IsOpen());
    // The unknown key is not kept either, so no view can look up a mechanic that this client
    // lacks.
    EXPECT_EQ(TimedEventClientState::MechanicKey(), "");
    EXPECT_FALSE(TimedEventClientState::Lobby().has_value());
    // Closed already: nothing changes.
    TimedEventClientState::ApplyStatus(true, "kraken");
    // An open status with an unknown key and a closed status with a known one both come down to
    // closed with no key. Neither differs from what is held, so neither raises the event.
    TimedEventClientState::ApplyStatus(false, "volcano");
    EXPECT_EQ(statusChanges, 2);
}

TEST_F(TimedEventStoreTest, AnInstanceIsHeldUntilPhaseNone) {
    Packets::TimedEventInstanceState none;
    // Unlike the status, an instance update raises the event each time, even when nothing was held
    // and nothing is held afterwards. The three calls in this test therefore give three changes.
    TimedEventClientState::ApplyInstance(none);
    EXPECT_EQ(instanceChanges, 1);
    EXPECT_FALSE(TimedEventClientState::InInstance());
    Packets::TimedEventInstanceState fight;
    // A nonzero phase is what makes the client count as inside an instance; a default packet has
    // phase none and ends it.
    fight.Phase = 2;
    fight.BossId = -9;
    TimedEventClientState::ApplyInstance(fight);
    EXPECT_TRUE(TimedEventClientState::InInstance());
    EXPECT_EQ(TimedEventClientState::Instance()->BossId, -9);
    TimedEventClientState::ApplyInstance(none);
    EXPECT_FALSE(TimedEventClientState::InInstance());
    EXPECT_EQ(instanceChanges, 3);
}

TEST_F(TimedEventStoreTest, ResetRaisesOnlyForWhatWasHeld) {
    TimedEventClientState::Reset();
    // With nothing held, neither event may be raised, so resetting twice in a row causes no
    // needless redraw.
    EXPECT_EQ(statusChanges + instanceChanges, 0);
    TimedEventClientState::ApplyStatus(true, "volcano");
    Packets::TimedEventInstanceState fight;
    fight.Phase = 1;
    TimedEventClientState::ApplyInstance(fight);
    TimedEventClientState::ApplyLobby(Packets::TimedEventLobbyState{});
    // Filling the store raised both events, so the counters start again from 0 and see the reset
    // alone.
    statusChanges = instanceChanges = 0;
    TimedEventClientState::Reset();
    EXPECT_EQ(statusChanges, 1);
    EXPECT_EQ(instanceChanges, 1);
    EXPECT_FALSE(TimedEventClientState::Lobby().has_value());
    EXPECT_FALSE(TimedEventClientState::InInstance());
}

TEST_F(TimedEventStoreTest, ActionsGoOutAsBytes) {
    recorder.Capture<Packets::TimedEventLobbyRequest>();
    recorder.Capture<Packets::TimedEventInstanceRequest>();
    TimedEventClientState::SendAction(Packets::TimedEventLobbyAction::Join, 12);
    // An action without a client is not sent, and making the client afterwards does not bring it
    // back: the test has to send it again.
    EXPECT_EQ(recorder.sent.size(), 0u);  // no client
    MakeClient();
    TimedEventClientState::SendAction(Packets::TimedEventLobbyAction::Join, 12);
    // The enum value goes out as its number: Join is 3, followed by the argument 12, and Leave
    // below is 1. Renumbering the enums would change what the server reads.
    EXPECT_EQ(recorder.Last<Packets::TimedEventLobbyRequest>(), (Packets::TimedEventLobbyRequest{3, 12}));
    TimedEventClientState::SendInstanceAction(Packets::TimedEventInstanceAction::Leave);
    EXPECT_EQ(recorder.Last<Packets::TimedEventInstanceRequest>().Action, 1);
}

class CalendarStoreTest : public statetest::StoreTest {
protected:
    // The reset comes before the client is made, so each test starts with no data and no request
    // in flight.
    void SetUp() override {
        StoreTest::SetUp();
        GameEventCalendarClientState::Reset();
        MakeClient();
    }
    void TearDown() override {
        GameEventCalendarClientState::Reset();
        StoreTest::TearDown();
    }
};

TEST_F(CalendarStoreTest, OneRequestInFlightAndAnEmptyListWhenNone) {
    EXPECT_TRUE(GameEventCalendarClientState::Events().empty());
    EXPECT_FALSE(GameEventCalendarClientState::HasData());
    int updates = 0;
    engine::EventSubscription sub(GameEventCalendarClientState::OnUpdated, [&] { ++updates; });
    GameEventCalendarClientState::Request();
    // After 4.0 s the first request still blocks the second. At 5.1 s it is taken as lost, and the
    // third call goes out.
    Advance(4.0);
    GameEventCalendarClientState::Request();
    EXPECT_EQ(recorder.Count(PacketType::GameEventCalendarRequest), 1u);
    Advance(1.1);  // the lost reply frees the next request
    GameEventCalendarClientState::Request();
    EXPECT_EQ(recorder.Count(PacketType::GameEventCalendarRequest), 2u);

    GameEventCalendarClientState::Handle({{5, 0, 1, 2, 3, true, 0}});
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(GameEventCalendarClientState::HasData());
    ASSERT_EQ(GameEventCalendarClientState::Events().size(), 1u);
    GameEventCalendarClientState::Request();  // the reply completed the guard
    EXPECT_EQ(recorder.Count(PacketType::GameEventCalendarRequest), 3u);

    // A request is still open here. Reset drops the list and the data flag without raising
    // OnUpdated, so the count stays at the 1 from the reply.
    GameEventCalendarClientState::Reset();
    EXPECT_TRUE(GameEventCalendarClientState::Events().empty());
    EXPECT_FALSE(GameEventCalendarClientState::HasData());
    EXPECT_EQ(updates, 1);
}

}  // namespace

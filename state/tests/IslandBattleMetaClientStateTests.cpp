// The island-battle meta store: roster views (rebuild versus online patch),
// the state and challenge-list guards, rate-limited challenge lists, Reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/IslandBattleMetaClientState.h"
#include "state/tests/StateTestSupport.h"
#include "testing/EventListener.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Meta = QELT::Network::IslandBattleMetaClientState;
using Packets::IbRosterMember;
using Packets::IslandBattleRosterResponse;
using statetest::PacketType;

// The store is called statically, so its views, last replies and guards outlive a test object.
// Resetting on both sides of a test keeps one case from leaking into the next.
class IslandBattleMetaTest : public statetest::StoreTest {
protected:
    // One entry per OnRoster event, in order: true for a rebuilt view, false for an online patch.
    // Comparing the whole vector therefore checks the number of events as well as their kind.
    std::vector<bool> rebuilt;
    engine::EventToken token = 0;

    void SetUp() override {
        StoreTest::SetUp();
        Meta::Reset();
        // Subscribing after the Reset keeps anything from before the test out of `rebuilt`. The
        // lambda holds `this`, so the subscription must not outlive the fixture.
        token = Meta::OnRoster.Subscribe([this](const IslandBattleRosterResponse&, bool r) { rebuilt.push_back(r); });
    }
    void TearDown() override {
        // Comes first, while `rebuilt` still exists: the event belongs to the static store and
        // would otherwise keep calling into a destroyed fixture.
        Meta::OnRoster.Unsubscribe(token);
        Meta::Reset();
        StoreTest::TearDown();
    }
};

// id, LP, priority; the rest fixed per id.
IbRosterMember M(std::int32_t id, std::int32_t lp, std::int16_t priority, bool online = false) {
    // Own-guild membership follows the parity of the id: 2, 4 and 8 belong, 1, 3 and 7 do not. The
    // IsOwnGuild row of the compare table needs this, since clearing the flag is only a change on
    // an even id.
    IbRosterMember m;
    m.PlayerId = id;
    m.Name = "P" + std::to_string(id);
    m.Tag = "AB";
    m.Role = 1;
    m.IsOwnGuild = id % 2 == 0;
    m.Online = online;
    m.Priority = priority;
    m.LevelPoints = lp;
    return m;
}

// Event 10, side 1, team size 5: three active (priorities -1, 1, 4), one in
// reserve (5), two candidates.
IslandBattleRosterResponse Base() {
    // Returns a fresh, equal reply on each call, so a test can alter one copy and compare it with
    // another. With team size 5, priority 4 is the last active one and 5 the first of the reserve.
    // The level points run against the roster order on purpose, so that an unsorted column shows.
    IslandBattleRosterResponse r;
    r.Ok = true;
    r.EventId = 10;
    r.Side = 1;
    r.TeamSize = 5;
    r.MinOwnGuild = 2;
    r.Roster = {M(1, 100, -1), M(2, 300, 1), M(3, 200, 4), M(4, 50, 5)};
    r.Pool = {M(7, 10, 0), M(8, 20, 0)};
    r.EditMode = 0;
    r.OwnShareNum = 1;
    r.OwnShareDen = 2;
    return r;
}

// Reduces a column to its ids in order, so one comparison checks membership and sorting together.
std::vector<std::int32_t> Ids(const std::vector<IbRosterMember>& members) {
    std::vector<std::int32_t> ids;
    for (const auto& m : members) ids.push_back(m.PlayerId);
    return ids;
}

// Columns are chosen by priority but sorted by level points: the active ids 2, 3, 1 have 300, 200
// and 100 points, while their priorities are 1, 4 and -1. The pool turns round too, as id 8 has 20
// points and id 7 has 10.
TEST_F(IslandBattleMetaTest, FirstReplyBuildsSortedColumns) {
    Meta::HandleRoster(Base());
    const auto view = Meta::GetRoster(10, 1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Ids(view->Active), (std::vector<std::int32_t>{2, 3, 1}));  // negative priority is active
    EXPECT_EQ(Ids(view->Reserve), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(Ids(view->Pool), (std::vector<std::int32_t>{8, 7}));
    EXPECT_TRUE(view->CompositionEnforced());
    EXPECT_EQ(view->TeamSize(), 5);
    EXPECT_EQ(rebuilt, (std::vector<bool>{true}));
    // The other side of the same event has had no reply, and that is a null view, not an empty
    // one. Callers must check for it.
    EXPECT_EQ(Meta::GetRoster(10, 0), nullptr);
}

// The second reply of each row, made from Base(); whether it rebuilds the view.
struct CompareCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // A plain function pointer: the lambdas in the table capture nothing and so convert to it. It
    // edits the copy of Base() in place.
    void (*change)(IslandBattleRosterResponse&);
    bool rebuilds;
};

// Priority matters only through the column it leads to. With team size 5, moving to 2 or -7 stays
// active and 5 to 9 stays in the reserve, so the view is patched; id 3 going from 4 to 5 crosses
// the border and forces a rebuild. Other than that, only online flags and level points may differ
// without one. A new field of the reply needs a row here.
const CompareCase CompareCases[] = {
    {"OnlineAndLevelPointsOnly",
     [](IslandBattleRosterResponse& r) {
         // Ids 1 and 8 come online while ids 2 and 8 change points. Both point changes are large,
         // and id 2 falling from 300 to 5 would reorder the active column, yet no rebuild may
         // follow.
         r.Roster[0].Online = true;
         r.Roster[1].LevelPoints = 5;
         r.Pool[1].Online = true;
         r.Pool[1].LevelPoints = 999;
     },
     false},
    {"PriorityWithinTheActiveTeam", [](IslandBattleRosterResponse& r) { r.Roster[0].Priority = 2; }, false},
    {"NegativePriorityStaysActive", [](IslandBattleRosterResponse& r) { r.Roster[1].Priority = -7; }, false},
    {"PriorityWithinTheReserve", [](IslandBattleRosterResponse& r) { r.Roster[3].Priority = 9; }, false},
    {"PriorityOutOfTheActiveTeam", [](IslandBattleRosterResponse& r) { r.Roster[2].Priority = 5; }, true},
    {"RosterMemberToThePool",
     [](IslandBattleRosterResponse& r) {
         // Copied before the pop, as back() would name id 3 afterwards. The six ids stay the same;
         // only the column of id 4 changes, so comparing the set of ids alone would miss it.
         r.Pool.push_back(r.Roster.back());
         r.Roster.pop_back();
     },
     true},
    {"MemberAdded", [](IslandBattleRosterResponse& r) { r.Pool.push_back(M(9, 1, 0)); }, true},
    {"MemberReplaced", [](IslandBattleRosterResponse& r) { r.Pool[0] = M(9, 10, 0); }, true},
    {"Name", [](IslandBattleRosterResponse& r) { r.Roster[0].Name = "Renamed"; }, true},
    {"Tag", [](IslandBattleRosterResponse& r) { r.Pool[0].Tag = "XY"; }, true},
    {"Role", [](IslandBattleRosterResponse& r) { r.Roster[1].Role = 2; }, true},
    {"IsOwnGuild", [](IslandBattleRosterResponse& r) { r.Roster[1].IsOwnGuild = false; }, true},
    {"TenurePending", [](IslandBattleRosterResponse& r) { r.Roster[3].TenurePending = true; }, true},
    {"EditMode", [](IslandBattleRosterResponse& r) { r.EditMode = 2; }, true},
    {"TeamSize", [](IslandBattleRosterResponse& r) { r.TeamSize = 6; }, true},
    {"MinOwnGuild", [](IslandBattleRosterResponse& r) { r.MinOwnGuild = 0; }, true},
    {"OwnShare", [](IslandBattleRosterResponse& r) { r.OwnShareDen = 3; }, true},
    {"ReasonCode", [](IslandBattleRosterResponse& r) { r.ReasonCode = 4; }, true},
    {"Refused", [](IslandBattleRosterResponse& r) { r.Ok = false; }, true},
};

// Joins the fixture with the table, so each row runs as its own test with its own SetUp and Reset.
class RosterCompare : public IslandBattleMetaTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(RosterCompare, RebuildsOnlyWhenMoreThanPresenceChanged) {
    IslandBattleRosterResponse second = Base();
    GetParam().change(second);
    // Asks the comparison directly, before the store holds anything. The handler is then checked
    // for following the same answer.
    EXPECT_EQ(Meta::SameExceptOnlineAndLp(Base(), second), !GetParam().rebuilds);

    Meta::HandleRoster(Base());
    // Taken before the second reply, so the later pointer check shows that the view is updated in
    // place. A window that holds it sees the new content without fetching it again.
    const auto view = Meta::GetRoster(10, 1);
    Meta::HandleRoster(second);
    // The second reply raises an event in either case; only the flag differs. Listeners that
    // rebuild rows can do so on true and just refresh presence on false.
    EXPECT_EQ(rebuilt, (std::vector<bool>{true, GetParam().rebuilds}));
    EXPECT_EQ(Meta::GetRoster(10, 1), view);  // one view per event and side, kept
    // After a rebuild the stored packet is the second reply. After a patch it must differ, because
    // points and priorities are not taken over. A row without a rebuild must therefore change more
    // than online flags, or the patched packet would equal the second reply and this line would
    // fail.
    EXPECT_EQ(view->Packet == second, GetParam().rebuilds);
}

INSTANTIATE_TEST_SUITE_P(Cases, RosterCompare, ::testing::ValuesIn(CompareCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IslandBattleMetaTest, PatchKeepsOrderAndLevelPointsAndTakesOnlineFlags) {
    Meta::HandleRoster(Base());
    IslandBattleRosterResponse second = Base();
    // Positions in these lists follow Base(), not the sorted columns: Roster[0] is id 1, which
    // stands last in the active column.
    second.Roster[0].Online = true;    // id 1
    second.Roster[1].LevelPoints = 5;  // id 2 would sort last if rebuilt
    second.Roster[0].Priority = 3;     // still active
    second.Pool[0].Online = true;      // id 7
    Meta::HandleRoster(second);
    // Stops the test here if the view was rebuilt, since the checks below describe a patched view
    // only.
    ASSERT_EQ(rebuilt, (std::vector<bool>{true, false}));

    const auto view = Meta::GetRoster(10, 1);
    // Still the order of the first reply. Sorting by the second reply's points, 200, 100 and 5,
    // would give 3, 1, 2 and make rows jump whenever points change.
    EXPECT_EQ(Ids(view->Active), (std::vector<std::int32_t>{2, 3, 1}));
    EXPECT_EQ(view->Active[0].LevelPoints, 300);
    EXPECT_TRUE(view->IsOnline(1));
    EXPECT_TRUE(view->IsOnline(7));
    EXPECT_FALSE(view->IsOnline(2));
    // An id that the view does not hold reads as offline; asking for it is no error.
    EXPECT_FALSE(view->IsOnline(99));
    // The stored reply is the first one, with the online flags of the second.
    EXPECT_EQ(view->Packet.Roster[0].Priority, -1);
    EXPECT_EQ(view->Packet.Roster[1].LevelPoints, 300);
    EXPECT_TRUE(view->Packet.Roster[0].Online);
    EXPECT_TRUE(view->Packet.Pool[0].Online);
}

// An id in both the roster and the pool counts as a candidate, both for the
// comparison and for the online flag that every copy of it takes.
TEST_F(IslandBattleMetaTest, DuplicateIdCountsAsItsPoolEntry) {
    IslandBattleRosterResponse first = Base();
    // Id 2 now stands in the roster with priority 1 and offline, and in the pool as online. The
    // two copies disagree from the start, so the test can tell which of them is used.
    first.Pool.push_back(M(2, 300, 0, true));  // id 2 is also active in the roster
    Meta::HandleRoster(first);

    IslandBattleRosterResponse second = first;
    // With team size 5, priority 7 would move an ordinary member from the active team to the
    // reserve and so rebuild the view.
    second.Roster[1].Priority = 7;  // the roster copy moves to the reserve: the pool entry decides
    second.Roster[1].Online = true;
    second.Pool.back().Online = false;  // and its flag wins over the roster copy's
    EXPECT_TRUE(Meta::SameExceptOnlineAndLp(first, second));
    Meta::HandleRoster(second);
    ASSERT_EQ(rebuilt, (std::vector<bool>{true, false}));
    const auto view = Meta::GetRoster(10, 1);
    EXPECT_FALSE(view->IsOnline(2));
    // The patch has to reach the columns and the stored packet alike. The packet's roster copy is
    // the telling one: the second reply had it online, but the pool entry's flag overrules it. The
    // reserve is left out because id 2 was placed by the first reply, with priority 1.
    for (const auto* list : {&view->Active, &view->Pool, &view->Packet.Roster, &view->Packet.Pool}) {
        for (const auto& m : *list) {
            if (m.PlayerId == 2) {
                EXPECT_FALSE(m.Online);
            }
        }
    }

    // Dropping the pool copy puts id 2 back in a roster column: rebuilt.
    IslandBattleRosterResponse third = second;
    // The copy of id 2 was pushed last, so it is the one removed. Its roster entry counts again,
    // and priority 7 puts it in the reserve.
    third.Pool.pop_back();
    Meta::HandleRoster(third);
    EXPECT_EQ(rebuilt.back(), true);
}

TEST_F(IslandBattleMetaTest, RefusedReplyWithoutAViewMakesAnEmptyOne) {
    // Keeps the full roster and pool of Base(), so the empty columns below come from the refusal
    // and not from an empty reply.
    IslandBattleRosterResponse refused = Base();
    refused.Ok = false;
    refused.ReasonCode = 19;
    Meta::HandleRoster(refused);
    const auto view = Meta::GetRoster(10, 1);
    // A refusal still makes a view, so a caller can read the reason code from it instead of
    // finding null.
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->Ok());
    EXPECT_EQ(view->ReasonCode(), 19);
    EXPECT_TRUE(view->Active.empty());
    EXPECT_TRUE(view->Reserve.empty());
    EXPECT_TRUE(view->Pool.empty());
    EXPECT_EQ(rebuilt, (std::vector<bool>{true}));
}

// Id 9 leads with 250 points; 3 and 7 share 100 and fall back to the id. Without the second key,
// equal members could change places from one rebuild to the next.
TEST_F(IslandBattleMetaTest, SortByLpDescBreaksTiesByIdAscending) {
    std::vector<IbRosterMember> members = {M(7, 100, 0), M(3, 100, 0), M(9, 250, 0)};
    Meta::SortByLpDesc(members);
    EXPECT_EQ(Ids(members), (std::vector<std::int32_t>{9, 3, 7}));
}

// Event and side together name a view; no two of these share one.
TEST_F(IslandBattleMetaTest, EachEventAndSideHasItsOwnView) {
    // The keys 10/1 and 11/0 have the same sum, and 10/255 uses the largest side a byte can hold,
    // so a key that merely adds event and side would mix up views.
    const std::pair<std::int64_t, std::uint8_t> keys[] = {{10, 0}, {10, 1}, {11, 0}, {137, 1}, {10, 255}};
    for (const auto& [event, side] : keys) {
        IslandBattleRosterResponse r = Base();
        r.EventId = event;
        r.Side = side;
        // Marks each view with a number made from its key. For 10/255 the sum 265 wraps to 9; the
        // check below casts the same way, so both agree.
        r.TeamSize = static_cast<std::uint8_t>(event + side);
        Meta::HandleRoster(r);
    }
    // Reads back only after all replies are in, so a later reply that overwrote an earlier view
    // would show.
    for (const auto& [event, side] : keys) {
        const auto view = Meta::GetRoster(event, side);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->TeamSize(), static_cast<std::uint8_t>(event + side));
    }
    // Each reply is the first for its key, so all five build a view instead of patching one.
    EXPECT_EQ(rebuilt, std::vector<bool>(5, true));
}

TEST_F(IslandBattleMetaTest, StateRequestIsGuardedUntilTheReply) {
    // Needed before anything can be counted: without a client the send functions put nothing on
    // the wire.
    MakeClient();
    recorder.Capture<Packets::IslandBattleStateResponse>();
    int states = 0;
    const auto t = QELT::Testing::Listen(Meta::OnState, [&](const Packets::IslandBattleStateResponse&) { ++states; });
    Meta::SendStateRequest();
    // Held back by the guard that the first call began, which is why the count stays at one.
    Meta::SendStateRequest();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleStateRequest), 1u);
    EXPECT_TRUE(Meta::StateInFlight());

    Packets::IslandBattleStateResponse reply;
    reply.Events.resize(2);
    // The reply ends the guard, so the next request goes out at once with no time passed.
    Meta::HandleState(reply);
    EXPECT_TRUE(Meta::HasState());
    EXPECT_EQ(Meta::LastState().Events.size(), 2u);
    EXPECT_EQ(states, 1);
    Meta::SendStateRequest();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleStateRequest), 2u);

    // Unanswered, the next request goes out after 5 s.
    Advance(4.9);
    Meta::SendStateRequest();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleStateRequest), 2u);
    // Makes 5.1 s since the last request that was really sent. The one held back at 4.9 s did not
    // restart the wait, or only 0.2 s of it would have passed and the next request would be held
    // too.
    Advance(0.2);
    Meta::SendStateRequest();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleStateRequest), 3u);
}

TEST_F(IslandBattleMetaTest, ActionsAreNeverHeldBack) {
    MakeClient();
    recorder.Capture<Packets::IslandBattleRosterSetRequest>();
    // Two rounds with no reply in between: a guard on any of these seven requests would leave its
    // count at one.
    for (int i = 0; i < 2; ++i) {
        Meta::SendRegister(5, true);
        Meta::SendSignup(5, 1, true);
        Meta::SendRosterRequest(5, 1);
        Meta::SendChallengeCreate("XY", 3, 1000);
        Meta::SendChallengeRespond(8, false);
        Meta::SendChallengeCancel(8, true);
        Meta::SendRosterSet(5, 1, 9, {4, 2});
    }
    for (PacketType type : {PacketType::IslandBattleRegisterRequest, PacketType::IslandBattleSignupRequest,
                            PacketType::IslandBattleRosterRequest, PacketType::IbChallengeCreateRequest,
                            PacketType::IbChallengeRespondRequest, PacketType::IbChallengeCancelRequest,
                            PacketType::IslandBattleRosterSetRequest}) {
        // The numeric type goes into the failure text, since the loop would otherwise not show
        // which request was held back.
        EXPECT_EQ(recorder.Count(type), 2u) << static_cast<int>(type);
    }
    const auto& set = recorder.Last<Packets::IslandBattleRosterSetRequest>();
    // The count and the list travel separately: 9 is sent although only two ids follow, and the
    // ids keep the order given instead of being sorted.
    EXPECT_EQ(set.ActiveCount, 9);  // as given, above the id count
    EXPECT_EQ(set.OrderedPlayerIds, (std::vector<std::int32_t>{4, 2}));
}

TEST_F(IslandBattleMetaTest, QueuedChallengeListGoesOutOnceBeforeTheReplyIsAnnounced) {
    MakeClient();
    // Notes how many requests were out at the moment of each announcement, which tells the order
    // of the two steps inside HandleChallenges.
    std::vector<std::size_t> sentWhenAnnounced;
    const auto t = QELT::Testing::Listen(Meta::OnChallenges, [&](const Packets::IbChallengeListResponse&) {
        sentWhenAnnounced.push_back(recorder.Count(PacketType::IbChallengeListRequest));
    });
    // Only the first of the four calls is sent. The other three collapse into one queued request,
    // so repeated calls cannot pile up a backlog.
    Meta::SendChallengeListRequest();
    Meta::SendChallengeListRequest();
    Meta::SendChallengeListRequest();
    Meta::SendChallengeListRequest();
    EXPECT_EQ(recorder.Count(PacketType::IbChallengeListRequest), 1u);

    // Ends the guard, sends the queued request and only then announces the reply. The listener
    // thus already counts 2; had the announcement come first, it would have seen 1.
    Meta::HandleChallenges({});
    EXPECT_EQ(sentWhenAnnounced, (std::vector<std::size_t>{2}));
    EXPECT_TRUE(Meta::ChallengesInFlight());  // the re-send began the guard again
    // Nothing was queued since the re-send, so this reply sends nothing more and the chain ends.
    Meta::HandleChallenges({});
    EXPECT_EQ(recorder.Count(PacketType::IbChallengeListRequest), 2u);
}

TEST_F(IslandBattleMetaTest, RateLimitedListNeverReplacesAKeptOne) {
    std::vector<std::size_t> announcedIncoming;
    const auto t = QELT::Testing::Listen(Meta::OnChallenges, [&](const Packets::IbChallengeListResponse& r) {
        announcedIncoming.push_back(r.Incoming.size());
    });
    Packets::IbChallengeListResponse limited;
    limited.ReasonCode = 27;
    // With nothing kept, a rate-limited reply is kept like any other.
    Meta::HandleChallenges(limited);
    EXPECT_TRUE(Meta::HasChallenges());
    EXPECT_EQ(Meta::LastChallenges().ReasonCode, 27);

    Packets::IbChallengeListResponse good;
    good.Incoming.resize(3);
    Meta::HandleChallenges(good);
    Meta::HandleChallenges(limited);
    // Three replies give three events. The last carries the kept list of 3 entries, not the empty
    // list of the limited reply, so a waiting window gets its answer without losing its rows.
    EXPECT_EQ(announcedIncoming, (std::vector<std::size_t>{0, 3, 3}));
    // The limited reply's code is dropped with it; the kept answer still reads as a success.
    EXPECT_EQ(Meta::LastChallenges().ReasonCode, 0);
    EXPECT_EQ(Meta::LastChallenges().Incoming.size(), 3u);
}

TEST_F(IslandBattleMetaTest, AnswersAndNoticesAreOnlyAnnounced) {
    std::vector<std::string> seen;
    const auto a = QELT::Testing::Listen(Meta::OnRegisterResult, [&](const Packets::IslandBattleRegisterResult& r) {
        // The flags print as 0 or 1 directly before the code: "register 0113" is Success false,
        // Register true, reason 13.
        seen.push_back("register " + std::to_string(r.Success) + std::to_string(r.Register) +
                       std::to_string(r.ReasonCode));
    });
    const auto b = QELT::Testing::Listen(Meta::OnSignupResult, [&](const Packets::IslandBattleSignupResult& r) {
        seen.push_back("signup " + std::to_string(r.Success) + std::to_string(r.Register) +
                       std::to_string(r.ReasonCode));
    });
    const auto c = QELT::Testing::Listen(Meta::OnRosterResult, [&](const Packets::IslandBattleRosterResult& r) {
        seen.push_back("roster " + std::to_string(r.ReasonCode));
    });
    const auto d = QELT::Testing::Listen(Meta::OnChallengeResult, [&](const Packets::IbChallengeResult& r) {
        seen.push_back("challenge " + std::to_string(r.Action) + "/" + std::to_string(r.ReasonCode));
    });
    const auto e = QELT::Testing::Listen(Meta::OnStateStale, [&] { seen.push_back("state stale"); });
    const auto f = QELT::Testing::Listen(Meta::OnChallengesStale, [&] { seen.push_back("challenges stale"); });
    Meta::HandleRegisterResult(false, true, 13);
    Meta::HandleSignupResult(true, false, 0);
    Meta::HandleRosterResult(false, 22);
    Meta::HandleChallengeResult(4, 41);
    Meta::HandleStateStale();
    Meta::HandleChallengesStale();
    EXPECT_EQ(seen, (std::vector<std::string>{"register 0113", "signup 100", "roster 22", "challenge 4/41",
                                              "state stale", "challenges stale"}));
    // Neither the stale notices nor the results fill the stored state or challenge list, so asking
    // for fresh data is left to the listeners.
    EXPECT_FALSE(Meta::HasState());
    EXPECT_FALSE(Meta::HasChallenges());
}

TEST_F(IslandBattleMetaTest, ResetForgetsEverythingSilentlyAndFreesTheGuards) {
    MakeClient();
    Meta::SendStateRequest();
    Meta::SendChallengeListRequest();
    // The replies end both guards, so the requests further down are really sent and leave both
    // guards running when Reset comes. That makes two sends of each kind so far.
    Meta::HandleState({});
    Meta::HandleChallenges({});
    Meta::HandleRoster(Base());
    const auto held = Meta::GetRoster(10, 1);
    Meta::SendStateRequest();
    Meta::SendChallengeListRequest();
    int events = 0;
    // Subscribed after the earlier replies, so the count covers what Reset itself raises.
    const auto t = QELT::Testing::Listen(Meta::OnState, [&](const auto&) { ++events; });
    Meta::Reset();

    EXPECT_EQ(events, 0);
    EXPECT_FALSE(Meta::HasState());
    EXPECT_FALSE(Meta::HasChallenges());
    EXPECT_EQ(Meta::GetRoster(10, 1), nullptr);
    // The store drops its own hold on the view but does not clear the content, so a window may go
    // on drawing it until it closes.
    EXPECT_EQ(Ids(held->Active).size(), 3u);  // a window's view outlives the reset
    Meta::SendStateRequest();
    Meta::SendChallengeListRequest();
    // The third send passes at once, without a reply and without waiting 5 s, so Reset itself
    // ended the guard.
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleStateRequest), 3u);
    EXPECT_EQ(recorder.Count(PacketType::IbChallengeListRequest), 3u);
}

// MakeClient() is left out on purpose: sending without a connection must be a quiet no-op.
TEST_F(IslandBattleMetaTest, NothingIsSentWithoutAClient) {
    Meta::SendStateRequest();
    Meta::SendRegister(1, true);
    Meta::SendChallengeListRequest();
    EXPECT_TRUE(recorder.sent.empty());
    EXPECT_TRUE(Meta::StateInFlight());  // the guard was begun all the same
}

}  // namespace

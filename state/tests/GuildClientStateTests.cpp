// GuildClientState without a logged-in client: the own guild from ship data,
// results, guards, lists and pushes. Roster reconciliation needs the local
// player id of a logged-in client and is tested in net/tests.
#include <gtest/gtest.h>

#include "protocol/FactionPackets.h"
#include "protocol/GuildPackets.h"
#include "protocol/SessionPackets.h"
#include "state/GuildClientState.h"
#include "state/tests/GuildStoreTestSupport.h"

namespace {

using namespace QELT::Network::Packets;
using QELT::Audio::SfxId;
using QELT::State::GuildClientState;
using statetest::PacketType;
using Strings = std::vector<std::string>;

// Builds a login-style snapshot. The role is narrowed to a byte because the packet carries it that
// way. The two cooldown values are the same in each snapshot, which is why tests can later look
// for 5000 and 86400000 (one day in milliseconds) without setting them.
PlayerShipDataResponse ShipData(std::int32_t guildId, GuildRole role, std::string tag = "TAG",
                                std::uint8_t faction = 2) {
    PlayerShipDataResponse data;
    data.FactionId = faction;
    data.GuildId = guildId;
    data.GuildTag = std::move(tag);
    data.GuildRole = static_cast<std::uint8_t>(role);
    data.FactionChangeAvailableAtUnixMs = 5000;
    data.FactionChangeCooldownMs = 86400000;
    return data;
}

// The store is static, so its state and events outlive a test. The base fixture resets the stores
// around each test, and the event log removes its subscriptions when the fixture object is
// destroyed, after TearDown has run.
class GuildClientStateTest : public statetest::GuildStoreTest {
protected:
    // The base set-up comes first: it resets the stores and moves the clock on by one second
    // before anything is watched. The client must exist for requests to reach the recorder. The
    // labels are what the tests compare, in the order the events were raised.
    void SetUp() override {
        GuildStoreTest::SetUp();
        MakeClient();
        events.Watch(GuildClientState::OnChanged, "Changed");
        events.Watch(GuildClientState::OnJoinedGuild, "Joined");
        events.Watch(GuildClientState::OnActionResult, "ActionResult");
        events.Watch(GuildClientState::OnCreateResult, "CreateResult");
        events.Watch(GuildClientState::OnFactionJoinResult, "FactionJoinResult");
        events.Watch(GuildClientState::OnMembersChanged, "MembersChanged");
    }
};

// Joined needs three things at once: an earlier snapshot since the last reset, a guild id that
// goes from 0 to another value, and a role other than captain. Changed is raised for each snapshot
// here, with or without a join.
TEST_F(GuildClientStateTest, ShipDataTakesTheOwnGuildAndOnlyALaterJoinRaisesJoined) {
    std::string joinedTag;
    // The handler captures a local by reference while the event is static, so the test has to
    // unsubscribe by token before it returns.
    const auto token = GuildClientState::OnJoinedGuild.Subscribe([&](std::string tag) { joinedTag = tag; });

    // The first snapshot after a reset never counts as joining.
    GuildClientState::ApplyShipData(ShipData(7, GuildRole::Sailor, "ABC"));
    // The guild id goes from 0 to 7 here, which would look like a join if the store did not
    // remember that it had seen no snapshot yet.
    EXPECT_EQ(events.entries, Strings{"Changed"});
    EXPECT_EQ(GuildClientState::OwnGuildId(), 7);
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "ABC");
    EXPECT_EQ(GuildClientState::OwnGuildRole(), GuildRole::Sailor);
    EXPECT_EQ(GuildClientState::OwnFactionId(), 2);
    EXPECT_EQ(GuildClientState::FactionChangeAvailableAtMs(), 5000);
    EXPECT_EQ(GuildClientState::FactionChangeCooldownMs(), 86400000);
    EXPECT_TRUE(GuildClientState::InGuild());
    EXPECT_FALSE(GuildClientState::IsOfficer());

    struct Step {
        std::int32_t guildId;
        GuildRole role;
        bool joined;
    };
    // The steps build on each other, starting in guild 7. 7 to 0 is leaving, 0 to 8 is the one
    // join, 8 to 9 raises nothing more because the old id was not 0, and 0 to 10 fails on the
    // captain role alone.
    const Step steps[] = {
        {0, GuildRole::None, false},                                        // left
        {8, GuildRole::Lieutenant, true},                                   // joined as an officer
        {9, GuildRole::Sailor, false},                                      // moved from one guild to another
        {0, GuildRole::None, false},      {10, GuildRole::Captain, false},  // founded: captains never "join"
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.guildId);
        // Clearing per step makes the comparison cover the events of that one snapshot, including
        // their order: Changed comes before Joined.
        events.Clear();
        GuildClientState::ApplyShipData(ShipData(step.guildId, step.role, "T" + std::to_string(step.guildId)));
        EXPECT_EQ(events.entries, (step.joined ? Strings{"Changed", "Joined"} : Strings{"Changed"}));
    }
    // The tag is still the one from step 8, so the event carried the new guild's tag and neither
    // step 9 nor step 10 called the handler again.
    EXPECT_EQ(joinedTag, "T8");
    EXPECT_TRUE(GuildClientState::IsCaptain());
    GuildClientState::OnJoinedGuild.Unsubscribe(token);
}

// Action 79 is the number whose success empties the own guild. Changed is raised before
// ActionResult, so a listener of the result already reads guild id 0, an empty tag and no role.
TEST_F(GuildClientStateTest, LeaveResultClearsTheGuildOnlyOnSuccessAndBeforeTheResultEvent) {
    GuildClientState::ApplyShipData(ShipData(7, GuildRole::Sailor));
    events.Clear();

    // A refused leave still reports its result, but the guild stays and no Changed is raised.
    GuildClientState::HandleActionResult({79, false, GuildReasonCode::NoPermission, 0, 0});
    EXPECT_EQ(GuildClientState::OwnGuildId(), 7);
    EXPECT_EQ(events.entries, Strings{"ActionResult"});

    events.Clear();
    GuildClientState::HandleActionResult({79, true, GuildReasonCode::Ok, 0, 0});
    EXPECT_EQ(GuildClientState::OwnGuildId(), 0);
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "");
    EXPECT_EQ(GuildClientState::OwnGuildRole(), GuildRole::None);
    EXPECT_EQ(events.entries, (Strings{"Changed", "ActionResult"}));
}

// Each action number completes its own guard only, success or not.
TEST_F(GuildClientStateTest, ActionResultsCompleteTheGuardOfTheirAction) {
    // The four flags are the expected pending states after the result, in the order in which the
    // guards are checked below. A false marks the guard that the action has completed.
    struct Row {
        std::uint16_t action;
        bool success;
        bool inviteResponse, decision, inviteCancel, applicationCancel;  // still pending afterwards
    };
    // Rows 73, 76, 108 and 114 each free one guard and leave the other three. For example, 76
    // arrives as a failure and still ends the wait for the decision, so a player who was refused
    // can try again without waiting for the guard to run out.
    const Row rows[] = {
        {73, true, false, true, true, true},  {76, false, true, false, true, true},
        {108, true, true, true, false, true}, {114, false, true, true, true, false},
        {77, true, true, true, true, true},    // a kick has no guard
        {1234, true, true, true, true, true},  // nor has an unknown number
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        // Guards left over from the previous row would refuse the sends below. The reset frees all
        // four, and the asserts confirm that each row starts with all of them taken.
        GuildClientState::Reset();
        ASSERT_TRUE(GuildClientState::SendGuildInviteResponse(1, true));
        ASSERT_TRUE(GuildClientState::SendGuildApplicationDecision(1, 2, true));
        ASSERT_TRUE(GuildClientState::SendGuildInviteCancel(3));
        ASSERT_TRUE(GuildClientState::SendGuildApplicationCancel(4));
        GuildClientState::HandleActionResult({row.action, row.success, GuildReasonCode::Ok, 0, 0});
        EXPECT_EQ(GuildClientState::InviteResponsePending(), row.inviteResponse);
        EXPECT_EQ(GuildClientState::ApplicationDecisionPending(), row.decision);
        EXPECT_EQ(GuildClientState::InviteCancelPending(), row.inviteCancel);
        EXPECT_EQ(GuildClientState::ApplicationCancelPending(), row.applicationCancel);
    }
}

// The guard belongs to the kind of request and not to its content: accepting and then declining
// invite 5 counts as a repeat. The clock is moved by hand, so the limit is tested from both sides,
// at 4.9 and at about 5.1 seconds.
TEST_F(GuildClientStateTest, GuardedRequestsAreRefusedForFiveSeconds) {
    EXPECT_TRUE(GuildClientState::SendGuildInviteResponse(5, true));
    EXPECT_FALSE(GuildClientState::SendGuildInviteResponse(5, false));
    Advance(4.9);
    // A refused call does not restart the wait. If it did, the call 0.2 seconds later would be
    // refused too.
    EXPECT_FALSE(GuildClientState::SendGuildInviteResponse(5, false));
    Advance(0.2);
    EXPECT_TRUE(GuildClientState::SendGuildInviteResponse(5, false));
    // Of the four calls, the first and the last were sent. The return value and the packet count
    // have to agree.
    EXPECT_EQ(recorder.Count(PacketType::GuildInviteResponse), 2u);

    // Unguarded requests always go out.
    GuildClientState::SendGuildInvite(11);
    GuildClientState::SendGuildInvite(11);
    EXPECT_EQ(recorder.Count(PacketType::GuildInviteRequest), 2u);
}

// Success and failure both refetch, since either way the shown applications may be out of date.
// The sent count runs 1, 1, 2, 2: sent, queued, sent by the first reply, and nothing left for the
// second.
TEST_F(GuildClientStateTest, DecisionResultRefetchesTheApplicationsOrQueuesTheRefetch) {
    GuildClientState::HandleActionResult({76, true, GuildReasonCode::Ok, 0, 0});
    EXPECT_EQ(recorder.Count(PacketType::GuildApplicationListRequest), 1u);
    // A second decision result while that list is in flight queues one more,
    // which the list reply sends.
    GuildClientState::HandleActionResult({76, false, GuildReasonCode::GuildFull, 0, 0});
    EXPECT_EQ(recorder.Count(PacketType::GuildApplicationListRequest), 1u);
    // The reply first ends the running request and then sends the queued one, which is itself in
    // flight until the next reply.
    GuildClientState::HandleApplicationList({});
    EXPECT_EQ(recorder.Count(PacketType::GuildApplicationListRequest), 2u);
    GuildClientState::HandleApplicationList({});
    EXPECT_EQ(recorder.Count(PacketType::GuildApplicationListRequest), 2u);
}

// Both an action result and a create result with the cooldown reason ask for the founding
// conditions, and they share one guard. The two results in a row therefore give one request.
TEST_F(GuildClientStateTest, JoinCooldownRefetchesTheFoundingConditionsAtMostOnceInFiveSeconds) {
    GuildClientState::HandleActionResult({74, false, GuildReasonCode::JoinCooldown, 0, 0});
    GuildClientState::HandleCreateResult({false, 0, "", GuildReasonCode::JoinCooldown});
    EXPECT_EQ(recorder.Count(PacketType::GuildCreateInfoRequest), 1u);
    // The answer frees the guard at once, so the next cooldown result is sent without any time
    // passing. The second value, 500, is the gold cost read back below.
    GuildClientState::HandleCreateInfo({10, 500, 0, 0, 0});
    GuildClientState::HandleCreateResult({false, 0, "", GuildReasonCode::JoinCooldown});
    EXPECT_EQ(recorder.Count(PacketType::GuildCreateInfoRequest), 2u);
    ASSERT_TRUE(GuildClientState::CreateInfo().has_value());
    EXPECT_EQ(GuildClientState::CreateInfo()->GoldCost, 500);
    // Other reasons fetch nothing.
    GuildClientState::HandleCreateResult({false, 0, "", GuildReasonCode::TagTaken});
    // Six seconds are past the guard, so it can no longer be what holds the request back. The
    // count staying at 2 shows that the reason TagTaken itself fetches nothing.
    Advance(6.0);
    GuildClientState::HandleCreateResult({false, 0, "", GuildReasonCode::TagTaken});
    EXPECT_EQ(recorder.Count(PacketType::GuildCreateInfoRequest), 2u);
}

// The snapshot without a guild comes first so that the change from 0 to 44 would qualify as a join
// by id. The captain role set by founding keeps Joined out. The result event precedes Changed
// here, the reverse of the order used when leaving.
TEST_F(GuildClientStateTest, FoundingMakesThePlayerCaptainWithoutJoined) {
    GuildClientState::ApplyShipData(ShipData(0, GuildRole::None, ""));
    events.Clear();
    GuildClientState::HandleCreateResult({true, 44, "NEW", GuildReasonCode::Ok});
    EXPECT_EQ(GuildClientState::OwnGuildId(), 44);
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "NEW");
    EXPECT_TRUE(GuildClientState::IsCaptain());
    EXPECT_EQ(events.entries, (Strings{"CreateResult", "Changed"}));

    // A failure changes nothing of the own guild.
    GuildClientState::HandleCreateResult({false, 45, "OTHER", GuildReasonCode::TagTaken});
    // The failed result names guild 45, and that id is ignored: the store takes the guild from a
    // successful result and keeps it on a failed one.
    EXPECT_EQ(GuildClientState::OwnGuildId(), 44);
}

// The player starts in faction 1 with the time 5000 from the snapshot. A result is applied to the
// store either way, but the join result event is tied to the pending flag that SendFactionJoin
// sets.
TEST_F(GuildClientStateTest, FactionResultAnswersOnlyTheOwnJoinAndKeepsAnUngivenTime) {
    GuildClientState::ApplyShipData(ShipData(0, GuildRole::None, "", 1));
    events.Clear();

    // Without an own request: applied, but no join result event.
    GuildClientState::HandleFactionResult({true, 3, GuildReasonCode::Ok, 0, 0});
    EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
    // The result gave 0 as its time. Zero counts as not given, so the 5000 from the snapshot is
    // kept and not overwritten.
    EXPECT_EQ(GuildClientState::FactionChangeAvailableAtMs(), 5000);
    EXPECT_EQ(events.entries, Strings{"Changed"});

    events.Clear();
    // Sending raises Changed as well, because the pending flag is part of what a listener may
    // show.
    GuildClientState::SendFactionJoin(2);
    EXPECT_TRUE(GuildClientState::FactionJoinPending());
    GuildClientState::SendFactionJoin(1);  // refused: nothing sent, nothing raised
    EXPECT_EQ(recorder.Count(PacketType::FactionJoinRequest), 1u);
    EXPECT_EQ(events.entries, Strings{"Changed"});

    events.Clear();
    // A failure names faction 2 but leaves the player in 3. Its time of 99000 is taken over all
    // the same, so the cooldown shown is right after a refusal. The pending flag is cleared and
    // the result event comes before Changed.
    GuildClientState::HandleFactionResult({false, 2, GuildReasonCode::FactionCooldown, 99000, 0});
    EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
    EXPECT_EQ(GuildClientState::FactionChangeAvailableAtMs(), 99000);
    EXPECT_FALSE(GuildClientState::FactionJoinPending());
    EXPECT_EQ(events.entries, (Strings{"FactionJoinResult", "Changed"}));
}

// The guard remembers the guild asked for. A repeat for guild 5 is held back while a request for
// guild 6 goes out at once, which gives the counts 1 and 2.
TEST_F(GuildClientStateTest, MemberListRequestsAreGuardedPerGuild) {
    GuildClientState::SendGuildMemberListRequest(5);
    GuildClientState::SendGuildMemberListRequest(5);
    EXPECT_EQ(recorder.Count(PacketType::GuildMemberListRequest), 1u);
    GuildClientState::SendGuildMemberListRequest(6);
    EXPECT_EQ(recorder.Count(PacketType::GuildMemberListRequest), 2u);
    // The reply of the guild asked for last frees it at once.
    GuildMemberListResponse reply;
    reply.GuildId = 6;
    GuildClientState::HandleMemberList(reply);
    GuildClientState::SendGuildMemberListRequest(6);
    // No time has passed since the last request for guild 6, so the third packet can go out just
    // because the reply ended the wait.
    EXPECT_EQ(recorder.Count(PacketType::GuildMemberListRequest), 3u);

    GuildClientState::SendGuildPublicInfoRequest(1);
    GuildClientState::SendGuildPublicInfoRequest(1);
    GuildClientState::SendGuildPublicInfoRequest(2);
    // Public info follows the same rule: the second request for guild 1 is dropped, and the one
    // for guild 2 is sent.
    EXPECT_EQ(recorder.Count(PacketType::GuildPublicInfoRequest), 2u);
}

TEST_F(GuildClientStateTest, OnlyTheOwnGuildsMemberListIsKept) {
    GuildClientState::ApplyShipData(ShipData(7, GuildRole::Sailor));
    GuildMemberListResponse foreign;
    foreign.GuildId = 8;
    foreign.Members = {{1, "a", GuildRole::Captain, true, 0}};
    GuildClientState::HandleMemberList(foreign);
    // OwnMembers returns null when there is no list for the own guild, so callers must check the
    // pointer. A list for guild 8 is dropped while the player is in guild 7.
    EXPECT_EQ(GuildClientState::OwnMembers(), nullptr);

    GuildMemberListResponse own;
    own.GuildId = 7;
    own.Members = {{1, "a", GuildRole::Captain, true, 0}, {2, "b", GuildRole::Sailor, false, 0}};
    // The snapshot above has already logged Changed. Clearing here leaves the member list as the
    // single source of what is compared below.
    events.Clear();
    GuildClientState::HandleMemberList(own);
    ASSERT_NE(GuildClientState::OwnMembers(), nullptr);
    EXPECT_EQ(*GuildClientState::OwnMembers(), own.Members);
    EXPECT_EQ(events.entries, Strings{"MembersChanged"});

    // Leaving the guild hides the list at once.
    GuildClientState::HandleSelfFactionGuildUpdate(2, "");
    // An empty tag in the push means no guild, and with the own guild gone the stored list no
    // longer belongs to it.
    EXPECT_EQ(GuildClientState::OwnMembers(), nullptr);
}

TEST_F(GuildClientStateTest, PresenceChangesOnlyAKnownMemberWhoseFlagDiffers) {
    GuildClientState::ApplyShipData(ShipData(7, GuildRole::Sailor));
    GuildMemberListResponse own;
    own.GuildId = 7;
    own.Members = {{1, "a", GuildRole::Captain, true, 10}, {2, "b", GuildRole::Sailor, false, 20}};
    GuildClientState::HandleMemberList(own);

    struct Row {
        GuildMemberPresence push;
        bool raised;
    };
    // The rows share one list, so their order matters. The push for guild 8 names player 2, who is
    // offline in guild 7: it would flip the flag if the guild id were not checked. The last two
    // rows then switch player 2 on and player 1 off.
    const Row rows[] = {
        {{7, 3, true}, false},  // not in the list
        {{7, 1, true}, false},  // unchanged
        {{8, 2, true}, false},  // another guild
        {{7, 2, true}, true},  {{7, 1, false}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.push.PlayerId);
        events.Clear();
        GuildClientState::HandleMemberPresence(row.push);
        EXPECT_EQ(events.entries, (row.raised ? Strings{"MembersChanged"} : Strings{}));
    }
    const auto& members = *GuildClientState::OwnMembers();
    EXPECT_FALSE(members[0].Online);
    EXPECT_TRUE(members[1].Online);
    // A presence push carries no name or points, so the member's other fields have to survive the
    // change of the flag.
    EXPECT_EQ(members[1].LevelPoints, 20);
    EXPECT_EQ(members[1].Name, "b");
}

// The sound depends on the previous list as well as the new one. Counts 2, 3, 3, 1, 0, 1 play it
// twice: at 2 to 3 and at 0 to 1. The first list is silent because there is nothing to compare it
// with, while an empty list does count as known.
TEST_F(GuildClientStateTest, InviteSoundPlaysOnlyWhenAKnownListGrows) {
    // The invites are numbered from 1 to n, so a longer list contains the shorter one and differs
    // from it by the added invites.
    const auto list = [](int n) {
        GuildInviteListResponse r;
        for (int i = 0; i < n; ++i) r.Invites.push_back({i + 1, "T", "inviter", 0});
        return r;
    };
    struct Row {
        int count;
        bool sound;
    };
    const Row rows[] = {{2, false}, {3, true}, {3, false}, {1, false}, {0, false}, {1, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        sound.Clear();
        GuildClientState::HandleInviteList(list(row.count));
        EXPECT_EQ(sound.Played(), (row.sound ? std::vector<SfxId>{SfxId::GuildInvite} : std::vector<SfxId>{}));
        ASSERT_TRUE(GuildClientState::LastInviteList().has_value());
        EXPECT_EQ(GuildClientState::LastInviteList()->Invites.size(), static_cast<std::size_t>(row.count));
    }
}

// Repeats during a running request collapse into one. Three calls send the first, remember one
// more and drop the third, so after the reply the count is 2 and not 3. Each of the three list
// kinds has its own queue.
TEST_F(GuildClientStateTest, QueuedListRequestsAreSentOnceMoreByTheReply) {
    GuildClientState::SendGuildInviteListRequest();
    GuildClientState::SendGuildInviteListRequest();
    GuildClientState::SendGuildInviteListRequest();
    EXPECT_EQ(recorder.Count(PacketType::GuildInviteListRequest), 1u);
    GuildClientState::HandleInviteList({});
    EXPECT_EQ(recorder.Count(PacketType::GuildInviteListRequest), 2u);

    GuildClientState::SendGuildSentInviteListRequest();
    GuildClientState::SendGuildSentInviteListRequest();
    GuildClientState::HandleSentInviteList({});
    EXPECT_EQ(recorder.Count(PacketType::GuildSentInviteListRequest), 2u);

    GuildClientState::SendGuildMyApplicationListRequest();
    GuildClientState::SendGuildMyApplicationListRequest();
    GuildClientState::HandleMyApplicationList({});
    EXPECT_EQ(recorder.Count(PacketType::GuildMyApplicationListRequest), 2u);
}

// The test sets no guild id on the reply, so the store ties the list to the own guild at arrival,
// here 7. Moving to guild 9 makes the pointer null although no new list has come.
TEST_F(GuildClientStateTest, SentInvitesBelongToTheGuildTheyArrivedIn) {
    GuildClientState::ApplyShipData(ShipData(7, GuildRole::Captain));
    GuildSentInviteListResponse sent;
    sent.Invites = {{3, "c", 100}};
    GuildClientState::HandleSentInviteList(sent);
    ASSERT_NE(GuildClientState::OwnSentInvites(), nullptr);
    EXPECT_EQ(*GuildClientState::OwnSentInvites(), sent.Invites);
    GuildClientState::ApplyShipData(ShipData(9, GuildRole::Captain));
    EXPECT_EQ(GuildClientState::OwnSentInvites(), nullptr);
}

// An application is identified by guild and player together. The second push for guild 1 and
// player 10 replaces the text of the first and adds no row.
TEST_F(GuildClientStateTest, ApplicationsAreReplacedPerGuildAndPushesAreNotDoubled) {
    GuildClientState::HandleApplicationNotify({1, 10, "x"});
    GuildClientState::HandleApplicationNotify({2, 20, "y"});
    GuildClientState::HandleApplicationNotify({1, 10, "x again"});
    GuildApplicationListResponse list;
    list.GuildId = 2;
    list.Applications = {{21, "p"}, {22, "q"}};
    GuildClientState::HandleApplicationList(list);

    // The list for guild 2 replaces the pushed player 20 with 21 and 22. Guild 1 is not named by
    // that list, so its application stays.
    const std::vector<GuildApplicationNotify> expected = {{1, 10, "x again"}, {2, 21, "p"}, {2, 22, "q"}};
    EXPECT_EQ(GuildClientState::PendingApplications(), expected);
}

TEST_F(GuildClientStateTest, PublicInfoIsKeptForTheGuildItDescribes) {
    GuildPublicInfoResponse info;
    info.GuildId = 3;
    info.Found = true;
    info.Tag = "<b>X</b>";  // kept as data
    GuildClientState::HandlePublicInfo(info);
    ASSERT_NE(GuildClientState::PublicInfoFor(3), nullptr);
    EXPECT_EQ(GuildClientState::PublicInfoFor(3)->Tag, "<b>X</b>");
    // Asking for a guild other than the described one gives null, not the data of guild 3, so a
    // panel cannot show the wrong guild while it waits.
    EXPECT_EQ(GuildClientState::PublicInfoFor(4), nullptr);
}

TEST_F(GuildClientStateTest, SelfPushSetsTheFactionAndTagOrClearsTheGuild) {
    // A tag while no guild is known sets the tag only.
    GuildClientState::HandleSelfFactionGuildUpdate(3, "TAG");
    EXPECT_EQ(GuildClientState::OwnFactionId(), 3);
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "TAG");
    // Being in a guild is decided by the guild id and not by the tag. The push brings no id, so a
    // tag alone is not enough.
    EXPECT_FALSE(GuildClientState::InGuild());

    GuildClientState::ApplyShipData(ShipData(7, GuildRole::Lieutenant));
    GuildClientState::HandleSelfFactionGuildUpdate(1, "NEWTAG");
    // The push carries faction and tag, so id and role keep the values from the last snapshot.
    EXPECT_EQ(GuildClientState::OwnGuildId(), 7);
    EXPECT_EQ(GuildClientState::OwnGuildRole(), GuildRole::Lieutenant);
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "NEWTAG");

    GuildClientState::HandleSelfFactionGuildUpdate(1, "");
    EXPECT_FALSE(GuildClientState::InGuild());
    EXPECT_EQ(GuildClientState::OwnGuildRole(), GuildRole::None);
}

// The lines before the reset fill the kinds of state that are checked afterwards, including a
// taken guard. Otherwise the empty results would prove nothing.
TEST_F(GuildClientStateTest, ResetClearsEverythingButTheCooldownLengthAndRaisesNothing) {
    GuildClientState::ApplyShipData(ShipData(7, GuildRole::Captain));
    GuildClientState::HandleApplicationNotify({7, 10, "x"});
    GuildClientState::HandleInviteList({});
    GuildClientState::HandleCreateInfo({});
    GuildClientState::SendGuildInviteResponse(1, true);
    events.Clear();

    GuildClientState::Reset();
    EXPECT_TRUE(events.entries.empty());
    EXPECT_FALSE(GuildClientState::HasFaction());
    EXPECT_FALSE(GuildClientState::InGuild());
    EXPECT_EQ(GuildClientState::OwnGuildRole(), GuildRole::None);
    EXPECT_EQ(GuildClientState::FactionChangeAvailableAtMs(), 0);
    // The cooldown length survives the reset, unlike the time at which the next change is allowed,
    // which returns to 0.
    EXPECT_EQ(GuildClientState::FactionChangeCooldownMs(), 86400000);
    EXPECT_TRUE(GuildClientState::PendingApplications().empty());
    EXPECT_FALSE(GuildClientState::LastInviteList().has_value());
    EXPECT_FALSE(GuildClientState::CreateInfo().has_value());
    EXPECT_FALSE(GuildClientState::InviteResponsePending());

    // The next snapshot is the first again: no joined event.
    GuildClientState::ApplyShipData(ShipData(5, GuildRole::Sailor));
    // The id goes from 0 to 5 with a sailor role, which would be a join if the reset had not also
    // forgotten that a snapshot was seen.
    EXPECT_EQ(events.entries, Strings{"Changed"});
}

}  // namespace

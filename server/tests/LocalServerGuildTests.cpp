// The local server's factions and guilds with two scripted players: joining a
// faction, founding, inviting (by id or typed name), answering, withdrawing,
// applying by tag and deciding, roles, the hand-over, kicks, leaving, the public
// card, and the refusals on the way.
#include <gtest/gtest.h>

#include "protocol/FactionPackets.h"
#include "protocol/GuildPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerGuilds.h"
#include "server/tests/LocalServerTestSupport.h"

namespace QELT::Testing::TestSupport {

using namespace QELT::Server;
namespace {

using Packets::GuildReasonCode;
using Packets::GuildRole;

// Drives a running local server through two logged-in clients and checks its replies, its pushes
// and the account and guild state behind them. The small helpers each send one request through Ask
// and return the reply, while pushes such as rosters stay queued at the client until LastRoster or
// a Take reads them. Both clients share one server, so what one does shows up in the other's
// queue. The steps of a test build on each other: a player needs a faction before a guild, and a
// guild before he can invite or decide on an application.
class LocalServerGuildTest : public LocalServerFixture {
protected:
    // Account id 1, shown to others as "Developer"; the tests write the id as a literal.
    ScriptedClient dev;
    // Account id 2, shown to others as "Second".
    ScriptedClient second;

    // The server has to run before a client can secure its connection, and the login comes after
    // that. The loop holds pointers, so the fixture's own clients are logged in and not copies.
    void SetUp() override {
        StartServer();
        for (auto [client, email, password] : {std::tuple{&dev, "dev@localhost", "dev-password"},
                                               std::tuple{&second, "second@localhost", "second-password"}}) {
            Secure(*client);
            // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
            // with a client that is not logged in.
            ASSERT_TRUE(Login(*client, email, password).Success);
        }
    }

    // Reply stands first because it cannot be deduced and is named by the caller, while Request
    // follows from the argument. Only the packet type ties the reply to the request, so an unread
    // packet of the same type could be taken for the answer.
    template <class Reply, class Request>
    Reply Ask(ScriptedClient& client, PacketType type, const Request& request, PacketType replyType) {
        client.Send(type, request);
        // ASSERT_TRUE needs a void function, so a missing reply is recorded with EXPECT_TRUE and
        // its type number is printed.
        EXPECT_TRUE(WaitFor(client, replyType)) << static_cast<int>(replyType);
        // Without a reply the caller gets a default-built one, so the test goes on after the
        // recorded failure and does not read an empty optional.
        return client.Take<Reply>(replyType).value_or(Reply{});
    }
    Packets::FactionChangeResult JoinFaction(ScriptedClient& client, std::uint8_t faction) {
        return Ask<Packets::FactionChangeResult>(client, PacketType::FactionJoinRequest,
                                                 Packets::FactionJoinRequest{faction}, PacketType::FactionChangeResult);
    }
    Packets::GuildCreateResult Create(ScriptedClient& client, const std::string& tag) {
        return Ask<Packets::GuildCreateResult>(client, PacketType::GuildCreateRequest, Packets::GuildCreateRequest{tag},
                                               PacketType::GuildCreateResult);
    }
    // Returns the inviter's own reply. The list pushed to the invited player stays in that
    // client's queue and must be taken there.
    Packets::GuildActionResult Invite(ScriptedClient& client, std::int32_t target) {
        return Ask<Packets::GuildActionResult>(client, PacketType::GuildInviteRequest,
                                               Packets::GuildInviteRequest{target}, PacketType::GuildActionResult);
    }
    // The guild id picks the invitation to answer; accept = false declines it.
    Packets::GuildActionResult Answer(ScriptedClient& client, std::int32_t guild, bool accept) {
        return Ask<Packets::GuildActionResult>(client, PacketType::GuildInviteResponse,
                                               Packets::GuildInviteResponse{guild, accept},
                                               PacketType::GuildActionResult);
    }
    // The request names no guild, so the server has to work it out from the sender.
    Packets::GuildActionResult Leave(ScriptedClient& client) {
        return Ask<Packets::GuildActionResult>(client, PacketType::GuildLeaveRequest, Packets::GuildLeaveRequest{},
                                               PacketType::GuildActionResult);
    }
    // The last roster push the client received.
    Packets::GuildMemberListResponse LastRoster(ScriptedClient& client) {
        // An unread older roster can satisfy this wait too. Tests that need a fresh push therefore
        // empty the queue with an earlier call.
        EXPECT_TRUE(WaitFor(client, PacketType::GuildRosterUpdate));
        Packets::GuildMemberListResponse last;
        // Each roster replaces the one before, so several queued pushes collapse into the newest.
        // With none at all, the result is an empty member list.
        while (auto roster = client.Take<Packets::GuildMemberListResponse>(PacketType::GuildRosterUpdate))
            last = *roster;
        return last;
    }
    static std::vector<std::int32_t> Ids(const Packets::GuildMemberListResponse& roster) {
        return MemberIds(roster.Members);
    }
    // For the requests answered by a GuildActionResult. They share that reply type, so the Action
    // field is what tells which one was answered.
    template <class Request>
    Packets::GuildActionResult Act(ScriptedClient& client, PacketType type, const Request& request) {
        return Ask<Packets::GuildActionResult>(client, type, request, PacketType::GuildActionResult);
    }
    // Both in faction 1, the development account captain of "Abc".
    std::int32_t FoundAbc() {
        // The faction comes first, since founding without one is refused with NoFaction. The
        // second player joins the same one because an invitation across factions is refused with
        // NotSameFaction.
        EXPECT_TRUE(JoinFaction(dev, 1).Success);
        EXPECT_TRUE(JoinFaction(second, 1).Success);
        const auto created = Create(dev, "Abc");
        EXPECT_TRUE(created.Success);
        // If founding failed, this is whatever id the failed reply carries, and the test has
        // already been marked as failed.
        return created.GuildId;
    }
    // A player who is not on the roster reads as GuildRole::None, so comparing with a real role
    // also proves that he is listed.
    static GuildRole RoleIn(const Packets::GuildMemberListResponse& roster, std::int32_t id) {
        for (const auto& m : roster.Members)
            if (m.PlayerId == id) return m.Role;
        return GuildRole::None;
    }
};

// Follows one guild from founding to its end, with the roster checked at both clients after each
// change of membership.
TEST_F(LocalServerGuildTest, FoundInviteJoinAndLeaveWithRosterPushesToEveryMember) {
    EXPECT_TRUE(JoinFaction(dev, 1).Success);
    EXPECT_TRUE(JoinFaction(second, 1).Success);

    const auto created = Create(dev, "Abc");
    ASSERT_TRUE(created.Success);
    // The founder is the only member. Reading the roster here also empties dev's queue, so the
    // next LastRoster(dev) cannot settle for this one.
    EXPECT_EQ(Ids(LastRoster(dev)), std::vector<std::int32_t>{1});

    EXPECT_TRUE(Invite(dev, 2).Success);
    // The second player asked for nothing: the invitation list is pushed to him.
    ASSERT_TRUE(WaitFor(second, PacketType::GuildInviteListResponse));
    const auto invites = second.Take<Packets::GuildInviteListResponse>(PacketType::GuildInviteListResponse);
    // Fatal, because the lines below index the first invitation.
    ASSERT_TRUE(invites && invites->Invites.size() == 1);
    EXPECT_EQ(invites->Invites[0].Tag, "Abc");
    EXPECT_EQ(invites->Invites[0].InviterName, "Developer");

    const auto accepted = Answer(second, created.GuildId, true);
    EXPECT_TRUE(accepted.Success);
    EXPECT_EQ(accepted.Action, 73);
    const auto seenBySecond = LastRoster(second);
    // The order counts as well as the ids: the role checks below take index 0 as player 1 and
    // index 1 as player 2.
    EXPECT_EQ(Ids(seenBySecond), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(seenBySecond.Members[0].Role, GuildRole::Captain);
    EXPECT_EQ(seenBySecond.Members[1].Role, GuildRole::Sailor);
    EXPECT_TRUE(seenBySecond.Members[1].Online);
    EXPECT_EQ(Ids(LastRoster(dev)), (std::vector<std::int32_t>{1, 2}));

    // Every online player hears of the new member's tag.
    ASSERT_TRUE(Step(dev, [&] {
        // Updates about another player or with another tag are taken and dropped. The condition
        // can run several times, and each run looks only at what has arrived since the last.
        while (auto update = dev.Take<Packets::FactionGuildUpdate>(PacketType::FactionGuildUpdate))
            if (update->EntityId == 2 && update->GuildTag == "Abc") return true;
        return false;
    }));

    // The captain cannot leave while others remain; the sailor can.
    EXPECT_EQ(Leave(dev).ReasonCode, GuildReasonCode::CannotLeaveAsCaptain);
    EXPECT_TRUE(Leave(second).Success);
    // The remaining member is pushed the shorter roster.
    EXPECT_EQ(Ids(LastRoster(dev)), std::vector<std::int32_t>{1});
    // A GuildId of 0 on the account means no guild.
    EXPECT_EQ(server->Accounts().FindById(2)->GuildId, 0);

    // The member list on request.
    const auto list = Ask<Packets::GuildMemberListResponse>(dev, PacketType::GuildMemberListRequest,
                                                            Packets::GuildMemberListRequest{created.GuildId},
                                                            PacketType::GuildMemberListResponse);
    EXPECT_EQ(list.Tag, "Abc");
    EXPECT_EQ(list.FactionId, 1);

    // Guildmates hear when a member goes offline and comes back.
    EXPECT_TRUE(Invite(dev, 2).Success);
    // Having left once does not stand in the way of a new invitation to the same guild.
    EXPECT_TRUE(Answer(second, created.GuildId, true).Success);
    second.Disconnect();
    // Fatal, since the packet taken next is dereferenced without a check.
    ASSERT_TRUE(WaitFor(dev, PacketType::GuildMemberPresence));
    const auto offline = dev.Take<Packets::GuildMemberPresence>(PacketType::GuildMemberPresence);
    EXPECT_EQ(*offline, (Packets::GuildMemberPresence{created.GuildId, 2, false}));
    // A fresh client logs in to the same account, so the server sees player 2 return, still a
    // member of the guild.
    ScriptedClient again;
    Secure(again);
    ASSERT_TRUE(Login(again, "second@localhost", "second-password").Success);
    ASSERT_TRUE(WaitFor(dev, PacketType::GuildMemberPresence));
    EXPECT_TRUE(dev.Take<Packets::GuildMemberPresence>(PacketType::GuildMemberPresence)->Online);
    // Leaves dev as the last member, which lets the captain go in the next step.
    EXPECT_TRUE(Leave(again).Success);

    // The last member leaving dissolves the guild and frees its tag.
    EXPECT_TRUE(Leave(dev).Success);
    EXPECT_EQ(server->Guilds().GuildOf(1), nullptr);
    // "ABC" would clash with "Abc", as tags are compared without regard to case, so success shows
    // that the old guild is gone. Player 2 also still has his faction after leaving the guild and
    // reconnecting.
    EXPECT_TRUE(Create(again, "ABC").Success);
}

// Each refusal is provoked when the setup so far leaves only that one reason, so the order of the
// lines matters.
TEST_F(LocalServerGuildTest, RefusalsCarryTheirReasonCodes) {
    EXPECT_EQ(Create(dev, "Abc").ReasonCode, GuildReasonCode::NoFaction);
    // Factions 1 and 2 are accepted in these tests and 3 gets as far as the guild check further
    // down; 4 is out of range.
    EXPECT_EQ(JoinFaction(dev, 4).ReasonCode, GuildReasonCode::InvalidFaction);
    EXPECT_TRUE(JoinFaction(dev, 2).Success);
    EXPECT_EQ(JoinFaction(dev, 2).ReasonCode, GuildReasonCode::SameFactionAlready);
    // Empty, one character, seven characters, an inner space and angle brackets. By now dev has a
    // faction and no guild, so only the tag itself can be at fault.
    for (const char* tag : {"", "A", "TOOLONG", "a b", "<b>"})
        EXPECT_EQ(Create(dev, tag).ReasonCode, GuildReasonCode::TagInvalid) << tag;
    const auto created = Create(dev, "Abc");
    ASSERT_TRUE(created.Success);
    // The tag is free and well formed, so only the existing membership can refuse it.
    EXPECT_EQ(Create(dev, "Xyz").ReasonCode, GuildReasonCode::AlreadyInGuild);
    EXPECT_EQ(JoinFaction(dev, 3).ReasonCode, GuildReasonCode::InGuildCannotChangeFaction);

    EXPECT_EQ(Invite(dev, 1).ReasonCode, GuildReasonCode::CannotTargetSelf);
    EXPECT_EQ(Invite(dev, 999).ReasonCode, GuildReasonCode::NotFound);
    // Player 2 exists but has not joined any faction yet.
    EXPECT_EQ(Invite(dev, 2).ReasonCode, GuildReasonCode::NotSameFaction);
    EXPECT_TRUE(JoinFaction(second, 2).Success);
    // The same faction is not enough: player 2 has no guild to invite for.
    EXPECT_EQ(Invite(second, 1).ReasonCode, GuildReasonCode::NoPermission);
    EXPECT_TRUE(Invite(dev, 2).Success);
    // The first invitation is still open, and a repeat does not replace it.
    EXPECT_EQ(Invite(dev, 2).ReasonCode, GuildReasonCode::AlreadyInvited);
    // Differs from "Abc" only in case. The open invitation does not keep player 2 from trying to
    // found a guild of his own.
    EXPECT_EQ(Create(second, "aBC").ReasonCode, GuildReasonCode::TagTaken);

    // Declining uses the invitation up; answering again finds none.
    const auto declined = Answer(second, created.GuildId, false);
    // Declining counts as a successful action, so Success alone does not mean that the player
    // joined.
    EXPECT_TRUE(declined.Success);
    EXPECT_EQ(server->Accounts().FindById(2)->GuildId, 0);
    EXPECT_EQ(Answer(second, created.GuildId, true).ReasonCode, GuildReasonCode::InviteExpired);
    // Leaving without a guild is answered with NotFound.
    EXPECT_EQ(Leave(second).ReasonCode, GuildReasonCode::NotFound);
}

// Takes one applicant through every outcome in turn: unknown tag, withdrawn, rejected and
// accepted.
TEST_F(LocalServerGuildTest, ApplicationsByTagAreListedPushedWithdrawnAndDecided) {
    const std::int32_t guild = FoundAbc();
    using Tag = Packets::GuildApplyByTagRequest;
    EXPECT_EQ(Act(second, PacketType::GuildApplyByTagRequest, Tag{"Xyz"}).ReasonCode, GuildReasonCode::NotFound);
    // Blanks around the tag and its case are ignored: " abc " finds "Abc".
    const auto applied = Act(second, PacketType::GuildApplyByTagRequest, Tag{" abc "});
    EXPECT_TRUE(applied.Success);
    EXPECT_EQ(applied.Action, 111);
    // The captain hears of the application without asking for the list.
    ASSERT_TRUE(WaitFor(dev, PacketType::GuildApplicationNotify));
    EXPECT_EQ(*dev.Take<Packets::GuildApplicationNotify>(PacketType::GuildApplicationNotify),
              (Packets::GuildApplicationNotify{guild, 2, "Second"}));
    // Another spelling of the same tag leads to the same guild, so it counts as a second
    // application.
    EXPECT_EQ(Act(second, PacketType::GuildApplyByTagRequest, Tag{"ABC"}).ReasonCode, GuildReasonCode::AlreadyApplied);

    const auto mine = Ask<Packets::GuildMyApplicationListResponse>(second, PacketType::GuildMyApplicationListRequest,
                                                                   Packets::GuildMyApplicationListRequest{},
                                                                   PacketType::GuildMyApplicationListResponse);
    ASSERT_EQ(mine.Applications.size(), 1u);
    EXPECT_EQ(mine.Applications[0].GuildId, guild);
    EXPECT_EQ(mine.Applications[0].Tag, "Abc");
    // Measured against the fixture's clock: the application must still have time to run.
    EXPECT_GT(mine.Applications[0].ExpiresAt, now);
    const auto listed = Ask<Packets::GuildApplicationListResponse>(dev, PacketType::GuildApplicationListRequest,
                                                                   Packets::GuildApplicationListRequest{},
                                                                   PacketType::GuildApplicationListResponse);
    // The request carried no guild id, so the server fills in the captain's guild.
    EXPECT_EQ(listed.GuildId, guild);
    ASSERT_EQ(listed.Applications.size(), 1u);
    EXPECT_EQ(listed.Applications[0].Name, "Second");

    // Withdrawn, then applied again and rejected, then applied again and accepted.
    using Cancel = Packets::GuildApplicationCancelRequest;
    EXPECT_TRUE(Act(second, PacketType::GuildApplicationCancelRequest, Cancel{guild}).Success);
    // The first withdrawal removed the application, so nothing is left to cancel.
    EXPECT_EQ(Act(second, PacketType::GuildApplicationCancelRequest, Cancel{guild}).ReasonCode,
              GuildReasonCode::NotFound);
    using Decision = Packets::GuildApplicationDecision;
    // The captain may decide, but a withdrawn application can no longer be accepted.
    EXPECT_EQ(Act(dev, PacketType::GuildApplicationDecision, Decision{guild, 2, true}).ReasonCode,
              GuildReasonCode::NotFound);
    EXPECT_TRUE(Act(second, PacketType::GuildApplyByTagRequest, Tag{"Abc"}).Success);
    // The applicant cannot accept himself. The refusal leaves his application in place for the
    // captain's decision below.
    EXPECT_EQ(Act(second, PacketType::GuildApplicationDecision, Decision{guild, 2, true}).ReasonCode,
              GuildReasonCode::NoPermission);
    EXPECT_TRUE(Act(dev, PacketType::GuildApplicationDecision, Decision{guild, 2, false}).Success);
    EXPECT_EQ(server->Accounts().FindById(2)->GuildId, 0);
    // A rejection does not bar the player: he can apply again at once.
    EXPECT_TRUE(Act(second, PacketType::GuildApplyByTagRequest, Tag{"Abc"}).Success);
    const auto accepted = Act(dev, PacketType::GuildApplicationDecision, Decision{guild, 2, true});
    EXPECT_TRUE(accepted.Success);
    EXPECT_EQ(accepted.Action, 76);
    const auto roster = LastRoster(second);
    EXPECT_EQ(Ids(roster), (std::vector<std::int32_t>{1, 2}));
    // Whoever comes in by application starts as a sailor, just like an invited member.
    EXPECT_EQ(RoleIn(roster, 2), GuildRole::Sailor);
    EXPECT_EQ(Act(second, PacketType::GuildApplyByTagRequest, Tag{"Abc"}).ReasonCode, GuildReasonCode::AlreadyInGuild);
    // A sailor is told of no applications.
    const auto none = Ask<Packets::GuildApplicationListResponse>(second, PacketType::GuildApplicationListRequest,
                                                                 Packets::GuildApplicationListRequest{},
                                                                 PacketType::GuildApplicationListResponse);
    // The answer is an empty list and not a refusal.
    EXPECT_TRUE(none.Applications.empty());
}

// Runs a table of role changes, kicks and hand-overs, then lets the new captain kick the old one.
TEST_F(LocalServerGuildTest, RolesTheHandOverAndKicksFollowTheRanks) {
    const std::int32_t guild = FoundAbc();
    EXPECT_TRUE(Invite(dev, 2).Success);
    EXPECT_TRUE(Answer(second, guild, true).Success);
    using Role = Packets::GuildRoleChangeRequest;
    using Kick = Packets::GuildKickRequest;
    // Inside this test the name hides the Step function that other tests use to wait for a
    // condition.
    struct Step {
        // Printed with every failure of the row through SCOPED_TRACE.
        const char* name;
        ScriptedClient* actor;
        PacketType type;
        // A player id; 999 belongs to no member.
        std::int32_t target;
        GuildRole role;  // for 78
        GuildReasonCode reason;
        // The roles of players 1 and 2 once the row has run. Refused rows repeat the roles from
        // before, which proves that a refusal changes nothing.
        GuildRole devAfter, secondAfter;
    };
    const GuildRole C = GuildRole::Captain, L = GuildRole::Lieutenant, S = GuildRole::Sailor;
    // The rows share one guild and build on each other, so they cannot be reordered. The
    // hand-over, for instance, starts from captain and lieutenant (C, L) and swaps the two to (L,
    // C), and the rows after it rely on that.
    const Step steps[] = {
        {"a sailor promotes himself", &second, PacketType::GuildRoleChangeRequest, 2, L, GuildReasonCode::NoPermission, C, S},
        {"a sailor kicks the captain", &second, PacketType::GuildKickRequest, 1, S, GuildReasonCode::NoPermission, C, S},
        {"the captain promotes", &dev, PacketType::GuildRoleChangeRequest, 2, L, GuildReasonCode::Ok, C, L},
        {"no second captain by a role change", &dev, PacketType::GuildRoleChangeRequest, 2, C, GuildReasonCode::NoPermission, C, L},
        {"the lieutenant steps down", &second, PacketType::GuildRoleChangeRequest, 2, S, GuildReasonCode::Ok, C, S},
        {"the captain promotes again", &dev, PacketType::GuildRoleChangeRequest, 2, L, GuildReasonCode::Ok, C, L},
        {"a lieutenant hands over nothing", &second, PacketType::GuildTransferCaptainRequest, 1, S, GuildReasonCode::NoPermission, C, L},
        {"a stranger is no guildmate", &dev, PacketType::GuildKickRequest, 999, S, GuildReasonCode::TargetNotInGuild, C, L},
        {"the hand-over", &dev, PacketType::GuildTransferCaptainRequest, 2, S, GuildReasonCode::Ok, L, C},
        {"a lieutenant cannot kick the captain", &dev, PacketType::GuildKickRequest, 2, S, GuildReasonCode::NoPermission, L, C},
        {"nor himself", &dev, PacketType::GuildKickRequest, 1, S, GuildReasonCode::CannotTargetSelf, L, C},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Packets::GuildActionResult result;
        // The packet type decides which record is built; a new type in the table needs its own
        // branch, or it would be sent with the hand-over's record.
        if (step.type == PacketType::GuildRoleChangeRequest)
            result = Act(*step.actor, step.type, Role{step.target, step.role});
        else if (step.type == PacketType::GuildKickRequest)
            result = Act(*step.actor, step.type, Kick{step.target});
        else
            result = Act(*step.actor, step.type, Packets::GuildTransferCaptainRequest{step.target});
        EXPECT_EQ(result.Action, static_cast<std::uint16_t>(step.type));
        EXPECT_EQ(result.ReasonCode, step.reason);
        // Read from the server itself after the reply has arrived, so the roles no longer depend
        // on any push.
        EXPECT_EQ(server->Guilds().RoleOf(1), step.devAfter);
        EXPECT_EQ(server->Guilds().RoleOf(2), step.secondAfter);
    }
    // dev has read no roster so far, so this skips all those from founding on and keeps the
    // newest. It also clears the queue for the check after the kick.
    EXPECT_EQ(RoleIn(LastRoster(dev), 2), GuildRole::Captain);

    // The new captain kicks the old one, whose own roster no longer lists him.
    EXPECT_TRUE(Act(second, PacketType::GuildKickRequest, Kick{1}).Success);
    // The kicked player still gets one last roster, which holds only the new captain.
    EXPECT_EQ(Ids(LastRoster(dev)), std::vector<std::int32_t>{2});
    EXPECT_EQ(server->Accounts().FindById(1)->GuildId, 0);
    EXPECT_EQ(server->Guilds().GuildOf(2)->CaptainId, 2);
}

// Covers invitations by typed name or number, the inviter's list of open ones, their withdrawal
// and the card that outsiders can read.
TEST_F(LocalServerGuildTest, InvitesByTypedKeyTheSentListItsWithdrawalAndTheCards) {
    const auto info = Ask<Packets::GuildCreateInfoResponse>(dev, PacketType::GuildCreateInfoRequest,
                                                            Packets::GuildCreateInfoRequest{},
                                                            PacketType::GuildCreateInfoResponse);
    EXPECT_EQ(info.MinLevel, LocalServerGuilds::CreateMinLevel);
    // Asked before FoundAbc, while dev is in no guild.
    EXPECT_EQ(info.JoinAvailableAtUnixMs, 0);
    const std::int32_t guild = FoundAbc();

    using Key = Packets::GuildInviteByKeyRequest;
    struct Case {
        const char* query;
        GuildReasonCode reason;
    };
    // The order matters: "2" is refused only because " sECOND " has just invited the same player.
    // Names match whatever their case and outer blanks, and a typed number is taken as a player
    // id.
    const Case cases[] = {
        {"nobody", GuildReasonCode::NotFound},     {" 999 ", GuildReasonCode::NotFound},
        {"developer", GuildReasonCode::CannotTargetSelf}, {" sECOND ", GuildReasonCode::Ok},
        {"2", GuildReasonCode::AlreadyInvited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto result = Act(dev, PacketType::GuildInviteByKeyRequest, Key{c.query});
        EXPECT_EQ(result.Action, 71);
        EXPECT_EQ(result.ReasonCode, c.reason);
    }
    ASSERT_TRUE(WaitFor(second, PacketType::GuildInviteListResponse));
    // Empties the queue, so that the wait after the withdrawal can only be met by the push which
    // that withdrawal causes.
    while (second.Take<Packets::GuildInviteListResponse>(PacketType::GuildInviteListResponse)) {}

    const auto sent = Ask<Packets::GuildSentInviteListResponse>(dev, PacketType::GuildSentInviteListRequest,
                                                                Packets::GuildSentInviteListRequest{},
                                                                PacketType::GuildSentInviteListResponse);
    // Only one entry: the refused queries and the repeated "2" added nothing.
    ASSERT_EQ(sent.Invites.size(), 1u);
    EXPECT_EQ(sent.Invites[0].PlayerId, 2);
    EXPECT_EQ(sent.Invites[0].Name, "Second");
    EXPECT_GT(sent.Invites[0].ExpiresAt, now);

    using Cancel = Packets::GuildInviteCancelRequest;
    // The invited player cannot withdraw the invitation; he can only answer it.
    EXPECT_EQ(Act(second, PacketType::GuildInviteCancelRequest, Cancel{2}).ReasonCode, GuildReasonCode::NoPermission);
    // Names the invited player, not the guild.
    EXPECT_TRUE(Act(dev, PacketType::GuildInviteCancelRequest, Cancel{2}).Success);
    ASSERT_TRUE(WaitFor(second, PacketType::GuildInviteListResponse));
    // The withdrawal reaches the invited player as a new list without the entry.
    EXPECT_TRUE(second.Take<Packets::GuildInviteListResponse>(PacketType::GuildInviteListResponse)->Invites.empty());
    EXPECT_EQ(Act(dev, PacketType::GuildInviteCancelRequest, Cancel{2}).ReasonCode, GuildReasonCode::NotFound);
    // A withdrawn invitation gives the same reason as one already used up.
    EXPECT_EQ(Answer(second, guild, true).ReasonCode, GuildReasonCode::InviteExpired);

    // Asked by player 2, who is not a member, so the card needs no membership.
    const auto card = Ask<Packets::GuildPublicInfoResponse>(second, PacketType::GuildPublicInfoRequest,
                                                            Packets::GuildPublicInfoRequest{guild},
                                                            PacketType::GuildPublicInfoResponse);
    EXPECT_EQ(card, (Packets::GuildPublicInfoResponse{guild, true, "Abc", 1, 1, 1, "Developer"}));
    // No guild has this id. The reply still repeats it, with Found unset, so the client can match
    // the answer to its question.
    const auto unknown = Ask<Packets::GuildPublicInfoResponse>(second, PacketType::GuildPublicInfoRequest,
                                                               Packets::GuildPublicInfoRequest{guild + 7},
                                                               PacketType::GuildPublicInfoResponse);
    EXPECT_EQ(unknown.GuildId, guild + 7);
    EXPECT_FALSE(unknown.Found);
}

}  // namespace
}  // namespace QELT::Testing::TestSupport

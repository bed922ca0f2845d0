// The local server's factions and guilds with two scripted players: joining a
// faction, founding, inviting, answering, leaving, and the refusals on the way.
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

class LocalServerGuildTest : public LocalServerFixture {
protected:
    ScriptedClient dev;
    ScriptedClient second;

    void SetUp() override {
        StartServer();
        for (auto [client, email, password] : {std::tuple{&dev, "dev@localhost", "dev-password"},
                                               std::tuple{&second, "second@localhost", "second-password"}}) {
            Secure(*client);
            ASSERT_TRUE(Login(*client, email, password).Success);
        }
    }

    template <class Reply, class Request>
    Reply Ask(ScriptedClient& client, PacketType type, const Request& request, PacketType replyType) {
        client.Send(type, request);
        EXPECT_TRUE(WaitFor(client, replyType)) << static_cast<int>(replyType);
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
    Packets::GuildActionResult Invite(ScriptedClient& client, std::int32_t target) {
        return Ask<Packets::GuildActionResult>(client, PacketType::GuildInviteRequest,
                                               Packets::GuildInviteRequest{target}, PacketType::GuildActionResult);
    }
    Packets::GuildActionResult Answer(ScriptedClient& client, std::int32_t guild, bool accept) {
        return Ask<Packets::GuildActionResult>(client, PacketType::GuildInviteResponse,
                                               Packets::GuildInviteResponse{guild, accept},
                                               PacketType::GuildActionResult);
    }
    Packets::GuildActionResult Leave(ScriptedClient& client) {
        return Ask<Packets::GuildActionResult>(client, PacketType::GuildLeaveRequest, Packets::GuildLeaveRequest{},
                                               PacketType::GuildActionResult);
    }
    // The last roster push the client received.
    Packets::GuildMemberListResponse LastRoster(ScriptedClient& client) {
        EXPECT_TRUE(WaitFor(client, PacketType::GuildRosterUpdate));
        Packets::GuildMemberListResponse last;
        while (auto roster = client.Take<Packets::GuildMemberListResponse>(PacketType::GuildRosterUpdate))
            last = *roster;
        return last;
    }
    static std::vector<std::int32_t> Ids(const Packets::GuildMemberListResponse& roster) {
        return MemberIds(roster.Members);
    }
};

TEST_F(LocalServerGuildTest, FoundInviteJoinAndLeaveWithRosterPushesToEveryMember) {
    EXPECT_TRUE(JoinFaction(dev, 1).Success);
    EXPECT_TRUE(JoinFaction(second, 1).Success);

    const auto created = Create(dev, "Abc");
    ASSERT_TRUE(created.Success);
    EXPECT_EQ(Ids(LastRoster(dev)), std::vector<std::int32_t>{1});

    EXPECT_TRUE(Invite(dev, 2).Success);
    ASSERT_TRUE(WaitFor(second, PacketType::GuildInviteListResponse));
    const auto invites = second.Take<Packets::GuildInviteListResponse>(PacketType::GuildInviteListResponse);
    ASSERT_TRUE(invites && invites->Invites.size() == 1);
    EXPECT_EQ(invites->Invites[0].Tag, "Abc");
    EXPECT_EQ(invites->Invites[0].InviterName, "Developer");

    const auto accepted = Answer(second, created.GuildId, true);
    EXPECT_TRUE(accepted.Success);
    EXPECT_EQ(accepted.Action, 73);
    const auto seenBySecond = LastRoster(second);
    EXPECT_EQ(Ids(seenBySecond), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(seenBySecond.Members[0].Role, GuildRole::Captain);
    EXPECT_EQ(seenBySecond.Members[1].Role, GuildRole::Sailor);
    EXPECT_TRUE(seenBySecond.Members[1].Online);
    EXPECT_EQ(Ids(LastRoster(dev)), (std::vector<std::int32_t>{1, 2}));

    // Every online player hears of the new member's tag.
    ASSERT_TRUE(Step(dev, [&] {
        while (auto update = dev.Take<Packets::FactionGuildUpdate>(PacketType::FactionGuildUpdate))
            if (update->EntityId == 2 && update->GuildTag == "Abc") return true;
        return false;
    }));

    // The captain cannot leave while others remain; the sailor can.
    EXPECT_EQ(Leave(dev).ReasonCode, GuildReasonCode::CannotLeaveAsCaptain);
    EXPECT_TRUE(Leave(second).Success);
    EXPECT_EQ(Ids(LastRoster(dev)), std::vector<std::int32_t>{1});
    EXPECT_EQ(server->Accounts().FindById(2)->GuildId, 0);

    // The member list on request.
    const auto list = Ask<Packets::GuildMemberListResponse>(dev, PacketType::GuildMemberListRequest,
                                                            Packets::GuildMemberListRequest{created.GuildId},
                                                            PacketType::GuildMemberListResponse);
    EXPECT_EQ(list.Tag, "Abc");
    EXPECT_EQ(list.FactionId, 1);

    // Guildmates hear when a member goes offline and comes back.
    EXPECT_TRUE(Invite(dev, 2).Success);
    EXPECT_TRUE(Answer(second, created.GuildId, true).Success);
    second.Disconnect();
    ASSERT_TRUE(WaitFor(dev, PacketType::GuildMemberPresence));
    const auto offline = dev.Take<Packets::GuildMemberPresence>(PacketType::GuildMemberPresence);
    EXPECT_EQ(*offline, (Packets::GuildMemberPresence{created.GuildId, 2, false}));
    ScriptedClient again;
    Secure(again);
    ASSERT_TRUE(Login(again, "second@localhost", "second-password").Success);
    ASSERT_TRUE(WaitFor(dev, PacketType::GuildMemberPresence));
    EXPECT_TRUE(dev.Take<Packets::GuildMemberPresence>(PacketType::GuildMemberPresence)->Online);
    EXPECT_TRUE(Leave(again).Success);

    // The last member leaving dissolves the guild and frees its tag.
    EXPECT_TRUE(Leave(dev).Success);
    EXPECT_EQ(server->Guilds().GuildOf(1), nullptr);
    EXPECT_TRUE(Create(again, "ABC").Success);
}

TEST_F(LocalServerGuildTest, RefusalsCarryTheirReasonCodes) {
    EXPECT_EQ(Create(dev, "Abc").ReasonCode, GuildReasonCode::NoFaction);
    EXPECT_EQ(JoinFaction(dev, 4).ReasonCode, GuildReasonCode::InvalidFaction);
    EXPECT_TRUE(JoinFaction(dev, 2).Success);
    EXPECT_EQ(JoinFaction(dev, 2).ReasonCode, GuildReasonCode::SameFactionAlready);
    for (const char* tag : {"", "A", "TOOLONG", "a b", "<b>"})
        EXPECT_EQ(Create(dev, tag).ReasonCode, GuildReasonCode::TagInvalid) << tag;
    const auto created = Create(dev, "Abc");
    ASSERT_TRUE(created.Success);
    EXPECT_EQ(Create(dev, "Xyz").ReasonCode, GuildReasonCode::AlreadyInGuild);
    EXPECT_EQ(JoinFaction(dev, 3).ReasonCode, GuildReasonCode::InGuildCannotChangeFaction);

    EXPECT_EQ(Invite(dev, 1).ReasonCode, GuildReasonCode::CannotTargetSelf);
    EXPECT_EQ(Invite(dev, 999).ReasonCode, GuildReasonCode::NotFound);
    EXPECT_EQ(Invite(dev, 2).ReasonCode, GuildReasonCode::NotSameFaction);
    EXPECT_TRUE(JoinFaction(second, 2).Success);
    EXPECT_EQ(Invite(second, 1).ReasonCode, GuildReasonCode::NoPermission);
    EXPECT_TRUE(Invite(dev, 2).Success);
    EXPECT_EQ(Invite(dev, 2).ReasonCode, GuildReasonCode::AlreadyInvited);
    EXPECT_EQ(Create(second, "aBC").ReasonCode, GuildReasonCode::TagTaken);

    // Declining uses the invitation up; answering again finds none.
    const auto declined = Answer(second, created.GuildId, false);
    EXPECT_TRUE(declined.Success);
    EXPECT_EQ(server->Accounts().FindById(2)->GuildId, 0);
    EXPECT_EQ(Answer(second, created.GuildId, true).ReasonCode, GuildReasonCode::InviteExpired);
    EXPECT_EQ(Leave(second).ReasonCode, GuildReasonCode::NotFound);
}

}  // namespace
}  // namespace QELT::Testing::TestSupport

// Two players on loopback (ENet) against the local server: the whole client
// (scenes, network client, coordinator, guild store) as the development
// account, and a scripted client as the second account. They join a faction,
// found a guild, invite, join and leave, and each sees the other's roster change.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "net/NetworkClient.h"
#include "protocol/FactionPackets.h"
#include "protocol/GuildPackets.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/TwoPlayerEndToEnd.h"
#include "session/ClientSessionCoordinator.h"
#include "content/Scenes.h"
#include "state/GuildClientState.h"
#include "testing/EndToEnd.h"
#include "testing/ScriptedClient.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Packets::GuildRole;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::PacketType;
using QELT::State::GuildClientState;
using QELT::Server::LocalServer;
using QELT::Server::LocalServerConfig;
using QELT::Testing::ScriptedClient;

class GuildEndToEndTest : public QELT::Testing::TestSupport::TwoPlayerEndToEndTest {
protected:
    // The latest roster push the second player received.
    Packets::GuildMemberListResponse secondsRoster;

    void OnSecondPolled() override {
        while (auto roster = second.Take<Packets::GuildMemberListResponse>(PacketType::GuildRosterUpdate))
            secondsRoster = *roster;
    }

    // Until the second player's latest roster lists these players.
    bool SecondSeesMembers(const std::vector<std::int32_t>& ids) {
        return Until([&] { return Ids(secondsRoster) == ids; });
    }

    static std::vector<std::int32_t> OwnMemberIds() {
        const auto* members = GuildClientState::OwnMembers();
        return members ? QELT::Testing::TestSupport::MemberIds(*members) : std::vector<std::int32_t>{};
    }
    static std::vector<std::int32_t> Ids(const Packets::GuildMemberListResponse& roster) {
        return QELT::Testing::TestSupport::MemberIds(roster.Members);
    }
};

TEST_F(GuildEndToEndTest, TwoPlayersFoundInviteJoinAndSeeEachOthersRosterAndPresence) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());

    // Both choose faction 1.
    GuildClientState::SendFactionJoin(1);
    ASSERT_TRUE(Until([] { return GuildClientState::OwnFactionId() == 1; })) << log.AllText();
    second.Send(PacketType::FactionJoinRequest, Packets::FactionJoinRequest{1});
    ASSERT_TRUE(Until([&] { return second.HasReceived(PacketType::FactionChangeResult); }));
    ASSERT_TRUE(second.Take<Packets::FactionChangeResult>(PacketType::FactionChangeResult)->Success);

    // The client founds a guild and becomes its captain; the roster lists it alone.
    std::vector<Packets::GuildCreateResult> created;
    const auto createToken =
        GuildClientState::OnCreateResult.Subscribe([&](const Packets::GuildCreateResult& r) { created.push_back(r); });
    GuildClientState::SendGuildCreate("Qelt");
    ASSERT_TRUE(Until([&] { return OwnMemberIds() == std::vector<std::int32_t>{1}; })) << log.AllText();
    GuildClientState::OnCreateResult.Unsubscribe(createToken);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_TRUE(created[0].Success);
    const std::int32_t guildId = GuildClientState::OwnGuildId();
    EXPECT_NE(guildId, 0);
    EXPECT_EQ(GuildClientState::OwnGuildTag(), "Qelt");
    EXPECT_TRUE(GuildClientState::IsCaptain());

    // The invitation reaches the second player.
    GuildClientState::SendGuildInvite(2);
    ASSERT_TRUE(Until([&] { return second.HasReceived(PacketType::GuildInviteListResponse); }));
    const auto invites = second.Take<Packets::GuildInviteListResponse>(PacketType::GuildInviteListResponse);
    ASSERT_EQ(invites->Invites.size(), 1u);
    EXPECT_EQ(invites->Invites[0].GuildId, guildId);
    EXPECT_EQ(invites->Invites[0].InviterName, "Developer");

    // The second player joins: both see the roster of two.
    second.Send(PacketType::GuildInviteResponse, Packets::GuildInviteResponse{guildId, true});
    ASSERT_TRUE(Until([&] { return OwnMemberIds() == std::vector<std::int32_t>{1, 2}; })) << log.AllText();
    ASSERT_TRUE(SecondSeesMembers({1, 2}));
    EXPECT_EQ(secondsRoster.Tag, "Qelt");
    const auto& members = *GuildClientState::OwnMembers();
    EXPECT_EQ(members[1].Name, "Second");
    EXPECT_EQ(members[1].Role, GuildRole::Sailor);
    EXPECT_TRUE(members[1].Online);
    EXPECT_EQ(GuildClientState::OwnGuildRole(), GuildRole::Captain);

    // The second player drops off: the client sees the member go offline, still listed.
    second.Disconnect();
    ASSERT_TRUE(Until([] {
        const auto* now = GuildClientState::OwnMembers();
        return now && now->size() == 2 && !(*now)[1].Online;
    })) << log.AllText();
    EXPECT_EQ(OwnMemberIds(), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(GuildEndToEndTest, TheClientJoinsAGuildFoundedByTheOtherPlayer) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    GuildClientState::SendFactionJoin(2);
    second.Send(PacketType::FactionJoinRequest, Packets::FactionJoinRequest{2});
    ASSERT_TRUE(Until(
        [&] { return GuildClientState::OwnFactionId() == 2 && second.HasReceived(PacketType::FactionChangeResult); }));
    second.Send(PacketType::GuildCreateRequest, Packets::GuildCreateRequest{"Ryba"});
    ASSERT_TRUE(Until([&] { return second.HasReceived(PacketType::GuildCreateResult); }));
    const auto created = second.Take<Packets::GuildCreateResult>(PacketType::GuildCreateResult);
    ASSERT_TRUE(created->Success);

    // The pushed invitation reaches the client's store; accepting it makes the
    // client a sailor of that guild, announced once.
    second.Send(PacketType::GuildInviteRequest, Packets::GuildInviteRequest{1});
    ASSERT_TRUE(Until([] {
        const auto& list = GuildClientState::LastInviteList();
        return list && list->Invites.size() == 1;
    })) << log.AllText();
    EXPECT_EQ(GuildClientState::LastInviteList()->Invites[0].Tag, "Ryba");

    std::vector<std::string> joinedTags;
    const auto token = GuildClientState::OnJoinedGuild.Subscribe([&](std::string tag) { joinedTags.push_back(tag); });
    ASSERT_TRUE(GuildClientState::SendGuildInviteResponse(created->GuildId, true));
    ASSERT_TRUE(Until([] { return OwnMemberIds() == std::vector<std::int32_t>{2, 1}; })) << log.AllText();
    GuildClientState::OnJoinedGuild.Unsubscribe(token);
    EXPECT_EQ(joinedTags, std::vector<std::string>{"Ryba"});
    EXPECT_EQ(GuildClientState::OwnGuildId(), created->GuildId);
    EXPECT_EQ(GuildClientState::OwnGuildRole(), GuildRole::Sailor);
    EXPECT_FALSE(GuildClientState::InviteResponsePending());
    EXPECT_TRUE(SecondSeesMembers({2, 1}));

    // The client leaves: its own guild is cleared, and the founder sees it go.
    GuildClientState::SendGuildLeave();
    ASSERT_TRUE(Until([] { return !GuildClientState::InGuild(); }));
    EXPECT_TRUE(SecondSeesMembers({2}));
}

}  // namespace

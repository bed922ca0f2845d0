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
#include "session/ClientSessionCoordinator.h"
#include "session/Scenes.h"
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
using QELT::Testing::LocalServer;
using QELT::Testing::LocalServerConfig;
using QELT::Testing::ScriptedClient;

constexpr double Limit = 5.0;  // seconds of real time for any one wait

// The development and second accounts, with no computer-controlled ships.
LocalServerConfig TwoAccounts() {
    LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    config.NpcCount = 0;
    return config;
}

class GuildEndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;
    ScriptedClient second;
    // The latest roster push the second player received.
    Packets::GuildMemberListResponse secondsRoster;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        GuildClientState::Reset();
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<LocalServer>(TwoAccounts());
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        stepper->Step();
        ASSERT_NE(ClientSessionCoordinator::Instance(), nullptr);
    }
    void TearDown() override {
        second.Disconnect();
        env.reset();
        if (server) server->Stop();
        GuildClientState::Reset();
        for (const char* secret : {"dev-password", "second-password"})
            EXPECT_EQ(log.AllText().find(secret), std::string::npos) << secret;
    }

    // Steps the client's frames, the server and the scripted client until pred holds.
    bool Until(const std::function<bool()>& pred, double seconds = Limit) {
        return stepper->Until(
            [&] {
                second.Poll();
                while (auto roster = second.Take<Packets::GuildMemberListResponse>(PacketType::GuildRosterUpdate))
                    secondsRoster = *roster;
                return pred();
            },
            seconds);
    }

    void LogInBoth() {
        ClientSessionCoordinator::Instance()->StartLogin("dev@localhost", "dev-password", "127.0.0.1", server->Port(),
                                                         false);
        ASSERT_TRUE(Until([] {
            return ClientSessionCoordinator::Instance()->State() == ClientSessionState::GameplayReady;
        })) << log.AllText();

        ASSERT_TRUE(second.Connect(server->Port()));
        ASSERT_TRUE(Until([&] { return second.IsConnected(); }));
        second.SendHello();
        ASSERT_TRUE(Until([&] { return second.IsChannelReady(); }));
        Packets::PlayerLoginRequest login;
        login.Email = "second@localhost";
        login.Password = "second-password";
        second.Send(PacketType::PlayerLoginRequest, login);
        ASSERT_TRUE(Until([&] { return second.HasReceived(PacketType::LoginResponse); }));
        ASSERT_TRUE(second.Take<Packets::LoginResponse>(PacketType::LoginResponse)->Success);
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

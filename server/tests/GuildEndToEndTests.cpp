// Two players on loopback (ENet) against the local server: the whole client
// (scenes, network client, coordinator, guild store) as the development
// account, and a scripted client as the second account. They join a faction,
// found a guild, invite, join and leave, and each sees the other's roster change;
// and the same flows driven through the guild window with the test driver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "engine/Application.h"
#include "engine/Localisation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiTestDriver.h"
#include "guild/GuildJoinTabs.h"
#include "guild/GuildMenuController.h"
#include "guild/GuildRowViews.h"
#include "hud/HudMenuBarController.h"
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
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UiKeyValueRowView.h"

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

// The same flows through the guild window: the menu bar opens it, and every
// request is a click on its tabs, rows and dialogs.
class GuildWindowEndToEndTest : public GuildEndToEndTest {
protected:
    engine::ui::UiTestDriver ui{eng};
    using Tab = QELT::Guild::GuildMenuController::Tab;

    void SetUp() override {
        GuildEndToEndTest::SetUp();
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
    }
    void TearDown() override {
        QELT::UI::ResultDialog::Clear();
        GuildEndToEndTest::TearDown();
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
    }
    QELT::Guild::GuildMenuController* Window() { return QELT::Guild::GuildMenuController::Instance(); }
    void Click(engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->GetObject().ActiveInHierarchy()) << engine::ui::UiTestDriver::PathOf(button->GetObject());
        ui.Click(button->GetObject());
    }
    void ClickTab(Tab tab) { Click(Window()->_tabs[static_cast<std::size_t>(tab)]->Button()); }
    void Type(QELT::UI::UiInputRowView& row, const std::string& text) {
        row.Input()->SetText(text);
        Click(row.Button());
    }
    // Waits for the dialog of a result and closes it with its button.
    void Dismiss(const std::string& text) {
        ASSERT_TRUE(Until([] { return QELT::UI::ConfirmDialog::IsOpen(); })) << text;
        EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->messageText->GetText(), text);
        Click(QELT::UI::ConfirmDialog::Live()->confirmButton.Get());
        ASSERT_TRUE(Until([] { return !QELT::UI::ConfirmDialog::IsOpen(); }));
    }
    // The member row of a player, once the window shows it.
    QELT::Guild::GuildMemberRowView* MemberRow(std::int32_t playerId) {
        engine::Object* root = Window()->_membersRoot.Get();
        const std::string id = "(" + std::to_string(playerId) + ")";
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            engine::Object* child = root->GetChild(i);
            auto* row = child->ActiveSelf() ? child->GetComponent<QELT::Guild::GuildMemberRowView>() : nullptr;
            if (row && engine::ui::RichText::Plain(row->_label->GetText()).find(id) != std::string::npos) return row;
        }
        return nullptr;
    }
    static GuildRole RoleOf(std::int32_t playerId) {
        if (const auto* members = GuildClientState::OwnMembers())
            for (const auto& m : *members)
                if (m.PlayerId == playerId) return m.Role;
        return GuildRole::None;
    }
};

TEST_F(GuildWindowEndToEndTest, FoundInviteJoinPromoteKickApplyAndLeaveThroughTheWindow) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    GuildClientState::SendFactionJoin(1);
    second.Send(PacketType::FactionJoinRequest, Packets::FactionJoinRequest{1});
    ASSERT_TRUE(Until([&] {
        return GuildClientState::OwnFactionId() == 1 && second.HasReceived(PacketType::FactionChangeResult);
    })) << log.AllText();

    // The menu bar's guild button opens the window on Faction, with Join and Create beside it.
    auto* menu = engine::FindFirstObjectOfType<QELT::Hud::HudMenuBarController>();
    ASSERT_NE(menu, nullptr);
    Click(menu->guildButton.Get());
    ASSERT_TRUE(QELT::Guild::GuildMenuController::IsOpen()) << log.AllText();
    EXPECT_EQ(Window()->ActiveTab(), Tab::Faction);

    // Founded from the Create tab: the window moves to the new guild's Info.
    ClickTab(Tab::Create);
    Type(*Window()->_createView->_createRow, " Qel ");
    ASSERT_TRUE(Until([] { return GuildClientState::IsCaptain(); })) << log.AllText();
    Dismiss(QELT::UI::Loc::L("guild.created", engine::ui::RichText::Escape("Qel")));
    EXPECT_EQ(Window()->ActiveTab(), Tab::Info);
    const std::int32_t guildId = GuildClientState::OwnGuildId();

    // Invited by name from the Invitations tab; the second player accepts.
    ClickTab(Tab::Invitations);
    Type(*Window()->_inviteRow, "second");
    Dismiss(QELT::UI::Loc::L("guild.invite_sent"));
    ASSERT_TRUE(Until([&] { return second.HasReceived(PacketType::GuildInviteListResponse); }));
    second.Send(PacketType::GuildInviteResponse, Packets::GuildInviteResponse{guildId, true});
    ASSERT_TRUE(Until([&] { return OwnMemberIds().size() == 2; })) << log.AllText();

    // Promoted, then kicked after the question.
    ClickTab(Tab::Members);
    ASSERT_TRUE(Until([&] { return MemberRow(2) != nullptr; }));
    Click(MemberRow(2)->_promoteButton.Get());
    ASSERT_TRUE(Until([] { return RoleOf(2) == GuildRole::Lieutenant; })) << log.AllText();
    ASSERT_TRUE(Until([&] { return MemberRow(2) && MemberRow(2)->_kickButton->GetObject().ActiveSelf(); }));
    Click(MemberRow(2)->_kickButton.Get());
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    Click(QELT::UI::ConfirmDialog::Live()->confirmButton.Get());
    ASSERT_TRUE(Until([&] { return OwnMemberIds() == std::vector<std::int32_t>{1}; })) << log.AllText();
    ASSERT_TRUE(SecondSeesMembers({1}));

    // The second player applies by tag; the window's application row takes him in.
    second.Send(PacketType::GuildApplyByTagRequest, Packets::GuildApplyByTagRequest{"qel"});
    ClickTab(Tab::Invitations);
    const auto applicationRow = [&]() -> QELT::Guild::GuildPlayerActionRowView* {
        engine::Object* root = Window()->_applicationsRoot.Get();
        for (std::size_t i = 0; i < root->ChildCount(); ++i)
            if (auto* row = root->GetChild(i)->GetComponent<QELT::Guild::GuildPlayerActionRowView>();
                row && !root->GetChild(i)->IsDestroyed())
                return row;
        return nullptr;
    };
    ASSERT_TRUE(Until([&] { return applicationRow() != nullptr; })) << log.AllText();
    Click(applicationRow()->_acceptButton.Get());
    ASSERT_TRUE(Until([&] { return OwnMemberIds().size() == 2; })) << log.AllText();
    EXPECT_TRUE(SecondSeesMembers({1, 2}));

    // The second player leaves; the captain, alone, leaves through the Info tab and disbands the guild.
    second.Send(PacketType::GuildLeaveRequest, Packets::GuildLeaveRequest{});
    ASSERT_TRUE(Until([&] { return OwnMemberIds() == std::vector<std::int32_t>{1}; })) << log.AllText();
    ClickTab(Tab::Info);
    Click(Window()->_leaveButton.Get());
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->messageText->GetText().rfind(QELT::UI::Loc::L("guild.leave_confirm_disband"), 0),
              0u);
    Click(QELT::UI::ConfirmDialog::Live()->confirmButton.Get());
    ASSERT_TRUE(Until([] { return !GuildClientState::InGuild(); })) << log.AllText();
    EXPECT_EQ(Window()->ActiveTab(), Tab::Faction);
    EXPECT_EQ(log.AllText().find("[Loc]"), std::string::npos) << log.AllText();
}

}  // namespace

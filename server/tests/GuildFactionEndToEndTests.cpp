// The guild window's Faction and Bastions tabs against the local server on
// loopback (ENet): the whole client as the captain, driven through the window
// with the test driver, and a scripted client as a sailor of the same guild.
// The guild moves to another faction by its vote; then the captain, beside
// one of the guild's bastions, upgrades it and chooses the owner bonus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "guild/BastionRowViews.h"
#include "guild/GuildFactionTabView.h"
#include "guild/GuildMenuController.h"
#include "guild/IbRowViews.h"
#include "protocol/GuildPackets.h"
#include "server/LocalServerGuilds.h"
#include "server/LocalServerTreasury.h"
#include "server/tests/GuildWindowEndToEnd.h"
#include "state/FactionPopulationClientState.h"
#include "state/GuildClientState.h"
#include "state/GuildFactionVoteClientState.h"
#include "state/IslandTreasuryClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "world/GameConstants.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Guild::BastionRowView;
using QELT::Guild::GuildFactionChoiceRowView;
using QELT::Guild::GuildFactionTabView;
using QELT::Guild::GuildMenuController;
using QELT::Guild::IbRegisterRowView;
using QELT::Network::PacketType;
using QELT::Server::LocalServerConfig;
using QELT::State::GuildClientState;
using QELT::State::GuildFactionVoteClientState;
using QELT::UI::Loc;

class GuildFactionEndToEndTest : public QELT::Testing::TestSupport::GuildWindowEndToEndTest {
protected:
    void Configure(LocalServerConfig& config) override {
        for (auto& account : config.Accounts) account.FactionId = 1;
        config.Guilds.push_back({"AAA", 1, {1, 2}});
        QELT::Server::LocalIslandSeed island;
        island.GuildTag = "AAA";
        island.MapId = config.Accounts[0].MapId;
        island.X = config.Accounts[0].X + 6.0f;  // the first bastion beside the captain's ship
        island.Y = config.Accounts[0].Y;
        island.Balance = 3000;
        island.Cap = 10000;
        config.Islands.push_back(island);
        config.Treasury.Bastions = 2;
        config.Treasury.UpgradeCosts = {1000, 2000};
        config.Treasury.BonusOptions = {{1, 10}, {2, 15}};
    }
    void SetUp() override {
        GuildWindowEndToEndTest::SetUp();
        GuildFactionVoteClientState::Reset();
        QELT::State::FactionPopulationClientState::Reset();
        QELT::State::IslandTreasuryClientState::Reset();
    }
    void TearDown() override {
        GuildWindowEndToEndTest::TearDown();
        GuildFactionVoteClientState::Reset();
        QELT::State::FactionPopulationClientState::Reset();
        QELT::State::IslandTreasuryClientState::Reset();
    }

    GuildFactionTabView* FactionTab() { return Window()->_factionView.Get(); }
};

TEST_F(GuildFactionEndToEndTest, TheGuildMovesFactionByVoteAndTheCaptainUpgradesABastionAndPicksABonus) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    Packets::PlayerReadyRequest ready;
    ready.SessionToken = secondToken;
    second.Send(PacketType::PlayerReady, ready);
    ASSERT_TRUE(Until([] { return GuildClientState::IsCaptain(); })) << log.AllText();
    GuildMenuController::Show();
    ASSERT_TRUE(Until([&] { return Window() && GuildMenuController::IsOpen(); }));

    // The vote: the captain starts one for the ruby from the tab.
    ClickTab(Tab::Faction);
    ASSERT_TRUE(Until([&] {
        return GuildFactionVoteClientState::Has() &&
               Rows<GuildFactionChoiceRowView>(FactionTab()->_voteStartRoot.Get()).size() == 3;
    })) << log.AllText();
    Click(Rows<GuildFactionChoiceRowView>(FactionTab()->_voteStartRoot.Get())[2]->_button->Button());
    Answer(Loc::L("faction.vote_confirm_start_fmt", Loc::L("faction.short_name_3")));
    ASSERT_TRUE(Until([&] { return GuildFactionVoteClientState::Last().VoteActive; })) << log.AllText();
    EXPECT_EQ(FactionTab()->PendingCount(), 1);  // the sailor

    // The sailor agrees; the captain sees it and applies the change.
    const auto agreed = SecondAsks<Packets::GuildFactionVoteState>(
        PacketType::GuildFactionVoteRequest,
        Packets::GuildFactionVoteRequest{Packets::GuildFactionVoteRequest::OpApprove, 0},
        PacketType::GuildFactionVoteState);
    ASSERT_TRUE(agreed.VoteActive);
    ASSERT_TRUE(Until([&] { return FactionTab()->_applyButton->GetObject().ActiveInHierarchy(); })) << log.AllText();
    EXPECT_EQ(FactionTab()->PendingCount(), 0);
    Click(FactionTab()->_applyButton->Button());
    Answer(Loc::L("faction.vote_confirm_apply_fmt", Loc::L("faction.short_name_3"), GuildFactionTabView::CooldownDays()));
    ASSERT_TRUE(Until([] { return GuildClientState::OwnFactionId() == 3; })) << log.AllText();
    EXPECT_EQ(server->Guilds().GuildOf(2)->FactionId, 3);
    ASSERT_TRUE(Until([&] { return !GuildFactionVoteClientState::Last().VoteActive; }));
    EXPECT_EQ(GuildFactionVoteClientState::Last().CurrentFactionId, 3);

    // The bastions: the captain's ship is beside the first one.
    ClickTab(Tab::Bastions);
    ASSERT_TRUE(Until([&] {
        const auto rows = Rows<BastionRowView>(Window()->_bastionsRoot.Get());
        return rows.size() == 2 && Window()->NearOwnBastions() && rows[0]->_upgradeButton->IsInteractable();
    })) << log.AllText();
    Click(Rows<BastionRowView>(Window()->_bastionsRoot.Get())[0]->_upgradeButton.Get());
    Answer(Loc::L("bastion.upgrade_prompt", 1, 2, "1 000"));
    Answer(Loc::L("bastion.upgraded", "1", "2"));
    EXPECT_EQ(server->Treasury().Islands()[0].Tiers, (std::vector<std::uint8_t>{2, 1}));
    EXPECT_EQ(server->Treasury().Islands()[0].Seed.Balance, 2000);
    ASSERT_TRUE(Until([&] {
        const auto rows = Rows<BastionRowView>(Window()->_bastionsRoot.Get());
        return rows.size() == 2 && rows[0]->_tierText->GetText() == Loc::L("bastion.tier", 2);
    })) << log.AllText();
    // The bastion in the world is rebuilt to the tower of its new tier.
    ASSERT_TRUE(Until([] {
        const auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
        const auto* bastion = entities ? entities->GetEntity(QELT::Server::LocalServerTreasury::FirstBastionId) : nullptr;
        const auto* look = bastion ? bastion->GetComponent<QELT::World::ShipAppearanceManager>() : nullptr;
        return look && look->GetCurrentDesignId() == QELT::World::GameConstants::DesignIds::BastionT2;
    })) << log.AllText();

    // The owner bonus: the silver instead of the damage to patrols.
    const auto bonus = Rows<IbRegisterRowView>(Window()->_bastionsRoot.Get());
    ASSERT_EQ(bonus.size(), 2u);
    Click(bonus[1]->_registerButton->Button());
    Answer(Loc::L("guild.bastions.bonus.selected", Loc::L("guild.bastions.bonus.silver"), "15"));
    EXPECT_EQ(server->Treasury().Islands()[0].OwnerBonus, Packets::IslandOwnerBonusKind::Silver);
    ASSERT_TRUE(Until([&] {
        const auto rows = Rows<IbRegisterRowView>(Window()->_bastionsRoot.Get());
        return rows.size() == 2 && rows[1]->_highlight->GetObject().ActiveSelf();
    })) << log.AllText();
}

}  // namespace

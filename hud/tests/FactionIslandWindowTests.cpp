// The faction-island window as the program makes it (its template, its board
// under the Scoreboard layer) on the fake clock, with the program's map scene
// and the island store fed as the handler feeds it.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/EventHudTemplates.h"
#include "content/IslandBattleHudTemplates.h"
#include "content/MapScene.h"
#include "engine/ui/RichText.h"
#include "hud/EventHudControllers.h"
#include "hud/FactionIslandWindowController.h"
#include "hud/IslandBattleHudController.h"
#include "hud/tests/HudTestSupport.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkTime.h"
#include "profile/RankingRowViews.h"
#include "protocol/EventPackets.h"
#include "protocol/FactionPackets.h"
#include "state/BountyRaidClientState.h"
#include "state/FactionCatalog.h"
#include "state/FactionIslandClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "ui/UiTypography.h"

namespace {

using hudtest::HudTest;
using hudtest::PacketType;
namespace Packets = hudtest::Packets;
using QELT::Hud::FactionIslandWindowController;
using QELT::UI::Loc;
using Island = QELT::State::FactionIslandClientState;

// Both client stores are static and outlive a test, so the fixture resets them before and after
// each one. It also puts the player on the island map first, since the window closes itself on
// another map.
class FactionIslandWindowTest : public HudTest {
protected:
    // Made by the map scene in SetUp and not deleted here; tests use it to leave the island and
    // return.
    QELT::Maps::MapTileLoader* maps = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        Island::Reset();
        QELT::Network::BountyRaidClientState::Reset();
        recorder.Capture<Packets::FactionIslandStateRequest>();
        recorder.Capture<Packets::FactionIslandUpgradeRequest>();
        // Expected texts are looked up through Loc as well, so the English table must be loaded
        // before a test body builds its cases.
        Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        QELT::Content::RegisterEventHudTemplates();
        maps = QELT::Content::BuildMapScene(*engine::Object::Create("Gameplay"));
        ASSERT_NE(maps, nullptr);
        // The load needs a frame before the current map is checked. A test that began elsewhere
        // would see its window close for the wrong reason.
        maps->LoadMapTile(FactionIslandWindowController::IslandMapId);
        ui.Frame();
        ASSERT_EQ(maps->GetCurrentMapId(), FactionIslandWindowController::IslandMapId);
    }
    void TearDown() override {
        HudTest::TearDown();
        Island::Reset();
        QELT::Network::BountyRaidClientState::Reset();
    }
    // Runs one frame after opening, so the window has updated once before the test reads it. The
    // reference stays usable after the window closes: tests still ask it IsOpen().
    FactionIslandWindowController& OpenWindow() {
        FactionIslandWindowController::Open();
        ui.Frame();
        return *FactionIslandWindowController::Instance();
    }
    // A running total since SetUp, not a count since the last call, so a test expects 1, then 2,
    // then 3.
    std::size_t Requests() const { return recorder.Count(PacketType::FactionIslandStateRequest); }
    // Flattens a row to rank|name|score, with |up added when its button is shown, so one
    // comparison covers text and button alike. A hidden row gives a fixed marker because its
    // labels may hold old text. The index is not checked here.
    static std::string RowText(const FactionIslandWindowController& w, std::size_t i) {
        const auto* row = w.Rows()[i].Get();
        if (!row->GetObject().ActiveSelf()) return "<hidden>";
        const bool action = row->_profileButton->GetObject().ActiveSelf();
        return row->_rankLabel->GetText() + "|" + row->_nameLabel->GetText() + "|" + row->_scoreLabel->GetText() +
               (action ? "|up" : "");
    }
    // Builds the expected markup from the same catalogue and colour helper, so a change of a
    // faction's colour or name does not break the tests.
    static std::string Coloured(std::uint8_t faction) {
        return "<color=#" + QELT::UI::UiTypography::Hex(QELT::State::FactionCatalog::FactionColor(faction)) + ">" +
               QELT::State::FactionCatalog::FactionName(faction) + "</color>";
    }
    // An active island without towers, contributors or damage. The balance of 5000 matters: it
    // lies between the costs of 4000 and 6000 that the row cases use for affordable and too dear.
    static Packets::FactionIslandState Active() {
        Packets::FactionIslandState s;
        s.Active = true;
        s.MapId = 16;
        s.Balance = 5000;
        s.Cap = 100000;
        s.CanUpgrade = true;
        return s;
    }
};

// The upgrade button needs a standing tower, a cost within the balance, permission and a next
// tier. Each negative case takes one of these away and expects the rest of the row to stay
// readable.
TEST_F(FactionIslandWindowTest, TowerAndContributorRows) {
    const std::string top = Loc::L("faction_island.max_tier");
    const struct {
        const char* what;
        // Index, present strength and full strength, in that order: {2, 800, 1000} is shown as
        // number 3 with 800 of 1 000.
        Packets::FactionIslandTower tower;
        // Tiers and costs run parallel and are looked up by the tower's index, not by its place in
        // the list. Index 2 with {1, 1, 3} and {10, 10, 2500} gives tier 3 at 2 500. Past the end,
        // the tier falls back to 1 and the cost to the top-tier text.
        std::vector<std::uint8_t> tiers;
        std::vector<std::int64_t> costs;
        bool canUpgrade;
        std::string row;
    } cases[] = {
        {"affordable", {0, 800, 1000}, {2}, {4000}, true,
         "1.|" + Loc::L("faction_island.tower_row", "2", "800", "1 000") + "|4 000|up"},
        {"destroyed", {0, 0, 1000}, {2}, {4000}, true, "1.|" + Loc::L("faction_island.tower_down", "2") + "|4 000"},
        {"too dear", {0, 800, 1000}, {2}, {6000}, true,
         "1.|" + Loc::L("faction_island.tower_row", "2", "800", "1 000") + "|6 000"},
        {"not allowed", {0, 800, 1000}, {2}, {4000}, false,
         "1.|" + Loc::L("faction_island.tower_row", "2", "800", "1 000") + "|4 000"},
        {"top tier", {0, 800, 1000}, {5}, {0}, true,
         "1.|" + Loc::L("faction_island.tower_row", "5", "800", "1 000") + "|" + top},
        // The tier and cost are read at the tower's own index.
        {"own index", {2, 800, 1000}, {1, 1, 3}, {10, 10, 2500}, true,
         "3.|" + Loc::L("faction_island.tower_row", "3", "800", "1 000") + "|2 500|up"},
        {"short arrays", {3, 800, 1000}, {1}, {}, true,
         "4.|" + Loc::L("faction_island.tower_row", "1", "800", "1 000") + "|" + top},
    };
    // One window serves all the cases, so each state must also clear what the case before left,
    // such as a visible button.
    FactionIslandWindowController& w = OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Packets::FactionIslandState s = Active();
        // The list is replaced, so the single tower takes row 0 whatever its own index is.
        s.Towers = {c.tower};
        s.Tiers = c.tiers;
        s.NextCosts = c.costs;
        s.CanUpgrade = c.canUpgrade;
        Island::OnState(s);
        ui.Frame();
        EXPECT_EQ(RowText(w, 0), c.row);
        // Rows may outnumber the entries; a spare one must be hidden. The size is checked first
        // because the window need not have made a second row yet.
        if (w.Rows().size() > 1) EXPECT_EQ(RowText(w, 1), "<hidden>");  // no contributors: no heading
    }

    Packets::FactionIslandState s = Active();
    s.Towers = {{0, 800, 1000}};
    s.Tiers = {1};
    s.NextCosts = {100};
    // The first name carries markup to prove that player names are escaped before they reach a
    // rich-text label. The second entry has the player's own id and still gets the ordinary row
    // text.
    s.Contributors = {{7, "Ola<b>", 3000}, {hudtest::OwnId, "Me", 1200}};
    s.OwnerFaction = 2;
    s.Damage = {{1, 1500}, {3, 20}};
    Island::OnState(s);
    ui.Frame();
    // One tower, a heading and two contributors need four rows. More are allowed, as spares may
    // remain, but fewer would make the indexing below run past the end.
    ASSERT_GE(w.Rows().size(), 4u);
    // The heading uses the same row type with an empty rank, and the contributors after it count
    // from 1 again.
    EXPECT_EQ(RowText(w, 1), "|" + Loc::L("faction_island.contributors") + "|" + Loc::L("faction_island.col_silver"));
    EXPECT_EQ(RowText(w, 2), "1.|" + engine::ui::RichText::Escape("Ola<b>") + "|3 000");
    EXPECT_EQ(RowText(w, 3), "2.|" + engine::ui::RichText::Escape("Me") + "|1 200");
    EXPECT_EQ(w._resultSummary->GetText(), Loc::L("faction_island.summary", Coloured(2), "5 000", "100 000",
                                                  Coloured(1) + " 1 500, " + Coloured(3) + " 20"));
    // Faction 0 means no owner. Together with an empty damage list it must give the two substitute
    // texts, not an empty colour tag or a blank.
    s.OwnerFaction = 0;
    s.Damage.clear();
    Island::OnState(s);
    ui.Frame();
    EXPECT_EQ(w._resultSummary->GetText(),
              Loc::L("faction_island.summary", Loc::L("faction_island.owner_none"), "5 000", "100 000",
                     Loc::L("faction_island.no_attackers")));
}

// Two different cases: no state received yet shows the loading text, while a received state with
// Active unset says the island is inactive.
TEST_F(FactionIslandWindowTest, BeforeAnyStateItLoadsAndAnInactiveIslandSaysSo) {
    FactionIslandWindowController& w = OpenWindow();
    EXPECT_EQ(w._resultSummary->GetText(), Loc::L("bounty_raid.results_loading"));
    EXPECT_FALSE(w._resultScroll->GetObject().ActiveSelf());
    Packets::FactionIslandState s;
    Island::OnState(s);
    ui.Frame();
    EXPECT_EQ(w._resultSummary->GetText(), Loc::L("faction_island.inactive"));
    EXPECT_EQ(w._boardTitle->GetText(), Loc::L("faction_island.title"));
}

TEST_F(FactionIslandWindowTest, ItPollsWhileOpenClosesOffTheIslandAndAsksAtOnceWhenReopened) {
    FactionIslandWindowController& w = OpenWindow();
    EXPECT_EQ(w._board->Parent(), QELT::UI::UIManager::Instance()->GetLayerRoot(QELT::UI::UILayer::Scoreboard));
    EXPECT_EQ(Requests(), 1u);
    // The poll interval is bracketed, not measured: nothing new after 4.0 s, one more request by
    // about 5.2 s.
    eng.Step(4.0);
    ui.Frame();
    EXPECT_EQ(Requests(), 1u);
    eng.Step(1.2);
    ui.Frame();
    EXPECT_EQ(Requests(), 2u);

    maps->LoadMapTile(1);
    ui.Frame();
    EXPECT_FALSE(w.IsOpen());
    // Long enough for at least one more poll had the timer kept running.
    eng.Step(10.0);
    ui.Frame();
    EXPECT_EQ(Requests(), 2u);  // a closed window does not poll

    // Reopening must not wait for the old interval: the third request is there after the single
    // frame in OpenWindow.
    maps->LoadMapTile(FactionIslandWindowController::IslandMapId);
    OpenWindow();
    EXPECT_EQ(Requests(), 3u);
    ui.Click(w._boardClose->GetObject());
    ui.Frame();
    EXPECT_FALSE(w.IsOpen());
}

TEST_F(FactionIslandWindowTest, OpeningClosesTheEventBoardsAndAnUpgradeIsConfirmedThenSent) {
    // The raid HUD is built from these templates, so they are registered before EnsureExists.
    QELT::Content::RegisterIslandBattleHudTemplates();
    QELT::Hud::BountyRaidHudController::EnsureExists();
    Packets::BountyRaidPanelState panel;
    panel.Mode = 1;
    panel.EventId = 3;
    // An end 60 s ahead on the server clock keeps the raid running while its board is opened.
    panel.EndsAtMs = QELT::Network::NetworkTime::ServerNowMs() + 60000;
    QELT::Network::BountyRaidClientState::OnPanelState(panel);
    ui.Frame();
    ASSERT_TRUE(QELT::Hud::BountyRaidHudController::TryToggleBoard());
    FactionIslandWindowController& w = OpenWindow();
    EXPECT_FALSE(QELT::Hud::BountyRaidHudController::Instance()->BoardOpen());

    Packets::FactionIslandState s = Active();
    // Index 4 makes the shown number (5) differ from the sent index (4), so mixing them up fails.
    // The cost of 3000 is within the balance, which gives the row its button.
    s.Towers = {{4, 800, 1000}};
    s.Tiers = {1, 1, 1, 1, 2};
    s.NextCosts = {0, 0, 0, 0, 3000};
    Island::OnState(s);
    ui.Frame();
    ui.Click(w.Rows()[0]->_profileButton->GetObject());
    ui.Frame();
    auto* dialog = QELT::UI::ConfirmDialog::Live();
    ASSERT_NE(dialog, nullptr);
    // Tower number, present tier, next tier and cost.
    EXPECT_EQ(dialog->messageText->GetText(), Loc::L("faction_island.upgrade_prompt", "5", "2", "3", "3 000"));
    // The board lies above the dialogs: it steps aside while the question is open.
    EXPECT_FALSE(w._board->ActiveSelf());
    EXPECT_TRUE(w.IsOpen());
    EXPECT_EQ(recorder.Count(PacketType::FactionIslandUpgradeRequest), 0u);
    ui.Click(dialog->confirmButton->GetObject());
    ui.Frame();
    ASSERT_EQ(recorder.Count(PacketType::FactionIslandUpgradeRequest), 1u);
    EXPECT_TRUE(w._board->ActiveSelf());
    // The packet carries the zero-based index, though the prompt said 5.
    for (const auto& sent : recorder.sent)
        if (sent.type == PacketType::FactionIslandUpgradeRequest)
            EXPECT_EQ(std::any_cast<const Packets::FactionIslandUpgradeRequest&>(sent.record).BastionIndex, 4);

    // The answer is shown through the result dialog; an empty key shows nothing.
    Packets::IslandTreasuryResult result;
    result.Action = Packets::IslandTreasuryAction::FactionUpgrade;
    // No frame runs before the queue is checked: the handler must queue the result during Raise
    // itself.
    Island::OnUpgradeResult().Raise(result);
    EXPECT_TRUE(QELT::UI::ResultDialog::Queue().empty());
    result.LocKey = "faction_island.upgrade_confirm";
    Island::OnUpgradeResult().Raise(result);
    EXPECT_FALSE(QELT::UI::ResultDialog::Queue().empty());
}

// A result opens in the result queue's late update, after the window's update
// in the same frame: the board steps aside before that frame is drawn, and comes
// back in the frame the dialog is answered.
TEST_F(FactionIslandWindowTest, TheBoardStepsAsideInTheFrameAResultOpensAndReturnsInTheFrameItIsAnswered) {
    FactionIslandWindowController& w = OpenWindow();
    ASSERT_TRUE(w._board->ActiveSelf());
    Packets::IslandTreasuryResult result;
    result.Action = Packets::IslandTreasuryAction::FactionUpgrade;
    result.LocKey = "faction_island.upgrade_confirm";
    Island::OnUpgradeResult().Raise(result);
    // Raise has only queued the result; the dialog opens during the single frame that follows.
    ASSERT_FALSE(QELT::UI::ConfirmDialog::IsOpen());
    ui.Frame();
    ASSERT_TRUE(QELT::UI::ResultDialog::Current().has_value());
    auto* dialog = QELT::UI::ConfirmDialog::Live();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(w._board->ActiveSelf());
    EXPECT_TRUE(w.IsOpen());
    ui.Click(dialog->confirmButton->GetObject());
    // No separate frame is run between the click and these checks, since it would hide a board
    // that came back one frame late.
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());
    EXPECT_TRUE(w._board->ActiveSelf());
}

}  // namespace

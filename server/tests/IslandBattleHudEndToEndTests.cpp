// The island-battle HUD over loopback (ENet) against the local server's
// battle: the development account signs up, enters through the entry panel's
// button, fights, leaves or sees the battle end, and opens the result board;
// the boards show the server's standings, its result and a void one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "maps/battle/IslandBattleFinaleSequence.h"
#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/IbTopBarView.h"
#include "hud/IslandBattleHudController.h"
#include "input/GameAction.h"
#include "input/KeybindManager.h"
#include "profile/RankingRowViews.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerIslandBattle.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/LoopbackLogin.h"
#include "session/ClientSessionCoordinator.h"
#include "state/IbHistoryClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/IslandBattleMetaClientState.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Hud::IslandBattleHudController;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Server::LocalServer;
using QELT::Server::LocalServerConfig;
using QELT::UI::Loc;
using Match = QELT::Network::IslandBattleMatchClientState;
using Meta = QELT::Network::IslandBattleMetaClientState;
using Packets::IbPanelMode;

// The default for Until. Waits that must outlast the battle or its finale pass 8.0 instead.
constexpr double Limit = 5.0;  // seconds of real time for any one wait

// The fixture is only half built by SetUp: env, server and stepper stay null until Start has run,
// so a test calls Start before any helper that waits or clicks. The ui driver is constructed from
// eng, so eng has to stay declared above it.
class IslandBattleHudEndToEnd : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Testing::TestSupport::EnglishTexts english;
    engine::ui::UiTestDriver ui{eng};
    LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        config.NpcCount = 0;
        config.Accounts[0].X = 4.0f;
        config.Accounts[0].Y = -3.0f;
        // Short phases keep each step within the real-time limit of one wait: 600 ms of freeze,
        // 400 ms of exit countdown and 300 ms of finale.
        config.IslandBattleFreezeMs = 600;
        config.IslandBattleExitCountdownMs = 400;
        config.IslandBattleFinaleMs = 300;
        // The results window is far longer than the test, so the panel still offers the results
        // when the button is clicked.
        config.IslandBattleResultsWindowMs = 60000;
        config.IslandBattleSpawnBuffMs = 500;
        // The stores are static and outlive a test; a leftover panel mode or result could satisfy
        // a wait too early.
        ResetStores();
    }
    void TearDown() override {
        // The client goes first, while its server still exists. The server is checked for null
        // because a test may end before Start made one, and the stores are reset last, after both
        // are down.
        env.reset();
        if (server) server->Stop();
        ResetStores();
    }
    static void ResetStores() {
        Match::Reset();
        Match::ClearPanel();
        Match::ClearLastResult();
        Meta::Reset();
        QELT::Network::IbHistoryClientState::Reset();
    }

    // The duration and the threshold go into config before the server is built from it. A failed
    // ASSERT leaves only this function, so the caller has to check HasFatalFailure before going
    // on.
    void Start(int durationMs, std::int64_t threshold) {
        config.IslandBattleDurationMs = durationMs;
        config.IslandBattleValidMinScore = threshold;
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<LocalServer>(config);
        // Port 0 lets the system pick a free port; the login then asks the server which one it
        // got.
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        ASSERT_TRUE(QELT::Testing::TestSupport::LogInOverLoopback(*stepper, server->Port(), log));
    }
    bool Until(const std::function<bool()>& pred, double seconds = Limit) { return stepper->Until(pred, seconds); }

    // Null until the HUD exists. SignUpAndEnterByClick waits for it; the later steps dereference
    // it without a check.
    static IslandBattleHudController* Hud() { return IslandBattleHudController::Instance(); }
    // One button enters, leaves and shows the results, depending on the panel mode, so wait for
    // the wanted mode before clicking.
    void ClickMain() { ui.Click(Hud()->_entryButton->Button()->GetObject()); }

    // Signed up on the side, the panel offers the entry; the HUD's button enters.
    void SignUpAndEnterByClick(std::uint8_t side) {
        Meta::SendSignup(QELT::Server::LocalServerIslandBattle::EventId, side, true);
        ASSERT_TRUE(Until([] { return Match::PanelMode() == IbPanelMode::CanEnter && Hud(); })) << log.AllText();
        // The store can hold the new mode before the HUD has drawn it, so the entry itself is
        // awaited before the click.
        ASSERT_TRUE(Until([] { return Hud()->_entry->ActiveInHierarchy(); }));
        EXPECT_EQ(Hud()->EntryButtonLabelKey(), "ib.panel.enter");
        ClickMain();
        // Checked with no step after the click: the pending mark comes from the click, not from
        // the server's answer.
        EXPECT_TRUE(Hud()->EntryActionPending());
        ASSERT_TRUE(Until([] { return Match::InMatch() && Match::PanelMode() == IbPanelMode::InBattle; }))
            << log.AllText();
        ASSERT_TRUE(Until([] { return !Hud()->EntryActionPending(); }));
        EXPECT_EQ(Hud()->EntryButtonLabelKey(), "ib.panel.leave");
        EXPECT_TRUE(Hud()->_topBar->GetObject().ActiveInHierarchy());
    }
    // Points once the freeze time is over; the bar and the held board follow the standings.
    void FightAndSeeTheStandings(std::int64_t threshold) {
        ASSERT_TRUE(Until([] { return Match::CombatStarted(); })) << log.AllText();
        // Player 1 gets 40 and 1100 points, which the standings add up to 1140 and the labels
        // write as "1 140".
        ASSERT_TRUE(server->AwardIslandBattlePoints(1, 40, 1100));
        ASSERT_TRUE(Until([] { return Match::AttackerScore() == 1140 && !Match::Standings().Rows.empty(); }))
            << log.AllText();
        // The board shows only while the action is held, so it is released below to close it
        // again.
        QELT::Input::KeybindManager::Instance()->SetVirtualHeld(QELT::Input::GameAction::IslandBattleScoreboard, true);
        ASSERT_TRUE(Until([] { return Hud()->BoardShown(); }));
        // One more frame before the row and its labels are read.
        stepper->Step();
        const auto* row = Hud()->Rows()[0].Get();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->_nameLabel->GetText(), engine::ui::RichText::Escape("Developer"));
        EXPECT_EQ(row->_totalLabel->GetText(), "1 140");
        EXPECT_EQ(Hud()->_topBar->_ownScore->GetText(), "1 140");
        // With a threshold of 5000 the rule line names what is missing: 5000 - 1140 = 3860. With 0
        // there is no rule and the line is empty.
        EXPECT_EQ(Hud()->_boardRules->GetText(),
                  threshold > 0 ? Loc::L("ib.board.valid_missing", "5 000", "3 860") : std::string());
        QELT::Input::KeybindManager::Instance()->SetVirtualHeld(QELT::Input::GameAction::IslandBattleScoreboard, false);
        ASSERT_TRUE(Until([] { return !Hud()->BoardShown(); }));
    }
};

// The parameter is the minimum score for a valid battle.
class IslandBattleHudEndToEndOutcome : public IslandBattleHudEndToEnd,
                                       public ::testing::WithParamInterface<std::int64_t> {};

TEST_P(IslandBattleHudEndToEndOutcome, TheBattleEndsAndTheResultBoardShowsTheServersResult) {
    const std::int64_t threshold = GetParam();
    Start(2500, threshold);
    // Without this check a failed helper would let the test run on into a null stepper or HUD.
    ASSERT_FALSE(HasFatalFailure());
    SignUpAndEnterByClick(0);
    ASSERT_FALSE(HasFatalFailure());
    FightAndSeeTheStandings(threshold);
    ASSERT_FALSE(HasFatalFailure());

    // Time runs out: home, and the panel offers the results, which its button shows.
    ASSERT_TRUE(Until([] { return !Match::InMatch() && Match::PanelMode() == IbPanelMode::Results; }, 8.0))
        << log.AllText();
    ASSERT_TRUE(Until([] { return Hud()->EntryButtonLabelKey() == "event.results_show"; }));
    EXPECT_FALSE(Hud()->_topBar->GetObject().ActiveInHierarchy());
    // The finale's title keeps the HUD hidden until it starts to fade.
    ASSERT_TRUE(Until([] { return !QELT::Maps::IslandBattleFinaleSequence::IsShowingOutcome(); }, 8.0))
        << log.AllText();
    ClickMain();
    // The texts below come from the result, so its arrival is awaited as well as the board.
    ASSERT_TRUE(Until([] { return Hud()->BoardShown() && Match::LastResult().HasResult; })) << log.AllText();
    stepper->Step();
    EXPECT_EQ(Hud()->EntryButtonLabelKey(), "event.results_hide");
    // The score of 1140 stays below 5000, so that battle is void; with a threshold of 0 it counts,
    // and side 0, the attackers, has won.
    EXPECT_EQ(Hud()->_boardOutcome->GetText(), Loc::L(threshold > 0 ? "ib.board.void" : "ib.board.won"));
    EXPECT_EQ(Hud()->_boardReason->GetText(), threshold > 0
                                                  ? Loc::L("ib.board.reason_threshold", "5 000")
                                                  : Loc::L("ib.board.reason_captured", Loc::L("ib.hud.side_attack")));
    EXPECT_EQ(Hud()->_boardBar->_ownScore->GetText(), "1 140");
    EXPECT_EQ(Hud()->_boardBar->_clock->GetText(), Loc::L("ib.board.final"));
    EXPECT_EQ(Hud()->Rows()[0]->_totalLabel->GetText(), "1 140");
    EXPECT_EQ(Hud()->_boardTimer->GetText().empty(), false);
    EXPECT_TRUE(log.Contains(threshold > 0 ? "void=True" : "void=False"));
    // Closed from its close button.
    ui.Click(Hud()->_boardClose->GetObject());
    ASSERT_TRUE(Until([] { return !Hud()->BoardShown(); }));
}

// 0 gives the valid battle, 5000 the void one.
INSTANTIATE_TEST_SUITE_P(Thresholds, IslandBattleHudEndToEndOutcome, ::testing::Values(0, 5000));

TEST_F(IslandBattleHudEndToEnd, LeavingThroughThePanelTakesTheShipHome) {
    // A minute of battle cannot run out during the test, so only leaving can bring the ship home.
    Start(60000, 0);
    ASSERT_FALSE(HasFatalFailure());
    SignUpAndEnterByClick(1);
    ASSERT_FALSE(HasFatalFailure());
    ClickMain();  // leave
    ASSERT_TRUE(Until([] { return Match::PanelMode() == IbPanelMode::Leaving; })) << log.AllText();
    // The cancel button belongs to the countdown, so it has to be seen within those 400 ms.
    ASSERT_TRUE(Until([] { return Hud()->_entryCancel->GetObject().ActiveInHierarchy(); }));
    // The panel ends up hidden, not back at the entry offer.
    ASSERT_TRUE(Until([] { return !Match::InMatch() && Match::PanelMode() == IbPanelMode::Hidden; })) << log.AllText();
    EXPECT_FALSE(server->IslandBattle().IsInBattle(1));
    // Lets the HUD follow the hidden mode before its objects are checked.
    stepper->Step();
    EXPECT_FALSE(Hud()->_entry->ActiveInHierarchy());
    EXPECT_FALSE(Hud()->_topBar->GetObject().ActiveInHierarchy());
    // Out of battle and with no result to show, the toggle is refused.
    EXPECT_FALSE(IslandBattleHudController::TryToggleBoard());
}

}  // namespace

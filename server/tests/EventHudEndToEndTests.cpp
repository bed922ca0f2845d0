// The bounty-raid and grand-battle HUDs and the calendar over loopback (ENet)
// against the local server's scheduled events: the development account scores
// in both, sees their results, and opens an event's board by clicking its row
// in the calendar.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/CalendarController.h"
#include "hud/EventHudControllers.h"
#include "hud/GameEventText.h"
#include "hud/HudMenuBarController.h"
#include "profile/RankingRowViews.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerEvents.h"
#include "server/tests/LocalServerTestSupport.h"
#include "session/ClientSessionCoordinator.h"
#include "state/BountyRaidClientState.h"
#include "state/GameEventCalendarClientState.h"
#include "state/GrandBattleClientState.h"
#include "server/tests/LoopbackLogin.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"

namespace {

using QELT::Hud::BountyRaidHudController;
using QELT::Hud::GrandBattleHudController;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Server::LocalServer;
using QELT::Server::LocalServerConfig;
using QELT::UI::Loc;
using Raid = QELT::Network::BountyRaidClientState;
using Grand = QELT::Network::GrandBattleClientState;
using Calendar = QELT::Network::GameEventCalendarClientState;

constexpr double Limit = 5.0;  // seconds of real time for any one wait

// Each test adjusts config first and calls Start() afterwards, because the server is built from
// config there and the client logs in at once. Every wait then goes through the stepper, which is
// given both the engine and the server, so that conditions are checked while real time passes.
class EventHudEndToEnd : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Testing::TestSupport::EnglishTexts english;
    engine::ui::UiTestDriver ui{eng};
    LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    // Holds a raw pointer to the server. Being declared after it, the stepper is destroyed before
    // it, since members go in reverse order.
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        config.NpcCount = 0;
        // The live phase has to be long enough to click through the calendar and score two sinks,
        // yet shorter than Limit: a wait for the results phase gives up after 5 s, and 2.5 s fits
        // inside that. The 60 s results phase then outlasts the board checks.
        config.Events.RaidDurationMs = 2500;
        config.Events.RaidResultsMs = 60000;
        config.Events.GrandDurationMs = 2500;
        config.Events.GrandResultsMs = 60000;
        // Two sinks at 25 points give the 50 that both tests look for.
        config.Events.PointsPerSink = 25;
        ResetStores();
    }
    void TearDown() override {
        // The client environment goes first, while the server is still running. The null check
        // covers a test that ended before Start() built the server.
        env.reset();
        if (server) server->Stop();
        ResetStores();
    }
    // The three stores are static and outlive a fixture, so they are cleared before and after each
    // test. Otherwise a score or result from one test could satisfy a wait in the next.
    static void ResetStores() {
        Raid::Reset();
        Grand::Reset();
        Calendar::Reset();
    }
    void Start() {
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<LocalServer>(config);
        // Port 0 leaves the choice of a free port to the system; the login below reads the actual
        // one from Port().
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        ASSERT_TRUE(QELT::Testing::TestSupport::LogInOverLoopback(*stepper, server->Port(), log));
    }
    bool Until(const std::function<bool()>& pred, double seconds = Limit) { return stepper->Until(pred, seconds); }
};

TEST_F(EventHudEndToEnd, ARaidAndAGrandBattleAreScoredTheirResultsShownAndACalendarRowClickOpensItsBoard) {
    Start();
    // The HUD controllers may appear only some time after login, and the code below dereferences
    // Instance() without checking it again.
    ASSERT_TRUE(Until([] { return BountyRaidHudController::Instance() && GrandBattleHudController::Instance(); }))
        << log.AllText();
    // Mode 1 is the running phase and mode 2, awaited further down, the results phase.
    EXPECT_EQ(Raid::PanelMode(), 1);
    EXPECT_EQ(Grand::Panel().Mode, 1);

    // The calendar lists both running events: one on its card, the other as a
    // row of today's section; a click on that live row opens its event's board.
    auto* menu = engine::FindFirstObjectOfType<QELT::Hud::HudMenuBarController>();
    ASSERT_NE(menu, nullptr);
    menu->ToggleCalendar();
    QELT::UI::CalendarController* calendar = menu->Calendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(Until([] { return Calendar::HasData() && Calendar::Events().size() == 2; })) << log.AllText();
    // The store has its data now; one more step lets the calendar build its card and sections from
    // it.
    stepper->Step();
    ASSERT_TRUE(calendar->HasCard());
    EXPECT_TRUE(calendar->Card().Live);
    const auto sections = calendar->Sections();
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_TRUE(sections[0]->Expanded());
    const auto rows = sections[0]->Rows();
    // Two events less the one on the card leave a single row.
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0]->Ongoing());
    EXPECT_NE(rows[0]->Entry().Type, calendar->Card().Type);
    // Which event gets the card is not assumed. The row's type decides which board the click must
    // open and which must stay closed.
    const bool raidRow = rows[0]->Entry().Type == QELT::UI::GameEventText::TypeBountyRaid;
    // With both boards closed beforehand, an open one after the click can only come from that
    // click.
    ASSERT_FALSE(BountyRaidHudController::Instance()->BoardOpen() || GrandBattleHudController::Instance()->BoardOpen());
    ui.Click(rows[0]->GetObject());
    EXPECT_TRUE(raidRow ? BountyRaidHudController::Instance()->BoardOpen()
                        : GrandBattleHudController::Instance()->BoardOpen());
    EXPECT_FALSE(raidRow ? GrandBattleHudController::Instance()->BoardOpen()
                         : BountyRaidHudController::Instance()->BoardOpen());
    menu->ToggleCalendar();

    // Two sinks score in both events.
    ASSERT_TRUE(server->Events().AwardSink(1));
    ASSERT_TRUE(server->Events().AwardSink(1));
    // Both stores are awaited together, since their updates need not arrive in the same step: 2
    // sinks x 25 points = 50 in each.
    ASSERT_TRUE(Until([] { return Raid::MyScore().MyPoints == 50 && Grand::MyScore().KillPoints == 50; }))
        << log.AllText();
    EXPECT_EQ(Grand::MyScore().Rank, 1);
    EXPECT_EQ(Grand::MyScore().Sinks, 2);

    // The results phase: both boards ask for their results and show the own row.
    ASSERT_TRUE(Until([] { return Raid::PanelMode() == 2 && Grand::Panel().Mode == 2; })) << log.AllText();
    // The calendar click left one board open, and a toggle would close an open board instead of
    // opening it. Both are closed first so that each toggle below opens its board.
    BountyRaidHudController::CloseBoard();
    GrandBattleHudController::CloseBoard();
    stepper->Step();
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    // A fresh result alone is not enough, because Rows()[0] is read next and the rows may be
    // filled later than the store.
    ASSERT_TRUE(Until([] { return Raid::HasFreshResult() && !BountyRaidHudController::Instance()->Rows().empty(); }))
        << log.AllText();
    stepper->Step();
    const auto* row = BountyRaidHudController::Instance()->Rows()[0].Get();
    EXPECT_EQ(row->_scoreLabel->GetText(), "50");
    // The expected name passes through the same escaping as player names shown in rich text, so
    // the comparison holds for names with markup characters too.
    EXPECT_EQ(row->_nameLabel->GetText(), engine::ui::RichText::Escape("Developer"));
    EXPECT_EQ(BountyRaidHudController::Instance()->_resultSummary->GetText(),
              Loc::L("bounty_raid.my_result", "1", "50", "5", "500"));

    ASSERT_TRUE(GrandBattleHudController::TryToggleBoard());
    // The raid board was open until here, so this shows that opening one board closes the other.
    EXPECT_FALSE(BountyRaidHudController::Instance()->BoardOpen());
    ASSERT_TRUE(Until([] { return Grand::HasFreshResult() && !GrandBattleHudController::Instance()->Rows().empty(); }))
        << log.AllText();
    stepper->Step();
    // The last argument is the sink count, 2, which the raid's summary does not have.
    EXPECT_EQ(GrandBattleHudController::Instance()->_resultSummary->GetText(),
              Loc::L("grand_battle.my_result", "1", "50", "5", "500", "2"));
}

// In the guild mode the raid scores per guild: the development account's
// sinks count for its guild, whose points its live score and the results'
// row carry under the guild's tag.
TEST_F(EventHudEndToEnd, AGuildModeRaidScoresTheGuildAndRanksItByItsTag) {
    // These settings must precede Start(). Score mode 1 makes the raid count per guild, and the
    // account is put into the guild tagged SEA.
    config.Events.RaidScoreMode = 1;
    config.Events.GrandDurationMs = 0;
    config.Accounts[0].FactionId = 1;
    config.Guilds.push_back({"SEA", 1, {1}});
    Start();
    ASSERT_TRUE(Until([] { return BountyRaidHudController::Instance() && Raid::PanelMode() == 1; })) << log.AllText();
    EXPECT_EQ(Raid::Panel().ScoreMode, 1);
    ASSERT_TRUE(server->Events().AwardSink(1));
    ASSERT_TRUE(server->Events().AwardSink(1));
    // The guild's total equals the player's own 50 points because no other member scores.
    ASSERT_TRUE(Until([] { return Raid::MyScore().TeamPoints == 50; })) << log.AllText();
    EXPECT_EQ(Raid::MyScore().TeamKind, 1);
    EXPECT_EQ(Raid::MyScore().GuildTag, "SEA");
    EXPECT_EQ(Raid::MyScore().MyPoints, 50);

    ASSERT_TRUE(Until([] { return Raid::PanelMode() == 2; })) << log.AllText();
    BountyRaidHudController::CloseBoard();
    stepper->Step();
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    ASSERT_TRUE(Until([] { return Raid::HasFreshResult() && !BountyRaidHudController::Instance()->Rows().empty(); }))
        << log.AllText();
    stepper->Step();
    // The results hold one row per guild, so a single scoring guild gives exactly one.
    ASSERT_EQ(Raid::Result().Rows.size(), 1u);
    EXPECT_EQ(Raid::Result().MyTeamKind, 1);
    const auto* row = BountyRaidHudController::Instance()->Rows()[0].Get();
    // Only the tag is escaped; the brackets around it are part of the label's own text.
    EXPECT_EQ(row->_nameLabel->GetText(), "[" + engine::ui::RichText::Escape("SEA") + "]");
    EXPECT_EQ(row->_scoreLabel->GetText(), "50");
}

}  // namespace

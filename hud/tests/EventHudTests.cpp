// The bounty-raid and grand-battle HUDs as the program makes them (their
// templates under the Hud layer, the boards under the Scoreboard layer) on the
// fake clock, fed through their stores as the handlers feed them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/EventHudTemplates.h"
#include "content/IslandBattleHudTemplates.h"
#include "engine/ui/RichText.h"
#include "hud/EventHudControllers.h"
#include "hud/HudRestriction.h"
#include "hud/IslandBattleHudController.h"
#include "hud/tests/HudTestSupport.h"
#include "net/NetworkTime.h"
#include "profile/RankingRowViews.h"
#include "protocol/EventPackets.h"
#include "state/BountyRaidClientState.h"
#include "state/FactionCatalog.h"
#include "state/GrandBattleClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UIManager.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiTypography.h"
#include "ui/ConfirmDialog.h"

namespace {

using hudtest::HudTest;
using hudtest::PacketType;
namespace Packets = hudtest::Packets;
using QELT::Hud::BountyRaidHudController;
using QELT::Hud::GrandBattleHudController;
using QELT::Hud::IslandBattleHudController;
using QELT::Input::GameAction;
using QELT::UI::Loc;
using Raid = QELT::Network::BountyRaidClientState;
using Grand = QELT::Network::GrandBattleClientState;
using Match = QELT::Network::IslandBattleMatchClientState;

// Feeds panel states, scores and results straight into the static client stores and then runs a
// frame so the HUDs pick them up. Both event HUDs exist in every test; the island battle's HUD is
// created only by the test that needs it.
class EventHudTest : public HudTest {
protected:
    BountyRaidHudController* raid = nullptr;
    GrandBattleHudController* grand = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        // The stores are static and would carry an event, a match or a result from one test into
        // the next, so they are emptied before the HUDs are made and again after teardown.
        ResetStores();
        recorder.Capture<Packets::BountyRaidResultRequest>();
        recorder.Capture<Packets::GrandBattleResultRequest>();
        // Loads the real localisation files. Expected strings go through Loc::L with the same
        // keys, so the tests check key and arguments and do not break when the wording changes.
        Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        // Templates must be registered before EnsureExists, which makes no HUD without them.
        QELT::Content::RegisterEventHudTemplates();
        QELT::Content::RegisterIslandBattleHudTemplates();
        BountyRaidHudController::EnsureExists();
        GrandBattleHudController::EnsureExists();
        raid = BountyRaidHudController::Instance();
        grand = GrandBattleHudController::Instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use both
        // pointers without checking them.
        ASSERT_NE(raid, nullptr);
        ASSERT_NE(grand, nullptr);
        ui.Frame();
    }
    void TearDown() override {
        HudTest::TearDown();
        ResetStores();
    }
    static void ResetStores() {
        Raid::Reset();
        Grand::Reset();
        Match::Reset();
        Match::ClearPanel();
        Match::ClearLastResult();
        QELT::Network::NetworkTime::Reset();
    }
    // Deadlines in the packets are absolute server times, so each is built as this value plus an
    // offset.
    std::int64_t Now() const { return QELT::Network::NetworkTime::ServerNowMs(); }

    // Mode 1 is the running event and mode 2 its results phase; only the latter carries an expiry,
    // the others send 0. Score mode 1 is by guild, 2 is solo.
    void RaidPanel(std::uint8_t mode, std::int64_t eventId = 7, std::uint8_t scoreMode = 1,
                   std::int64_t resultsIn = 60000) {
        Packets::BountyRaidPanelState p;
        p.Mode = mode;
        p.ScoreMode = scoreMode;
        p.MapId = 3;
        p.EventId = eventId;
        // The extra half second keeps the timer away from a whole-second edge: 125.5 s reads
        // "2:05" even if a little time passes before it is drawn.
        p.EndsAtMs = Now() + 125500;
        p.ResultsExpireAtMs = mode == 2 ? Now() + resultsIn : 0;
        Raid::OnPanelState(p);
        ui.Frame();
    }
    void GrandPanel(std::uint8_t mode, std::int64_t eventId = 9, std::int64_t resultsIn = 60000) {
        Packets::GrandBattlePanelState p;
        p.Mode = mode;
        p.MapId = 5;
        p.EventId = eventId;
        p.EndsAtMs = Now() + 61000;
        p.ResultsExpireAtMs = mode == 2 ? Now() + resultsIn : 0;
        Grand::OnPanelState(p);
        ui.Frame();
    }
    // Presses or releases the scoreboard key through the virtual input and runs a frame, since
    // visibility is worked out per frame. A test that holds the key must release it itself.
    void Hold(bool held) {
        QELT::Input::KeybindManager::Instance()->SetVirtualHeld(GameAction::IslandBattleScoreboard, held);
        ui.Frame();
    }
    // Goes in through the teleport event, as a real match start does, and runs the match's first
    // frame, in which the other boards lose their toggle.
    void EnterMatch() {
        Match::OnTeleport({7, 10.0f, -4.0f, 0, Now() + 1500, Now() + 247500, true, 1500});
        ui.Frame();
    }
    // A reference to a destroyed object yields null and counts as not shown. The check covers the
    // parents too, so a child of a hidden panel is hidden.
    static bool Shown(const engine::Ref<engine::Object>& o) { return o.Get() && o->ActiveInHierarchy(); }
    // Hidden text reads as "<hidden>", so a right string left on an inactive label cannot pass a
    // test.
    static std::string TextOf(const engine::Ref<engine::ui::Text>& t) {
        return t.Get() && t->GetObject().ActiveInHierarchy() ? t->GetText() : std::string("<hidden>");
    }
    // Gives label and value as "label=value", so one comparison catches a value that landed under
    // the wrong label.
    static std::string Tile(QELT::Hud::EventHudBase& hud, int i) {
        const auto& tile = hud._liveCard->_tiles[static_cast<std::size_t>(i)];
        if (!tile->GetObject().ActiveInHierarchy()) return "<hidden>";
        return tile->_label->GetText() + "=" + tile->_value->GetText();
    }
    // Does not check the index; make sure the row exists before calling.
    static std::string RowText(QELT::Hud::EventHudBase& hud, std::size_t i) {
        const auto* row = hud.Rows()[i].Get();
        return row->_rankLabel->GetText() + "|" + row->_nameLabel->GetText() + "|" + row->_scoreLabel->GetText();
    }
    static float BoardHeight(QELT::Hud::EventHudBase& hud) {
        return hud._board->GetComponent<engine::ui::RectTransform>()->SizeDelta().y;
    }
};

// --- creation and the panel -----------------------------------------------------------------

TEST_F(EventHudTest, EachIsMadeOnceUnderTheHudLayerWithItsBoardOnTheScoreboardLayerAndDestroyedEmptiesItsStore) {
    auto* manager = QELT::UI::UIManager::Instance();
    EXPECT_EQ(raid->GetObject().Parent(), manager->GetLayerSafeRoot(QELT::UI::UILayer::Hud));
    EXPECT_EQ(raid->_board->Parent(), manager->GetLayerRoot(QELT::UI::UILayer::Scoreboard));
    EXPECT_EQ(grand->_board->Parent(), manager->GetLayerRoot(QELT::UI::UILayer::Scoreboard));
    EXPECT_EQ(raid->GetObject().Name(), "BountyRaidHud");
    // A second call must keep the existing HUD and not replace it.
    BountyRaidHudController::EnsureExists();
    EXPECT_EQ(BountyRaidHudController::Instance(), raid);
    EXPECT_FALSE(Shown(raid->_panel));
    EXPECT_FALSE(Shown(raid->_board));

    RaidPanel(1);
    // Fills the store first, so that the 0 after the destruction shows it was emptied.
    ASSERT_EQ(Raid::PanelMode(), 1);
    // A copy of the reference, because raid must not be read once its object is destroyed.
    const engine::Ref<engine::Object> board = raid->_board;
    engine::Destroy(&raid->GetObject());
    ui.Frame();
    EXPECT_EQ(BountyRaidHudController::Instance(), nullptr);
    EXPECT_EQ(Raid::PanelMode(), 0);
    // The board hangs under another layer than the HUD, so destroying the HUD's object does not
    // take it along as a child; the controller has to see to it.
    EXPECT_FALSE(board.Get());
}

TEST_F(EventHudTest, AMissingTemplateLogsAndMakesNothing) {
    // Both HUDs have to go first: with an instance alive EnsureExists has nothing to make and
    // would not look for the template.
    engine::Destroy(&raid->GetObject());
    engine::Destroy(&grand->GetObject());
    ui.Frame();
    engine::Resources::ResetForTests();
    BountyRaidHudController::EnsureExists();
    GrandBattleHudController::EnsureExists();
    EXPECT_EQ(BountyRaidHudController::Instance(), nullptr);
    EXPECT_EQ(GrandBattleHudController::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, BountyRaidHudController::MissingTemplateError));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, GrandBattleHudController::MissingTemplateError));
}

TEST_F(EventHudTest, TheRaidPanelNamesItsModeAndCountsDownThenOffersTheResults) {
    RaidPanel(1, 7, 2);
    EXPECT_TRUE(Shown(raid->_panel));
    EXPECT_EQ(TextOf(raid->_panelTitle), Loc::L("bounty_raid.title_mode", Loc::L("bounty_raid.mode_solo")));
    EXPECT_EQ(TextOf(raid->_panelInfo), Loc::L("bounty_raid.in_event"));
    EXPECT_EQ(TextOf(raid->_panelTimer), Loc::L("bounty_raid.ends_in", "2:05"));
    // While the event runs there are no results to open, so the button is hidden and the panel
    // itself does not take clicks.
    EXPECT_FALSE(raid->_resultsButton->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(raid->_panelButton->Interactable());
    eng.Step(6.0);
    ui.Frame();
    // 125.5 s less 6 s leaves 119.5 s, and the fraction is dropped.
    EXPECT_EQ(TextOf(raid->_panelTimer), Loc::L("bounty_raid.ends_in", "1:59"));

    // 90.5 s until the results expire, read as "1:30".
    RaidPanel(2, 7, 2, 90500);
    EXPECT_EQ(TextOf(raid->_panelInfo), Loc::L("event.ended"));
    EXPECT_EQ(TextOf(raid->_panelTimer), Loc::L("bounty_raid.results_in", "1:30"));
    EXPECT_TRUE(raid->_resultsButton->GetObject().ActiveInHierarchy());
    EXPECT_TRUE(raid->_panelButton->Interactable());
    EXPECT_EQ(raid->_resultsButton->Label()->GetText(), Loc::L("event.results_show"));
    ui.Click(raid->_resultsButton->Button()->GetObject());
    ui.Frame();
    EXPECT_TRUE(raid->BoardOpen());
    EXPECT_EQ(raid->_resultsButton->Label()->GetText(), Loc::L("event.results_hide"));

    // Past its expiry the results phase counts as hidden: panel, board and toggle go.
    eng.Step(91.0);
    ui.Frame();
    EXPECT_FALSE(Shown(raid->_panel));
    EXPECT_FALSE(Shown(raid->_board));
    EXPECT_FALSE(raid->BoardOpen());
    // No packet ended the phase; the store still says mode 2. The deadline alone has to close the
    // board and refuse a new toggle.
    EXPECT_FALSE(BountyRaidHudController::TryToggleBoard());
    EXPECT_FALSE(BountyRaidHudController::HasBoard(Now()));
}

TEST_F(EventHudTest, TheIslandBattleTakesThePanelSlotAndHudRestrictionHidesEverything) {
    RaidPanel(1);
    GrandPanel(1);
    ASSERT_TRUE(Shown(raid->_panel));
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    ui.Frame();
    ASSERT_TRUE(Shown(raid->_board));
    QELT::Hud::HudRestriction::Set(true);
    ui.Frame();
    EXPECT_FALSE(Shown(raid->_panel));
    EXPECT_FALSE(Shown(raid->_board));
    // The restriction clears the toggle as well as hiding the board, so the board does not spring
    // open when it is lifted, while the panel comes back by itself.
    EXPECT_FALSE(raid->BoardOpen());
    QELT::Hud::HudRestriction::Set(false);
    ui.Frame();
    EXPECT_TRUE(Shown(raid->_panel));

    EnterMatch();
    // Confirms that the match holds the slot at this server time, otherwise the hidden panels
    // below would prove nothing.
    ASSERT_TRUE(Match::OwnsHudSlot(Now()));
    EXPECT_FALSE(Shown(raid->_panel));
    EXPECT_FALSE(Shown(grand->_panel));
}

// --- the boards' visibility -----------------------------------------------------------------

TEST_F(EventHudTest, TheHeldKeyInAndOutOfAnIslandBattle) {
    RaidPanel(1);
    // Outside a match the key shows the board, without its close button.
    Hold(true);
    EXPECT_TRUE(Shown(raid->_board));
    // The close button belongs to a toggled board; one shown by the held key goes away with the
    // key.
    EXPECT_FALSE(raid->_boardClose->GetObject().ActiveInHierarchy());
    Hold(false);
    EXPECT_FALSE(Shown(raid->_board));
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    ui.Frame();
    EXPECT_TRUE(raid->_boardClose->GetObject().ActiveInHierarchy());

    // The match's first frame clears the toggle; toggled again, the key hides it
    // (the key belongs to the island battle's board then).
    EnterMatch();
    EXPECT_FALSE(raid->BoardOpen());
    EXPECT_FALSE(Shown(raid->_board));
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    ui.Frame();
    EXPECT_TRUE(Shown(raid->_board));
    Hold(true);
    // The key only covers the toggled board here. The toggle stays set, so the release brings the
    // board back.
    EXPECT_FALSE(Shown(raid->_board));
    Hold(false);
    EXPECT_TRUE(Shown(raid->_board));
    // A confirm dialog hides it.
    QELT::UI::ConfirmDialog::ShowInfo("?");
    ui.Frame();
    EXPECT_FALSE(Shown(raid->_board));
    QELT::UI::ConfirmDialog::Close();
    ui.Frame();
    EXPECT_TRUE(Shown(raid->_board));
    // So does a result, which opens in the result queue's late update: in the frame it opens.
    QELT::UI::ResultDialog::Show("result");
    ui.Frame();
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    // Only one frame ran since Show, so the board's visibility must be decided after the queue has
    // opened the dialog. Decided earlier, the board would stay on top of it for a frame.
    EXPECT_FALSE(Shown(raid->_board));
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    EXPECT_TRUE(Shown(raid->_board));
}

TEST_F(EventHudTest, InTheResultsPhaseTheHeldKeyShowsTheRaidBoardBeforeTheGrandOne) {
    // The columns are the grand battle's mode, whether a raid runs too, and which of the two
    // boards the held key should show.
    const struct {
        std::uint8_t grandMode;
        bool raidOn;
        bool grandShown, raidShown;
    } cases[] = {
        {2, true, false, true},   // results beside a raid board: the raid's
        {2, false, true, false},  // results alone: the grand board
        {1, true, true, true},    // the live grand battle shows with the key
    };
    for (const auto& c : cases) {
        // The cast makes the mode print as a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message() << int(c.grandMode) << c.raidOn);
        // Clears the raid of the case before, so a case without a raid really has none.
        Raid::Reset();
        Grand::Reset();
        if (c.raidOn) RaidPanel(1);
        GrandPanel(c.grandMode);
        Hold(true);
        EXPECT_EQ(Shown(grand->_board), c.grandShown);
        EXPECT_EQ(Shown(raid->_board), c.raidShown);
        // Releases the key so the next case's panels are set up with no board held open.
        Hold(false);
    }
}

TEST_F(EventHudTest, OpeningABoardClosesTheOtherToggledBoards) {
    // The fixture makes only the raid and grand HUDs, so this one is added here.
    QELT::Hud::IslandBattleHudController::EnsureExists();
    auto* ib = IslandBattleHudController::Instance();
    ASSERT_NE(ib, nullptr);
    // Comes before any toggle, because the first frame of a match clears the toggles.
    EnterMatch();
    RaidPanel(1);
    GrandPanel(1);
    ASSERT_TRUE(IslandBattleHudController::TryToggleBoard());
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    // No frame runs between the toggles, so the closing must happen inside TryToggleBoard and not
    // in a later update.
    EXPECT_FALSE(ib->BoardOpen());
    ASSERT_TRUE(IslandBattleHudController::TryToggleBoard());
    EXPECT_FALSE(raid->BoardOpen());
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    ASSERT_TRUE(GrandBattleHudController::TryToggleBoard());
    EXPECT_FALSE(ib->BoardOpen());
    EXPECT_FALSE(raid->BoardOpen());
    EXPECT_TRUE(grand->BoardOpen());
    // Toggling an open board closes it and still returns true: the result says that the toggle was
    // accepted, not that the board is open.
    EXPECT_TRUE(GrandBattleHudController::TryToggleBoard());
    EXPECT_FALSE(grand->BoardOpen());
}

// --- the live cards -------------------------------------------------------------------------

TEST_F(EventHudTest, TheRaidLiveCardShowsOnlyThisEventsScore) {
    RaidPanel(1, 7, 1);
    const std::string mine = Loc::L("bounty_raid.tile_mine");
    // The kind picks the team tile: 1 shows the guild tag in brackets, 2 the faction's name, 0
    // hides it. A score of event 6 against the panel's event 7 counts as none, so the own tile
    // reads 0 and the team tile goes.
    const struct {
        std::int64_t eventId;
        std::uint8_t kind;
        std::string mine, team;
    } cases[] = {
        {7, 1, mine + "=1 500", "[" + engine::ui::RichText::Escape("<b>x") + "]=12 000"},
        {7, 2, mine + "=1 500", QELT::State::FactionCatalog::FactionName(2) + "=12 000"},
        {7, 0, mine + "=1 500", "<hidden>"},
        {6, 1, mine + "=0", "<hidden>"},  // an earlier event's score
    };
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eventId * 10 + c.kind);
        // Tag, faction and points are sent alike in every case, so only event id and kind can make
        // the difference. The tag holds markup that must come out escaped and not as formatting.
        Raid::OnMyScore({c.eventId, 1500, 12000, c.kind, 2, "<b>x"});
        ui.Frame();
        EXPECT_EQ(Tile(*raid, 0), c.mine);
        EXPECT_EQ(Tile(*raid, 1), c.team);
        // The raid has two values at most; the card's third tile stays off.
        EXPECT_EQ(Tile(*raid, 2), "<hidden>");
    }
    EXPECT_EQ(TextOf(raid->_boardTitle), Loc::L("bounty_raid.board_title", Loc::L("bounty_raid.mode_guild")));
    EXPECT_EQ(TextOf(raid->_liveHint), Loc::L("bounty_raid.others_hidden"));
    EXPECT_EQ(TextOf(raid->_boardTimer), Loc::L("bounty_raid.ends_in", "2:05"));
    // The live card has a fixed height, whereas the result table's height is worked out by the
    // controller.
    EXPECT_FLOAT_EQ(BoardHeight(*raid), raid->_liveBoardHeight);
    EXPECT_FALSE(Shown(engine::Ref<engine::Object>(&raid->_resultScroll->GetObject())));
}

TEST_F(EventHudTest, TheGrandLiveCardShowsPointsRankAndSinksOfThisEventOnly) {
    GrandPanel(1, 9);
    ASSERT_TRUE(GrandBattleHudController::TryToggleBoard());
    // Two point values arrive and the tile shows their sum, 1000 + 250. Rank 0 means not ranked
    // and shows a placeholder instead of "0."; a score of event 8 against the panel's event 9
    // zeroes points and sinks and drops its rank of 4.
    const struct {
        std::int64_t eventId;
        std::int32_t rank;
        std::string points, rankText, sinks;
    } cases[] = {
        {9, 4, "1 250", "4.", "3"},
        {9, 0, "1 250", "\xE2\x80\x94", "3"},  // no rank yet
        {8, 4, "0", "\xE2\x80\x94", "0"},      // an earlier event
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Grand::OnMyScore({c.eventId, 1000, 250, 3, 1, c.rank});
        ui.Frame();
        EXPECT_EQ(Tile(*grand, 0), Loc::L("grand_battle.tile_points") + "=" + c.points);
        EXPECT_EQ(Tile(*grand, 1), Loc::L("grand_battle.tile_rank") + "=" + c.rankText);
        EXPECT_EQ(Tile(*grand, 2), Loc::L("grand_battle.tile_sinks") + "=" + c.sinks);
    }
}

// Signed overflow is undefined in C++, so the sum has to be limited before it is added, not
// corrected afterwards. Values of opposite sign cannot overflow: Max plus Min is exactly -1.
TEST_F(EventHudTest, GrandTotalsSaturate) {
    constexpr auto Max = std::numeric_limits<std::int64_t>::max();
    constexpr auto Min = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::int64_t a, b, sum;
    } cases[] = {{1, 2, 3}, {Max, 1, Max}, {Max - 5, Max - 5, Max}, {Min, -1, Min}, {Max, Min, -1}};
    for (const auto& c : cases) EXPECT_EQ(GrandBattleHudController::TotalPoints(c.a, c.b), c.sum) << c.a << " " << c.b;
}

// --- the results ----------------------------------------------------------------------------

TEST_F(EventHudTest, ResultsLoadWhileTheBoardAsksAndTheStoreLimitsTheRequests) {
    // The expiry of 120 s outlasts the eleven seconds stepped below, so the results phase does not
    // end during the test.
    RaidPanel(2, 7, 1, 120000);
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    ui.Frame();
    EXPECT_EQ(TextOf(raid->_resultSummary), Loc::L("bounty_raid.results_loading"));
    EXPECT_FALSE(raid->_resultScroll->GetObject().ActiveInHierarchy());
    const std::size_t first = recorder.Count(PacketType::BountyRaidResultRequest);
    // Opening the board sends one request. The board goes on asking each frame it has no result;
    // the store decides which of these calls become packets.
    EXPECT_EQ(first, 1u);
    for (int i = 0; i < 5; ++i) {
        eng.Step(1.0);
        ui.Frame();
    }
    // Five seconds later nothing more has gone out.
    EXPECT_EQ(recorder.Count(PacketType::BountyRaidResultRequest), first);
    for (int i = 0; i < 6; ++i) {
        eng.Step(1.0);
        ui.Frame();
    }
    // After eleven seconds exactly one repeat was sent, so a lost answer is asked for again
    // without flooding the server.
    EXPECT_EQ(recorder.Count(PacketType::BountyRaidResultRequest), first + 1);
}

TEST_F(EventHudTest, TheRaidResultTableBindsItsRowsAndScrollsToTheOwnPlace) {
    RaidPanel(2, 7, 1, 120000);
    Packets::BountyRaidResultResponse r;
    r.HasResult = true;
    r.EventId = 7;
    r.ScoreMode = 1;
    r.MapId = 3;
    r.ResultsExpireAtMs = Now() + 120000;
    // Thirty rows, enough to make the table scroll, with a "<" in each guild tag to check the
    // escaping.
    for (int i = 0; i < 30; ++i) r.Rows.push_back({i + 1, 1, "T<" + std::to_string(i), 1, 4000 - 100 * i});
    r.MyRank = 16;
    r.MyPoints = 800;
    r.MyLp = 12;
    r.MySilver = 4500;
    Raid::SetResult(r);
    ASSERT_TRUE(BountyRaidHudController::TryToggleBoard());
    ui.Frame();
    // At least thirty, since row objects are kept for reuse and there may be more of them than
    // result rows.
    ASSERT_GE(raid->Rows().size(), 30u);
    EXPECT_EQ(RowText(*raid, 0), "1.|[" + engine::ui::RichText::Escape("T<0") + "]|4 000");
    EXPECT_EQ(raid->_resultHeader->_nameLabel->GetText(), Loc::L("ranking.col_guild"));
    EXPECT_EQ(raid->_resultHeader->_scoreLabel->GetText(), Loc::L("ranking.col_points"));
    EXPECT_EQ(TextOf(raid->_resultSummary), Loc::L("bounty_raid.my_result", "16", "800", "12", "4 500"));
    // The scroll position is 1 at the top and 0 at the bottom. Rank 16 is index 15 of 0 to 29, so
    // the table sits at 1 - 15/29, about 0.48.
    EXPECT_NEAR(raid->_resultScroll->VerticalNormalizedPosition(), 1.0f - 15.0f / 29.0f, 1e-4);
    EXPECT_FLOAT_EQ(BoardHeight(*raid), raid->ResultBoardHeight());

    // Without points: the summary says so and the table sits at the top; fewer rows hide the rest.
    r.MyRank = 0;
    // MyPoints is still 800 here, so it is the rank of 0 that selects the text without points and
    // sends the scroll to the top.
    Raid::SetResult(r);
    ui.Frame();
    EXPECT_EQ(TextOf(raid->_resultSummary), Loc::L("bounty_raid.no_points"));
    EXPECT_FLOAT_EQ(raid->_resultScroll->VerticalNormalizedPosition(), 1.0f);
    r.Rows.resize(2);
    Raid::SetResult(r);
    ui.Frame();
    EXPECT_TRUE(raid->Rows()[1]->GetObject().ActiveSelf());
    // The third row still exists and is merely switched off. Rows left over from a longer result
    // must be hidden, or their old content would remain in the table.
    EXPECT_FALSE(raid->Rows()[2]->GetObject().ActiveSelf());
}

TEST_F(EventHudTest, TheGrandResultTableColoursNamesByFactionAndSumsUpTheOwnReward) {
    GrandPanel(2, 9, 120000);
    Packets::GrandBattleResultResponse r;
    r.HasResult = true;
    r.EventId = 9;
    r.MapId = 5;
    r.ResultsExpireAtMs = Now() + 120000;
    r.Rows.push_back({1, 500, "Ana", "", 1, 900, 100, 1000, 5, 0});
    // The own row, with markup in the name and a bracket in the guild tag, both of which are
    // escaped in the label.
    r.Rows.push_back({2, hudtest::OwnId, "Me<i>", "T]", 2, 700, 0, 700, 3, 1});
    r.HasMine = true;
    r.Mine = r.Rows[1];
    // The three rewards differ from each other and from rank and points, so mixed-up arguments in
    // the summary would show.
    r.MyLp = 5;
    r.MySilver = 2000;
    r.MyShards = 3;
    Grand::SetResult(r);
    ASSERT_TRUE(GrandBattleHudController::TryToggleBoard());
    ui.Frame();
    const std::string f1 = QELT::UI::UiTypography::Hex(QELT::State::FactionCatalog::FactionColor(1));
    // Ana has no guild, so no empty brackets may appear before her name.
    EXPECT_EQ(RowText(*grand, 0), "1.|<color=#" + f1 + ">" + engine::ui::RichText::Escape("Ana") + "</color>|1 000");
    // The brackets around the tag are added by the label and stay as they are; tag and name are
    // escaped separately, and the colour spans both.
    EXPECT_EQ(GrandBattleHudController::PlayerLabel("Me<i>", "T]", 2),
              "<color=#" + QELT::UI::UiTypography::Hex(QELT::State::FactionCatalog::FactionColor(2)) + ">[" +
                  engine::ui::RichText::Escape("T]") + "] " + engine::ui::RichText::Escape("Me<i>") + "</color>");
    EXPECT_EQ(f1.size(), 6u);
    EXPECT_EQ(TextOf(grand->_resultSummary), Loc::L("grand_battle.my_result", "2", "700", "5", "2 000", "3"));
    // The own place is the last of two rows: 1 - 1/1 = 0, the bottom.
    EXPECT_FLOAT_EQ(grand->_resultScroll->VerticalNormalizedPosition(), 0.0f);
    EXPECT_EQ(TextOf(grand->_boardTitle), Loc::L("grand_battle.board_title"));
}

}  // namespace

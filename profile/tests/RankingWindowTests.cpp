// The rankings window as the menu bar opens it from its template: the tab
// rules and the requests of each tab, the boards with their pinned own row and
// meta line, the player search and its time-out, the island-battle tabs, and
// the own battles with the scoreboard's places and sort arrows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/RankingTemplates.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "net/NetworkClient.h"
#include "profile/IbHistoryViews.h"
#include "profile/RankEmblems.h"
#include "profile/RankingMenuController.h"
#include "profile/RankingRowViews.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/ProfilePackets.h"
#include "protocol/SessionPackets.h"
#include "state/GuildClientState.h"
#include "state/IbHistoryClientState.h"
#include "state/LeaderboardClientState.h"
#include "state/PlayerSearchClientState.h"
#include "state/RankingClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ConfirmDialog.h"
#include "ui/ExclusiveWindows.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UIManager.h"
#include "ui/WindowFrameView.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/WindowNavigator.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Category = Packets::LeaderboardCategory;
using QELT::Network::IbHistoryClientState;
using QELT::Network::PacketType;
using QELT::State::GuildClientState;
using QELT::State::LeaderboardClientState;
using QELT::State::PlayerSearchClientState;
using QELT::State::RankingClientState;
using QELT::UI::Ranking::IbResultRowView;
using QELT::UI::Ranking::IbResultSortHeaderView;
using QELT::UI::Ranking::RankingMenuController;
using QELT::UI::Ranking::RankingPageView;
using QELT::UI::Ranking::RankingRowView;
using Tab = RankingMenuController::Tab;

// Opens the rankings window from its template and plays the server: the recorder counts the
// requests that a tab sends, and the test hands the answer to a static client state, from where it
// reaches the open page. The usual order is Show, ShowTab, answer, and then a look at the rows,
// placeholder, pinned row and meta line. The client states and window registries outlive a test,
// so they are reset before the set-up and again once the objects are gone. MyBattlesTest extends
// the fixture with data for the battle history and the scoreboard, which share one tab.
void ResetStatics() {
    LeaderboardClientState::Reset();
    RankingClientState::Reset();
    IbHistoryClientState::Reset();
    PlayerSearchClientState::Reset();
    GuildClientState::Reset();
    QELT::UI::WindowNavigator::ResetForTests();
    QELT::UI::ExclusiveWindows::ResetForTests();
    QELT::UI::ConfirmDialog::ResetForTests();
    QELT::UI::Rank::RankIconSet::ResetForTests();
    RankingMenuController::SetTemplate(nullptr);
}

class RankingWindowTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    statetest::SendRecorder recorder;

    void SetUp() override {
        ResetStatics();
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        // Capture keeps the contents that Last hands back. Only these three packets have their
        // contents read; the other requests are just counted by type.
        recorder.Capture<Packets::LeaderboardRequest>();
        recorder.Capture<Packets::PlayerSearchRequest>();
        recorder.Capture<Packets::IslandBattleLastResultRequest>();
        // The recorder takes the place of the server before the client object exists, so not even
        // an early send can get past it.
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        QELT::Content::RegisterAllTemplates();
        RankingMenuController::SetTemplate(engine::Resources::LoadTemplate(QELT::Content::RankingWindowPath));
        ui.Frame();
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies with it, so the static pointer to it is
        // cleared before anything else.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        ResetStatics();
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
    }

    // Dereferences the instance without a check: call it only after Toggle or Show has opened the
    // window.
    RankingMenuController& Window() { return *RankingMenuController::Instance(); }
    RankingPageView& Page(int tab) { return *Window()._pages[static_cast<std::size_t>(tab)]; }
    std::size_t Sent(PacketType type) const { return recorder.Count(type); }
    template <class... Args>
    static std::string L(std::string_view key, const Args&... args) {
        return QELT::UI::Loc::L(key, args...);
    }
    static std::string Text(const engine::Ref<engine::ui::Text>& t) { return t ? t->GetText() : "<none>"; }
    // A hidden meta line counts as empty, whatever text it still holds, so a check against an
    // empty string covers both cases.
    static std::string Meta(RankingPageView& page) {
        const auto& meta = page._header->_meta;
        return meta->GetObject().ActiveSelf() ? meta->GetText() : "";
    }
    static bool EmptyShown(RankingPageView& page) { return page._empty->GetObject().ActiveSelf(); }
    static std::string EmptyText(RankingPageView& page) { return EmptyShown(page) ? Text(page._empty->_text) : ""; }
    // The rows shown under a tab's list, top down.
    template <class Row = RankingRowView>
    std::vector<Row*> Shown(int tab) {
        // Finding a row under the list is not enough: a row that is released or lies under a
        // hidden page is not active up to the root and is left out.
        std::vector<Row*> rows;
        engine::Object* list = Window()._tabListRoots[static_cast<std::size_t>(tab)].Get();
        for (Row* row : list->GetComponentsInChildren<Row>(false))
            if (row->GetObject().ActiveInHierarchy()) rows.push_back(row);
        return rows;
    }
    static Packets::LeaderboardEntry Entry(int rank, std::int32_t id, std::string name, std::int64_t score) {
        return {rank, id, std::move(name), score, 3};
    }
    static void Own(std::int32_t guildId) {
        Packets::PlayerShipDataResponse data;
        data.FactionId = 1;
        data.GuildId = guildId;
        data.GuildTag = guildId ? "ORKA" : "";
        GuildClientState::ApplyShipData(data);
    }
};

TEST_F(RankingWindowTest, OpeningLandsOnTheSeasonBoardAndAsksForItAndTheIslandBattleRankings) {
    EXPECT_FALSE(RankingMenuController::IsOpen());
    RankingMenuController::Toggle();
    ASSERT_TRUE(RankingMenuController::IsOpen());
    EXPECT_EQ(Window().ActiveTab(), Tab::PlayersSeasonLp);
    // Opening asks for the island battles at once, although their tabs are not in view; the board
    // request is only for the tab that is.
    EXPECT_EQ(Sent(PacketType::IslandBattleRankingRequest), 1u);
    ASSERT_EQ(Sent(PacketType::LeaderboardRequest), 1u);
    EXPECT_EQ(recorder.Last<Packets::LeaderboardRequest>().Category, Category::PlayerSeasonLp);
    EXPECT_EQ(EmptyText(Page(Tab::PlayersSeasonLp)), L("ranking.loading"));
    EXPECT_EQ(Text(Window()._frame->title), L("ranking.menu_title"));
    EXPECT_EQ(QELT::UI::WindowNavigator::Find("ranking"), &Window());

    // Reopened at once: both requests are still in flight. After 5 s both go again.
    RankingMenuController::Toggle();
    EXPECT_FALSE(RankingMenuController::IsOpen());
    RankingMenuController::Show();
    EXPECT_EQ(Sent(PacketType::IslandBattleRankingRequest), 1u);
    EXPECT_EQ(Sent(PacketType::LeaderboardRequest), 1u);
    RankingMenuController::Close();
    // 5.5 s takes both requests past the 5 s for which they count as in flight, so the next Show
    // may send them again.
    eng.Step(5.5);
    RankingMenuController::Show();
    EXPECT_EQ(Sent(PacketType::IslandBattleRankingRequest), 2u);
    EXPECT_EQ(Sent(PacketType::LeaderboardRequest), 2u);

    // A slot without a tab and a number out of range show the season board.
    for (int tab : {7, 17, -1, 18, 99}) {
        // A known other tab comes first, so that landing on the season board is a change made by
        // the next line and not left over.
        Window().ShowTab(Tab::PlayersLp);
        Window().ShowTab(tab);
        EXPECT_EQ(Window().ActiveTab(), Tab::PlayersSeasonLp) << tab;
    }
    EXPECT_TRUE(log.AllText().empty()) << log.AllText();
}

TEST_F(RankingWindowTest, EachBoardAsksForItsCategoryAndTakesItsSuffix) {
    struct Case {
        int tab;
        Category category;
        std::string suffix;
    } cases[] = {{Tab::PlayersLp, Category::PlayerTotalLp, " LP"},   {Tab::GuildsLp, Category::GuildTotalLp, " LP"},
                 {Tab::PlayersBp, Category::PlayerTotalBp, " BP"},   {Tab::GuildsBp, Category::GuildTotalBp, " BP"},
                 {Tab::PlayersSeasonPrevLp, Category::PlayerSeasonLpPrev, " LP"},
                 {Tab::PlayersRank, Category::PlayerRankPoints, ""}, {Tab::PlayersIbPlayed, Category::PlayerIbPlayed, ""},
                 {Tab::PlayersIbWon, Category::PlayerIbWon, ""},     {Tab::PlayersRaidTop3, Category::PlayerRaidTop3, ""}};
    RankingMenuController::Show();
    for (const Case& c : cases) {
        Window().ShowTab(c.tab);
        EXPECT_EQ(recorder.Last<Packets::LeaderboardRequest>().Category, c.category) << c.tab;
        // One entry with place 4: the label must read 4 although the row is the first on the page,
        // so a place counted from the row's position would fail.
        LeaderboardClientState::HandleLeaderboard(c.category, {Entry(4, 20, "Kaper", 12500)});
        const auto rows = Shown(c.tab);
        ASSERT_EQ(rows.size(), 1u) << c.tab;
        EXPECT_EQ(Text(rows[0]->_rankLabel), "4.") << c.tab;  // the server's place
        EXPECT_EQ(Text(rows[0]->_scoreLabel), "12 500" + c.suffix) << c.tab;
        const bool guild = c.category == Category::GuildTotalLp || c.category == Category::GuildTotalBp;
        EXPECT_EQ(rows[0]->_nameLabel->VisibleText(), guild ? "[Kaper]" : "Kaper") << c.tab;
        // Own is not called in this test. On a guild board there is then no own guild to speak of
        // and the line stays empty; on a player board the own player is just not in the list and
        // reads as unranked.
        EXPECT_EQ(Meta(Page(c.tab)), guild ? "" : L("ranking.meta_unranked")) << c.tab;  // no guild, not listed
        EXPECT_FALSE(Page(c.tab)._pinnedRoot->ActiveSelf()) << c.tab;
    }
    // Rows of the other tabs were released by every pass.
    EXPECT_TRUE(Shown(Tab::PlayersLp).empty());
}

TEST_F(RankingWindowTest, TheOwnGuildIsPinnedOnceAndNamesShowLiterally) {
    Own(40);
    RankingMenuController::Show();
    Window().ShowTab(Tab::GuildsLp);
    // The own guild, 40, is listed twice, at places 2 and 3. Both rows are highlighted, but the
    // pinned row and the meta line take the first, place 2.
    LeaderboardClientState::HandleLeaderboard(
        Category::GuildTotalLp,
        {Entry(1, 7, "<b>X</b>", 900), Entry(2, 40, "ORKA", 800), Entry(3, 40, "ORKA", 700), Entry(4, 9, "SEA", 1)});
    const auto rows = Shown(Tab::GuildsLp);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->_nameLabel->VisibleText(), "[<b>X</b>]");
    EXPECT_FALSE(rows[0]->_hoverFx->IsSelected());
    EXPECT_TRUE(rows[1]->_hoverFx->IsSelected());
    EXPECT_TRUE(rows[2]->_hoverFx->IsSelected());
    RankingPageView& page = Page(Tab::GuildsLp);
    ASSERT_TRUE(page._pinnedRoot->ActiveSelf());
    EXPECT_EQ(Text(page._pinned->_rankLabel), "2.");
    EXPECT_EQ(Meta(page), L("ranking.meta_my_guild_rank", 2));

    // An empty board: the placeholder, without column header or pin.
    LeaderboardClientState::HandleLeaderboard(Category::GuildTotalLp, {});
    EXPECT_EQ(EmptyText(page), L("ranking.empty"));
    EXPECT_FALSE(page._columnHeaderRoot->ActiveSelf());
    EXPECT_FALSE(page._pinnedRoot->ActiveSelf());
    EXPECT_TRUE(Shown(Tab::GuildsLp).empty());
}

TEST_F(RankingWindowTest, ASearchIsCheckedTrimmedAndFallsToTheErrorTextAfterFiveSeconds) {
    RankingMenuController::Show();
    Window().ShowTab(Tab::PlayersSearch);
    RankingPageView& page = Page(Tab::PlayersSearch);
    EXPECT_EQ(EmptyText(page), L("ranking.search_hint"));
    auto* input = Window()._searchRow->Input();
    for (const char* bad : {"ab", "a b c", "x@y.z"}) {
        input->SetText(bad);
        Window().SubmitSearch();
        EXPECT_EQ(EmptyText(page), L("ranking.search_hint")) << bad;
    }
    EXPECT_EQ(Sent(PacketType::PlayerSearchRequest), 0u);

    input->SetText("  kaper ");
    Window().SubmitSearch();
    ASSERT_EQ(Sent(PacketType::PlayerSearchRequest), 1u);
    EXPECT_EQ(recorder.Last<Packets::PlayerSearchRequest>().Query, "kaper");
    EXPECT_EQ(EmptyText(page), L("ranking.loading"));
    // The 5 s limit is crossed at the 34th step, 5.1 s; the remaining steps check that the error
    // text stays.
    for (int i = 0; i < 40; ++i) eng.Step(0.15);  // 6 s, no answer
    EXPECT_EQ(EmptyText(page), L("ranking.search_error"));

    // The answers arrive after the time-out and with no new search in between, and each still
    // decides the text shown. An Ok answer without entries has a text of its own; with entries the
    // placeholder goes, so the expected text is empty.
    struct Answer {
        Packets::PlayerSearchResult result;
        std::vector<Packets::PlayerSearchEntry> entries;
        std::string text;
    } answers[] = {{Packets::PlayerSearchResult::RateLimited, {}, L("ranking.search_busy")},
                   {Packets::PlayerSearchResult::Busy, {}, L("ranking.search_busy")},
                   {Packets::PlayerSearchResult::InvalidQuery, {}, L("ranking.search_hint")},
                   {Packets::PlayerSearchResult::Error, {}, L("ranking.search_error")},
                   {Packets::PlayerSearchResult::Ok, {}, L("ranking.search_empty")},
                   {Packets::PlayerSearchResult::Ok, {{31, "Kaper"}, {32, "Kaperka"}}, ""}};
    for (const Answer& a : answers) {
        PlayerSearchClientState::HandleResponse({"kaper", a.result, a.entries});
        EXPECT_EQ(EmptyText(page), a.text) << static_cast<int>(a.result);
    }
    const auto rows = Shown(Tab::PlayersSearch);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[1]->_rankLabel), "#32");
    EXPECT_FALSE(rows[1]->_scoreLabel->GetObject().ActiveSelf());
}

TEST_F(RankingWindowTest, IslandBattleTabsAreLabelledBySeasonDayOrIndex) {
    Own(40);
    RankingMenuController::Show();
    Window().ShowTab(Tab::Ib1);
    EXPECT_EQ(EmptyText(Page(Tab::Ib1)), L("ranking.loading"));
    Packets::IslandBattleRankingResponse ranking;
    // The events fill the tabs in the order given: day 12 goes to the first tab and day 11 to the
    // second. Guild 40 is only listed on day 12, which is what makes the two meta lines differ.
    ranking.Events.push_back({12, {{1, 40, "ORKA", 1230}, {2, 8, "WAVE", 50}}});
    ranking.Events.push_back({11, {{1, 8, "WAVE", 70}}});
    RankingClientState::HandleRanking(ranking);
    EXPECT_EQ(Window()._ibTabs[0]->Label()->GetText(), L("ranking.tab_ib_day", 12));
    EXPECT_EQ(Window()._ibTabs[1]->Label()->GetText(), L("ranking.tab_ib_day", 11));
    // No event came for the last two tabs, so they are numbered by position, index 2 as 3 and
    // index 3 as 4.
    EXPECT_EQ(Window()._ibTabs[2]->Label()->GetText(), L("ranking.tab_ib_index", 3));
    EXPECT_EQ(Window()._ibTabs[3]->Label()->GetText(), L("ranking.tab_ib_index", 4));
    EXPECT_EQ(Meta(Page(Tab::Ib1)), L("ranking.meta_unranked"));  // the own guild is not on day 11
    ASSERT_EQ(Shown(Tab::Ib1).size(), 1u);

    Window().ShowTab(Tab::Ib0);
    const auto rows = Shown(Tab::Ib0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Text(rows[0]->_scoreLabel), "1 230 LP");
    EXPECT_EQ(Page(Tab::Ib0)._pinned->_nameLabel->VisibleText(), "[ORKA]");
    EXPECT_EQ(Meta(Page(Tab::Ib0)), L("ranking.meta_my_guild_rank", 1));
    Window().ShowTab(Tab::Ib3);
    // The rankings have been answered, so a tab without an event reads as empty and no longer as
    // loading.
    EXPECT_EQ(EmptyText(Page(Tab::Ib3)), L("ranking.empty"));
}

// Adds battle data to the window fixture: Row makes one player's line, Board a finished battle
// with five of them, and Order reads the window's sorted rows back as player ids, so an expected
// order is a short list of numbers.
class MyBattlesTest : public RankingWindowTest {
protected:
    static Packets::IbResultRow Row(std::int32_t id, std::int64_t total, std::int32_t sinks, std::int32_t deaths,
                                    std::int64_t kills, std::uint8_t side = 0) {
        Packets::IbResultRow r;
        r.PlayerId = id;
        r.Nick = "P" + std::to_string(id);
        r.Side = side;
        r.TotalPoints = total;
        r.Sinks = sinks;
        r.Deaths = deaths;
        r.KillPoints = kills;
        // The remainder, so that kills and bastions add up to the total: 300 with 90 for kills
        // leaves 210.
        r.BastionPoints = total - kills;
        return r;
    }
    // The rows come in none of the orders that the scoreboard test expects, so an unsorted list
    // cannot pass. The own side is fixed at 0, so a winner of 0 is a win unless isVoid is set.
    static Packets::IslandBattleLastResultResponse Board(std::int64_t eventId, std::uint8_t winner, bool isVoid) {
        Packets::IslandBattleLastResultResponse b;
        b.HasResult = true;
        b.EventId = eventId;
        b.MapId = 7;
        b.FinishedAtMs = 1704067200000;  // 2024-01-01 00:00 UTC
        b.WinnerSide = winner;
        b.Void = isVoid;
        b.MySide = 0;
        b.AttackerScore = 1500;
        b.DefenderScore = 900;
        // 1 and 2 tie on total and sinks: fewer deaths first; 3 and 4 tie on all but the id.
        b.Rows = {Row(4, 300, 2, 1, 10), Row(3, 300, 2, 1, 90), Row(2, 500, 4, 3, 40, 1), Row(1, 500, 4, 2, 70),
                  Row(5, 900, -1, 0, 0, 1)};
        return b;
    }
    std::vector<std::int32_t> Order() {
        std::vector<std::int32_t> ids;
        for (const auto& r : Window().SortedRows()) ids.push_back(r.PlayerId);
        return ids;
    }
};

TEST_F(MyBattlesTest, TheListMarksWinsByTheVoidRuleAndNamesSidesWithoutTags) {
    RankingMenuController::Show();
    Window().ShowTab(Tab::MyBattles);
    EXPECT_EQ(Sent(PacketType::IslandBattleHistoryRequest), 1u);
    RankingPageView& page = Page(Tab::MyBattles);
    EXPECT_EQ(EmptyText(page), L("ranking.loading"));
    EXPECT_FALSE(Window()._battle.historyHeaderRow->ActiveSelf());
    IbHistoryClientState::HandleHistory({});
    EXPECT_EQ(EmptyText(page), L("ranking.my_battles_none"));

    // Four battles for the win rule, an hour apart. The first is won. The second names the same
    // winner but is void. In the third both the own side and the winner are 2, which is not a
    // side, so the match does not count. The last is plainly lost.
    IbHistoryClientState::HandleHistory({{11, 1704067200000, 7, 0, 1230, 0, false, 1500, 900, "ORKA", ""},
                                         {12, 1704070800000, 7, 0, 10, 0, true, 5, 5, "", ""},
                                         {13, 1704074400000, 7, 2, 10, 2, false, 5, 5, "", ""},
                                         {14, 1704078000000, 7, 1, 10, 0, false, 5, 5, "", ""}});
    EXPECT_TRUE(Window()._battle.historyHeaderRow->ActiveSelf());
    const auto rows = Shown<QELT::UI::Ranking::IbHistoryRowView>(Tab::MyBattles);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(Text(rows[0]->_dateLabel), "2024-01-01 00:00");
    // The attackers' tag is known and shown in brackets; the defenders' is empty, so the short
    // name of the side takes its place.
    EXPECT_EQ(rows[0]->_scoreLabel->VisibleText(), "[ORKA] 1 500 — " + L("ib.hud.side_defend_short") + " 900");
    EXPECT_EQ(Text(rows[0]->_mineLabel), L("ranking.my_battles_mine", L("ib.hud.side_attack_short"), "1 230"));
    const bool won[] = {true, false, false, false};  // void; winner side 2 is no side; lost
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->_hoverFx->IsSelected(), won[i]) << i;
    EXPECT_EQ(Text(rows[2]->_mineLabel), L("ranking.my_battles_mine", "-", "10"));
}

TEST_F(MyBattlesTest, TheScoreboardKeepsPlacesWhenResortedAndFollowsTheArrowRule) {
    RankingMenuController::Show();
    Window().ShowTab(Tab::MyBattles);
    IbHistoryClientState::HandleHistory({{11, 1704067200000, 7, 0, 300, 0, false, 1500, 900, "", ""}});
    auto list = Shown<QELT::UI::Ranking::IbHistoryRowView>(Tab::MyBattles);
    ASSERT_EQ(list.size(), 1u);
    ui.Click(list[0]->_openButton->GetObject());
    ASSERT_EQ(Window().OpenBattleId(), 11);
    ASSERT_EQ(Sent(PacketType::IslandBattleLastResultRequest), 1u);
    EXPECT_EQ(recorder.Last<Packets::IslandBattleLastResultRequest>().EventId, 11);
    RankingPageView& page = Page(Tab::MyBattles);
    EXPECT_EQ(EmptyText(page), L("ranking.loading"));
    EXPECT_TRUE(Window()._battle.actionBar->ActiveSelf());

    // The pending request for battle 11 is claimed before the result is handed in; the assertion
    // also shows that opening the battle had left one pending.
    ASSERT_TRUE(IbHistoryClientState::ClaimPending(11));
    IbHistoryClientState::HandleResult(Board(11, 0, false));
    // By total first: 5 leads with 900. 1 and 2 tie on 500 and 4 sinks, so the 2 deaths of 1 beat
    // the 3 of 2. 3 and 4 tie at 300 with equal sinks and deaths, and the lower id goes first.
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{5, 1, 2, 3, 4}));
    const std::string marker = " <size=80%>" + L("ranking.you_marker") + "</size>";
    EXPECT_EQ(Text(Window()._battle.noteText), L("ranking.battle_won") + "  ·  " + L("ib.side_attack") + marker +
                                                   " 1 500  —  " + L("ib.side_defend") + " 900");
    EXPECT_EQ(Meta(page), "2024-01-01 00:00 UTC");
    auto places = [&] {
        std::vector<std::string> shown;
        for (auto* row : Shown<IbResultRowView>(Tab::MyBattles)) shown.push_back(Text(row->_rankLabel));
        return shown;
    };
    EXPECT_EQ(places(), (std::vector<std::string>{"1.", "2.", "3.", "4.", "5."}));
    EXPECT_EQ(Text(Shown<IbResultRowView>(Tab::MyBattles)[0]->_sinksLabel), "—");

    IbResultSortHeaderView& sort = *Window()._battle.sortHeader;
    const auto arrowUp = [&](int column) { return sort._arrows[column]->GetSprite() == sort._arrowUp; };
    EXPECT_EQ(sort.ActiveColumn(), IbResultSortHeaderView::Total);
    EXPECT_FALSE(arrowUp(IbResultSortHeaderView::Total));
    // Each click builds on the one before. Deaths starts ascending: 0 for player 5, 1 for 3 and 4,
    // 2 for 1, 3 for 2. A second click flips the column, but 3 and 4 still follow their places.
    // Kills then starts from the highest, 90, 70, 40, 10, 0, whatever direction Deaths was left
    // in.
    struct Click {
        int column;
        std::vector<std::int32_t> order;
        bool up;
    } clicks[] = {
        {IbResultSortHeaderView::Deaths, {5, 3, 4, 1, 2}, true},   // fewest first, ties by place
        {IbResultSortHeaderView::Deaths, {2, 1, 3, 4, 5}, false},  // flipped
        {IbResultSortHeaderView::Kills, {3, 1, 2, 4, 5}, false},
        {IbResultSortHeaderView::Total, {5, 1, 2, 3, 4}, false},
    };
    for (const Click& c : clicks) {
        sort.Clicked.Raise(c.column);
        EXPECT_EQ(Order(), c.order) << c.column;
        EXPECT_EQ(sort.ActiveColumn(), c.column);
        EXPECT_EQ(arrowUp(c.column), c.up) << c.column;
        EXPECT_TRUE(sort._arrows[c.column]->GetObject().ActiveSelf());
        EXPECT_EQ(Window().PlaceOf(1), 2);  // the place never moves with the column
        EXPECT_EQ(Window().PlaceOf(4), 5);
    }

    // A void battle, and one whose winner is no side, read as void.
    for (auto [winner, isVoid] : {std::pair<std::uint8_t, bool>{0, true}, {2, false}}) {
        // Empties the store, so that opening battle 11 again has to ask for it; with the earlier
        // result still held there might be no pending request to claim.
        IbHistoryClientState::Reset();
        ASSERT_TRUE(IbHistoryClientState::ClaimPending(0) == false);
        // Battle 11 is still open from the clicks above or from the pass before, so it is closed
        // first and the opening is a fresh one.
        Window().CloseBattle();
        Window().OpenBattle(11);
        ASSERT_TRUE(IbHistoryClientState::ClaimPending(11));
        IbHistoryClientState::HandleResult(Board(11, winner, isVoid));
        // Only the beginning of the note is compared. In the first pass winner 0 matches the own
        // side, yet the void flag decides; in the second, winner 2 is enough without the flag.
        EXPECT_EQ(Text(Window()._battle.noteText).rfind(L("ranking.battle_void"), 0), 0u) << int(winner);
    }

    ui.Click(Window()._battle.backButton->GetObject());
    // 0 is the id for no open battle. Going back also has to release the scoreboard's rows and
    // hide its bar, as it shares the tab with the history.
    EXPECT_EQ(Window().OpenBattleId(), 0);
    EXPECT_FALSE(Window()._battle.actionBar->ActiveSelf());
    EXPECT_TRUE(Shown<IbResultRowView>(Tab::MyBattles).empty());
}

}  // namespace

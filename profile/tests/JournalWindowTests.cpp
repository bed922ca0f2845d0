// The journal window as the menu bar opens it from its template: the requests
// per category on the fake clock, the rows it renders, and the tables of kind
// titles, detail lines, days and amounts.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/JournalTemplates.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/ui/RichText.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "profile/JournalMenuController.h"
#include "protocol/ProfilePackets.h"
#include "protocol/TutorialPackets.h"
#include "state/JournalClientState.h"
#include "state/LocalMissionCache.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ConfirmDialog.h"
#include "ui/ExclusiveWindows.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "ui/UiHeaderView.h"
#include "ui/WindowNavigator.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Kind = Packets::JournalKind;
using QELT::Network::PacketType;
using QELT::State::JournalClientState;
using QELT::UI::Journal::JournalMenuController;
using QELT::UI::Journal::JournalRowView;

// Midnight at the start of a UTC day, so offsets from it land on a known side of a day boundary:
// Now - 1 is already the day before.
constexpr std::int64_t Now = engine::FakeClock::DefaultUtcMs;  // 2024-01-01 00:00 UTC
constexpr std::int64_t Hour = 60LL * 60 * 1000;

// Returns the finished text at the time of the call, so it has to run after Loc::Start. That is
// why the tests start the texts before they build their tables.
template <class... Args>
std::string L(std::string_view key, const Args&... args) {
    return QELT::UI::Loc::L(key, args...);
}

// Sets just the time and the kind and leaves the packet's defaults in the other fields. The tables
// rely on those defaults: an IslandBattle with nothing but a Result is expected to show 0 points
// and no map name.
Packets::JournalEntry Entry(Kind kind) {
    Packets::JournalEntry e;
    e.AtMs = Now;
    e.Kind = kind;
    return e;
}

// Fixture for the tests that need a real window. The journal store, the mission cache, the
// navigator and the window template are static and outlive a test, so Reset runs both before and
// after the body.
class JournalTest : public ::testing::Test {
protected:
    // Has to stay above the driver, which is built from it. Members are built in this order and
    // destroyed in reverse, so the engine outlives the driver.
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver ui{eng};
    statetest::SendRecorder recorder;

    void SetUp() override {
        Reset();
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        // Puts the clock at 15:00 on the first day. An entry at 14:05 then lies in the past but
        // still today, and one at Now - 2 h falls on the day before.
        eng.Clock().SetUtcNowMs(Now + 15 * Hour);
        recorder.Capture<Packets::JournalRequest>();
        // From here the recorder takes what the client sends, which is what Asked counts. It is in
        // place before the client component exists.
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        // Has to come before the LoadTemplate below, which asks for the window's template by its
        // path.
        QELT::Content::RegisterAllTemplates();
        // Toggle and Show open the window from this template. Reset sets it back to null, so it
        // has to be given again for every test.
        JournalMenuController::SetTemplate(engine::Resources::LoadTemplate(QELT::Content::JournalWindowPath));
        // Gives the objects created above one frame before the test body starts.
        ui.Frame();
    }
    void TearDown() override {
        // The recorder is a member of the fixture and dies with it, so the static pointer must not
        // outlive the test. It goes first, so that nothing sent while the objects are destroyed
        // reaches it.
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        // Comes after the objects are destroyed, so the window is gone before the stores it reads
        // are emptied.
        Reset();
        engine::Localisation::Instance().Clear();
        QELT::UI::Loc::ResetWarnings();
    }
    static void Reset() {
        JournalClientState::Reset();
        QELT::State::LocalMissionCache::Reset();
        QELT::UI::WindowNavigator::ResetForTests();
        QELT::UI::ExclusiveWindows::ResetForTests();
        QELT::UI::ConfirmDialog::ResetForTests();
        JournalMenuController::SetTemplate(nullptr);
    }
    // Dereferences the instance without a check, so a test has to open the window with Show or
    // Toggle before calling this, Pool or Rows.
    JournalMenuController& Window() { return *JournalMenuController::Instance(); }
    std::size_t Asked() const { return recorder.Count(PacketType::JournalRequest); }
    // Collects the rows in use, in display order. The pointers belong to the pool, which reuses
    // its rows, so call this again after a new response instead of keeping the old list.
    std::vector<JournalRowView*> Rows(int category) {
        std::vector<JournalRowView*> rows;
        auto* pool = Window().Pool(category);
        for (int i = 0; i < pool->Count(); ++i) rows.push_back((*pool)[i]);
        return rows;
    }
};

TEST_F(JournalTest, OpeningAsksForTheCategoryAgainOnlyOnceItsListIsFiveSecondsOld) {
    JournalMenuController::Toggle();
    ASSERT_TRUE(JournalMenuController::IsOpen());
    EXPECT_EQ(Window().ActiveTab(), 0);
    ASSERT_EQ(Asked(), 1u);
    EXPECT_EQ(recorder.Last<Packets::JournalRequest>().Category, Packets::JournalCategory::Combat);
    // The same label serves two states: the loading text while the request is out, and the empty
    // text once a response without entries has come.
    EXPECT_EQ(Window()._empties[0]->_text->GetText(), L("ranking.loading"));
    // An empty list still counts as received. It ends the loading state and starts the five
    // seconds during which reopening sends nothing.
    JournalClientState::HandleResponse(Packets::JournalCategory::Combat, {});
    EXPECT_EQ(Window()._empties[0]->_text->GetText(), L("journal.empty"));
    EXPECT_EQ(Window()._headers[0]->_title->GetText(), L("journal.tab_combat"));

    // The window is open here, so this Toggle closes it and the Show after it opens it again with
    // no time passed on the clock.
    JournalMenuController::Toggle();
    JournalMenuController::Show();
    EXPECT_EQ(Asked(), 1u);  // received less than 5 s ago
    // 5.5 s takes the list past the limit of five seconds, so closing and reopening brings the
    // count from 1 to 2.
    eng.Step(5.5);
    JournalMenuController::Close();
    JournalMenuController::Show();
    EXPECT_EQ(Asked(), 2u);
    // There is no tab 7, and the index ends up at the last tab, 2. No Economy list has arrived
    // yet, so the switch also sends a request for it.
    Window().ShowTab(7);
    EXPECT_EQ(Window().ActiveTab(), 2);
    EXPECT_EQ(recorder.Last<Packets::JournalRequest>().Category, Packets::JournalCategory::Economy);
    EXPECT_TRUE(Window()._pages[2]->ActiveSelf());
    EXPECT_FALSE(Window()._pages[0]->ActiveSelf());
}

TEST_F(JournalTest, RowsShowTimeDayTitleDetailAndAmountsInTheOrderReceived) {
    JournalMenuController::Show();
    auto sunk = Entry(Kind::SunkByNpc);
    // The name carries markup on purpose. The player has to see the tags as plain characters, so
    // the visible title is compared with the unescaped name.
    sunk.OtherName = "Patrol <b>1</b>";
    // 14 h and 5 min after midnight, which has to read as 14:05 and, with the clock at 15:00, as
    // today.
    sunk.AtMs = Now + 14 * Hour + 5 * 60 * 1000;
    sunk.Silver = -500;
    auto kill = Entry(Kind::PvpKill);
    kill.OtherName = "Kaper";
    // 22:00 on 31 December. That is just 17 hours before the clock's 15:00, yet it counts as
    // yesterday, because the calendar day decides and not the distance.
    kill.AtMs = Now - 2 * Hour;
    kill.MapId = 3;
    kill.Lp = 20;
    JournalClientState::HandleResponse(Packets::JournalCategory::Combat, {sunk, kill});
    const auto rows = Rows(0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(Window()._empties[0]->GetObject().ActiveSelf());
    EXPECT_EQ(rows[0]->_time->GetText(), "14:05");
    EXPECT_EQ(rows[0]->_day->GetText(), L("journal.today"));
    EXPECT_EQ(rows[0]->_title->VisibleText(), L("journal.kind.sunk_by", "Patrol <b>1</b>"));
    // This entry has no map and so no detail line. The label's object is switched off instead of
    // being left on with empty text.
    EXPECT_FALSE(rows[0]->_detail->GetObject().ActiveSelf());
    EXPECT_EQ(rows[1]->_day->GetText(), L("journal.yesterday"));
    EXPECT_EQ(rows[1]->_detail->GetText(), QELT::Maps::MapTileLoader::GetDisplayName(3));
    EXPECT_TRUE(rows[1]->_detail->GetObject().ActiveSelf());
    // Amounts of zero leave no trace: with Lp at 20 and the rest at 0, the whole line is the one
    // green part.
    EXPECT_EQ(rows[1]->_amounts->GetText(), "<color=#70CF7A>+20 LP</color>");
    // A new response replaces the list instead of adding to it. Two rows shrink to one in use, and
    // the pool still holds both, so the spare one can be used again.
    JournalClientState::HandleResponse(Packets::JournalCategory::Combat, {kill});
    EXPECT_EQ(Rows(0).size(), 1u);
    EXPECT_EQ(Window().Pool(0)->PooledCount(), 2);
}

// Day, Title, Detail and Amounts are static and work without a window. These tests therefore skip
// the fixture, start the texts themselves and clear them at the end.
TEST(JournalTexts, Days) {
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
    const std::int64_t now = Now + 10 * Hour;
    // With the clock at 10:00 on 1 January, the boundaries are midnights. Now itself is today, and
    // one millisecond earlier is yesterday. Now - 24 h is the first moment of 31 December and
    // still yesterday, while one millisecond before that is 30 December and shows as day and
    // month, "30.12". Seven days back gives "25.12".
    struct Case {
        std::int64_t at;
        std::string day;
    } cases[] = {{now, L("journal.today")},
                 {Now, L("journal.today")},
                 {now + 30 * Hour, L("journal.today")},  // ahead of the clock
                 {Now - 1, L("journal.yesterday")},
                 {Now - 24 * Hour, L("journal.yesterday")},
                 {Now - 24 * Hour - 1, "30.12"},
                 {Now - 7 * 24 * Hour, "25.12"}};
    for (const Case& c : cases) EXPECT_EQ(JournalMenuController::Day(c.at, now), c.day) << c.at;
    engine::Localisation::Instance().Clear();
}

TEST(JournalTexts, KindTitlesAndDetails) {
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
    // The table has a MissionStage entry with RefId 55 that expects the general title, so no
    // mission with that id may be left in the cache by an earlier test.
    QELT::State::LocalMissionCache::Reset();
    // Builds an entry of the kind, lets the lambda change it in place and returns it, so each row
    // of the table names just the fields that matter to it.
    const auto with = [](Kind kind, auto&& edit) {
        Packets::JournalEntry e = Entry(kind);
        edit(e);
        return e;
    };
    const auto none = [](Packets::JournalEntry&) {};
    const std::string map7 = QELT::Maps::MapTileLoader::GetDisplayName(7);
    // Names and tags from other players and the server go into titles escaped.
    const auto esc = [](std::string_view text) { return engine::ui::RichText::Escape(text); };
    // Result means something different for each kind. For IslandBattle 1 is won, 2 is void and
    // another value such as 9 reads as lost. For BountyRaid it is the place, with 0 giving the
    // title without one. For TreasureChest 1 gives the coloured rare text and 4 an empty rarity.
    // For GuildCaptainChanged 3 is received and 1 is handed over.
    struct Case {
        Packets::JournalEntry entry;
        // The detail joins the parts that exist with " · ": map 7 and 1230 points give the map
        // name and "1 230", while no map leaves the points alone, shown even when they are 0. A
        // TravelFee whose Ref is unknown, such as "moon", takes the safe port title.
        std::string title, detail;
    } cases[] = {
        {with(Kind::FriendlyKill, [](auto& e) { e.OtherName = "[x]"; }), L("journal.kind.friendly_kill", esc("[x]")), ""},
        {with(Kind::SunkByZone, [](auto& e) { e.MapId = 7; }), L("journal.kind.sunk_by_zone"), map7},
        {with(Kind::LevelUp, [](auto& e) { e.RefId = 12; }), L("journal.kind.level_up", 12), ""},
        {with(Kind::IslandBattle, [](auto& e) { e.Result = 1, e.MapId = 7, e.Points = 1230; }),
         L("journal.kind.ib_won"), map7 + " · " + L("journal.detail.points", "1 230")},
        {with(Kind::IslandBattle, [](auto& e) { e.Result = 2; }), L("journal.kind.ib_void"),
         L("journal.detail.points", "0")},
        {with(Kind::IslandBattle, [](auto& e) { e.Result = 9; }), L("journal.kind.ib_lost"),
         L("journal.detail.points", "0")},
        {with(Kind::BountyRaid, [](auto& e) { e.Result = 0; }), L("journal.kind.bounty_raid"),
         L("journal.detail.points", "0")},
        {with(Kind::BountyRaid, [](auto& e) { e.Result = 2; }), L("journal.kind.bounty_raid_place", 2),
         L("journal.detail.points", "0")},
        {with(Kind::TreasureChest, [](auto& e) { e.Result = 1; }),
         L("journal.kind.treasure_chest", "<color=#4DA6FF>" + L("rune.rarity.rare") + "</color>"), ""},
        {with(Kind::TreasureChest, [](auto& e) { e.Result = 4; }), L("journal.kind.treasure_chest", ""), ""},
        {with(Kind::MissionStage, [](auto& e) { e.RefId = 55, e.Result = 3; }), L("journal.kind.mission_stage"),
         L("journal.detail.stage", 3)},
        {with(Kind::ShopPurchase, [](auto& e) { e.Ref = "no_such_item", e.Points = 7; }),
         L("journal.kind.shop_purchase", esc("no_such_item")), L("journal.detail.days", 7)},
        {with(Kind::TravelFee, [](auto& e) { e.Ref = "gate", e.RefId = 7; }), L("journal.kind.fee_gate"), map7},
        {with(Kind::TravelFee, [](auto& e) { e.Ref = "nearest_port"; }), L("journal.kind.fee_nearest_port"), ""},
        {with(Kind::TravelFee, [](auto& e) { e.Ref = "safe_port"; }), L("journal.kind.fee_safe_port"), ""},
        {with(Kind::TravelFee, [](auto& e) { e.Ref = "moon", e.RefId = 0x1'8000'0000LL; }),
         L("journal.kind.fee_safe_port"), ""},  // its low 32 bits read as a negative id
        {with(Kind::NicknameChanged, [](auto& e) { e.Ref = "<i>Bob</i>"; }),
         L("journal.kind.nickname_changed", esc("<i>Bob</i>")), ""},
        {with(Kind::GuildKicked, [](auto& e) { e.Ref = "ORKA"; }), L("journal.kind.guild_kicked", esc("ORKA")), ""},
        {with(Kind::GuildKicked, [](auto& e) { e.Ref = "ORKA", e.OtherName = "Cap"; }),
         L("journal.kind.guild_kicked", esc("ORKA")), L("journal.detail.by", esc("Cap"))},
        {with(Kind::GuildCaptainChanged, [](auto& e) { e.Ref = "ORKA", e.Result = 3; }),
         L("journal.kind.guild_captain_received", esc("ORKA")), ""},
        {with(Kind::GuildCaptainChanged, [](auto& e) { e.Ref = "ORKA", e.Result = 1; }),
         L("journal.kind.guild_captain_handed", esc("ORKA")), ""},
        {with(static_cast<Kind>(999), none), L("journal.kind.unknown"), ""},
    };
    // Several rows share a kind, so the number printed on a failure narrows it down to the kind
    // and not to the row.
    for (const Case& c : cases) {
        EXPECT_EQ(JournalMenuController::Title(c.entry), c.title) << static_cast<int>(c.entry.Kind);
        EXPECT_EQ(JournalMenuController::Detail(c.entry), c.detail) << static_cast<int>(c.entry.Kind);
    }

    // A mission of the own list with one stage is named; one of several stages is not.
    Packets::MissionEntry named;
    named.MissionId = 55;
    // A mission's title is a text key that gets looked up, so the test uses one that has a text.
    // The expected title below contains the looked-up text and not the key.
    named.Title = "journal.kind.unknown";
    named.StageCount = 1;
    Packets::MissionEntry staged = named;
    staged.MissionId = 56;
    staged.StageCount = 3;
    // Applied after the loop, because the table expects the general title for id 55 while the
    // mission list is empty.
    QELT::State::LocalMissionCache::Apply(1, 1, {named, staged});
    auto mission = Entry(Kind::MissionStage);
    mission.RefId = 55;
    EXPECT_EQ(JournalMenuController::Title(mission), L("journal.kind.mission_named", L("journal.kind.unknown")));
    // Mission 56 is in the list under the same title key as 55. Its three stages alone make the
    // title fall back to the general one.
    mission.RefId = 56;
    EXPECT_EQ(JournalMenuController::Title(mission), L("journal.kind.mission_stage"));
    QELT::State::LocalMissionCache::Reset();
    engine::Localisation::Instance().Clear();
}

// The parts come as silver, gold, shards, LP and BP, separated by two spaces. Zeros are skipped
// and the sign picks the colour.
TEST(JournalTexts, AmountsKeepTheirOrderSignAndColour) {
    QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
    const std::string silver = L("shop.currency_silver"), gold = L("shop.currency_gold"),
                      shards = L("shop.currency_shards");
    // Both helpers take the amount without its sign and add it inside the colour tag, plus for a
    // gain and minus for a loss.
    const auto gain = [](std::string text) { return "<color=#70CF7A>+" + text + "</color>"; };
    const auto loss = [](std::string text) { return "<color=#E27A5E>-" + text + "</color>"; };
    // The one value whose positive counterpart does not fit into 64 signed bits, so negating it
    // overflows. The expected text shows its full size, 2 to the power of 63, with a single minus
    // sign.
    const std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    struct Case {
        std::int64_t silver, gold, shards, lp, bp;
        std::string shown;
    } cases[] = {
        {0, 0, 0, 0, 0, ""},
        {1500, 0, 0, -20, 0, gain("1 500 " + silver) + "  " + loss("20 LP")},
        {-1, 2, -3, 4, -5,
         loss("1 " + silver) + "  " + gain("2 " + gold) + "  " + loss("3 " + shards) + "  " + gain("4 LP") + "  " +
             loss("5 BP")},
        {smallest, 0, 0, 0, 0, loss("9 223 372 036 854 775 808 " + silver)},
    };
    // Starts filled so that the first case, where all amounts are zero, proves that Amounts
    // replaces the text. If it appended, "left over" would still be there.
    std::string out = "left over";
    for (const Case& c : cases) {
        auto e = Entry(Kind::AdminAdjustment);
        e.Silver = c.silver;
        e.Gold = c.gold;
        e.Shards = c.shards;
        e.Lp = c.lp;
        e.Bp = c.bp;
        JournalMenuController::Amounts(e, out);
        EXPECT_EQ(out, c.shown);
    }
    engine::Localisation::Instance().Clear();
}

}  // namespace

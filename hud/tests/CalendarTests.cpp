// The event calendar as the program makes it (its template, opened through the
// menu bar's entry) on the fake clock, fed through the calendar store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/CalendarTemplates.h"
#include "content/EventHudTemplates.h"
#include "hud/CalendarController.h"
#include "hud/ChatController.h"
#include "hud/EventHudControllers.h"
#include "hud/GameEventText.h"
#include "hud/HudMenuBarController.h"
#include "hud/tests/HudTestSupport.h"
#include "testing/ChatReads.h"
#include "net/NetworkTime.h"
#include "protocol/EventPackets.h"
#include "state/BountyRaidClientState.h"
#include "state/GameEventCalendarClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

namespace {

using hudtest::HudTest;
using hudtest::PacketType;
namespace Packets = hudtest::Packets;
using QELT::UI::CalendarController;
using QELT::UI::GameEventEntry;
using QELT::UI::GameEventText;
using QELT::UI::Loc;
using Calendar = QELT::Network::GameEventCalendarClientState;

// Tests the calendar at two levels. The rules (card priority, countdown text, row state) are
// called as plain functions on hand-made entries, with the time passed in. The window tests open
// the calendar through the menu bar, put entries into the calendar store, run a frame, then read
// the card, the day sections and their texts. The store is static and outlives a test, so the
// fixture resets it on both sides. Times are server milliseconds.
constexpr std::int64_t Min = 60000;
constexpr std::int64_t Hour = 60 * Min;

// The live flag is set apart from the times, so a test can make the two disagree: an entry past
// its start can still be not live. The event ends at start + duration.
GameEventEntry Entry(std::uint8_t type, std::int64_t start, std::int64_t duration, std::int32_t map, bool live) {
    GameEventEntry e;
    e.Type = type;
    e.StartMs = start;
    e.DurationMs = duration;
    e.MapId = map;
    e.Live = live;
    return e;
}

TEST(CalendarRules, PriorityOfTheCardsEvent) {
    const struct {
        std::uint8_t type;
        std::int32_t map;
        bool inMatch;
        int priority;
    } cases[] = {
        {GameEventText::TypeIslandBattle, 7, true, 0},   // the match's own battle
        {GameEventText::TypeIslandBattle, 8, true, 1},   // another battle
        {GameEventText::TypeBountyRaid, 7, true, 2},     // anything else during a match
        {GameEventText::TypeBountyRaid, 3, false, 0},    // a raid here
        {GameEventText::TypeGrandBattle, 3, false, 0},   // a grand battle here
        {GameEventText::TypeSilverRaid, 3, false, 1},    // another event here
        {GameEventText::TypeBountyRaid, 4, false, 3},    // elsewhere
        {GameEventText::TypeIslandBattle, 3, false, 4},  // an island battle outside a match, even here
        {GameEventText::TypeIslandBattle, 4, false, 4},
    };
    // The last two arguments stay fixed: 7 is the map compared during a match, 3 the one compared
    // outside it. So in a match a battle on map 7 gives 0 and one on map 8 gives 1, while outside
    // a raid on map 3 gives 0 and one on map 4 gives 3.
    for (const auto& c : cases)
        EXPECT_EQ(CalendarController::Priority(Entry(c.type, 0, Hour, c.map, true), c.inMatch, 7, 3), c.priority)
            << int(c.type) << " " << c.map << " " << c.inMatch;
}

TEST(CalendarRules, CountdownsAndTheOneMinuteFloorOfALiveEvent) {
    engine::Localisation::Instance().Clear();
    Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
    // Units are cut off, not rounded: 59,999 ms is still 0 minutes, 61 minutes is 1 h 1 min, and
    // 27 h 59 min is 1 day 3 h with the minutes dropped. A negative time counts as 0.
    const struct {
        std::int64_t ms;
        std::string text;
    } texts[] = {
        {-5000, Loc::L("calendar.cd_m", "0")},
        {59999, Loc::L("calendar.cd_m", "0")},
        {61 * Min, Loc::L("calendar.cd_hm", "1", "1")},
        {24 * Hour + 3 * Hour + 59 * Min, Loc::L("calendar.cd_dh", "1", "3")},
    };
    for (const auto& c : texts) EXPECT_EQ(CalendarController::CountdownText(c.ms), c.text) << c.ms;

    // Five seconds before its end and five seconds after it, a live event reports one full minute,
    // so the row does not show zero while the server still calls the event live.
    const GameEventEntry live = Entry(2, 0, Hour, 3, true);
    EXPECT_EQ(CalendarController::RowState(live, Hour - 5000).CountdownMs, Min);
    EXPECT_EQ(CalendarController::RowState(live, Hour + 5000).CountdownMs, Min);
    EXPECT_TRUE(CalendarController::RowState(live, 0).Ongoing);
    // Ongoing follows the server's flag, not the clock.
    const GameEventEntry started = Entry(2, 0, Hour, 3, false);
    EXPECT_FALSE(CalendarController::RowState(started, 10 * Min).Ongoing);
    // Without the live flag the countdown runs to the start: 10 minutes past it gives 0, not a
    // negative number, and 10 minutes before it gives 10 minutes.
    EXPECT_EQ(CalendarController::RowState(started, 10 * Min).CountdownMs, 0);
    EXPECT_EQ(CalendarController::RowState(started, -10 * Min).CountdownMs, 10 * Min);
    // The loaded language is held by a singleton, so it is cleared again for the tests that follow
    // in this process.
    engine::Localisation::Instance().Clear();
}

class CalendarTest : public HudTest {
protected:
    CalendarController* calendar = nullptr;

    // Both stores are emptied before the window opens, so it starts with no answer from the
    // server. A failed ASSERT here keeps the test body from running with a null calendar.
    void SetUp() override {
        HudTest::SetUp();
        Calendar::Reset();
        QELT::Network::BountyRaidClientState::Reset();
        Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        QELT::Content::RegisterCalendarTemplates();
        QELT::Content::RegisterEventHudTemplates();
        auto* menu = engine::FindFirstObjectOfType<QELT::Hud::HudMenuBarController>();
        ASSERT_NE(menu, nullptr);
        // Set before the toggle, because the menu bar makes the window from this template.
        menu->calendarTemplate = engine::Resources::LoadTemplate(QELT::Content::CalendarTemplatePath);
        menu->ToggleCalendar();
        calendar = menu->Calendar();
        ASSERT_NE(calendar, nullptr);
        ui.Frame();
    }
    void TearDown() override {
        // The stores are emptied after the base teardown; being static, they would otherwise hand
        // this test's events to the next one.
        HudTest::TearDown();
        Calendar::Reset();
        QELT::Network::BountyRaidClientState::Reset();
    }
    std::int64_t Now() const { return QELT::Network::NetworkTime::ServerNowMs(); }
    void Feed(std::vector<GameEventEntry> events) {
        Calendar::Handle(events);
        ui.Frame();
    }
    // Steps of one second of the fake clock.
    void Seconds(int n) {
        // One long step would give the controller a single update. Steps of a second, with a frame
        // after each, let its timed checks run as they do in play.
        for (int i = 0; i < n; ++i) {
            eng.Step(1.0);
            ui.Frame();
        }
    }
};

TEST_F(CalendarTest, TheMenuBarOpensItAndItAsksForTheCalendarEveryFiveSeconds) {
    EXPECT_TRUE(calendar->IsVisible());
    EXPECT_EQ(calendar->_headerText->GetText(), Loc::L("calendar.title"));
    EXPECT_EQ(recorder.Count(PacketType::GameEventCalendarRequest), 1u);
    // No answer yet and an empty answer are different states: the same label says loading until
    // the first list arrives, then says that the list is empty.
    EXPECT_EQ(calendar->_emptyLabel->GetComponent<engine::ui::Text>()->GetText(), Loc::L("loading_text"));
    Feed({});
    EXPECT_EQ(calendar->_emptyLabel->GetComponent<engine::ui::Text>()->GetText(), Loc::L("calendar.list_empty"));
    // Six seconds pass the five-second period once, so one request joins the one sent on opening.
    Seconds(6);
    EXPECT_EQ(recorder.Count(PacketType::GameEventCalendarRequest), 2u);
    ui.Click(calendar->_closeButton->GetObject());
    ui.Frame();
    EXPECT_FALSE(calendar->IsVisible());
    // Eleven seconds would hold two more periods; the count staying at 2 shows that a closed
    // window stops asking.
    Seconds(11);
    EXPECT_EQ(recorder.Count(PacketType::GameEventCalendarRequest), 2u);
}

TEST_F(CalendarTest, TheCardsEventIsNotListedAgainAndEndedEventsLeave) {
    const std::int64_t now = Now();
    const std::int64_t today = CalendarController::DayOf(now);
    // The raid began 10 minutes ago and lasts 20, so 10 minutes remain. The grand battle ended an
    // hour ago and is dropped, which leaves three of the four entries.
    Feed({Entry(GameEventText::TypeSilverRaid, now - 10 * Min, 20 * Min, 3, true),
          Entry(GameEventText::TypeTreasureHunt, now + 2 * Hour, Hour, 3, false),
          Entry(GameEventText::TypeGrandBattle, now - 2 * Hour, Hour, 3, false),  // ended
          Entry(GameEventText::TypeBountyRaid, (today + 2) * CalendarController::DayMs + Hour, Hour, 4, false)});
    ASSERT_TRUE(calendar->HasCard());
    EXPECT_EQ(calendar->Card().Type, GameEventText::TypeSilverRaid);
    EXPECT_EQ(calendar->Events().size(), 3u);
    std::size_t listed = 0;
    for (const auto& day : calendar->DayEvents())
        for (const auto& e : day) {
            ++listed;
            EXPECT_NE(e.Type, GameEventText::TypeSilverRaid);
        }
    // Counted over all days together, because the hunt two hours from now may fall today or
    // tomorrow depending on the clock.
    EXPECT_EQ(listed, 2u);
    EXPECT_EQ(calendar->_nowCard->_state->GetText(), Loc::L("calendar.now_live"));
    EXPECT_EQ(calendar->_nowCard->_name->GetText(), GameEventText::EventName(GameEventText::TypeSilverRaid, 0, 0));
    // The first day opens; the card's event ending rebuilds within a second.
    ASSERT_FALSE(calendar->Sections().empty());
    EXPECT_TRUE(calendar->Sections().front()->Expanded());
    const int builds = calendar->RebuildCount();
    // The raid ends 600 seconds after now, so 601 seconds pass its end. The hunt is then still
    // almost two hours away and takes the card as the next event.
    Seconds(10 * 60 + 1);
    EXPECT_GT(calendar->RebuildCount(), builds);
    EXPECT_EQ(calendar->Card().Type, GameEventText::TypeTreasureHunt);
    EXPECT_EQ(calendar->_nowCard->_state->GetText(), Loc::L("calendar.now_next"));
}

TEST_F(CalendarTest, AtMidnightTheSectionsAreRebuiltAndTodayMovesOn) {
    const std::int64_t now = Now();
    const std::int64_t today = CalendarController::DayOf(now);
    const std::int64_t midnight = (today + 1) * CalendarController::DayMs;
    // Two events share the second day, so it keeps a section after the card has taken the treasure
    // hunt.
    Feed({Entry(GameEventText::TypeTreasureHunt, midnight + 30 * Hour, Hour, 3, false),
          Entry(GameEventText::TypeBountyRaid, midnight + 6 * Hour, Hour, 3, false),
          Entry(GameEventText::TypeSilverRaid, midnight + 30 * Hour + Min, Hour, 3, false)});
    // The card takes the first listed event (nothing is live); the days follow the store's order.
    ASSERT_EQ(calendar->Days().size(), 2u);
    EXPECT_EQ(calendar->Days()[0], today + 1);
    EXPECT_EQ(calendar->Days()[1], today + 2);
    EXPECT_EQ(calendar->Sections()[1]->_title->GetText(), CalendarController::DayTitle(today + 2, today, 1));
    EXPECT_NE(calendar->Sections()[0]->_title->GetText().find(Loc::L("calendar.tomorrow")), std::string::npos);
    const int builds = calendar->RebuildCount();
    // The clock is read again, since the frame in Feed may have moved it past now.
    const std::int64_t left = midnight - Now();
    // Half a second beyond midnight, so that rounding cannot leave the clock on the old day.
    eng.Step(static_cast<double>(left) / 1000.0 + 0.5);
    Seconds(2);
    EXPECT_GT(calendar->RebuildCount(), builds);
    // The section still holds the same day, whose event at six o'clock lies ahead; just its title
    // changes from tomorrow to today.
    EXPECT_NE(calendar->Sections()[0]->_title->GetText().find(Loc::L("calendar.today")), std::string::npos);
}

TEST_F(CalendarTest, ClicksAreRoutedByTypeAndOnlyLiveEventsReact) {
    auto* chat = QELT::Hud::ChatController::Instance();
    // Without a chat the count is 0 and the checks of the fallback line are skipped.
    const auto lines = [&] { return chat ? QELT::Testing::SystemTexts(*chat).size() : std::size_t{0}; };
    const struct {
        std::uint8_t type;
        bool live;
        bool dialog;
        bool fallback;
    } cases[] = {
        {GameEventText::TypeBountyRaid, true, false, true},  // no raid HUD: the fallback line
        {GameEventText::TypeGrandBattle, true, false, true},
        {GameEventText::TypeIslandBattle, true, false, true},  // outside a match
        {GameEventText::TypeSilverRaid, true, true, false},
        {GameEventText::TypeTreasureHunt, true, true, false},
        {GameEventText::TypeSilverRaid, false, false, false},  // not live: nothing
        {GameEventText::TypeBountyRaid, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << c.live);
        // A dialog left open by the case before would make IsOpen true for this one.
        QELT::UI::ConfirmDialog::Close();
        ui.Frame();
        const auto before = lines();
        CalendarController::OnEventClicked(Entry(c.type, Now(), Hour, 3, c.live));
        ui.Frame();
        EXPECT_EQ(QELT::UI::ConfirmDialog::IsOpen(), c.dialog);
        if (chat) EXPECT_EQ(lines() - before, c.fallback ? 1u : 0u);
    }
    // With the raid's HUD and a running raid, the click opens its board instead.
    QELT::UI::ConfirmDialog::Close();
    Packets::BountyRaidPanelState panel;
    panel.Mode = 1;
    panel.EventId = 4;
    panel.EndsAtMs = Now() + Hour;
    QELT::Network::BountyRaidClientState::OnPanelState(panel);
    QELT::Hud::BountyRaidHudController::EnsureExists();
    ui.Frame();
    // Taken after the raid HUD's first frame, so that a line from its start is not counted against
    // the click.
    const auto before = lines();
    CalendarController::OnEventClicked(Entry(GameEventText::TypeBountyRaid, Now(), Hour, 3, true));
    EXPECT_TRUE(QELT::Hud::BountyRaidHudController::Instance()->BoardOpen());
    EXPECT_EQ(lines(), before);
}

}  // namespace

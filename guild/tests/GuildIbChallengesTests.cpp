// The guild window's island-battle challenges tab on the fake clock: the grid
// of days and start times, the weekday in the locale with UTC dates and times,
// the checks before sending, the lists with their buttons and the latch that
// holds them back, and the texts of the results.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "guild/GuildRowViews.h"
#include "guild/IbChallengesTabView.h"
#include "guild/tests/GuildWindowTestSupport.h"
#include "input/settings/SettingsRows.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkTime.h"
#include "protocol/IslandBattlePackets.h"

namespace guildtest {
namespace {

using QELT::Guild::GuildPlayerActionRowView;
using QELT::Guild::IbChallengesTabView;
using QELT::Network::IslandBattleMetaClientState;
using Packets::IbChallengeAction;

constexpr std::int64_t MinuteMs = 60000;
constexpr std::int64_t HourMs = 60 * MinuteMs;
constexpr std::int64_t Dec28At2310 = 1798499400000;  // 2026-12-28 23:10 UTC, a Monday
constexpr std::int64_t Dec29 = Dec28At2310 + 50 * MinuteMs;
constexpr std::int32_t MapId = 7;

// Builds a reply with usable rules and empty lists, which a test then alters to suit its case.
// Five eligible members against a minimum of 3 let the member check pass unless a test asks for
// fewer.
Packets::IbChallengeListResponse List(std::int16_t eligible = 5) {
    Packets::IbChallengeListResponse list;
    list.Rules.SlotStepMinutes = 30;
    list.Rules.MinEligibleMembers = 3;
    list.Rules.UnlockLevel = 20;
    list.Rules.EligibleMembers = eligible;
    // Lead and reach bound the bookable times from both ends. At 23:10 on the 28th, 2 hours ahead
    // is 01:10 on the 29th and 26 hours ahead is 01:10 on the 30th, so the half-hour grid between
    // them runs from 01:30 to 01:00.
    list.Rules.SignupCloseLeadMs = 2 * HourMs;
    list.Rules.MaxAheadMs = 26 * HourMs;  // to 01:10 on the 30th
    list.Rules.DurationMs = 30 * MinuteMs;
    list.Rules.Maps = {{MapId, 5}};
    return list;
}

// Leaves the window open on the challenges tab with no list received yet, so a test starts in the
// loading state and decides itself when the server's reply arrives.
class GuildIbChallengesTest : public GuildWindowTest {
protected:
    void SetUp() override {
        GuildWindowTest::SetUp();
        // NetworkTime is reached through static calls and outlives a test, so it is reset here and
        // again in TearDown. The clock is set before Open because the tab works out its days and
        // times from the current time.
        QELT::Network::NetworkTime::Reset();
        eng.Clock().SetUtcNowMs(Dec28At2310);
        recorder.Capture<Packets::IbChallengeCreateRequest>();
        recorder.Capture<Packets::IbChallengeRespondRequest>();
        recorder.Capture<Packets::IbChallengeCancelRequest>();
        Own(1, GuildId, GuildRole::Captain);
        Open();
        ClickTab(Tab::IbChallenges);
        ui.Frame();
    }
    void TearDown() override {
        QELT::Network::NetworkTime::Reset();
        GuildWindowTest::TearDown();
    }
    IbChallengesTabView& View() const { return *Window()->_ibChallengesView; }
    static void Receive(const Packets::IbChallengeListResponse& list) { IslandBattleMetaClientState::HandleChallenges(list); }
    static std::vector<std::string> Options(const QELT::Settings::SettingsDropdownRow* row) {
        std::vector<std::string> out;
        for (const auto& option : row->Dropdown()->Options()) out.push_back(option.text);
        return out;
    }
    std::vector<GuildPlayerActionRowView*> RowsOf(const engine::Ref<engine::Object>& root) const {
        return root->GetComponentsInChildren<GuildPlayerActionRowView>();
    }
    // "a" accept, "c" cancel, "p" profile: the buttons a row shows.
    static std::string ButtonsOf(const GuildPlayerActionRowView& row) {
        const auto on = [](const engine::Ref<engine::ui::Button>& b) { return b && b->GetObject().ActiveSelf(); };
        // The letters come in a fixed order, so the result can be compared as one string. The
        // first operand is made a std::string because two plain literals cannot be added.
        return std::string(on(row._acceptButton) ? "a" : "") + (on(row._cancelButton) ? "c" : "") +
               (on(row._profileButton) ? "p" : "");
    }
    // Goes through the input and the button as a player would, so the checks before sending run
    // too. The click leads either to a dialog listing the unmet conditions or to the confirmation,
    // whose own button sends the request.
    void TypeAndSend(const std::string& tag) {
        View()._tagRow->Input()->SetText(tag);
        ui.Click(View()._tagRow->Button()->GetObject());
    }
    static std::string MapName() { return QELT::Maps::MapTileLoader::GetDisplayName(MapId); }
};

TEST_F(GuildIbChallengesTest, TheGridOffersTheNextDayFromTheFirstSlotAfterTheLead) {
    EXPECT_EQ(Sent(PacketType::IbChallengeListRequest), 1u);
    EXPECT_EQ(View()._note->GetText(), L("guild.loading"));
    // The rules come with the list, so sending is blocked until the first one has arrived.
    EXPECT_FALSE(View()._tagRow->_button->Button()->Interactable());
    Receive(List());
    // 23:10 + 2 h + 1 ms is 01:10 on the 29th: the 28th is not offered, the 29th starts at 01:30;
    // the 30th ends at 01:10, so its last time is 01:00.
    EXPECT_EQ(View().DayKeys(), (std::vector<std::int32_t>{IbChallengesTabView::DayKey(Dec29),
                                                           IbChallengesTabView::DayKey(Dec29) + 1}));
    EXPECT_EQ(Options(View()._dayRow.Get()), (std::vector<std::string>{"Tue 29.12", "Wed 30.12"}));
    EXPECT_EQ(View().SelectedSlotMs(), Dec29 + 90 * MinuteMs);
    const auto times = Options(View()._timeRow.Get());
    // A full day has 48 half-hour slots; 00:00, 00:30 and 01:00 fall within the lead, which leaves
    // 45. The size is asserted because front and back are undefined on an empty vector.
    ASSERT_EQ(times.size(), 45u);  // 01:30 to 23:30
    EXPECT_EQ(times.front(), "01:30");
    EXPECT_EQ(times.back(), "23:30");
    EXPECT_EQ(View().SelectedMapId(), MapId);
    EXPECT_EQ(Options(View()._mapRow.Get()), std::vector<std::string>{MapName() + " (5 per side)"});
    EXPECT_TRUE(View()._tagRow->_button->Button()->Interactable());

    View()._dayRow->OnChanged.Raise(1);
    // Picking the second day fills the times anew and selects its first one. The reach ends at
    // 01:10, so three slots remain, and 00:00 on the 30th is Dec29 plus 24 hours.
    EXPECT_EQ(Options(View()._timeRow.Get()), (std::vector<std::string>{"00:00", "00:30", "01:00"}));
    EXPECT_EQ(View().SelectedSlotMs(), Dec29 + 24 * HourMs);
    View()._timeRow->OnChanged.Raise(7);  // out of range: ignored
    EXPECT_EQ(View().SelectedSlotMs(), Dec29 + 24 * HourMs);

    // A day whose first grid time lies beyond the reach is not offered.
    auto shortReach = List();
    // The lead ends at 01:10 and the reach at 01:25. That leaves a quarter of an hour to book in,
    // but no half-hour mark falls inside it.
    shortReach.Rules.MaxAheadMs = 2 * HourMs + 15 * MinuteMs;  // to 01:25 on the 29th
    Receive(shortReach);
    // With no day left the dropdown still holds one placeholder entry; key -1 and slot 0 let a
    // caller tell it from a real choice.
    EXPECT_EQ(Options(View()._dayRow.Get()), std::vector<std::string>{std::string(IbChallengesTabView::NoOption)});
    EXPECT_EQ(View().SelectedDayKey(), -1);
    EXPECT_EQ(View().SelectedSlotMs(), 0);
}

TEST_F(GuildIbChallengesTest, WeekdaysFollowTheLocaleWhileDatesAndTimesStayInUtc) {
    const std::int32_t tuesday = IbChallengesTabView::DayKey(Dec29);
    EXPECT_EQ(IbChallengesTabView::DayText(tuesday), "Tue 29.12");
    engine::Localisation::Instance().SetSelectedLocale("pl");
    EXPECT_EQ(IbChallengesTabView::DayText(tuesday), "wt. 29.12");
    EXPECT_EQ(IbChallengesTabView::DayText(tuesday - 2), "niedz. 27.12");
    EXPECT_EQ(IbChallengesTabView::When(Dec28At2310), "28.12 23:10");
    Receive(List());
    EXPECT_EQ(Options(View()._dayRow.Get()).front(), "wt. 29.12");
    EXPECT_EQ(Options(View()._timeRow.Get()).front(), "01:30");
    // No new list is received between the switch and the check, so the view has to redraw from the
    // data it already holds.
    engine::Localisation::Instance().SetSelectedLocale("en");
    EXPECT_EQ(Options(View()._dayRow.Get()).front(), "Tue 29.12") << "drawn again on the locale change";
}

TEST_F(GuildIbChallengesTest, UnmetConditionsAreListedBeforeAnythingIsSent) {
    const std::string header = L("ib.challenge.unmet_header");
    const std::string members = QELT::UI::Loc::L("ib.challenge.unmet_members", 2, 3, 20);
    const std::string tag = L("ib.challenge.unmet_tag");
    // The accepted tag length is three characters after trimming: "abc" raises no tag line, while
    // "ab", the trimmed "abcd", blanks and the four letters of "Żółw" do. When both conditions
    // fail, the member line comes before the tag line.
    struct Case {
        std::int16_t eligible;
        std::string typed;
        std::vector<std::string> lines;
    } cases[] = {
        {5, "ab", {tag}},
        {5, " abcd ", {tag}},
        {5, "   ", {tag}},
        {2, "abc", {members}},
        {2, "Żółw", {members, tag}},
    };
    for (const Case& c : cases) {
        Receive(List(c.eligible));
        TypeAndSend(c.typed);
        std::string expected = header;
        for (const auto& line : c.lines) expected += "\n\xE2\x80\xA2 " + line;
        EXPECT_EQ(Results(), std::vector<std::string>{expected}) << c.typed;
        // Results is compared with a single text, so this dialog has to go before the next round
        // opens its own.
        DismissDialogs();
    }
    auto noSlot = List();
    // The reach of one hour ends at 00:10, before the lead does at 01:10, so there is no slot. Tag
    // and members are in order here, which leaves the slot line alone.
    noSlot.Rules.MaxAheadMs = HourMs;  // no start time lies beyond the lead
    Receive(noSlot);
    TypeAndSend("abc");
    EXPECT_EQ(Results(), std::vector<std::string>{header + "\n\xE2\x80\xA2 " + L("ib.challenge.unmet_slot")});
    EXPECT_EQ(Sent(PacketType::IbChallengeCreateRequest), 0u);
}

TEST_F(GuildIbChallengesTest, TheConfirmationShowsTheTagAsItIsSentAndASuccessEmptiesIt) {
    Receive(List());
    // The spaces and the "<" call for two treatments: the request carries the trimmed "a<b"
    // unescaped, while the dialog escapes it, since a bare "<" could be read as markup.
    TypeAndSend("  a<b ");
    const std::string slot = IbChallengesTabView::When(Dec29 + 90 * MinuteMs);
    EXPECT_EQ(DialogText(), QELT::UI::Loc::L("ib.challenge.send_confirm", engine::ui::RichText::Escape("a<b"),
                                             MapName(), slot));
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    const auto& sent = LastSent<Packets::IbChallengeCreateRequest>(PacketType::IbChallengeCreateRequest);
    EXPECT_EQ(sent.TargetTag, "a<b");
    EXPECT_EQ(sent.MapId, MapId);
    EXPECT_EQ(sent.StartUnixMs, Dec29 + 90 * MinuteMs);
    EXPECT_TRUE(View().Pending());
    EXPECT_FALSE(View()._tagRow->_button->Button()->Interactable());

    // A refused challenge keeps the tag; a successful one empties it.
    IslandBattleMetaClientState::HandleChallengeResult(0, 35);
    EXPECT_EQ(Results(), std::vector<std::string>{L("ib.reason.challenge_slot_taken")});
    // The field still holds the text as typed, spaces included, so trimming applies to what is
    // sent and not to the input.
    EXPECT_EQ(View()._tagRow->Text(), "  a<b ");
    // The latch is held until a list follows the result, so the buttons come back together with
    // the server's current data.
    Receive(List());
    EXPECT_FALSE(View().Pending()) << "the list after the result ends the latch";
    DismissDialogs();
    ui.Click(View()._tagRow->Button()->GetObject());
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    IslandBattleMetaClientState::HandleChallengeResult(0, 0);
    EXPECT_EQ(View()._tagRow->Text(), "");
}

TEST_F(GuildIbChallengesTest, ListRowsOfferTheirActionsAndLoseThemWhileAnActionIsOut) {
    auto list = List(2);  // too few members to send or accept, not to decline or withdraw
    list.Incoming = {{11, 50, "INC", 1, MapId, 5, Dec29 + 3 * HourMs}};
    list.Outgoing = {{12, 51, "OUT", 2, MapId, 5, Dec29 + 4 * HourMs}};
    list.Scheduled = {{21, 52, "SCH", 0, true, MapId, 5, Dec29 + 5 * HourMs, true},
                      {22, 53, "", 3, false, MapId, 5, Dec29 + 6 * HourMs, false}};
    Receive(list);
    const auto incoming = RowsOf(View()._incomingRoot);
    const auto outgoing = RowsOf(View()._outgoingRoot);
    const auto scheduled = RowsOf(View()._scheduledRoot);
    ASSERT_EQ(incoming.size(), 1u);
    ASSERT_EQ(outgoing.size(), 1u);
    ASSERT_EQ(scheduled.size(), 2u);
    // Accept is shown although two members are too few; the check runs on the click, where it can
    // explain what is missing.
    EXPECT_EQ(ButtonsOf(*incoming[0]), "acp");
    EXPECT_EQ(ButtonsOf(*outgoing[0]), "cp");
    EXPECT_EQ(ButtonsOf(*scheduled[0]), "cp");
    EXPECT_EQ(ButtonsOf(*scheduled[1]), "p") << "not cancellable";
    EXPECT_EQ(View()._incomingHeader->_meta->GetText(), "1");
    EXPECT_EQ(View()._scheduledHeader->_meta->GetText(), "2");
    // A faction 0 opponent shows its bracketed tag without colour; an empty tag shows a dash.
    const std::string plain = scheduled[0]->_label->GetText();
    // rfind with position 0 matches at the very start or not at all, so it serves as a starts-with
    // test. The first colour tag must come after the opponent's tag.
    EXPECT_EQ(plain.rfind("[" + engine::ui::RichText::Escape("SCH") + "]  <color=#", 0), 0u) << plain;
    EXPECT_EQ(scheduled[1]->_label->GetText().rfind("<color=#", 0), 0u);
    EXPECT_NE(scheduled[1]->_label->GetText().find(std::string(IbChallengesTabView::NoOption) + "</color>"),
              std::string::npos);

    // Accepting checks the members first, with the same list.
    ui.Click(incoming[0]->_acceptButton->GetObject());
    EXPECT_EQ(Results(), std::vector<std::string>{L("ib.challenge.unmet_header") + "\n\xE2\x80\xA2 " +
                                                  QELT::UI::Loc::L("ib.challenge.unmet_members", 2, 3, 20)});
    EXPECT_EQ(Sent(PacketType::IbChallengeRespondRequest), 0u);
    DismissDialogs();

    // Declining needs no members and no question; while it is out only the profile buttons remain.
    ui.Click(incoming[0]->_cancelButton->GetObject());
    const auto& declined = LastSent<Packets::IbChallengeRespondRequest>(PacketType::IbChallengeRespondRequest);
    EXPECT_EQ(declined.ChallengeId, 11);
    EXPECT_FALSE(declined.Accept);
    // Rows are fetched anew after the click, since a redraw may have replaced those taken above.
    // The latch covers the three lists, not just the row acted on.
    for (const auto& root : {View()._incomingRoot, View()._outgoingRoot, View()._scheduledRoot})
        for (auto* row : RowsOf(root)) EXPECT_EQ(ButtonsOf(*row), "p");
    // No result arrives here; the latch gives way by itself once a little over five seconds have
    // passed.
    Step(5.1);
    EXPECT_FALSE(View().Pending());
    EXPECT_EQ(ButtonsOf(*RowsOf(View()._outgoingRoot).at(0)), "cp");

    // Withdrawing goes out at once; cancelling an agreed battle asks first.
    ui.Click(RowsOf(View()._outgoingRoot).at(0)->_cancelButton->GetObject());
    const auto& withdrawn = LastSent<Packets::IbChallengeCancelRequest>(PacketType::IbChallengeCancelRequest);
    // The id alone does not say what is cancelled: with IsEvent false it is the challenge, here
    // 12, and with IsEvent true the scheduled battle, here 21.
    EXPECT_EQ(withdrawn.Id, 12);
    EXPECT_FALSE(withdrawn.IsEvent);
    // The withdrawal has closed the latch again; without this wait the scheduled row would have no
    // cancel button to click.
    Step(5.1);
    ui.Click(RowsOf(View()._scheduledRoot).at(0)->_cancelButton->GetObject());
    EXPECT_EQ(DialogText(), QELT::UI::Loc::L("ib.challenge.cancel_battle_confirm", engine::ui::RichText::Escape("SCH"),
                                             MapName(), IbChallengesTabView::When(Dec29 + 5 * HourMs)));
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    const auto& cancelled = LastSent<Packets::IbChallengeCancelRequest>(PacketType::IbChallengeCancelRequest);
    EXPECT_EQ(cancelled.Id, 21);
    EXPECT_TRUE(cancelled.IsEvent);
}

TEST_F(GuildIbChallengesTest, ListNoticesShowLoadingTheReasonOrTheEmptyText) {
    // The three lists have a notice each, and every stage reads a different one: incoming while
    // loading, outgoing for the refusal, scheduled for the empty list.
    EXPECT_EQ(View()._incomingEmpty->_text->GetText(), L("guild.loading"));
    auto refused = List();
    refused.ReasonCode = 2;
    Receive(refused);
    EXPECT_EQ(View()._outgoingEmpty->_text->GetText(), L("ib.reason.no_permission"));
    EXPECT_FALSE(View()._tagRow->_button->Button()->Interactable()) << "the form stays off";
    Receive(List());
    EXPECT_EQ(View()._scheduledEmpty->_text->GetText(), L("ib.challenge.scheduled_empty"));
    EXPECT_EQ(View()._scheduledHeader->_meta->GetText(), "0");
}

TEST_F(GuildIbChallengesTest, ChallengeResultsShowTheActionsTextOrTheReason) {
    // Code 0 is success and lets the action pick the text; the two rows with another code show a
    // reason instead. Action 7 falls back to the cancelled text and code 99 to the general
    // failure, so unknown values still show something.
    struct Case {
        std::uint8_t action, code;
        std::string text;
    } cases[] = {
        {0, 0, L("ib.challenge.done_sent")},      {1, 0, L("ib.challenge.done_accepted")},
        {2, 0, L("ib.challenge.done_declined")},  {3, 0, L("ib.challenge.done_withdrawn")},
        {4, 0, L("ib.challenge.done_cancelled")}, {7, 0, L("ib.challenge.done_cancelled")},
        {1, 38, L("ib.reason.challenge_gone")},   {0, 99, L("ib.reason.failed")},
    };
    for (const Case& c : cases) {
        IslandBattleMetaClientState::HandleChallengeResult(c.action, c.code);
        // The casts make the message print numbers; a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(Results(), std::vector<std::string>{c.text}) << int(c.action) << " " << int(c.code);
        DismissDialogs();
    }
}

}  // namespace
}  // namespace guildtest

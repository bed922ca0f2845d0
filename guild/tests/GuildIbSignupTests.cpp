// The guild window's island-battle registration and sign-up tabs on the fake
// clock: slot labels and explanation texts, which rows offer which buttons and
// highlights, the write latch that holds them back, the sides the own guild
// manages and the reason texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "guild/IbRowViews.h"
#include "guild/tests/GuildWindowTestSupport.h"
#include "maps/MapAccess.h"
#include "maps/MapTileLoader.h"
#include "protocol/IslandBattlePackets.h"
#include "state/IslandBattleReasonText.h"

namespace guildtest {
namespace {

using QELT::Guild::IbRegisterRowView;
using QELT::Guild::IbSignupRowView;
using QELT::Network::IslandBattleMetaClientState;
using Highlight = IbRegisterRowView::RowHighlight;

// Only fifty minutes before midnight, so a test can push an event onto the next date by adding
// about an hour.
constexpr std::int64_t Dec28At2310 = 1798499400000;  // 2026-12-28 23:10 UTC
constexpr std::int32_t MapId = 7;

// Only the id differs between events made here; the flags, guild ids and tags stay at the packet's
// defaults. A test therefore sets just the fields its case is about.
Packets::IslandBattleEventEntry Event(std::int64_t id) {
    Packets::IslandBattleEventEntry e;
    e.EventId = id;
    e.MapId = MapId;
    e.TeamSize = 5;
    e.StartUnixMs = Dec28At2310;
    return e;
}

// Both lists are taken by value, so a caller that passes a named vector keeps its own copy to
// compare against afterwards.
Packets::IslandBattleStateResponse State(std::vector<Packets::IslandBattleEventEntry> events,
                                         std::vector<Packets::IbRecentResult> recent = {}) {
    Packets::IslandBattleStateResponse s;
    s.Events = std::move(events);
    s.RecentResults = std::move(recent);
    // The order matters, because the explanation test looks these numbers up in the texts: 12 as
    // the level, 600000 ms as 10 min, 300000 ms as 5 min, 60 as a percentage and the last 50 as
    // the reserve percentage.
    s.Rules = {12, 600000, 300000, 60, 40, 50};
    return s;
}

// Looks at the object's own active flag and not at its parents, so a button inside a hidden line
// can still count as shown. A null pointer counts as hidden.
bool Shown(const engine::Object* o) {
    return o && o->ActiveSelf();
}
bool Shown(const engine::Component* c) {
    return c && c->GetObject().ActiveSelf();
}

// Each test starts as the captain of GuildId with the window open and no island-battle state
// applied. The helpers turn rows into short strings and enum values, so that a whole row can be
// compared with a table entry.
class GuildIbSignupTest : public GuildWindowTest {
protected:
    void SetUp() override {
        GuildWindowTest::SetUp();
        // Both request types are registered for capture before the window opens, so that LastSent
        // can hand back the fields of what a click sent.
        recorder.Capture<Packets::IslandBattleRegisterRequest>();
        recorder.Capture<Packets::IslandBattleSignupRequest>();
        Own(1, GuildId, GuildRole::Captain);
        Open();
    }
    // The frame after the click lets the window settle on the new tab before a test looks at its
    // rows.
    void Select(Tab tab) {
        ClickTab(tab);
        ui.Frame();
    }
    // Feeds the client store directly, with no connection involved. Tests read the rows straight
    // after this call without running a frame, so they rely on the window being redrawn inside the
    // handler.
    static void Apply(const Packets::IslandBattleStateResponse& state) { IslandBattleMetaClientState::HandleState(state); }

    // Searches the tree anew on each call. Call it again after anything that redraws the tab,
    // instead of holding on to earlier pointers.
    std::vector<IbRegisterRowView*> RegisterRows() const {
        return Window()->_ibSlotsRoot->GetComponentsInChildren<IbRegisterRowView>();
    }
    std::vector<IbSignupRowView*> SignupRows() const {
        return Window()->_ibSignupRoot->GetComponentsInChildren<IbSignupRowView>();
    }
    static std::string ButtonText(const IbRegisterRowView& row) {
        return Shown(row._registerButton.Get()) ? row._registerButton->Label()->GetText() : std::string("-");
    }
    // A hidden image means no highlight, whatever colour it still carries. Of the shown ones,
    // Green means Participant and any other colour is read as Registered.
    static Highlight HighlightOf(const IbRegisterRowView& row) {
        const engine::ui::Image* h = row._highlight.Get();
        if (!Shown(h)) return Highlight::None;
        return h->GetColor() == IbRegisterRowView::Green ? Highlight::Participant : Highlight::Registered;
    }
    // "-" hidden, "(text)" shown but disabled, "text" clickable.
    static std::string SideButton(const QELT::UI::RectButtonView* button) {
        if (!Shown(button)) return "-";
        const std::string text = button->Label()->GetText();
        // The cast only serves to read the button's state; the view is not changed.
        return const_cast<QELT::UI::RectButtonView*>(button)->Button()->Interactable() ? text : "(" + text + ")";
    }
    std::string HintText() const { return Window()->_ibSignupHint->GetText(); }
};

// SlotLabel works from the entry alone, so no state is applied here. The date is day first without
// a year, and the map name comes from the loader so that the test does not depend on what map 7 is
// called.
TEST_F(GuildIbSignupTest, SlotLabelsAreUtcWithTheUnrankedBadge) {
    const std::string map = QELT::Maps::MapTileLoader::GetDisplayName(MapId);
    auto ranked = Event(1);
    EXPECT_EQ(GuildMenuController::SlotLabel(ranked), "28.12 23:10 · " + map + " · 5 per side");
    auto unranked = Event(1);
    // This is the field that brings the badge; the ranked event above leaves it at its default.
    // 23:10 plus 61 minutes gives 00:11, and the day moves from 28 to 29 with it.
    unranked.Ruleset = 1;
    unranked.TeamSize = 10;
    unranked.StartUnixMs = Dec28At2310 + 61 * 60000;  // over midnight: the UTC date moves on
    EXPECT_EQ(GuildMenuController::SlotLabel(unranked), "29.12 00:11 · " + map + " · 10 per side <i>(unranked)</i>");
}

// The check for an empty text has to come before the first Apply, since the rules it is built from
// arrive with the state.
TEST_F(GuildIbSignupTest, ExplanationTextsTakeTheRulesAndOnlyTheFirstRecentResult) {
    EXPECT_EQ(GuildMenuController::IbExplain("ib.signup_explain"), "");  // no state yet
    Apply(State({}));
    const std::string signup = GuildMenuController::IbExplain("ib.signup_explain");
    EXPECT_NE(signup.find("level 12"), std::string::npos) << signup;
    EXPECT_NE(signup.find("10 min"), std::string::npos) << signup;
    EXPECT_NE(signup.find("60%"), std::string::npos) << signup;
    const std::string roster = GuildMenuController::IbExplain("ib.roster_explain");
    EXPECT_NE(roster.find("5 min"), std::string::npos) << roster;
    EXPECT_NE(roster.find("reserve 50%"), std::string::npos) << roster;

    // The base text is looked up but the endings below are written out in English, so this test
    // needs the English texts to be loaded.
    const std::string base = L("ib.register_explain");
    // Each result holds whether the guild was picked and two level-point sums. For a guild that
    // was not picked the text gives their difference: 20345 - 8000 = 12345, grouped as 12 345. The
    // second entry of each list contradicts the first, so reading the wrong one would change the
    // text.
    struct Case {
        std::vector<Packets::IbRecentResult> recent;
        std::string expected;
    } cases[] = {
        {{}, base},
        {{{true, 900, 900}, {false, 12345, 0}}, base + " Your guild was picked last time."},
        {{{false, 20345, 8000}, {true, 1, 1}}, base + " Last time your guild was 12 345 level points short."},
    };
    for (const Case& c : cases) EXPECT_EQ(GuildMenuController::BuildExplainText(c.recent), c.expected);
}

// Read together, the cases give these rules: being attacker or defender brings the status and the
// participant highlight; a mere registration is highlighted only while registration is open; the
// button needs open registration and is withheld from the defender.
TEST_F(GuildIbSignupTest, RegisterRowsOfferButtonsAndHighlightsByTheGuildsPlace) {
    struct Case {
        const char* what;
        bool registered, attacker, defender, open;
        std::string status;
        std::string button;
        Highlight highlight;
    } cases[] = {
        {"defender while open", false, false, true, true, "Defender", "-", Highlight::Participant},
        {"registered, open, not picked", true, false, false, true, "", "Withdraw", Highlight::Registered},
        {"registered, closed", true, false, false, false, "", "-", Highlight::None},
        {"attacker while open", true, true, false, true, "Attacker", "Withdraw", Highlight::Participant},
        {"not registered, open", false, false, false, true, "", "Register", Highlight::None},
    };
    Select(Tab::IbRegister);
    std::vector<Packets::IslandBattleEventEntry> events;
    for (const Case& c : cases) {
        // Ids count up from 1, so row i shows event i + 1. The click on rows[4] further down must
        // therefore send id 5.
        auto e = Event(static_cast<std::int64_t>(events.size()) + 1);
        e.Registered = c.registered;
        e.IsAttacker = c.attacker;
        e.IsDefender = c.defender;
        e.RegistrationOpen = c.open;
        events.push_back(e);
    }
    // The events are copied into the state, because the loop below still needs them to build the
    // expected labels. The recent result puts the 12 345 shortfall into the hint.
    Apply(State(events, {{false, 20345, 8000}}));
    const auto rows = RegisterRows();
    // An assertion that stops the test, since the loop uses the row index to read the case table.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Case& c = cases[i];
        const std::string label = rows[i]->_label->GetText();
        const std::string status = c.status.empty() ? "" : " <b>" + c.status + "</b>";
        EXPECT_EQ(label, GuildMenuController::SlotLabel(events[i]) + status) << c.what;
        EXPECT_EQ(ButtonText(*rows[i]), c.button) << c.what;
        EXPECT_EQ(HighlightOf(*rows[i]), c.highlight) << c.what;
    }
    EXPECT_NE(Window()->_ibRegisterHint->GetText().find("12 345"), std::string::npos);
    EXPECT_FALSE(Shown(Window()->_ibRegisterEmpty.Get()));

    // The button toggles: a registered guild withdraws, an unregistered one registers.
    ui.Click(rows[4]->_registerButton->GetObject());
    const auto& sent = LastSent<Packets::IslandBattleRegisterRequest>(PacketType::IslandBattleRegisterRequest);
    EXPECT_EQ(sent.EventId, 5);
    EXPECT_TRUE(sent.Register);
}

// The latch is released in three ways, tried in turn: a result followed by a state, the timeout,
// and a change of guild. A result or a state alone, in the wrong order, is not enough.
TEST_F(GuildIbSignupTest, TheWriteLatchHoldsTheButtonsUntilTheStateAfterTheResultOrFiveSeconds) {
    Select(Tab::IbRegister);
    auto open = Event(9);
    open.RegistrationOpen = true;
    Apply(State({open}));
    // Both helpers fetch the row again each time, because arming and releasing the latch redraw
    // the tab.
    const auto clickRegister = [&] { ui.Click(RegisterRows().at(0)->_registerButton->GetObject()); };
    const auto buttonShown = [&] { return ButtonText(*RegisterRows().at(0)) != "-"; };

    clickRegister();
    EXPECT_TRUE(Window()->IbWritePending());
    EXPECT_FALSE(buttonShown()) << "armed: the tab is drawn again without buttons";
    Apply(State({open}));  // a state before the result keeps the latch
    EXPECT_TRUE(Window()->IbWritePending());
    // The result is only noted. Releasing the buttons here would offer Register again from a state
    // that predates the write, so the latch waits for the next state.
    IslandBattleMetaClientState::HandleRegisterResult(true, true, 0);
    EXPECT_TRUE(Window()->IbWriteResultSeen());
    EXPECT_TRUE(Window()->IbWritePending());
    open.Registered = true;
    Apply(State({open}));  // seen, then the state: cleared
    EXPECT_FALSE(Window()->IbWritePending());
    EXPECT_EQ(ButtonText(*RegisterRows().at(0)), "Withdraw");
    EXPECT_EQ(Results(), std::vector<std::string>{L("ib.guild_registered")});
    DismissDialogs();

    // No answer: released after more than 5 s of unscaled time, and drawn again.
    clickRegister();
    // 4.9 s is just inside the limit and the further 0.2 s makes 5.1 s, just past it. No result or
    // state arrives in between, so time alone releases the latch.
    Step(4.9);
    EXPECT_TRUE(Window()->IbWritePending());
    Step(0.2);
    EXPECT_FALSE(Window()->IbWritePending());
    EXPECT_TRUE(buttonShown());
    // One request from the first click and one from the second: giving up on an answer does not
    // send the request again.
    EXPECT_EQ(Sent(PacketType::IslandBattleRegisterRequest), 2u);

    // Another guild: the latch and the store's state go.
    clickRegister();
    // The same player now belongs to a different guild, so a pending write and a state fetched for
    // the old guild no longer apply.
    Own(1, GuildId + 1, GuildRole::Captain);
    EXPECT_FALSE(Window()->IbWritePending());
    EXPECT_FALSE(IslandBattleMetaClientState::HasState());
}

// The first flag picks the handler. On success the register flag chooses between the two done
// texts; on failure the code chooses the reason, such as 4 for the passed deadline and 13 for
// closed sign-up.
TEST_F(GuildIbSignupTest, RegisterAndSignupResultsShowTheirTextsOrTheReason) {
    struct Case {
        bool signup, success, registerFlag;
        std::uint8_t code;
        std::string text;
    } cases[] = {
        {false, true, true, 0, L("ib.guild_registered")},
        {false, true, false, 0, L("ib.guild_unregistered")},
        {false, false, true, 4, L("ib.reason.deadline_passed")},
        {true, true, true, 0, L("ib.signup_done")},
        {true, true, false, 0, L("ib.signoff_done")},
        {true, false, true, 13, L("ib.reason.signup_closed")},
    };
    for (const Case& c : cases) {
        if (c.signup)
            IslandBattleMetaClientState::HandleSignupResult(c.success, c.registerFlag, c.code);
        else
            IslandBattleMetaClientState::HandleRegisterResult(c.success, c.registerFlag, c.code);
        // Exactly one text is expected per result. Dismissing it before the next case keeps that
        // comparison to its own text.
        EXPECT_EQ(Results(), std::vector<std::string>{c.text});
        DismissDialogs();
    }
}

TEST_F(GuildIbSignupTest, ReasonCodesOfFortyThreeAndAboveShowTheFailedText) {
    const std::string failed = L("ib.reason.failed");
    // These two are spelled out because the loop below takes its expectation from the key table
    // itself and would not notice two swapped entries there. 42 is also the last code with a text
    // of its own.
    EXPECT_EQ(GuildMenuController::ReasonIb(42), L("ib.reason.map_level_too_low"));
    EXPECT_EQ(GuildMenuController::ReasonIb(30), L("ib.reason.challenge_target_not_found"));
    // 43 is the first code that falls back, and 255 the largest that fits the byte.
    for (int code : {43, 44, 100, 255}) EXPECT_EQ(GuildMenuController::ReasonIb(static_cast<std::uint8_t>(code)), failed);
    for (int code = 0; code < 43; ++code)
        EXPECT_EQ(GuildMenuController::ReasonIb(static_cast<std::uint8_t>(code)),
                  L(QELT::Network::IslandBattleReasonText::KeyFor(static_cast<std::uint8_t>(code))));
}

// Sides are listed in event order, attack before defence within one event, and then the first live
// one moves to the front.
TEST_F(GuildIbSignupTest, ManagedSidesPutTheFirstLiveSideFirstAndKeepTheRestInOrder) {
    struct Ev {
        std::int64_t id;
        bool attacker, defender, live;
    };
    struct Case {
        std::vector<Ev> events;
        // Pairs of event id and side, where 0 is attack and 1 is defence. In the last case event 1
        // is live but not the guild's, so the list begins as 2, 3, 4; event 3 is the first live
        // one and moves ahead, while event 4 stays in place although it is live too.
        std::vector<std::pair<std::int64_t, int>> sides;
    } cases[] = {
        {{}, {}},
        {{{1, true, false, false}, {2, false, true, true}}, {{2, 1}, {1, 0}}},
        {{{1, true, true, false}, {2, true, false, false}}, {{1, 0}, {1, 1}, {2, 0}}},
        {{{1, false, false, true}, {2, true, false, false}, {3, false, true, true}, {4, true, false, true}},
         {{3, 1}, {2, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Packets::IslandBattleEventEntry> events;
        for (const Ev& ev : c.events) {
            auto e = Event(ev.id);
            e.IsAttacker = ev.attacker;
            e.IsDefender = ev.defender;
            e.MatchLive = ev.live;
            events.push_back(e);
        }
        Apply(State(events));
        std::vector<std::pair<std::int64_t, int>> got;
        for (const auto& side : GuildMenuController::ManagedSides()) got.emplace_back(side.Event.EventId, side.Side);
        EXPECT_EQ(got, c.sides);
    }
    // Without a state the list is empty instead of keeping the sides of the last case.
    IslandBattleMetaClientState::Reset();
    EXPECT_TRUE(GuildMenuController::ManagedSides().empty());
}

// An event is listed when a side has a guild and either sign-up is open or the player is already
// signed up. Five events go in and three rows come out.
TEST_F(GuildIbSignupTest, SignupRowsListAssignedEventsWithASideLineEachAndTheirButtons) {
    Select(Tab::IbSignup);
    EXPECT_EQ(Window()->_ibSignupEmpty->_text->GetText(), L("guild.loading"));
    EXPECT_EQ(HintText(), "");

    // Open for sign-up, but neither side has a guild yet, so there is nobody to sign up with and
    // no row.
    auto unassigned = Event(1);
    unassigned.SignupOpen = true;
    // Has an attacker, but sign-up is closed and the player is not in it, so it gets no row
    // either.
    auto closedNotSigned = Event(2);
    closedNotSigned.AttackerGuildId = 5;
    auto closedSigned = Event(3);  // stays while the player is signed up
    closedSigned.AttackerGuildId = 5;
    closedSigned.AttackerTag = "<b>A";
    closedSigned.AttackerFaction = 2;
    closedSigned.DefenderGuildId = 6;
    closedSigned.DefenderTag = "DEF";
    // Counted from 1 here: 1 is attack, 2 is defence and 0 means not signed up. The request's Side
    // counts from 0 instead, so the two must not be mixed.
    closedSigned.MySignupSide = 2;
    // No defending guild is set, so the row has an attack line only.
    auto attackerOnly = Event(4);
    attackerOnly.SignupOpen = true;
    attackerOnly.AttackerGuildId = 5;
    attackerOnly.AttackerTag = "ATK";
    attackerOnly.CanSignupAttack = true;
    auto levelLocked = Event(5);
    levelLocked.SignupOpen = true;
    levelLocked.AttackerGuildId = 5;
    levelLocked.DefenderGuildId = 6;
    levelLocked.CanSignupDefend = true;
    // The locked side keeps a visible but disabled button that names the level needed, whereas a
    // side that cannot be joined for another reason shows none.
    levelLocked.LevelLockedAttack = true;
    // Adds the mercenary note to this row's title and, for the whole tab, the tenure note under
    // the hint.
    levelLocked.MyTenurePending = true;
    Apply(State({unassigned, closedNotSigned, closedSigned, attackerOnly, levelLocked}));

    const auto rows = SignupRows();
    ASSERT_EQ(rows.size(), 3u);
    const std::string level = "Level " + std::to_string(QELT::Maps::MapAccess::RequiredLevel(MapId)) + " required";
    struct Expect {
        std::string title;
        bool highlight;
        bool attackLine, defendLine;
        std::string attackButton, defendButton;
    } expected[] = {
        {GuildMenuController::SlotLabel(closedSigned) + " <b>Defender</b>", true, true, true, "-", "-"},
        {GuildMenuController::SlotLabel(attackerOnly), false, true, false, "Register", "-"},
        {GuildMenuController::SlotLabel(levelLocked) + " <i>as a mercenary</i>", false, true, true, "(" + level + ")",
         "Register"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const IbSignupRowView& row = *rows[i];
        EXPECT_EQ(row._title->GetText(), expected[i].title) << i;
        EXPECT_EQ(Shown(row._highlight.Get()), expected[i].highlight) << i;
        EXPECT_EQ(Shown(row._attackLine.Get()), expected[i].attackLine) << i;
        EXPECT_EQ(Shown(row._defendLine.Get()), expected[i].defendLine) << i;
        // The button is compared only when its line is shown, because its own active flag says
        // nothing about a hidden parent.
        if (expected[i].attackLine) EXPECT_EQ(SideButton(row._attackButton.Get()), expected[i].attackButton) << i;
        if (expected[i].defendLine) EXPECT_EQ(SideButton(row._defendButton.Get()), expected[i].defendButton) << i;
    }
    // Tags show as typed, never as markup; the gem follows the faction.
    EXPECT_EQ(rows[0]->_attackTag->GetText(), engine::ui::RichText::Escape("<b>A"));
    EXPECT_EQ(rows[0]->_attackGem->GetSprite(), Window()->_gemEmerald);
    EXPECT_FALSE(rows[0]->_defendGem->Enabled());
    EXPECT_EQ(HintText(), GuildMenuController::IbExplain("ib.signup_explain") + "\n\n" + L("ib.signup_tenure_note"));
    EXPECT_FALSE(Shown(Window()->_ibSignupEmpty.Get()));

    // A click on the defender's side of the level-locked event signs up for side 1 and arms the latch:
    // every button hides except the level-locked side's disabled text.
    ui.Click(rows[2]->_defendButton->GetObject());
    const auto& sent = LastSent<Packets::IslandBattleSignupRequest>(PacketType::IslandBattleSignupRequest);
    EXPECT_EQ(sent.EventId, 5);
    EXPECT_EQ(sent.Side, 1);
    EXPECT_TRUE(sent.Register);
    // Fetched again after the click. Index 1 is the attacker-only event and index 2 the
    // level-locked one; the closed event at index 0 had no buttons to hide.
    const auto held = SignupRows();
    EXPECT_EQ(SideButton(held[1]->_attackButton.Get()), "-");
    EXPECT_EQ(SideButton(held[2]->_attackButton.Get()), "(" + level + ")");
    EXPECT_EQ(SideButton(held[2]->_defendButton.Get()), "-");

    // Signing off: the closed event disappears once the player is no longer signed up.
    closedSigned.MySignupSide = 0;
    // The new state replaces the whole list, so the other two rows go as well, and the placeholder
    // now says empty and no longer loading.
    Apply(State({closedSigned}));
    EXPECT_TRUE(SignupRows().empty());
    EXPECT_EQ(Window()->_ibSignupEmpty->_text->GetText(), L("ib.signup_empty"));
}

TEST_F(GuildIbSignupTest, ASideButtonTogglesBetweenSignUpAndSignOff) {
    Select(Tab::IbSignup);
    auto e = Event(3);
    e.SignupOpen = true;
    e.AttackerGuildId = 5;
    e.DefenderGuildId = 6;
    e.CanSignupAttack = e.CanSignupDefend = true;
    // Signed up for attack, so that button offers the way out and the defence button still offers
    // to sign up.
    e.MySignupSide = 1;
    Apply(State({e}));
    const IbSignupRowView& row = *SignupRows().at(0);
    EXPECT_EQ(SideButton(row._attackButton.Get()), "Withdraw");
    EXPECT_EQ(SideButton(row._defendButton.Get()), "Register");
    ui.Click(row._defendButton->GetObject());  // the other side: a sign-up; the server decides the switch
    const auto& switchTo = LastSent<Packets::IslandBattleSignupRequest>(PacketType::IslandBattleSignupRequest);
    EXPECT_EQ(switchTo.Side, 1);
    EXPECT_TRUE(switchTo.Register);
    // No result was delivered for the first click, so the latch has to run out its 5 s before the
    // buttons can be clicked again. No new state came either, so the player still counts as signed
    // up for attack.
    Step(5.1);
    ui.Click(SignupRows().at(0)->_attackButton->GetObject());
    const auto& off = LastSent<Packets::IslandBattleSignupRequest>(PacketType::IslandBattleSignupRequest);
    EXPECT_EQ(off.Side, 0);
    EXPECT_FALSE(off.Register);
}

}  // namespace
}  // namespace guildtest

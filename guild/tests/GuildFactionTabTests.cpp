// The guild window's Faction tab as the program makes it, on the fake clock:
// the own choice with its confirmation and cooldown, the population legend,
// and the guild vote's conditions, buttons and members still to agree.
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "guild/GuildFactionTabView.h"
#include "guild/GuildRowViews.h"
#include "guild/tests/GuildWindowTestSupport.h"
#include "net/NetworkTime.h"
#include "protocol/FactionPackets.h"
#include "state/FactionPopulationClientState.h"

namespace guildtest {
namespace {

using QELT::Guild::FactionPopulationRingView;
using QELT::Guild::GuildFactionChoiceRowView;
using QELT::Guild::GuildFactionTabView;
using QELT::Guild::GuildPlayerActionRowView;
using QELT::State::FactionPopulationClientState;
using QELT::State::GuildFactionVoteClientState;
using QELT::UI::Loc;

// The LL suffix makes the whole product 64 bits wide, matching the millisecond fields of the
// packets.
constexpr std::int64_t DayMs = 24LL * 60 * 60 * 1000;
constexpr std::int64_t HourMs = 60LL * 60 * 1000;

// Deadlines in the packets are points on the server's clock, so tests build them from this value
// and not from local time.
std::int64_t ServerNow() {
    return QELT::Network::NetworkTime::ServerNowMs();
}

// One choice row as plain values, so that a whole list of rows can be compared with a single
// EXPECT_EQ.
struct ChoiceLine {
    std::string Name;
    std::string Button;
    bool Interactable = false;
    bool operator==(const ChoiceLine&) const = default;
};

// Being in the same namespace as ChoiceLine, this is found by GoogleTest, which then prints a
// failed row as text instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const ChoiceLine& l) {
    return os << l.Name << "|" << l.Button << "|" << l.Interactable;
}

// Drives the Faction tab through the three states it reads: the ship data (own faction, guild,
// cooldown), the faction population and the guild vote. The static helpers push the first two in
// as the server would, and Lines and SoloLines turn the choice rows into values to compare.
class GuildFactionTabTest : public GuildWindowTest {
protected:
    void SetUp() override {
        GuildWindowTest::SetUp();
        // The population is held statically and would outlive a test, so it is cleared both before
        // and after each one. TearDown does so once the base has finished its own teardown.
        FactionPopulationClientState::Reset();
        recorder.Capture<Packets::FactionJoinRequest>();
        recorder.Capture<Packets::GuildFactionVoteRequest>();
    }
    void TearDown() override {
        GuildWindowTest::TearDown();
        FactionPopulationClientState::Reset();
    }

    // The ship data with the faction change cooldown.
    static void OwnWithCooldown(std::uint8_t faction, std::int64_t availableAt, std::int64_t cooldownMs,
                                std::int32_t guildId = 0, GuildRole role = GuildRole::None) {
        Packets::PlayerShipDataResponse data;
        data.FactionId = faction;
        data.GuildId = guildId;
        data.GuildTag = guildId ? "ORK" : "";
        data.GuildRole = static_cast<std::uint8_t>(role);
        data.FactionChangeAvailableAtUnixMs = availableAt;
        data.FactionChangeCooldownMs = cooldownMs;
        GuildClientState::ApplyShipData(data);
    }
    // Takes the three faction totals, whether each faction can be joined, and the part that
    // belongs to the own guild.
    static void Population(std::int64_t f1, std::int64_t f2, std::int64_t f3, bool r1 = true, bool r2 = true,
                           bool r3 = true, std::int64_t guildLp = 0) {
        FactionPopulationClientState::HandleState({f1, f2, f3, r1, r2, r3, guildLp});
    }
    // This method shares its name with the type used in Tab::Faction. Both work side by side,
    // because C++ ignores functions when it looks up a name in front of "::".
    GuildFactionTabView* Tab() { return Window()->_factionView.Get(); }
    GuildFactionTabView* OpenFaction() {
        Open();
        ClickTab(Tab::Faction);
        return Tab();
    }
    // Reads the direct children in order. A destroyed row can still be among the children, so it
    // is skipped, as are children that are no choice rows; a null root gives an empty list.
    static std::vector<ChoiceLine> Lines(engine::Object* root) {
        std::vector<ChoiceLine> lines;
        if (!root) return lines;
        for (std::size_t i = 0; i < root->ChildCount(); ++i) {
            engine::Object* child = root->GetChild(i);
            if (child->IsDestroyed()) continue;
            if (auto* row = child->GetComponent<GuildFactionChoiceRowView>())
                lines.push_back({row->_name->GetText(), row->_button->Label()->GetText(),
                                 row->_button->Button()->IsInteractable()});
        }
        return lines;
    }
    std::vector<ChoiceLine> SoloLines() {
        // Hidden rows count as none, whatever objects still lie under the root.
        return Tab()->_choiceRoot->ActiveInHierarchy() ? Lines(Tab()->_choiceRoot.Get()) : std::vector<ChoiceLine>{};
    }
    // Members are built as sailors, so a test about kicking depends on the viewer's role and not
    // on the member's.
    static Packets::GuildFactionVoteMemberEntry VoteMember(std::int32_t id, std::string name, bool approved,
                                                           bool online = true) {
        return {id, std::move(name), GuildRole::Sailor, online, approved};
    }
};

TEST_F(GuildFactionTabTest, SoloRowsFollowTheOwnFactionReachabilityAndTheJoinInFlight) {
    const std::string F1 = L("faction.name_1"), F2 = L("faction.name_2"), F3 = L("faction.name_3");
    const std::string choose = L("faction.choose"), locked = L("faction.population_locked"),
                      current = L("faction.current");
    // The flag reachable2 matters just when population is true. In the first case it is false, yet
    // all three rows stay open because nothing is known about the factions.
    struct Case {
        const char* what;
        std::uint8_t own;
        bool population;
        bool reachable2;
        std::vector<ChoiceLine> rows;
        bool hero;
    } cases[] = {
        {"no faction, nothing known", 0, false, false, {{F1, choose, true}, {F2, choose, true}, {F3, choose, true}},
         false},
        {"no faction, the emerald closed", 0, true, false,
         {{F1, choose, true}, {F2, locked, false}, {F3, choose, true}}, false},
        {"sapphire, no cooldown", 1, true, true, {{F1, current, false}, {F2, choose, true}, {F3, choose, true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared in each pass, so that a case without a population does not see the one before
        // it.
        FactionPopulationClientState::Reset();
        if (c.population) Population(300, 500, 200, true, c.reachable2, true);
        OwnWithCooldown(c.own, 0, 7 * DayMs);
        OpenFaction();
        EXPECT_EQ(SoloLines(), c.rows);
        EXPECT_EQ(Tab()->_hero->GetObject().ActiveSelf(), c.hero);
        // The card of the own faction and the prompt to choose one exclude each other.
        EXPECT_EQ(Tab()->_promptText->GetObject().Parent()->ActiveSelf(), !c.hero);
        EXPECT_TRUE(Tab()->_soloRoot->ActiveSelf());
        EXPECT_FALSE(Tab()->_guildVoteRoot->ActiveSelf());
    }

    // Choosing asks first; the join goes out as 67 and the rows wait for its answer.
    FactionPopulationClientState::Reset();
    OwnWithCooldown(0, 0, 7 * DayMs);
    OpenFaction();
    auto rows = Tab()->_choiceRoot->GetComponentsInChildren<GuildFactionChoiceRowView>();
    ASSERT_EQ(rows.size(), 3u);
    ui.Click(rows[1]->_button->GetObject());
    ui.Frame();
    // A first choice uses the join text, with the 7 days taken from the cooldown length in the
    // ship data. Nothing may be sent until the dialog is confirmed.
    EXPECT_EQ(DialogText(), Loc::L("faction.confirm_join", L("faction.short_name_2"), 7));
    EXPECT_EQ(Sent(PacketType::FactionJoinRequest), 0u);
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    ui.Frame();
    ASSERT_EQ(Sent(PacketType::FactionJoinRequest), 1u);
    // Row index 1 stands for faction id 2, since the ids start at 1.
    EXPECT_EQ(LastSent<Packets::FactionJoinRequest>(PacketType::FactionJoinRequest).FactionId, 2);
    // All rows are disabled while the answer is awaited, including those that were not clicked, so
    // a second join cannot be started from them.
    for (const ChoiceLine& line : SoloLines()) EXPECT_FALSE(line.Interactable) << line;
}

TEST_F(GuildFactionTabTest, ConfirmationsQuoteTheCooldownInWholeDays) {
    // The length is cut down to whole days: 36 hours give 1 and 23 hours give 0.
    struct Case {
        std::int64_t cooldownMs;
        std::int64_t days;
    } cases[] = {{7 * DayMs, 7}, {36 * HourMs, 1}, {23 * HourMs, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cooldownMs);
        // The dialog opened by the previous pass was not answered, so it is closed before the next
        // one opens.
        DismissDialogs();
        // The player already has faction 1, so the dialog below uses the text for a change and not
        // the one for a first join.
        OwnWithCooldown(1, 0, c.cooldownMs);
        OpenFaction();
        EXPECT_EQ(GuildFactionTabView::CooldownDays(), c.days);
        auto rows = Tab()->_choiceRoot->GetComponentsInChildren<GuildFactionChoiceRowView>();
        ASSERT_EQ(rows.size(), 3u);
        ui.Click(rows[2]->_button->GetObject());
        ui.Frame();
        EXPECT_EQ(DialogText(), Loc::L("faction.confirm_change", L("faction.short_name_3"), c.days));
    }
}

TEST_F(GuildFactionTabTest, TheCooldownCountsDownAndItsEndBringsTheRowsOnTheNextTick) {
    // Seconds round up: 2500 ms left read as 3, and after one second the remaining 1500 ms read as
    // 2. After three seconds the deadline has passed.
    OwnWithCooldown(1, ServerNow() + 2500, 7 * DayMs);
    OpenFaction();
    // While the cooldown runs, the choice rows are absent and not merely disabled.
    EXPECT_TRUE(SoloLines().empty());
    EXPECT_EQ(Tab()->_hero->_subtitle->GetText(),
              L("faction.next_change_label") + ": " + Loc::L("faction.in_seconds", 3));
    Step(1.0);
    EXPECT_EQ(Tab()->_hero->_subtitle->GetText(),
              L("faction.next_change_label") + ": " + Loc::L("faction.in_seconds", 2));
    EXPECT_TRUE(SoloLines().empty());
    Step(1.0);
    Step(1.0);
    EXPECT_EQ(Tab()->_hero->_subtitle->GetText(), L("faction.next_change_label") + ": " + L("faction.available_now"));
    // No packet arrived since the tab was opened, so it is the tick alone that brings the three
    // rows back.
    const auto lines = SoloLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (ChoiceLine{L("faction.name_1"), L("faction.current"), false}));

    // In a guild there is no own choice at all.
    OwnWithCooldown(1, 0, 7 * DayMs, GuildId, GuildRole::Sailor);
    ui.Frame();
    EXPECT_TRUE(SoloLines().empty());
    EXPECT_FALSE(Tab()->_soloRoot->ActiveSelf());
    EXPECT_EQ(Tab()->_hero->_subtitle->GetText(),
              L("faction.next_change_label") + ": " + L("faction.solo_needs_leave"));
}

TEST_F(GuildFactionTabTest, TheSixConditionsReadTheVoteStateInTheirColours) {
    OwnWithCooldown(1, 0, 7 * DayMs, GuildId, GuildRole::Captain);
    OpenFaction();
    // Before any vote state: loading, and nothing else of the section.
    EXPECT_EQ(Tab()->_voteStatusRow->_value->GetText(), L("faction.vote_loading"));
    EXPECT_FALSE(Tab()->_conditionsRoot->ActiveSelf());
    EXPECT_FALSE(Tab()->_voteActionsRow->ActiveSelf());

    // The tags are written out in full, so a condition that shows the right words in the wrong
    // colour still fails.
    const std::string met = "<color=#70CF7A>", unmet = "<color=#E27A5E>", end = "</color>";
    const std::int64_t now = ServerNow();
    // Each case starts from a default vote state and changes just the fields it names. The
    // expected texts follow the order of the rows: captain's level, captain's tenure, guild
    // cooldown, voting window, battle challenge, signups.
    struct Case {
        const char* what;
        std::function<void(Packets::GuildFactionVoteState&)> set;
        std::array<std::string, GuildFactionTabView::CondCount> texts;
    };
    const std::string metText = met + L("faction.cond_met") + end;
    // The last condition has this uncoloured text in all three cases, because the vote state does
    // not settle it.
    const std::string checked = L("faction.cond_checked_on_action");
    const std::string anyTime = met + L("faction.cond_window_unrestricted") + end;
    const Case cases[] = {
        {"all met, captain offline",
         [](Packets::GuildFactionVoteState&) {},
         {L("faction.cond_captain_offline"), metText, metText, anyTime, metText, checked}},
        {"captain short of the level, tenure and cooldown running, window closed, challenger",
         [&](Packets::GuildFactionVoteState& v) {
             v.CaptainLevel = 12;
             v.RequiredCaptainLevel = 15;
             // Days, hours and minutes are cut down, unlike seconds, so 5 ms more than two days
             // still reads as 2. The small surplus also keeps a little elapsed time from turning
             // it into 1.
             v.CaptainReadyAtUnixMs = now + 2 * DayMs + 5;
             v.GuildChangeAvailableAtUnixMs = now + 3 * HourMs + 5;
             // Enabled but not open, so the row names the next opening. In the first case the
             // window is not enabled and the row reads as unrestricted.
             v.WindowEnabled = true;
             v.WindowOpensAtUnixMs = now + 10 * 60 * 1000 + 5;
             v.IsBattleChallenger = true;
         },
         {unmet + "12 / 15" + end, unmet + Loc::L("faction.in_days", 2) + end,
          unmet + Loc::L("faction.in_hours", 3) + end,
          unmet + Loc::L("faction.vote_window_next_fmt", Loc::L("faction.in_minutes", 10)) + end,
          unmet + L("faction.cond_unmet") + end, checked}},
        {"captain at the level, the window open",
         [&](Packets::GuildFactionVoteState& v) {
             // A level equal to the required one counts as met: 15 of 15 is green, where 12 of 15
             // above was not.
             v.CaptainLevel = 15;
             v.RequiredCaptainLevel = 15;
             v.WindowEnabled = true;
             v.WindowOpen = true;
             v.WindowClosesAtUnixMs = now + HourMs + 5;
         },
         {met + "15 / 15" + end, metText, metText,
          met + Loc::L("faction.vote_window_open_fmt", Loc::L("faction.in_hours", 1)) + end, metText, checked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh packet for each case keeps fields such as IsBattleChallenger from carrying over
        // into the next one.
        Packets::GuildFactionVoteState vote;
        vote.GuildId = GuildId;
        vote.CurrentFactionId = 1;
        c.set(vote);
        GuildFactionVoteClientState::HandleState(vote);
        // Read straight after HandleState without a frame in between, so the view has to fill its
        // rows during that call.
        const auto& rows = Tab()->ConditionRows();
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_TRUE(Tab()->_conditionsRoot->ActiveSelf());
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i]->_value->GetText(), c.texts[i]) << i;
        EXPECT_EQ(rows[0]->_label->GetText(), L("faction.cond_captain_level"));
        EXPECT_EQ(rows[5]->_label->GetText(), L("faction.cond_no_signups"));
    }
    // The tick refills the deadlines: a cooldown that ran out reads as met.
    Packets::GuildFactionVoteState vote;
    vote.GuildId = GuildId;
    // With 1500 ms left the row shows 2 seconds in the unmet colour. Two steps of one second pass
    // the deadline, and the row turns to met without a new state.
    vote.GuildChangeAvailableAtUnixMs = ServerNow() + 1500;
    GuildFactionVoteClientState::HandleState(vote);
    EXPECT_EQ(Tab()->ConditionRows()[2]->_value->GetText(), unmet + Loc::L("faction.in_seconds", 2) + end);
    Step(1.0);
    Step(1.0);
    EXPECT_EQ(Tab()->ConditionRows()[2]->_value->GetText(), metText);
}

TEST_F(GuildFactionTabTest, AVoteShowsItsCountButtonsAndTheMembersStillToAgree) {
    Packets::GuildFactionVoteState vote;
    vote.GuildId = GuildId;
    vote.CurrentFactionId = 1;
    vote.VoteActive = true;
    vote.TargetFactionId = 3;
    vote.CanApprove = true;
    vote.CanCancel = true;
    // -1 is the own player while the client has no login.
    vote.Members = {VoteMember(-1, "Me", false), VoteMember(5, "<b>Ann</b>", true), VoteMember(6, "Bob", false, false),
                    VoteMember(7, "Cid", true), VoteMember(8, "Dan", false)};
    struct Case {
        GuildRole role;
        // The captain can kick Bob and Dan but not himself, hence the leading false; a sailor gets
        // no kick button at all.
        std::vector<bool> kicks;  // by pending row
    } cases[] = {{GuildRole::Captain, {false, true, true}}, {GuildRole::Sailor, {false, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.role));
        OwnWithCooldown(1, 0, 7 * DayMs, GuildId, c.role);
        OpenFaction();
        // The vote arrives after the role is set and the tab is open, so each pass refills the
        // same section for a different viewer.
        GuildFactionVoteClientState::HandleState(vote);
        EXPECT_EQ(Tab()->_voteStatusRow->_value->GetText(),
                  Loc::L("faction.vote_status_active_fmt", L("faction.short_name_3"), 2, 5));
        // The stance comes from the entry with id -1, which has not agreed, so the agree button is
        // offered as well.
        EXPECT_EQ(Tab()->_myStanceRow->_value->GetText(), L("faction.vote_not_agreed"));
        EXPECT_TRUE(Tab()->_agreeButton->GetObject().ActiveSelf());
        EXPECT_TRUE(Tab()->_cancelVoteButton->GetObject().ActiveSelf());
        // CanApply was left unset, so this button stays hidden while the two allowed ones show.
        EXPECT_FALSE(Tab()->_applyButton->GetObject().ActiveSelf());
        EXPECT_TRUE(Tab()->_voteActionsRow->ActiveSelf());
        // The rules and the rows for starting a vote belong to the time without one and give way
        // while it runs.
        EXPECT_FALSE(Tab()->_voteRulesNote->GetObject().Parent()->ActiveSelf());
        EXPECT_FALSE(Tab()->_voteStartRoot->ActiveSelf());
        auto pending = Tab()->_pendingRoot->GetComponentsInChildren<GuildPlayerActionRowView>();
        ASSERT_EQ(pending.size(), 3u);
        EXPECT_EQ(Tab()->PendingCount(), 3);
        EXPECT_EQ(Tab()->_pendingHeader->_title->GetText(), Loc::L("faction.vote_pending_header_fmt", 3));
        EXPECT_NE(pending[1]->_label->GetText().find("<i>" + L("faction.vote_member_offline") + "</i>"),
                  std::string::npos);
        EXPECT_EQ(pending[2]->_label->GetText().find(L("faction.vote_member_offline")), std::string::npos);
        for (std::size_t i = 0; i < pending.size(); ++i)
            EXPECT_EQ(pending[i]->_cancelButton->GetObject().ActiveSelf(), c.kicks[i]) << i;
        DismissDialogs();
    }

    // The captain's kick asks with the plain name, escaped; agreeing sends op 2 once.
    OwnWithCooldown(1, 0, 7 * DayMs, GuildId, GuildRole::Captain);
    vote.Members[2].Name = "<i>Bob</i>";
    GuildFactionVoteClientState::HandleState(vote);
    auto pending = Tab()->_pendingRoot->GetComponentsInChildren<GuildPlayerActionRowView>();
    ASSERT_EQ(pending.size(), 3u);
    // Calling rfind with position 0 tests just the start of the string, so the label must begin
    // with the escaped name; the offline note may follow it.
    EXPECT_EQ(pending[1]->_label->GetText().rfind(engine::ui::RichText::Escape("<i>Bob</i>"), 0), 0u);
    ui.Click(pending[1]->_cancelButton->GetObject());
    ui.Frame();
    EXPECT_EQ(DialogText(), Loc::L("guild.kick_confirm", engine::ui::RichText::Escape("<i>Bob</i>")));
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    ui.Frame();
    ASSERT_EQ(Sent(PacketType::GuildKickRequest), 1u);
    // The id 6 comes from the member entry behind the row, not from the row's place in the pending
    // list, which is 1.
    EXPECT_EQ(LastSent<Packets::GuildKickRequest>(PacketType::GuildKickRequest).TargetPlayerId, 6);

    ui.Click(Tab()->_agreeButton->GetObject());
    ui.Frame();
    EXPECT_EQ(DialogText(), Loc::L("faction.vote_confirm_agree_fmt", L("faction.short_name_3")));
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    ui.Frame();
    ASSERT_EQ(Sent(PacketType::GuildFactionVoteRequest), 1u);
    EXPECT_EQ(LastSent<Packets::GuildFactionVoteRequest>(PacketType::GuildFactionVoteRequest).Op,
              Packets::GuildFactionVoteRequest::OpApprove);
    // While the operation is in flight the buttons wait.
    EXPECT_FALSE(Tab()->_agreeButton->Button()->IsInteractable());
}

TEST_F(GuildFactionTabTest, AVoteCanBeStartedForAReachableOtherFaction) {
    // The cooldown of 36 hours matters at the end of this test, where the apply prompt quotes it
    // as 1 day.
    OwnWithCooldown(1, 0, 36 * HourMs, GuildId, GuildRole::Captain);
    // Faction 2 is closed, so of the two other factions just faction 3 can be the target of a
    // vote.
    Population(100, 700, 200, true, false, true);
    OpenFaction();
    Packets::GuildFactionVoteState vote;
    vote.GuildId = GuildId;
    vote.CurrentFactionId = 1;
    vote.CanStart = true;
    GuildFactionVoteClientState::HandleState(vote);
    EXPECT_EQ(Tab()->_voteStatusRow->_value->GetText(), L("faction.vote_status_none"));
    EXPECT_FALSE(Tab()->_myStanceRow->GetObject().ActiveSelf());
    EXPECT_FALSE(Tab()->_voteActionsRow->ActiveSelf());
    EXPECT_FALSE(Tab()->_pendingHeader->GetObject().ActiveSelf());
    EXPECT_TRUE(Tab()->_voteRulesNote->GetObject().Parent()->ActiveSelf());
    // The rows work as in the solo choice, with the own faction marked and the closed one locked,
    // but the open row carries the start button's text.
    EXPECT_EQ(Lines(Tab()->_voteStartRoot.Get()),
              (std::vector<ChoiceLine>{{L("faction.name_1"), L("faction.current"), false},
                                       {L("faction.name_2"), L("faction.population_locked"), false},
                                       {L("faction.name_3"), L("faction.vote_start_button"), true}}));
    auto rows = Tab()->_voteStartRoot->GetComponentsInChildren<GuildFactionChoiceRowView>();
    ui.Click(rows[2]->_button->GetObject());
    ui.Frame();
    EXPECT_EQ(DialogText(), Loc::L("faction.vote_confirm_start_fmt", L("faction.short_name_3")));
    ui.Click(QELT::UI::ConfirmDialog::Live()->confirmButton->GetObject());
    ui.Frame();
    const auto& sent = LastSent<Packets::GuildFactionVoteRequest>(PacketType::GuildFactionVoteRequest);
    EXPECT_EQ(sent.Op, Packets::GuildFactionVoteRequest::OpStart);
    // The third row has index 2 and stands for faction id 3.
    EXPECT_EQ(sent.TargetFactionId, 3);

    // Applying quotes the cooldown in days.
    vote.CanStart = false;
    vote.VoteActive = true;
    vote.TargetFactionId = 3;
    vote.CanApply = true;
    GuildFactionVoteClientState::HandleState(vote);
    ui.Click(Tab()->_applyButton->GetObject());
    ui.Frame();
    EXPECT_EQ(DialogText(), Loc::L("faction.vote_confirm_apply_fmt", L("faction.short_name_3"), 1));
}

TEST_F(GuildFactionTabTest, TheLegendRoundsHalvesToEvenAndGreysABlockedFaction) {
    // Gives the text and the alpha of one legend line. The ring is looked up on each call, so the
    // lambda stays valid when the window is opened after its definition.
    const auto legend = [&](int f) {
        FactionPopulationRingView* ring = Tab()->_populationRing.Get();
        const engine::Ref<engine::ui::Text>& line = f == 1 ? ring->_legend1 : f == 2 ? ring->_legend2 : ring->_legend3;
        return std::pair{line->GetText(), line->GetColor().a};
    };
    // Stands where the percentage would be while no population is known.
    const std::string dash = "\xE2\x80\x94";
    // No population: every faction open, no percent.
    OwnWithCooldown(2, 0, 7 * DayMs);
    OpenFaction();
    EXPECT_EQ(legend(1).first, "<color=#3A7BD5>" + engine::ui::RichText::Escape(L("faction.short_name_1")) + "</color>  " + dash);
    EXPECT_EQ(legend(2).first,
              "<color=#2EAD5A>" + engine::ui::RichText::Escape(L("faction.short_name_2")) + "</color>  " + dash + "  " + L("faction.population_you"));

    // 12.5 % and 13.5 % round to the even 12 and 14; the ruby, closed, is greyed 55 % towards the grey.
    Population(125, 135, 740, true, true, false);
    EXPECT_EQ(legend(1).first, "<color=#3A7BD5>" + engine::ui::RichText::Escape(L("faction.short_name_1")) + "</color>  12%");
    EXPECT_FLOAT_EQ(legend(1).second, 1.0f);
    EXPECT_EQ(legend(3).first, "<color=#B76E70>" + engine::ui::RichText::Escape(L("faction.short_name_3")) + "</color>  74%  " +
                                   L("faction.population_locked"));
    // A closed faction differs in three ways: the paler name colour, the locked note and a lower
    // alpha for the whole line.
    EXPECT_FLOAT_EQ(legend(3).second, FactionPopulationRingView::BlockedTextAlpha);
    EXPECT_EQ(FactionPopulationRingView::WholePercent(0.125), 12);
    EXPECT_EQ(FactionPopulationRingView::WholePercent(0.135), 14);

    // In a guild the lines add the guild's share and what a move would make of the others.
    OwnWithCooldown(2, 0, 7 * DayMs, GuildId, GuildRole::Sailor);
    // The guild holds 30 of 1000, shown as 3 on the own line. A move would make faction 1 155 of
    // 1000, and 15.5 rounds to the even 16; faction 3 would reach 770, or 77. The total stays the
    // same, as the guild merely changes sides.
    Population(125, 135, 740, true, true, false, 30);
    EXPECT_EQ(legend(2).first, "<color=#2EAD5A>" + engine::ui::RichText::Escape(L("faction.short_name_2")) + "</color>  14%  " +
                                   Loc::L("faction.population_you_guild_fmt", 3));
    EXPECT_EQ(legend(1).first, "<color=#3A7BD5>" + engine::ui::RichText::Escape(L("faction.short_name_1")) + "</color>  12%  " +
                                   Loc::L("faction.population_after_move_fmt", 16));
    // A closed faction still shows what the move would make of it, placed after the locked note.
    EXPECT_EQ(legend(3).first, "<color=#B76E70>" + engine::ui::RichText::Escape(L("faction.short_name_3")) + "</color>  74%  " +
                                   L("faction.population_locked") + " \xC2\xB7 " +
                                   Loc::L("faction.population_after_move_fmt", 77));
}

}  // namespace
}  // namespace guildtest

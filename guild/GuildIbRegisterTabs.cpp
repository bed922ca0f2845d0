// The guild window's island-battle registration and sign-up tabs, the texts
// and sides all island-battle tabs share, the write latch of the register and
// sign-up buttons, and the window's island-battle store handlers.
#include <algorithm>
#include <utility>

#include "engine/Format.h"
#include "engine/Time.h"
#include "engine/ui/RichText.h"
#include "guild/GuildMenuController.h"
#include "guild/IbChallengesTabView.h"
#include "guild/IbRowViews.h"
#include "maps/MapAccess.h"
#include "maps/MapTileLoader.h"
#include "state/FactionCatalog.h"
#include "state/IslandBattleMetaClientState.h"
#include "state/IslandBattleReasonText.h"
#include "state/IslandBattleRules.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "ui/UiFormat.h"
#include "ui/UiHeaderView.h"

namespace QELT::Guild {

namespace {

using Network::IslandBattleMetaClientState;
using Network::IslandBattleRules;
using Network::Packets::IslandBattleEventEntry;
using Tab = GuildMenuController::Tab;
using UI::Loc;

// The Ruleset value that earns a slot the unranked badge in SlotLabel; a slot with another value
// shows no badge.
constexpr std::uint8_t Unranked = 1;
// Turns the millisecond leads of the rules into the minutes shown in the explain texts.
constexpr std::int64_t MinuteMs = 60000;

// Wait start times are taken from the unscaled clock. The now handed to UpdateIbTimeouts has to
// come from the same clock, or the elapsed time computed there means nothing.
float Now() {
    return engine::Time::UnscaledTime();
}

}  // namespace

// --- shared texts -----------------------------------------------------------------------------

std::string GuildMenuController::SlotLabel(const IslandBattleEventEntry& entry) {
    // The start goes through FormatUtc, so the label shows UTC rather than the player's local
    // time.
    std::string label = Loc::L("ib.slot_label", engine::FormatUtc(entry.StartUnixMs, "dd.MM HH:mm"),
                               Maps::MapTileLoader::GetDisplayName(entry.MapId), entry.TeamSize);
    if (entry.Ruleset == Unranked) label += " <i>(" + Loc::L("ib.unranked_badge") + ")</i>";
    return label;
}

// Returns an empty text until a state has arrived, because the numbers come from its rules.
// RenderIbSignup relies on this, as it asks for the hint before it checks for a state.
std::string GuildMenuController::IbExplain(std::string_view key) {
    if (!IslandBattleMetaClientState::HasState()) return {};
    const auto& rules = IslandBattleMetaClientState::LastState().Rules;
    // The sign-up text takes a different argument list from the other keys: it names the unlock
    // level and the sign-up lead, while the rest get the roster lead and the reserve share. The
    // order must match the placeholders of the text behind the key. MinuteMs is an integer, so an
    // integer lead is cut to whole minutes: 90000 gives 1.
    if (key == "ib.signup_explain")
        return Loc::L(key, rules.UnlockLevel, rules.SignupCloseLeadMs / MinuteMs, rules.ChallengerPct, rules.HostPct);
    return Loc::L(key, rules.RosterLockLeadMs / MinuteMs, rules.ChallengerPct, rules.HostPct, rules.ReservePct);
}

// Adds the outcome of the front entry alone to the general explanation; further results are
// ignored, and an empty list leaves the explanation by itself.
std::string GuildMenuController::BuildExplainText(const std::vector<Network::Packets::IbRecentResult>& recent) {
    std::string text = Loc::L("ib.register_explain");
    if (recent.empty()) return text;
    const auto& first = recent.front();
    if (first.WasSelected) return text + " " + Loc::L("ib.register_recent_won");
    // Shows how far the own score fell short: 12000 for the winner against 9500 for us is passed
    // on as 2500.
    return text + " " + Loc::L("ib.register_recent_lost", UI::UiFormat::Thousands(first.WinnerLpScore - first.OurLpScore));
}

std::string GuildMenuController::ReasonIb(std::uint8_t code) {
    return Loc::L(Network::IslandBattleReasonText::KeyFor(code));
}

// Lists the sides whose roster this guild manages, in the order of the state's events and attack
// before defence within one event. The front element matters: SyncRosterSide picks it when no
// valid side is being edited.
std::vector<GuildMenuController::ManagedSide> GuildMenuController::ManagedSides() {
    std::vector<ManagedSide> sides;
    if (!IslandBattleMetaClientState::HasState()) return sides;
    for (const auto& entry : IslandBattleMetaClientState::LastState().Events) {
        if (entry.IsAttacker) sides.push_back({entry, IslandBattleRules::SideAttack});
        if (entry.IsDefender) sides.push_back({entry, IslandBattleRules::SideDefend});
    }
    // Brings the first live match to the front and keeps the others in order: A, B, C (live), D
    // becomes C, A, B, D. Without a live match, or with one already in front, nothing moves.
    const auto live = std::find_if(sides.begin(), sides.end(), [](const ManagedSide& s) { return s.Event.MatchLive; });
    if (live != sides.end() && live != sides.begin()) std::rotate(sides.begin(), live, live + 1);
    return sides;
}

// --- the write latch --------------------------------------------------------------------------

void GuildMenuController::BeginIbWrite() {
    // A flag left over from an earlier answer would let the very next state release the new write,
    // so it is cleared as the latch closes.
    _ibWriteResultSeen = false;
    _ibWritePending = true;
    _ibWritePendingSince = Now();
    // Redrawing withdraws the write buttons at once, since both renderers check the latch while
    // they build their rows. On another tab there is nothing to redraw.
    if (_active == Tab::IbRegister) RenderIbRegister();
    if (_active == Tab::IbSignup) RenderIbSignup();
}

// --- registration -----------------------------------------------------------------------------

void GuildMenuController::RenderIbRegister() {
    engine::Object* root = _ibSlotsRoot.Get();
    UI::UiEmptyStateView* empty = _ibRegisterEmpty.Get();
    engine::ui::Text* hint = _ibRegisterHint.Get();
    // With no state yet, old rows are dropped and the plain explanation stands in, as
    // BuildExplainText needs the recent results.
    if (!IslandBattleMetaClientState::HasState()) {
        ClearRoot(root);
        if (hint) hint->SetText(Loc::L("ib.register_explain"));
        if (empty) empty->Show(Loc::L("guild.loading"));
        return;
    }
    const auto& state = IslandBattleMetaClientState::LastState();
    if (hint) hint->SetText(BuildExplainText(state.RecentResults));
    ClearRoot(root);
    if (empty) empty->ShowIf(state.Events.empty(), Loc::L("ib.register_empty"));
    // Checked only after the hint and the empty notice are set, so both stay correct even when
    // rows cannot be built.
    if (!root || !_ibRegisterRowTemplate) return;
    for (const auto& entry : state.Events) {
        std::string label = SlotLabel(entry);
        // The attacker badge wins if both flags are set; an event with neither gets no badge.
        const std::string status = entry.IsAttacker   ? Loc::L("ib.status_attacker")
                                   : entry.IsDefender ? Loc::L("ib.status_defender")
                                                      : std::string();
        if (!status.empty()) label += " <b>" + status + "</b>";
        std::string buttonText;
        RowAction toggle;
        // Outside these conditions the text and the action both stay empty, so the row offers no
        // toggle. A defender gets none even while registration is open; an attacker still does.
        if (entry.RegistrationOpen && !entry.IsDefender && !_ibWritePending) {
            buttonText = Loc::L(entry.Registered ? "ib.unregister" : "ib.register");
            // The click comes long after this loop, so the id and the flag are captured by value
            // instead of through entry, which refers into the store's state. The request asks for
            // the opposite of what the row showed when it was drawn.
            toggle = [this, id = entry.EventId, registered = entry.Registered] {
                IslandBattleMetaClientState::SendRegister(id, !registered);
                BeginIbWrite();
            };
        }
        using Highlight = IbRegisterRowView::RowHighlight;
        // Taking part outranks being registered, and a registration is highlighted only while
        // registration is open. A registered guild that was not chosen therefore loses its
        // highlight once it closes.
        const Highlight highlight = entry.IsAttacker || entry.IsDefender              ? Highlight::Participant
                                    : entry.Registered && entry.RegistrationOpen ? Highlight::Registered
                                                                                 : Highlight::None;
        if (auto* row = MakeRow<IbRegisterRowView>(_ibRegisterRowTemplate, root))
            row->Bind(label, buttonText, std::move(toggle), highlight);
    }
}

// --- sign-up ----------------------------------------------------------------------------------

void GuildMenuController::SetSignupHint(std::string_view hint, bool tenurePending) {
    engine::ui::Text* text = _ibSignupHint.Get();
    if (!text) return;
    std::string value(hint);
    // The note is set apart by a blank line and explains the mercenary mark that RenderIbSignup
    // puts on single rows.
    if (tenurePending) value += "\n\n" + Loc::L("ib.signup_tenure_note");
    text->SetText(value);
}

void GuildMenuController::ShowSignupNotice(std::string_view text) {
    if (UI::UiEmptyStateView* empty = _ibSignupEmpty.Get()) empty->Show(text);
}

void GuildMenuController::RenderIbSignup() {
    const std::string hint = IbExplain("ib.signup_explain");
    // Set first without the tenure note, so that the early returns below leave a valid hint. The
    // last line sets it again once the rows have shown whether the note is needed.
    SetSignupHint(hint, false);
    engine::Object* root = _ibSignupRoot.Get();
    ClearRoot(root);
    // Hides the notice of the previous drawing; it comes back below only while loading or when no
    // row was made.
    if (UI::UiEmptyStateView* empty = _ibSignupEmpty.Get()) empty->Hide();
    if (!IslandBattleMetaClientState::HasState()) {
        ShowSignupNotice(Loc::L("guild.loading"));
        return;
    }
    if (!root || !_ibSignupRowTemplate) return;
    bool tenureNote = false;
    int rows = 0;
    for (const auto& entry : IslandBattleMetaClientState::LastState().Events) {
        // A slot with no guild on either side has nobody to sign up for. One guild is enough for a
        // row, and the other side is then bound as not present.
        if (entry.AttackerGuildId == 0 && entry.DefenderGuildId == 0) continue;
        // After sign-up closes, an event stays listed while its match is live or while the player
        // is signed up for it.
        if (!entry.SignupOpen && !entry.MatchLive && entry.MySignupSide == 0) continue;
        std::string title = SlotLabel(entry);
        // MySignupSide is 0 for no sign-up, 1 for the attackers and 2 for the defenders.
        if (entry.MySignupSide == 1 || entry.MySignupSide == 2)
            title += " <b>" + Loc::L(entry.MySignupSide == 1 ? "ib.status_attacker" : "ib.status_defender") + "</b>";
        if (entry.MyTenurePending) {
            title += " <i>" + Loc::L("ib.signup_as_mercenary") + "</i>";
            tenureNote = true;
        }
        std::optional<std::string> levelText;
        // Built once per event because both sides share the map's level; each side attaches it
        // below only if that side is the locked one.
        if (entry.LevelLockedAttack || entry.LevelLockedDefend)
            levelText = Loc::L("ib.signup_level_required", Maps::MapAccess::RequiredLevel(entry.MapId));
        // Capturing by reference is fine for this lambda because it runs within the same loop
        // pass. The callbacks it creates outlive the pass and must keep their own copies.
        const auto side = [&](bool attack) {
            IbSignupRowView::SideBind bind;
            const std::int32_t guildId = attack ? entry.AttackerGuildId : entry.DefenderGuildId;
            const std::uint8_t mine = attack ? 1 : 2;
            bind.Present = guildId != 0;
            bind.Tag = engine::ui::RichText::Escape(attack ? entry.AttackerTag : entry.DefenderTag);
            bind.Gem = GemFor(attack ? entry.AttackerFaction : entry.DefenderFaction);
            bind.RoleText = Loc::L(attack ? "ib.status_attacker" : "ib.status_defender");
            // The server's permission for the side and the local latch must both agree, so a write
            // under way blocks both sides of every row.
            bind.CanRegister = (attack ? entry.CanSignupAttack : entry.CanSignupDefend) && !_ibWritePending;
            bind.ButtonText = Loc::L(entry.MySignupSide == mine ? "ib.unregister" : "ib.register");
            if (attack ? entry.LevelLockedAttack : entry.LevelLockedDefend) bind.LevelLockText = levelText;
            if (guildId != 0) bind.OnInfo = [guildId] { InspectGuild(guildId); };
            // On the side the player already holds, signUp is false and the click signs off. With
            // MySignupSide 1, the attack button sends false and the defence button sends true.
            bind.OnToggle = [this, id = entry.EventId, attack, signUp = entry.MySignupSide != mine] {
                IslandBattleMetaClientState::SendSignup(
                    id, attack ? IslandBattleRules::SideAttack : IslandBattleRules::SideDefend, signUp);
                BeginIbWrite();
            };
            return bind;
        };
        if (auto* row = MakeRow<IbSignupRowView>(_ibSignupRowTemplate, root)) {
            row->Bind(title, entry.MySignupSide != 0, side(true), side(false));
            // The gems are masks in the faction's colour.
            if (engine::ui::Image* gem = row->_attackGem.Get())
                gem->SetColor(State::FactionCatalog::FactionColor(entry.AttackerFaction));
            if (engine::ui::Image* gem = row->_defendGem.Get())
                gem->SetColor(State::FactionCatalog::FactionColor(entry.DefenderFaction));
            // Counts rows really created, so the empty notice also appears when events exist but
            // the filters above dropped them all.
            ++rows;
        }
    }
    if (rows == 0) ShowSignupNotice(Loc::L("ib.signup_empty"));
    SetSignupHint(hint, tenureNote);
}

// --- store events -----------------------------------------------------------------------------

bool GuildMenuController::IbTabActive() const {
    return _active == Tab::IbRegister || _active == Tab::IbSignup || _active == Tab::IbRoster;
}

void GuildMenuController::OnIslandBattleState(const Network::Packets::IslandBattleStateResponse&) {
    // The latch opens only for a state that follows the answer. A state arriving between click and
    // answer may still show the old registration, and releasing on it would offer the wrong
    // toggle.
    if (_ibWritePending && _ibWriteResultSeen) _ibWritePending = false;
    // The side is settled before drawing, so the roster tab does not draw one that the new state
    // has taken away. This also requests the roster again unless a request for the same side is
    // still out.
    if (_active == Tab::IbRoster) SyncRosterSide();
    if (IbTabActive()) RenderActive();
}

void GuildMenuController::OnIbStateStale() {
    // A stale notice triggers a fetch only when the player is looking at an island-battle tab of
    // the own guild.
    if (_foreignView || !Shown() || !IbTabActive()) return;
    FetchActive();
}

void GuildMenuController::OnIbRegisterResult(const Network::Packets::IslandBattleRegisterResult& result) {
    // Set for a refusal as well. The answer does not open the latch by itself: the next state
    // does, or the timeout if none comes.
    _ibWriteResultSeen = true;
    if (result.Success)
        UI::ResultDialog::Show(Loc::L(result.Register ? "ib.guild_registered" : "ib.guild_unregistered"));
    else
        UI::ResultDialog::Show(ReasonIb(result.ReasonCode));
}

void GuildMenuController::OnIbSignupResult(const Network::Packets::IslandBattleSignupResult& result) {
    // Register and sign-up share one latch and one flag, so either kind of answer marks the
    // current write as answered.
    _ibWriteResultSeen = true;
    if (result.Success)
        UI::ResultDialog::Show(Loc::L(result.Register ? "ib.signup_done" : "ib.signoff_done"));
    else
        UI::ResultDialog::Show(ReasonIb(result.ReasonCode));
}

std::string GuildMenuController::ChallengeResultText(const Network::Packets::IbChallengeResult& result) {
    using Action = Network::Packets::IbChallengeAction;
    // A reason code outranks the action; only code 0 leads to one of the success texts.
    if (result.ReasonCode != 0) return ReasonIb(result.ReasonCode);
    switch (static_cast<Action>(result.Action)) {
    case Action::Create:
        return Loc::L("ib.challenge.done_sent");
    case Action::Accept:
        return Loc::L("ib.challenge.done_accepted");
    case Action::Decline:
        return Loc::L("ib.challenge.done_declined");
    case Action::Withdraw:
        return Loc::L("ib.challenge.done_withdrawn");
    // Takes in cancelling and also any action value not listed above, so there is a text for each
    // value.
    default:
        return Loc::L("ib.challenge.done_cancelled");
    }
}

void GuildMenuController::OnIbChallengeResult(const Network::Packets::IbChallengeResult& result) {
    UI::ResultDialog::Show(ChallengeResultText(result));
}

// --- per frame and resets ---------------------------------------------------------------------

void GuildMenuController::UpdateIbTimeouts(float now) {
    // Read and write waits share this limit, and exactly the limit does not count as expired yet.
    if (_rosterWait != RosterWait::None && now - _rosterPendingSince > RosterPendingTimeout) {
        // Must be reset before SyncRosterSide runs below, which returns without sending while a
        // wait for the same side is open.
        _rosterWait = RosterWait::None;
        _rosterResultSeen = false;
        if (_rosterActive) {
            ++_rosterRetries;
            // With a maximum of 2, the first and second expiry send a new read and the third
            // reports the failure. The counter falls back to 0 when a reply ends a wait or a new
            // roster is sent. An expired write is followed by a read, not by a second write, so
            // the list shown next is the server's.
            if (_rosterRetries > MaxRosterRetries) {
                _rosterLoadFailed = true;
                UI::ResultDialog::Show(Loc::L("ib.reason.failed"));
                if (_active == Tab::IbRoster) RenderIbRoster();
            } else {
                SyncRosterSide();
            }
        }
    }
    // Opens the latch when no answer, or no state after it, came in time. The redraw brings the
    // buttons back from the last known state.
    if (_ibWritePending && now - _ibWritePendingSince > IbWriteTimeout) {
        _ibWritePending = false;
        _ibWriteResultSeen = false;
        if (_active == Tab::IbRegister) RenderIbRegister();
        if (_active == Tab::IbSignup) RenderIbSignup();
    }
}

// Resets the waits and flags without drawing. The event id and side may keep old values, because
// nothing reads them as current while _rosterActive is false and SyncRosterSide then picks a new
// pair.
void GuildMenuController::ClearIbState() {
    _rosterLoadFailed = false;
    _ibWritePending = false;
    _rosterActive = false;
    _ibWriteResultSeen = false;
    _rosterWait = RosterWait::None;
    _rosterResultSeen = false;
    _rosterRetries = 0;
}

}  // namespace QELT::Guild

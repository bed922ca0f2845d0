// The guild window's island-battle roster editor: the side it edits, its
// three columns (active team, reserve, candidates), the composition rules that
// decide which moves it offers, the moves sent as the roster's complete new
// order, and the waits for the server's answers.
#include <utility>

#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "guild/GuildMenuController.h"
#include "guild/IbRowViews.h"
#include "state/IslandBattleMetaClientState.h"
#include "state/IslandBattleRules.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "ui/UiHeaderView.h"

namespace QELT::Guild {

namespace {

using Network::IslandBattleMetaClientState;
using Network::Packets::IbRosterMember;
using Network::Packets::RosterEditMode;
using Tab = GuildMenuController::Tab;
using UI::Loc;

// Stamps the start of roster waits, which UpdateIbTimeouts measures.
float Now() {
    return engine::Time::UnscaledTime();
}

// Signed on purpose: row indexes are ints, and the rules below subtract from counts, which would
// wrap around with an unsigned size.
int Count(const GuildMenuController::Members& list) {
    return static_cast<int>(list.size());
}

// A number rather than a flag, so the rules can add or subtract one member directly from an
// own-guild count.
int Own(const IbRosterMember& m) {
    return m.IsOwnGuild ? 1 : 0;
}

// Guards each index that comes from a row callback, including negative ones.
bool InRange(int i, const GuildMenuController::Members& list) {
    return i >= 0 && i < Count(list);
}

RosterEditMode Mode(const GuildMenuController::RosterView& v) {
    return static_cast<RosterEditMode>(v.EditMode());
}

// Also switches the label's object on, so a text is not set on a label that is hidden. A missing
// label is skipped.
void ShowText(engine::ui::Text* text, std::string_view value) {
    if (!text) return;
    text->SetText(std::string(value));
    UI::SetActiveIfChanged(&text->GetObject(), true);
}

}  // namespace

// Null when no side is being edited, and also when the store has no roster for it. Callers hold
// the shared pointer while they work, which keeps that roster alive even if the store lets go of
// it.
std::shared_ptr<const GuildMenuController::RosterView> GuildMenuController::CurrentRoster() const {
    if (!_rosterActive) return nullptr;
    return IslandBattleMetaClientState::GetRoster(_rosterEventId, _rosterSide);
}

// --- side selection ---------------------------------------------------------------------------

void GuildMenuController::SyncRosterSide() {
    const std::vector<ManagedSide> sides = ManagedSides();
    // With no side left to manage, the editor is switched off and an open wait is dropped, so a
    // late reply is ignored by OnIbRoster.
    if (sides.empty()) {
        _rosterActive = false;
        _rosterWait = RosterWait::None;
        return;
    }
    bool stillManaged = false;
    for (const ManagedSide& s : sides)
        stillManaged = stillManaged || (s.Event.EventId == _rosterEventId && s.Side == _rosterSide);
    // Starts on the front side, which is the live match if there is one. A side already being
    // edited is kept as long as it is still managed, even if another goes live. Dropping the old
    // wait lets the request below go out for the new side.
    if (!_rosterActive || !stillManaged) {
        _rosterActive = true;
        _rosterEventId = sides.front().Event.EventId;
        _rosterSide = sides.front().Side;
        _rosterWait = RosterWait::None;
    } else if (_rosterWait != RosterWait::None) {
        // A request for this same side is still out. Sending a read now would also replace a write
        // wait, and the edit could then be taken as settled before its answer came.
        return;
    }
    _rosterWait = RosterWait::Read;
    _rosterPendingSince = Now();
    // Lets the label show loading again instead of the failure of an earlier attempt.
    _rosterLoadFailed = false;
    IslandBattleMetaClientState::SendRosterRequest(_rosterEventId, _rosterSide);
}

// --- drawing ----------------------------------------------------------------------------------

void GuildMenuController::RenderIbRoster() {
    ClearRoot(_ibRosterRoot.Get());
    ClearRoot(_ibPoolRoot.Get());
    // Belongs with the two clears above: the map refers to rows that have just been removed.
    _rosterRowsByPlayer.clear();
    engine::Object* columns = _ibRosterColumns.Get();
    engine::ui::Text* pick = _ibRosterPickLabel.Get();
    // No managed side has two meanings: with a state the guild was not selected, without one the
    // answer is still to come.
    if (ManagedSides().empty()) {
        SetActive(columns, false);
        ShowText(pick, Loc::L(IslandBattleMetaClientState::HasState() ? "ib.roster_not_selected" : "ib.roster_loading"));
        return;
    }
    const std::shared_ptr<const RosterView> roster = CurrentRoster();
    // A missing roster reads as loading until UpdateIbTimeouts has used up its retries and set the
    // failure flag.
    if (!roster) {
        SetActive(columns, false);
        ShowText(pick, Loc::L(_rosterLoadFailed ? "ib.reason.failed" : "ib.roster_loading"));
        return;
    }
    if (!roster->Ok()) {
        ShowText(pick, ReasonIb(roster->ReasonCode()));
    } else {
        // The mode picks only the explanation here; which buttons appear is decided by the Can
        // methods. A mode value not listed counts as closed.
        switch (Mode(*roster)) {
        case RosterEditMode::Full:
            ShowText(pick, IbExplain("ib.roster_explain"));
            break;
        case RosterEditMode::Frozen:
            ShowText(pick, Loc::L("ib.reason.roster_frozen"));
            break;
        case RosterEditMode::SwapOnly:
            ShowText(pick, Loc::L("ib.roster_live"));
            break;
        default:
            ShowText(pick, Loc::L("ib.roster_closed"));
            break;
        }
    }
    // A refused roster hides the columns and leaves the reason as the only text.
    SetActive(columns, roster->Ok());
    if (roster->Ok()) RenderRosterEditor(*roster);
}

void GuildMenuController::RenderRosterEditor(const RosterView& v) {
    const int t = v.TeamSize();
    if (engine::ui::Text* count = _ibRosterCountLabel.Get()) {
        std::string text = Loc::L("ib.roster_header", Count(v.Active), t, Count(v.Reserve), ReserveMax(v));
        // The own-guild minimum is shown only when the rule is enforced.
        if (v.CompositionEnforced())
            text += "   " + Loc::L("ib.roster_min_own", static_cast<std::int32_t>(v.MinOwnGuild()));
        count->SetText(text);
    }
    if (engine::ui::Text* pool = _ibPoolCountLabel.Get()) pool->SetText(Loc::L("ib.pool_header", Count(v.Pool)));
    const auto profile = [](std::int32_t id) { return [id] { OpenProfile(id); }; };
    // An empty action stands for a move that is not offered. Otherwise it holds the position in
    // the list being drawn, so the indexes of Active, Reserve and Pool must not be mixed up: each
    // goes with its own move method.
    const auto action = [this](bool offered, void (GuildMenuController::*move)(int), int i) -> RowAction {
        if (!offered) return {};
        return [this, move, i] { (this->*move)(i); };
    };
    if (engine::Object* root = _ibRosterRoot.Get(); root && _ibRosterRowTemplate) {
        for (int i = 0; i < Count(v.Active); ++i) {
            const IbRosterMember& m = v.Active[static_cast<std::size_t>(i)];
            if (IbRosterRowView* row = SpawnRosterRow(root, m.PlayerId))
                row->Bind(m.Tag, m.Name, m.PlayerId, m.Online, true, profile(m.PlayerId), {},
                          action(CanDemote(v, i), &GuildMenuController::RosterDemote, i),
                          action(CanRemoveActive(v, i), &GuildMenuController::RosterRemoveActive, i), false,
                          TenureNote(m));
        }
        // The divider appears only when reserve rows follow it.
        if (_ibRosterDividerTemplate && !v.Reserve.empty()) {
            if (engine::Object* divider = engine::Instantiate(*_ibRosterDividerTemplate, root)) {
                const auto texts = divider->GetComponentsInChildren<engine::ui::Text>(true);
                if (!texts.empty()) texts.front()->SetText(Loc::L("ib.roster_reserve_divider"));
            }
        }
        for (int i = 0; i < Count(v.Reserve); ++i) {
            const IbRosterMember& m = v.Reserve[static_cast<std::size_t>(i)];
            if (IbRosterRowView* row = SpawnRosterRow(root, m.PlayerId))
                row->Bind(m.Tag, m.Name, m.PlayerId, m.Online, false, profile(m.PlayerId),
                          action(CanPromote(v, i), &GuildMenuController::RosterPromote, i), {},
                          action(CanRemoveReserve(v, i), &GuildMenuController::RosterRemoveReserve, i), false,
                          TenureNote(m));
        }
    }
    if (engine::Object* root = _ibPoolRoot.Get(); root && _ibRosterRowTemplate) {
        // One add button serves both targets: it is offered if the candidate fits anywhere, and
        // RosterAdd works out the place when clicked.
        for (int i = 0; i < Count(v.Pool); ++i) {
            const IbRosterMember& m = v.Pool[static_cast<std::size_t>(i)];
            if (IbRosterRowView* row = SpawnRosterRow(root, m.PlayerId))
                row->Bind(m.Tag, m.Name, m.PlayerId, m.Online, false, profile(m.PlayerId), {}, {},
                          action(PoolTarget(v, i) != PoolAdd::None, &GuildMenuController::RosterAdd, i), true,
                          TenureNote(m));
        }
    }
    if (UI::UiEmptyStateView* empty = _ibRosterEmpty.Get())
        empty->ShowIf(v.Active.empty() && v.Reserve.empty(), Loc::L("ib.roster_empty"));
    if (UI::UiEmptyStateView* empty = _ibPoolEmpty.Get()) empty->ShowIf(v.Pool.empty(), Loc::L("ib.pool_empty"));
}

// Rows go through here so that RefreshRosterDots can find them by player. The map holds a list per
// player, so a player shown in more than one row has all of them updated.
IbRosterRowView* GuildMenuController::SpawnRosterRow(engine::Object* container, std::int32_t playerId) {
    IbRosterRowView* row = MakeRow<IbRosterRowView>(_ibRosterRowTemplate, container);
    if (row) _rosterRowsByPlayer[playerId].emplace_back(row);
    return row;
}

std::optional<std::string> GuildMenuController::TenureNote(const IbRosterMember& member) {
    if (!member.TenurePending) return std::nullopt;
    return Loc::L("ib.roster_tenure_pending");
}

// Updates only the online marks of the rows already drawn, so a reply without structural change
// does not rebuild the lists.
void GuildMenuController::RefreshRosterDots() {
    const std::shared_ptr<const RosterView> roster = CurrentRoster();
    if (!roster) return;
    for (const auto& [id, rows] : _rosterRowsByPlayer) {
        const bool online = roster->IsOnline(id);
        // The references are resolved again on each refresh, and a row that no longer exists is
        // skipped.
        for (const engine::Ref<IbRosterRowView>& row : rows)
            if (IbRosterRowView* view = row.Get()) view->SetOnline(online);
    }
}

// --- composition rules ------------------------------------------------------------------------

int GuildMenuController::ReserveMax(const RosterView& v) {
    // What the roster limit leaves beyond the team: if the limit for a team of 10 were 15, the
    // reserve would hold 5.
    return Network::IslandBattleRules::MaxRoster(v.TeamSize()) - v.TeamSize();
}

int GuildMenuController::CountOwn(const Members& list) {
    int own = 0;
    for (const IbRosterMember& m : list) own += Own(m);
    return own;
}

// Takes the counts as they would be after a move. An empty team passes, and so does a rule that is
// not enforced or has no usable denominator.
bool GuildMenuController::ActiveOk(const RosterView& v, int own, int n) {
    if (n <= 0 || !v.CompositionEnforced() || v.OwnShareDen() <= 0) return true;
    // Compares own/n with the required share by multiplying crosswise, which avoids rounding. For
    // a share of 2/3 and 5 players, 3 own members give 9 against 10 and fail, while 4 give 12 and
    // pass. The wider type keeps the products from overflowing.
    return static_cast<std::int64_t>(own) * v.OwnShareDen() >= static_cast<std::int64_t>(n) * v.OwnShareNum();
}

// At least half of the reserve must be own members: of 5, 3 pass (6 against 5) and 2 fail (4
// against 5). In swap-only mode this check is waived, while ActiveOk still applies.
bool GuildMenuController::ReserveOk(const RosterView& v, int own, int n) {
    if (!v.CompositionEnforced() || n <= 0 || Mode(v) == RosterEditMode::SwapOnly) return true;
    return 2 * own >= n;
}

// Covers moves between team and reserve, which keep the same people in the roster and so are
// allowed in swap-only mode too.
bool GuildMenuController::CanSwapNow(const RosterView& v) const {
    return !RosterPending() && (Mode(v) == RosterEditMode::Full || Mode(v) == RosterEditMode::SwapOnly);
}

// Covers moves that bring someone in or take someone out, which need full editing.
bool GuildMenuController::CanPoolNow(const RosterView& v) const {
    return !RosterPending() && Mode(v) == RosterEditMode::Full;
}

// Both lists are tested as they would be afterwards, since a promotion can break the one it
// leaves. Taking an own member from a reserve of 2 own and 2 others leaves 1 of 3, and 2 against 3
// fails.
bool GuildMenuController::CanPromote(const RosterView& v, int i) const {
    if (!CanSwapNow(v) || !InRange(i, v.Reserve) || Count(v.Active) >= v.TeamSize()) return false;
    const int m = Own(v.Reserve[static_cast<std::size_t>(i)]);
    return ActiveOk(v, CountOwn(v.Active) + m, Count(v.Active) + 1) &&
           ReserveOk(v, CountOwn(v.Reserve) - m, Count(v.Reserve) - 1);
}

// The mirror of CanPromote: the reserve needs a free place, and both lists must hold afterwards.
// Demoting the last active player passes the team check, because an empty team is accepted.
bool GuildMenuController::CanDemote(const RosterView& v, int i) const {
    if (!CanSwapNow(v) || !InRange(i, v.Active) || Count(v.Reserve) >= ReserveMax(v)) return false;
    const int m = Own(v.Active[static_cast<std::size_t>(i)]);
    return ActiveOk(v, CountOwn(v.Active) - m, Count(v.Active) - 1) &&
           ReserveOk(v, CountOwn(v.Reserve) + m, Count(v.Reserve) + 1);
}

// Only the team's share can change here. With a share of 1/2 and 2 own among 4, removing an own
// member leaves 1 of 3 and fails, while removing another leaves 2 of 3 and passes.
bool GuildMenuController::CanRemoveActive(const RosterView& v, int i) const {
    if (!CanPoolNow(v) || !InRange(i, v.Active)) return false;
    const int m = Own(v.Active[static_cast<std::size_t>(i)]);
    return ActiveOk(v, CountOwn(v.Active) - m, Count(v.Active) - 1);
}

// Needs no check of the team, which stays as it is; removing the last reserve member passes
// because an empty reserve is accepted.
bool GuildMenuController::CanRemoveReserve(const RosterView& v, int i) const {
    if (!CanPoolNow(v) || !InRange(i, v.Reserve)) return false;
    const int m = Own(v.Reserve[static_cast<std::size_t>(i)]);
    return ReserveOk(v, CountOwn(v.Reserve) - m, Count(v.Reserve) - 1);
}

// Tries the team first, then the reserve, so a candidate who would upset the team's share can
// still find a place. With a share of 1/2, an outsider joining 1 own and 1 other makes 1 of 3 and
// fails; joining a reserve of 1 own makes 1 of 2 and passes.
GuildMenuController::PoolAdd GuildMenuController::PoolTarget(const RosterView& v, int i) const {
    if (!CanPoolNow(v) || !InRange(i, v.Pool)) return PoolAdd::None;
    const int m = Own(v.Pool[static_cast<std::size_t>(i)]);
    if (Count(v.Active) < v.TeamSize() && ActiveOk(v, CountOwn(v.Active) + m, Count(v.Active) + 1))
        return PoolAdd::Active;
    if (Count(v.Reserve) < ReserveMax(v) && ReserveOk(v, CountOwn(v.Reserve) + m, Count(v.Reserve) + 1))
        return PoolAdd::Reserve;
    return PoolAdd::None;
}

// --- moves ------------------------------------------------------------------------------------

template <class Move>
void GuildMenuController::ProposeRoster(Move&& move) {
    const std::shared_ptr<const RosterView> roster = CurrentRoster();
    if (!roster || !roster->Ok()) return;
    // Moves work on copies, since the shared roster is read-only. A move that returns false sends
    // nothing.
    Members active = roster->Active;
    Members reserve = roster->Reserve;
    if (!move(*roster, active, reserve)) return;
    SendProposedRoster(std::move(active), std::move(reserve));
}

namespace {

// Moves member i of one list to the end of another (none: out of the roster).
void MoveMember(GuildMenuController::Members& from, int i, GuildMenuController::Members* to) {
    // The caller must have checked i, and both lists must be different ones: the iterator has to
    // survive the push_back. The copy comes before the erase, which would invalidate it.
    const auto at = from.begin() + i;
    if (to) to->push_back(*at);
    from.erase(at);
}

}  // namespace

// The rule is checked again at the click, against the roster held now rather than the one the
// button was drawn from. The other moves do the same.
void GuildMenuController::RosterPromote(int i) {
    ProposeRoster([this, i](const RosterView& v, Members& active, Members& reserve) {
        if (!CanPromote(v, i)) return false;
        MoveMember(reserve, i, &active);
        return true;
    });
}

void GuildMenuController::RosterDemote(int i) {
    ProposeRoster([this, i](const RosterView& v, Members& active, Members& reserve) {
        if (!CanDemote(v, i)) return false;
        MoveMember(active, i, &reserve);
        return true;
    });
}

// Passing no target list takes the player out of the roster altogether, as he is then missing from
// the order sent.
void GuildMenuController::RosterRemoveActive(int i) {
    ProposeRoster([this, i](const RosterView& v, Members& active, Members&) {
        if (!CanRemoveActive(v, i)) return false;
        MoveMember(active, i, nullptr);
        return true;
    });
}

void GuildMenuController::RosterRemoveReserve(int i) {
    ProposeRoster([this, i](const RosterView& v, Members&, Members& reserve) {
        if (!CanRemoveReserve(v, i)) return false;
        MoveMember(reserve, i, nullptr);
        return true;
    });
}

void GuildMenuController::RosterAdd(int i) {
    ProposeRoster([this, i](const RosterView& v, Members& active, Members& reserve) {
        const PoolAdd target = PoolTarget(v, i);
        if (target == PoolAdd::None) return false;
        (target == PoolAdd::Active ? active : reserve).push_back(v.Pool[static_cast<std::size_t>(i)]);
        return true;
    });
}

void GuildMenuController::SendProposedRoster(Members active, Members reserve) {
    if (!_rosterActive) return;
    // Sorted before the ids are collected, so the place a move gave a player within a list does
    // not last; only the choice of list does.
    IslandBattleMetaClientState::SortByLpDesc(active);
    IslandBattleMetaClientState::SortByLpDesc(reserve);
    std::vector<std::int32_t> order;
    order.reserve(active.size() + reserve.size());
    for (const IbRosterMember& m : active) order.push_back(m.PlayerId);
    for (const IbRosterMember& m : reserve) order.push_back(m.PlayerId);
    // The ids form one sequence, and the team size tells where the reserve begins: 3 active and 2
    // reserve players send 5 ids with the number 3. The size is sent as one byte, so the team must
    // not exceed 255.
    IslandBattleMetaClientState::SendRosterSet(_rosterEventId, _rosterSide, static_cast<std::uint8_t>(active.size()),
                                               order);
    // Cleared for the new write, so that an answer to an earlier one cannot end this wait.
    _rosterResultSeen = false;
    _rosterWait = RosterWait::Write;
    _rosterPendingSince = Now();
    _rosterRetries = 0;
    _rosterLoadFailed = false;
    if (_active == Tab::IbRoster) RenderIbRoster();
}

// --- store events -----------------------------------------------------------------------------

void GuildMenuController::OnIbRosterResult(const Network::Packets::IslandBattleRosterResult& result) {
    // Only reports and marks the answer. The wait goes on until the roster itself arrives, after a
    // refusal too.
    if (!result.Success) UI::ResultDialog::Show(ReasonIb(result.ReasonCode));
    _rosterResultSeen = true;
}

void GuildMenuController::OnIbRoster(const Network::Packets::IslandBattleRosterResponse& reply, bool structural) {
    // Drops replies for a side that is no longer edited, such as one requested before
    // SyncRosterSide switched.
    if (!_rosterActive || reply.EventId != _rosterEventId || reply.Side != _rosterSide) return;
    // Remembered before the wait is cleared, because the dialog and the redraw below depend on it.
    const bool waited = _rosterWait != RosterWait::None;
    // A read ends with any matching reply. A write ends only once its result was seen, since an
    // earlier roster may still show the order before the edit.
    if (_rosterWait != RosterWait::Write || _rosterResultSeen) {
        _rosterWait = RosterWait::None;
        _rosterRetries = 0;
        _rosterLoadFailed = false;
    }
    // Refusals are announced only if something was being waited for, so unrequested replies open
    // no dialog.
    if (waited && !reply.Ok) UI::ResultDialog::Show(ReasonIb(reply.ReasonCode));
    // Comes after the bookkeeping, so a wait also ends while another tab is open.
    if (_active != Tab::IbRoster) return;
    // A wait calls for a full redraw even if the lists are unchanged, because the buttons on offer
    // depend on it.
    if (waited || structural)
        RenderIbRoster();
    else
        RefreshRosterDots();
}

}  // namespace QELT::Guild

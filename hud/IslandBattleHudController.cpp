/*
 * Drives the island-battle HUD each frame: an entry panel, a top bar, and one scoreboard that
 * shows either the live standings or the last result. It reads the shared match state, and the
 * buttons send entry actions back through it. Update compares versions, whole seconds and modes
 * with the values last drawn and rebuilds only what differs, so code elsewhere forces a redraw by
 * resetting a stored value or setting a dirty flag. EnsureExists makes the single instance and
 * wires its buttons and events through Initialise.
 */
#include "hud/HudFromTemplate.h"
#include "hud/IslandBattleHudController.h"

#include <algorithm>
#include <cmath>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichText.h"
#include "hud/EventHudControllers.h"
#include "hud/HudRestriction.h"
#include "hud/IbTopBarView.h"
#include "hud/ScoreboardInput.h"
#include "maps/battle/IslandBattleZone.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "profile/RankingRowViews.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UIManager.h"
#include "ui/UiFormat.h"
#include "ui/UiRefs.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Hud {
namespace {

using Match = Network::IslandBattleMatchClientState;
using Network::Packets::IbEntryAction;
using Network::Packets::IbPanelMode;
using UI::Loc;
using UI::Ranking::IbResultRowView;

// The one instance behind the static calls. It is a handle that reads as null once the object is
// destroyed, so EnsureExists can then make a new one.
engine::Ref<IslandBattleHudController>& Slot() {
    static engine::Ref<IslandBattleHudController> slot;
    return slot;
}

using UI::Refs::SetShown;
using UI::Refs::SetText;

std::string Escaped(const std::string& text) {
    return engine::ui::RichText::Escape(text);
}

std::int32_t LocalPlayerId() {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client ? client->LocalPlayerId() : -1;
}

std::int64_t ServerNow() {
    return Network::NetworkTime::ServerNowMs();
}

}  // namespace

IslandBattleHudController* IslandBattleHudController::Instance() {
    return Slot().Get();
}

void IslandBattleHudController::EnsureExists() {
    if (Slot().Get()) return;
    IslandBattleHudController* hud = InstantiateOnHud<IslandBattleHudController>(TemplatePath, MissingTemplateError);
    if (!hud) return;
    Slot() = hud;
    MoveToScoreboardLayer(hud->_board.Get());
    hud->Initialise();
}

void IslandBattleHudController::Initialise() {
    if (IbTopBarView* bar = _topBar.Get()) SetShown(&bar->GetObject(), false);
    SetShown(_board, false);
    SetShown(_entry, false);
    if (UI::RectButtonView* main = _entryButton.Get())
        if (engine::ui::Button* b = main->Button()) b->Clicked.Subscribe([this] { OnEntryButton(); });
    if (UI::RectButtonView* cancel = _entryCancel.Get())
        if (engine::ui::Button* b = cancel->Button())
            b->Clicked.Subscribe([this] { SendEntry(IbEntryAction::CancelExit); });
    if (engine::ui::Button* over = _entryPanelButton.Get()) {
        // The button over the whole panel only toggles the board, so it starts disabled;
        // RefreshEntry enables it in the Results mode alone.
        over->SetInteractable(false);
        over->Clicked.Subscribe([] { TryToggleBoard(); });
    }
    // Closing only withdraws the wish; the next update hides the board, unless the scoreboard key
    // is still held during a match.
    if (engine::ui::Button* close = _boardClose.Get()) close->Clicked.Subscribe([this] { _boardOpen = false; });
    // The locale and result handlers only set flags. The work waits for Update, so several events
    // in one frame cost a single rebuild.
    _localeToken =
        engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { _labelsDirty = true; });
    _resultToken = Match::OnLastResult.Subscribe([this] { _resultDirty = true; });
    _ackToken = Match::OnEntryAck.Subscribe([this](IbEntryAction action) { OnEntryAck(action); });
    _subscribed = true;
}

void IslandBattleHudController::OnDestroy() {
    // The tokens are valid only after Initialise, so an object destroyed before it must not
    // unsubscribe.
    if (_subscribed) {
        engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
        Match::OnLastResult.Unsubscribe(_resultToken);
        Match::OnEntryAck.Unsubscribe(_ackToken);
        _subscribed = false;
    }
    Match::Reset();
    Match::ClearPanel();
    Match::ClearLastResult();
    // EnsureExists handed the board to the scoreboard layer, so it is destroyed explicitly here
    // instead of being expected to go with this object.
    if (engine::Object* board = _board.Get()) engine::Destroy(board);
    // The slot is cleared only when it holds this object or a dead one, so a newer instance would
    // keep its place.
    if (Slot().Get() == this || !Slot().Get()) Slot().Reset();
}

// --- texts ------------------------------------------------------------------------------------

std::string IslandBattleHudController::Mmss(std::int64_t ms) {
    // Part seconds are cut off and a passed time stays at zero: 125900 ms gives 2:05 and -500
    // gives 0:00. There is no hour part, so an hour reads 60:00.
    const std::int64_t s = std::max<std::int64_t>(0, ms / 1000);
    return engine::Format("{0}:{1:00}", s / 60, s % 60);
}

// 1 to 1000 ms read as 1 and 1001 as 2, so 0 appears only when the time is up. Testing the
// remainder, not adding 999 first, keeps a huge value from overflowing.
std::string IslandBattleHudController::CountdownText(std::int64_t ms, bool persisted) {
    // Rounded up in whole seconds; the end time is the server's and may be anything.
    const std::int64_t seconds = ms <= 0 ? 0 : ms / 1000 + (ms % 1000 != 0 ? 1 : 0);
    return Loc::L(persisted ? "ib.hud.results_saved" : "ib.hud.results_expire", std::to_string(seconds));
}

std::string IslandBattleHudController::BoardTitle(std::int32_t mapId) {
    if (mapId <= 0) return Loc::L("ib.panel.title");
    return Loc::L("ib.board.title", Maps::MapTileLoader::GetDisplayName(mapId));
}

bool IslandBattleHudController::InResultsWindow(std::int64_t nowMs) {
    // The mode can still say Results after the time has run out, so the clock is checked as well.
    return Match::PanelMode() == IbPanelMode::Results && nowMs < Match::Panel().ResultsExpireAtMs;
}

void IslandBattleHudController::ResolveLabels() {
    _labelsDirty = false;
    _lTitle = Loc::L("ib.panel.title");
    const std::optional<std::string> key = ScoreboardInput::KeyHintLabel();
    // Without a key to name, the hint stays empty and the top bar hides its line.
    _lTabHint = key ? Loc::L("ib.bar.hint", *key) : std::string();
    _lEnded = Loc::L("event.ended");
    _lSideAttack = Loc::L("ib.hud.side_attack");
    _lSideDefend = Loc::L("ib.hud.side_defend");
    _lOutOfBattle = Loc::L("ib.board.out_of_battle");
    _lFinal = Loc::L("ib.board.final");
    SetText(_boardLegend, Loc::L("ib.board.legend"));
    if (IbResultRowView* header = _boardHeader.Get()) {
        header->BindHeader("#", Loc::L("ib.hud.col_player"), Loc::L("ib.hud.col_total"), Loc::L("ib.hud.col_sinks"),
                           Loc::L("ib.hud.col_deaths"), Loc::L("ib.hud.col_kills"), Loc::L("ib.hud.col_bastions"));
    }
    // The texts drawn so far are in the old language, so the stored versions and seconds are reset
    // to make the comparisons in the update methods fail. Update calls this first, so the visible
    // parts are redrawn in the same frame.
    _barVersion = -1;
    _barSec = -1;
    _entryPanelStamp = PanelStamp{};
    _entrySec = -1;
    _entryExitSec = -1;
    _boardVersion = -1;
    _resultSec = -1;
    _resultDirty = true;
    // 255 stands for no drawn mode: the next RefreshEntry with a visible panel takes its full
    // path, where the title and the button labels are set.
    _entryMode = 255;
}

// --- the frame --------------------------------------------------------------------------------

void IslandBattleHudController::Update() {
    if (_labelsDirty) ResolveLabels();
    const std::int64_t now = ServerNow();
    Maps::IslandBattleZone::Tick();
    const std::int64_t nowSec = now / 1000;
    RefreshEntry(now, nowSec);
    IbTopBarView* bar = _topBar.Get();
    if (!Match::InMatch()) {
        if (bar && bar->GetObject().ActiveSelf()) {
            bar->GetObject().SetActive(false);
            // The next match's first bind then sets the lead bar at once and does not animate it
            // from the old match's share.
            bar->ResetLead();
        }
        UpdateResultBoard(now, nowSec);
        return;
    }
    if (bar) SetShown(&bar->GetObject(), true);
    UpdateTopBar(now, nowSec);
    UpdateLiveBoard();
}

// --- top bar ----------------------------------------------------------------------------------

void IslandBattleHudController::UpdateTopBar(std::int64_t now, std::int64_t nowSec) {
    const std::int64_t version = Match::DataVersion().Value();
    const bool combat = Match::CombatStarted();
    if (version == _barVersion && nowSec == _barSec && combat == _barCombat) return;
    // The clock needs a bind every second, but the gauges change only with the match data or the
    // start of combat, so a mere tick leaves them alone.
    const bool rebindBastions = version != _barVersion || combat != _barCombat;
    _barVersion = version;
    _barSec = nowSec;
    _barCombat = combat;
    IbTopBarView* bar = _topBar.Get();
    if (!bar) return;
    const std::uint8_t side = Match::MySide();
    // Side 1 is the defender; any other value is shown from the attacker's view.
    const bool defender = side == 1;
    const auto& standings = Match::Standings();
    IbBarModel model;
    model.Combat = combat;
    model.OwnOnRight = Maps::IslandBattleZone::SpawnsOnRight(side);
    model.OwnName = defender ? standings.DefenderTag : standings.AttackerTag;
    model.EnemyName = defender ? standings.AttackerTag : standings.DefenderTag;
    model.OwnScore = defender ? Match::DefenderScore() : Match::AttackerScore();
    model.EnemyScore = defender ? Match::AttackerScore() : Match::DefenderScore();
    // The clock runs down to the start of combat first and to the end of the match afterwards.
    // With no target time it stays empty, and the bar hides it.
    const std::int64_t target = combat ? Match::EndsAtMs() : Match::CombatStartsAtMs();
    if (target > 0) model.Clock = Mmss(target - now);
    model.Hint = _lTabHint;
    bar->Bind(model);
    if (rebindBastions) bar->SetBastions(Match::BastionHp(), Match::BastionMaxHp(), Match::BastionsKnown());
}

// --- entry panel ------------------------------------------------------------------------------

bool IslandBattleHudController::OwnShipDead() {
    // Sought again while missing: the scene's entity manager may register after the HUD is made.
    if (!_entityManager.Get())
        if (const Network::NetworkClient* client = Network::NetworkClient::Instance())
            _entityManager = client->EntityManager();
    const World::NetworkEntityManager* entities = _entityManager.Get();
    const World::NetworkShipController* ship = entities ? entities->LocalPlayer() : nullptr;
    // A ship that is not found counts as alive, so the enter button is not blocked while the
    // entity manager or the ship is still missing.
    return ship && ship->IsDead();
}

// Draws the entry panel in steps: release an action that got no answer, work out the mode to show,
// compare it with what was last drawn, then redraw. A new mode or stamp redraws everything; a new
// second, death, board or exit value touches only the parts that depend on it.
void IslandBattleHudController::RefreshEntry(std::int64_t now, std::int64_t nowSec) {
    if (_entryActionPending && engine::Time::RealtimeSinceStartup() - _entryActionSentAt > EntryActionTimeoutSec) {
        ReleaseEntryAction();
    }
    const auto& panel = Match::Panel();
    Mode mode = static_cast<Mode>(panel.Mode);
    // Results that have expired by the clock are hidden at once, without waiting for a new panel
    // state.
    if (mode == Mode::Results && now >= panel.ResultsExpireAtMs) mode = Mode::Hidden;
    // The armed automatic entry lives only while the panel goes from Upcoming to CanEnter; any
    // other mode drops it. This runs before the restriction check, so hiding the panel does not
    // disarm it.
    if (_autoEnterArmed && mode != Mode::CanEnter && mode != Mode::Upcoming) _autoEnterArmed = false;
    if (mode == Mode::Hidden || HudRestriction::Active()) {
        SetShown(_entry, false);
        // Storing Hidden makes the next visible mode count as a change, so the panel is fully
        // redrawn when it returns.
        _entryMode = static_cast<std::uint8_t>(Mode::Hidden);
        return;
    }
    SetShown(_entry, true);

    const bool dead = mode == Mode::CanEnter && OwnShipDead();
    const bool showCancel = mode == Mode::Leaving;
    // Outside Leaving the value is a constant -1 and causes no redraws. While leaving, 4900 ms to
    // go shows as 4.
    const std::int64_t exitSec =
        mode == Mode::Leaving ? std::max<std::int64_t>(0, (panel.ExitEndsAtMs - now) / 1000) : -1;
    const bool boardOpen = _boardOpen;
    // The times and the side the panel is drawn from. If one of them changes while the mode stays
    // the same, the panel still counts as new.
    const PanelStamp stamp{panel.StartsAtMs, panel.ExitEndsAtMs,     panel.ResultsExpireAtMs,
                           panel.EndsAtMs,   panel.CombatStartsAtMs, static_cast<std::int32_t>(panel.Side)};

    const bool full = static_cast<std::uint8_t>(mode) != _entryMode || !(stamp == _entryPanelStamp);
    if (!full && nowSec == _entrySec && dead == _entryDead && boardOpen == _entryBoardOpen &&
        exitSec == _entryExitSec) {
        return;
    }
    if (full && _entryActionPending) {
        // A new panel state answers the pending action.
        _entryActionPending = false;
        if (UI::RectButtonView* cancel = _entryCancel.Get()) cancel->SetInteractable(true);
    }
    const bool deadChanged = dead != _entryDead;
    const bool boardChanged = boardOpen != _entryBoardOpen;
    _entryMode = static_cast<std::uint8_t>(mode);
    _entryPanelStamp = stamp;
    _entryBoardOpen = boardOpen;
    _entryDead = dead;
    _entrySec = nowSec;
    _entryExitSec = exitSec;

    bool sendEnter = false;
    if (mode == Mode::CanEnter) {
        // Entry is sent only for the battle it was armed for, recognised by its start time. The
        // arm is used up either way, so it cannot fire for a later one.
        sendEnter = _autoEnterArmed && panel.StartsAtMs == _autoEnterStartsAt;
        _autoEnterArmed = false;
    }

    if (full) {
        SetText(_entryTitle, _lTitle);
        SetShown(_entryCancel, showCancel);
        SetShown(_entryButton, true);
        if (engine::ui::Button* over = _entryPanelButton.Get()) over->SetInteractable(mode == Mode::Results);
    }
    const char* sideKey = panel.Side != 0 ? "ib.panel.side_defend" : "ib.panel.side_attack";
    switch (mode) {
    case Mode::CanEnter:
        if (full || deadChanged) {
            SetText(_entryInfo, Loc::L(dead ? "ib.panel.dead" : "ib.panel.waiting"));
            SetMainButton("ib.panel.enter", !dead, false);
        }
        break;
    case Mode::InBattle:
        if (full) {
            SetText(_entryInfo, Loc::L(sideKey));
            SetMainButton("ib.panel.leave", true, false);
        }
        break;
    case Mode::Leaving:
        // Written on each pass that gets here, not just on a full redraw, because the text carries
        // the seconds left.
        SetText(_entryInfo, Loc::L("ib.panel.leaving", std::to_string(exitSec)));
        if (full) {
            SetMainButton("ib.panel.leave", false, false);
            if (UI::RectButtonView* cancel = _entryCancel.Get()) cancel->SetLabel(Loc::L("ib.panel.cancel"));
        }
        break;
    case Mode::Upcoming:
        if (full) {
            SetText(_entryInfo, Loc::L(sideKey));
            if (_autoEnterArmed)
                SetMainButton("ib.panel.auto_enter_on", true, true);
            else
                SetMainButton("ib.panel.auto_enter", true, false);
        }
        break;
    case Mode::Results:
        if (full || boardChanged) {
            if (full) SetText(_entryInfo, _lEnded);
            // The label follows the board, which can also be closed by its own button or by
            // CloseBoard, so a change of the open flag is enough to redraw it.
            SetMainButton(boardOpen ? "event.results_hide" : "event.results_show", true, false);
        }
        break;
    default:
        break;
    }

    // The timer counts to the next thing that matters: the start, the end of the results, the
    // start of combat while that lies ahead, and otherwise the end of the battle.
    if (mode == Mode::Upcoming) {
        SetText(_entryTimer, Loc::L("ib.panel.starts_in", Mmss(panel.StartsAtMs - now)));
    } else if (mode == Mode::Results) {
        SetText(_entryTimer, Loc::L("ib.panel.results_in", Mmss(panel.ResultsExpireAtMs - now)));
    } else if (panel.CombatStartsAtMs > 0 && now < panel.CombatStartsAtMs) {
        SetText(_entryTimer, Loc::L("ib.panel.combat_in", Mmss(panel.CombatStartsAtMs - now)));
    } else {
        SetText(_entryTimer, Loc::L("ib.panel.ends_in", Mmss(panel.EndsAtMs - now)));
    }

    // Sent after the drawing: SendEntry disables the main button under the label key that
    // SetMainButton has just stored, and a full redraw above would have cleared the pending flag
    // again.
    if (sendEnter) SendEntry(IbEntryAction::Enter);
}

void IslandBattleHudController::SetMainButton(std::string_view key, bool interactable, bool highlighted) {
    if (_entryButtonLabelKey != key) _entryButtonLabelKey = std::string(key);
    UI::RectButtonView* button = _entryButton.Get();
    if (!button) return;
    // While an action waits for its answer the button stays disabled and without highlight,
    // whatever the caller asks for, so a redraw in between cannot enable it early.
    const bool usable = interactable && !_entryActionPending;
    button->SetLabel(Loc::L(key));
    button->SetInteractable(usable);
    button->SetSelected(highlighted && usable);
}

void IslandBattleHudController::OnEntryButton() {
    switch (Match::PanelMode()) {
    case Mode::CanEnter:
        SendEntry(IbEntryAction::Enter);
        break;
    case Mode::InBattle:
        SendEntry(IbEntryAction::BeginExit);
        break;
    case Mode::Upcoming:
        // Nothing is sent here. The click flips the arm and notes which start time it is for, and
        // the reset mode makes the next refresh draw the new label.
        _autoEnterArmed = !_autoEnterArmed;
        _autoEnterStartsAt = Match::Panel().StartsAtMs;
        _entryMode = 255;
        break;
    case Mode::Results:
        TryToggleBoard();
        break;
    default:
        break;
    }
}

void IslandBattleHudController::SendEntry(IbEntryAction action) {
    // One action at a time: a click while another is waiting is dropped, not queued.
    if (_entryActionPending) return;
    _entryActionSent = action;
    _entryActionPending = true;
    _entryActionSentAt = engine::Time::RealtimeSinceStartup();
    if (UI::RectButtonView* cancel = _entryCancel.Get()) cancel->SetInteractable(false);
    // A copy, because SetMainButton takes a view and may write to this same member.
    const std::string key = _entryButtonLabelKey;
    SetMainButton(key, false, false);
    // The call comes last, so the pending action is already recorded should an acknowledgement
    // arrive during it.
    Match::SendEntryAction(action);
}

void IslandBattleHudController::OnEntryAck(IbEntryAction action) {
    // An acknowledgement of a different action leaves the pending one waiting; that ends with its
    // own answer, a new panel state or the timeout.
    if (_entryActionPending && action == _entryActionSent) ReleaseEntryAction();
}

void IslandBattleHudController::ReleaseEntryAction() {
    if (!_entryActionPending) return;
    _entryActionPending = false;
    if (UI::RectButtonView* cancel = _entryCancel.Get()) cancel->SetInteractable(true);
    // Only the cancel button is enabled directly. The main button's label and state depend on the
    // mode, so they are left to the full redraw this forces.
    _entryMode = 255;
}

// --- scoreboard -------------------------------------------------------------------------------

bool IslandBattleHudController::TryToggleBoard() {
    IslandBattleHudController* hud = Instance();
    if (!hud) return false;
    const std::int64_t now = ServerNow();
    // With no match, no fresh result and no results window there is nothing to show; false tells
    // the caller that the toggle was not taken.
    if (!Match::InMatch() && !Match::HasFreshResult() && !InResultsWindow(now)) return false;
    hud->_boardOpen = !hud->_boardOpen;
    // The two event boards are not left open together: opening this one closes the other.
    if (hud->_boardOpen) BountyRaidHudController::CloseBoard();
    return true;
}

void IslandBattleHudController::CloseBoard() {
    if (IslandBattleHudController* hud = Instance()) hud->_boardOpen = false;
}

// Decides visibility from the player's wish and the held key. In a match either is enough.
// Afterwards only the toggle opens the board, and holding the key hides it when the bounty raid
// has a board to show instead. An open dialog wins in both cases.
bool IslandBattleHudController::BoardWanted(bool live, std::int64_t now) const {
    if (UI::ConfirmDialog::IsOpen()) return false;
    if (live) return _boardOpen || ScoreboardInput::IsHeld();
    return _boardOpen && !(ScoreboardInput::IsHeld() && BountyRaidHudController::HasBoard(now));
}

// The board lies on the Scoreboard layer, above the dialogs: a dialog opened
// after this frame's update hides it now; the next update shows it again once
// the dialog is gone.
void IslandBattleHudController::LateUpdate() {
    if (_boardShown && UI::ConfirmDialog::IsOpen()) ApplyBoardShown(false);
}

void IslandBattleHudController::ApplyBoardShown(bool shown) {
    _boardShown = shown;
    SetShown(_board, shown);
}

void IslandBattleHudController::UpdateLiveBoard() {
    // A board shown just by holding the key goes away on release, so the close button appears only
    // when it was toggled open.
    SetShown(_boardClose, _boardOpen);
    const bool shown = BoardWanted(true, 0);
    bool justShown = false;
    if (shown != _boardShown) {
        ApplyBoardShown(shown);
        if (!shown) return;
        justShown = true;
        // The shared widgets may hold older standings or the result, so a board that has just
        // appeared is rebuilt even if the data version is unchanged.
        _boardVersion = -1;
    }
    if (!shown) return;
    if (_boardVersion != static_cast<std::int64_t>(Match::DataVersion().Value())) RebuildLive();
    // Scrolling happens only on opening, once the rows are bound; later rebuilds leave the list
    // where the player moved it.
    if (justShown) ScrollToOwnRow(Match::Standings().Rows);
}

// Handles the time outside a match in order: a fresh result fills the board, an open results
// window without one requests it and shows a loading message, and otherwise the board closes and
// an expired result is dropped.
void IslandBattleHudController::UpdateResultBoard(std::int64_t now, std::int64_t nowSec) {
    SetShown(_boardClose, _boardOpen);
    if (Match::HasFreshResult()) {
        const bool shown = BoardWanted(false, now);
        if (shown != _boardShown) {
            ApplyBoardShown(shown);
            if (!shown) return;
            RebuildResult();
            ScrollToOwnRow(Match::LastResult().Rows);
        } else if (!shown) {
            return;
        } else if (_resultDirty) {
            // A result that changed while the board is open is rebuilt without moving the list.
            RebuildResult();
        }
        // RebuildResult resets the stored second, so the countdown is written in the same pass as
        // the table.
        if (nowSec != _resultSec) {
            _resultSec = nowSec;
            SetText(_boardTimer,
                    CountdownText(Match::ResultsWindowEndsAtMs() - now, Match::LastResult().ResultsPersisted));
        }
        return;
    }
    if (InResultsWindow(now)) {
        // Requested whether or not the board is open, so the result may already be there when the
        // player opens it.
        Match::RequestLastResult();
        ShowPlaceholder(now, nowSec);
        return;
    }
    if (_boardShown || (_board.Get() && _board->ActiveSelf())) ApplyBoardShown(false);
    // The wish is withdrawn too, or the board would open by itself in the next match.
    _boardOpen = false;
    const std::int64_t endsAt = Match::ResultsWindowEndsAtMs();
    if (Match::LastResult().HasResult && endsAt > 0 && now >= endsAt) Match::ClearLastResult();
}

void IslandBattleHudController::ShowPlaceholder(std::int64_t now, std::int64_t nowSec) {
    const bool shown = BoardWanted(false, now);
    const bool changed = shown != _boardShown;
    if (changed) ApplyBoardShown(shown);
    if (!shown) return;
    if (!changed && nowSec == _resultSec && !_resultDirty) return;
    _resultSec = nowSec;
    // The message now stands for the current state. An arriving result sets the flag again, and
    // that replaces the message with the table.
    _resultDirty = false;
    _boardVersion = -1;
    SetBoardTable(false);
    SetText(_boardTitle, Loc::L("ib.hud.result_title"));
    SetText(_boardMessage, Loc::L("ib.hud.results_loading"));
    SetText(_boardTimer, CountdownText(Match::ResultsWindowEndsAtMs() - now, Match::ResultsPersisted()));
}

void IslandBattleHudController::RebuildLive() {
    _boardVersion = Match::DataVersion().Value();
    _resultDirty = true;  // the result board's contents are gone
    SetText(_boardTimer, std::string());
    SetBoardTable(true);
    SetBoardMode(false);
    SetText(_boardTitle, BoardTitle(Match::MatchMapId()));
    const std::uint8_t side = Match::MySide();
    SetText(_boardSideInfo, Loc::L(side == 1 ? "ib.panel.side_defend" : "ib.panel.side_attack"));
    SetShown(_boardOutcome, false);
    SetShown(_boardReason, false);
    SetShown(_boardRules, true);
    BuildRulesLine();
    BindRows(Match::Standings().Rows, side, true);
}

void IslandBattleHudController::BuildRulesLine() {
    _sb.clear();
    if (_sb.capacity() < 1024) _sb.reserve(1024);
    const std::int64_t threshold = Match::ValidMinScore();
    if (threshold > 0) {
        // The higher of the two scores counts, not their sum: with a threshold of 5000 and scores
        // of 3200 and 2900, the line reports 1800 missing.
        const std::int64_t best = std::max(Match::AttackerScore(), Match::DefenderScore());
        if (best < threshold) {
            _sb += Loc::L("ib.board.valid_missing", UI::UiFormat::Thousands(threshold),
                          UI::UiFormat::Thousands(threshold - best));
        } else {
            _sb += "<color=#";
            _sb += LiveHex;
            _sb += ">";
            _sb += Loc::L("ib.board.valid_ok", UI::UiFormat::Thousands(threshold));
            _sb += "</color>";
        }
    }
    const std::string& host = Match::Standings().DefenderTag;
    if (!host.empty()) {
        if (!_sb.empty()) _sb += "   ·   ";
        // The tag is escaped because this line can carry colour markup, which a tag must not be
        // able to add to or break.
        _sb += Loc::L("ib.board.tie_host", Escaped(host));
    }
    SetText(_boardRules, _sb);
}

void IslandBattleHudController::BindRows(std::span<const Network::Packets::IbResultRow> rows, int viewerSide,
                                         bool live) {
    engine::ui::RectTransform* parent = _rowsRoot.Get();
    // The row views form a pool that grows to the longest list seen. It never shrinks; rows beyond
    // the current list are hidden below and used again later.
    while (_rows.size() < rows.size() && _rowTemplate && parent) {
        engine::Object* made = engine::Instantiate(*_rowTemplate, &parent->GetObject());
        IbResultRowView* view = made ? made->GetComponent<IbResultRowView>() : nullptr;
        if (!view) {
            // A copy without the row view adds nothing to the pool, so going on would repeat
            // forever; it is destroyed and the rows made so far are used.
            if (made) engine::Destroy(made);
            break;
        }
        _rows.emplace_back(view);
    }
    const std::int32_t own = LocalPlayerId();
    UI::Ranking::IbRowData data;
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        IbResultRowView* view = _rows[i].Get();
        if (!view) continue;
        const bool shown = i < rows.size();
        SetShown(&view->GetObject(), shown);
        if (!shown) continue;
        const auto& row = rows[i];
        // The rank is the place in the list, so the rows must arrive already sorted.
        data.Rank = static_cast<std::int32_t>(i + 1);
        data.Tag = row.Tag;
        data.Nick = row.Nick;
        data.SideColor = IbResultRowView::SideColor(row.Side, viewerSide);
        data.Sinks = row.Sinks;
        data.CombatPoints = row.KillPoints;
        data.BastionPoints = row.BastionPoints;
        data.Total = row.TotalPoints;
        data.Deaths = row.Deaths;
        data.Mine = row.PlayerId == own;
        // The data object is reused for all rows, so the note is cleared explicitly or it would
        // carry over to the next one.
        if (live && !row.InBattle)
            data.OutOfBattleNote = _lOutOfBattle;
        else
            data.OutOfBattleNote.clear();
        view->Bind(data, nullptr);
    }
}

void IslandBattleHudController::ScrollToOwnRow(std::span<const Network::Packets::IbResultRow> rows) {
    engine::ui::ScrollRect* scroll = _boardScroll.Get();
    if (!scroll) return;
    const std::int32_t own = LocalPlayerId();
    std::ptrdiff_t index = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].PlayerId == own) {
            index = static_cast<std::ptrdiff_t>(i);
            break;
        }
    }
    // Rows just added or shown have no final size yet; the layout is rebuilt first so that the
    // position applies to the real content height.
    if (engine::ui::RectTransform* content = scroll->Content())
        engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    // 1 is the top and 0 the bottom: the fifth of nine rows gives 1 - 4/8 = 0.5. A missing own
    // row, the first row or a list of one goes to the top.
    const float position =
        index <= 0 || rows.size() < 2 ? 1.0f : 1.0f - static_cast<float>(index) / static_cast<float>(rows.size() - 1);
    scroll->SetVerticalNormalizedPosition(position);
}

void IslandBattleHudController::SetBoardTable(bool table) {
    SetShown(_boardHeader, table);
    SetShown(_boardScroll, table);
    SetShown(_boardLegend, table);
    // Only the message view hides the bar, outcome, reason and rules here; with the table on, the
    // caller decides which of them to show.
    if (!table) {
        if (IbTopBarView* bar = _boardBar.Get()) SetShown(&bar->GetObject(), false);
        SetShown(_boardOutcome, false);
        SetShown(_boardReason, false);
        SetShown(_boardRules, false);
    }
    SetShown(_boardMessage, !table);
}

void IslandBattleHudController::SetBoardMode(bool result) {
    if (IbTopBarView* bar = _boardBar.Get()) SetShown(&bar->GetObject(), result);
    const float top = result ? _resultTableTop : _liveTableTop;
    IbResultRowView* header = _boardHeader.Get();
    engine::ui::ScrollRect* scroll = _boardScroll.Get();
    engine::ui::RectTransform* headerRect = header ? header->GetComponent<engine::ui::RectTransform>() : nullptr;
    engine::ui::RectTransform* scrollRect = scroll ? scroll->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!headerRect || !scrollRect) return;
    if (!_gapMeasured) {
        // Measured once, from the layout as it was before the first move. A header at -60 with the
        // list's top at -100 gives a gap of 40, so a table top of 120 later puts them at -120 and
        // -160.
        _tableScrollGap = headerRect->AnchoredPosition().y - scrollRect->OffsetMax().y;
        _gapMeasured = true;
    }
    const engine::Vector2 at = headerRect->AnchoredPosition();
    if (engine::Mathf::Approximately(at.y, -top)) return;
    headerRect->SetAnchoredPosition({at.x, -top});
    const engine::Vector2 offset = scrollRect->OffsetMax();
    scrollRect->SetOffsetMax({offset.x, -(top + _tableScrollGap)});
}

void IslandBattleHudController::RebuildResult() {
    _resultDirty = false;
    _resultSec = -1;
    // The widgets now hold the result, so the live board has to be rebuilt before it is shown
    // again.
    _boardVersion = -1;
    SetBoardTable(true);
    SetBoardMode(true);
    const auto& r = Match::LastResult();
    SetText(_boardTitle, BoardTitle(r.MapId));
    // A side above 1 is not a player's side; the result is then shown from the attacker's view.
    const int viewer = r.MySide <= 1 ? r.MySide : 0;
    SetText(_boardSideInfo, Loc::L(viewer == 0 ? "ib.panel.side_attack" : "ib.panel.side_defend"));
    if (IbTopBarView* bar = _boardBar.Get()) {
        IbBarModel model;
        model.Combat = true;
        model.OwnOnRight = Maps::IslandBattleZone::SpawnsOnRight(static_cast<std::uint8_t>(viewer));
        model.OwnName = viewer == 0 ? r.AttackerTag : r.DefenderTag;
        model.EnemyName = viewer == 0 ? r.DefenderTag : r.AttackerTag;
        model.OwnScore = viewer == 0 ? r.AttackerScore : r.DefenderScore;
        model.EnemyScore = viewer == 0 ? r.DefenderScore : r.AttackerScore;
        model.Clock = _lFinal;
        bar->Bind(model);
        // The final bar has no bastion state to show, so its gauges are hidden.
        bar->SetBastions({}, {}, false);
    }
    SetShown(_boardRules, false);
    SetShown(_boardOutcome, true);
    SetShown(_boardReason, true);

    // Only 0 and 1 name a winner, so any higher value counts as void even when the flag is not
    // set.
    const bool isVoid = r.Void || r.WinnerSide > 1;
    if (engine::ui::Text* outcome = _boardOutcome.Get()) {
        SetText(_boardOutcome, Loc::L(isVoid                   ? "ib.board.void"
                                      : r.WinnerSide == viewer ? "ib.board.won"
                                                               : "ib.board.lost"));
        outcome->SetColor(isVoid ? VoidColor : IbResultRowView::SideColor(r.WinnerSide, viewer));
    }
    std::string reason;
    const std::int64_t threshold = Match::ValidMinScore();
    // The first reason that applies is shown: a void match outranks an unranked one, and both
    // outrank how the match was decided.
    if (isVoid) {
        reason = threshold <= 0 ? Loc::L("ib.hud.void")
                                : Loc::L("ib.board.reason_threshold", UI::UiFormat::Thousands(threshold));
    } else if (!r.ResultsPersisted) {
        reason = Loc::L("ib.board.reason_unranked");
    } else if (r.WinnerSide == 0 || r.HostCaptured) {
        // The tag is the winner's: the attacker's for side 0, otherwise the defender's. An empty
        // tag is replaced by the translated side name, which needs no escaping.
        const std::string& tag = r.WinnerSide == 0 ? r.AttackerTag : r.DefenderTag;
        reason = Loc::L("ib.board.reason_captured",
                        tag.empty() ? (r.WinnerSide == 0 ? _lSideAttack : _lSideDefend) : Escaped(tag));
    } else {
        reason = Loc::L("ib.board.reason_held", r.DefenderTag.empty() ? _lSideDefend : Escaped(r.DefenderTag));
    }
    SetText(_boardReason, reason);
    BindRows(r.Rows, viewer, false);
}

}  // namespace QELT::Hud

/*
 * Runs the HUD of two timed events, the bounty raid and the grand battle, each with a small panel
 * and a larger board, on one shared frame. EventHudBase decides every frame what is visible and
 * when texts are stale; the two controllers supply the mode, times and data version from their
 * client state and fill in the contents. During the event the board shows the player's own score,
 * afterwards a ranked table once the result has been received. A click or the held scoreboard key
 * brings up the board, and destroying a controller resets its client state.
 */
#include "hud/EventHudControllers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichText.h"
#include "hud/HudFromTemplate.h"
#include "hud/HudRestriction.h"
#include "hud/IslandBattleHudController.h"
#include "hud/ScoreboardInput.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkTime.h"
#include "profile/RankingRowViews.h"
#include "state/BountyRaidClientState.h"
#include "state/FactionCatalog.h"
#include "state/GrandBattleClientState.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/RectButtonView.h"
#include "ui/UIManager.h"
#include "ui/UiFormat.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiRefs.h"
#include "ui/UiTypography.h"

namespace QELT::Hud {

using UI::Loc;
using UI::UiFormat;
using Raid = Network::BountyRaidClientState;
using Grand = Network::GrandBattleClientState;
using Match = Network::IslandBattleMatchClientState;

namespace {

using UI::Refs::SetShown;
using UI::Refs::SetText;

// Passes null through, so callers need a single check for a missing object and a missing rect.
engine::ui::RectTransform* RectOf(engine::Object* o) {
    return o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
}

// The static is made per type, so each controller class has a slot of its own, created on first
// use.
template <class T>
engine::Ref<T>& Slot() {
    static engine::Ref<T> slot;
    return slot;
}

// The panel's mode, with a results phase past its expiry counted as hidden.
EventHudBase::Mode Effective(std::uint8_t mode, std::int64_t resultsExpireAtMs, std::int64_t now) {
    // The expiry moment itself already counts as hidden. With an expiry of 10000, a time of 9999
    // still gives Results and 10000 gives Hidden, even if the stored mode stays 2.
    if (mode == 2) return now >= resultsExpireAtMs ? EventHudBase::Mode::Hidden : EventHudBase::Mode::Results;
    return mode == 1 ? EventHudBase::Mode::InEvent : EventHudBase::Mode::Hidden;
}

// Names and tags go into rich text, so markup inside them has to be shown as plain characters.
std::string Escaped(std::string_view text) {
    return engine::ui::RichText::Escape(std::string(text));
}

}  // namespace

// Does nothing while the slot holds a controller, so it may be called repeatedly. When the
// template cannot be instantiated the slot stays empty and a later call tries again.
template <class T>
void MakeEventHud(engine::Ref<T>& slot, std::string_view path, std::string_view missingError) {
    if (slot.Get()) return;
    T* hud = InstantiateOnHud<T>(path, missingError);
    if (!hud) return;
    slot = hud;
    // The board leaves the controller's own layer here, which is why OnDestroy has to destroy it
    // separately.
    MoveToScoreboardLayer(hud->_board.Get());
    // The unary plus turns the lambda into the plain function pointer Initialise takes. The toggle
    // finds its controller through the slot, so the buttons hold no pointer to it.
    hud->Initialise(+[] { T::TryToggleBoard(); });
}

// --- the shared frame ---------------------------------------------------------------------------

std::string EventHudBase::InFactionColor(std::uint8_t factionId, std::string_view text) {
    // The text is inserted as it is, so the caller must escape names first; PlayerLabel does so.
    std::string out = "<color=#";
    out += UI::UiTypography::Hex(State::FactionCatalog::FactionColor(factionId));
    out += ">";
    out += text;
    out += "</color>";
    return out;
}

void EventHudBase::Initialise(void (*toggle)()) {
    SetShown(_panel, false);
    SetShown(_board, false);
    // Must be read before SetBoardContent first runs, since that call overwrites the height; the
    // value is the one results go back to after a live board.
    if (engine::ui::RectTransform* rt = RectOf(_board.Get())) _resultBoardHeight = rt->SizeDelta().y;
    if (engine::ui::Button* over = _panelButton.Get()) {
        // The panel is clickable only in the results phase; Update switches this.
        over->SetInteractable(false);
        over->Clicked.Subscribe([toggle] { toggle(); });
    }
    if (UI::RectButtonView* results = _resultsButton.Get())
        if (engine::ui::Button* b = results->Button()) b->Clicked.Subscribe([toggle] { toggle(); });
    if (engine::ui::Button* close = _boardClose.Get()) close->Clicked.Subscribe([this] { _boardOpen = false; });
    // The handler only sets a flag, and the texts are redone in the next Update.
    _localeToken =
        engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { _labelsDirty = true; });
    _subscribed = true;
}

// The locale event outlives this component and its handler captures this, so it has to be
// unsubscribed. The flag covers a controller destroyed before Initialise.
void EventHudBase::OnDestroy() {
    if (_subscribed) {
        engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
        _subscribed = false;
    }
    if (engine::Object* board = _board.Get()) engine::Destroy(board);
    Release();
}

void EventHudBase::Update() {
    // Resetting both versions and both seconds makes the refreshes below take every text again in
    // the new language, although the data is unchanged.
    if (_labelsDirty) {
        _labelsDirty = false;
        _boardVersion = -1;
        _panelVersion = -1;
        _boardSec = -1;
        _panelSec = -1;
    }
    const std::int64_t now = Network::NetworkTime::ServerNowMs();
    const Mode mode = EffectiveMode(now);
    // Hiding also clears _boardOpen, so a board that was open does not come back by itself when
    // the event or the restriction changes.
    if (mode == Mode::Hidden || HudRestriction::Active()) {
        SetShown(_panel, false);
        _panelShown = false;
        SetShown(_board, false);
        _boardShown = false;
        _boardOpen = false;
        return;
    }

    // An island battle that owns the slot replaces the panel only; the board is still decided
    // below.
    if (Match::OwnsHudSlot(now)) {
        SetShown(_panel, false);
        _panelShown = false;
    } else {
        if (!_panelShown) {
            SetShown(_panel, true);
            _panelShown = true;
            // Nothing was refreshed while the panel was hidden, so its texts are forced once.
            _panelVersion = -1;
        }
        RefreshPanel(mode, now);
        if (engine::ui::Button* over = _panelButton.Get()) {
            const bool usable = mode == Mode::Results;
            if (over->Interactable() != usable) over->SetInteractable(usable);
        }
    }

    const bool inMatch = Match::InMatch();
    bool shown = false;
    if (inMatch) {
        // Entering a match closes the board once. It can be opened again during the match, because
        // only the change of state is tested.
        if (!_wasInMatch) _boardOpen = false;
        // In a match the held key hides this board, while outside one it shows it.
        shown = !UI::ConfirmDialog::IsOpen() && _boardOpen && !ScoreboardInput::IsHeld();
    } else {
        // Outside a match the board shows either because it was toggled open or for as long as the
        // key is held. An open confirm dialog hides it in both cases, without clearing _boardOpen.
        shown = !UI::ConfirmDialog::IsOpen() && (_boardOpen || (ScoreboardInput::IsHeld() && HeldKeyShows(mode, now)));
    }
    _wasInMatch = inMatch;

    if (shown != _boardShown) {
        _boardShown = shown;
        SetShown(_board, shown);
        // The contents may be out of date after a hidden spell, so showing the board forces a
        // rebuild.
        if (shown) _boardVersion = -1;
    }
    if (!shown) return;
    // A board shown only by the held key has no close button, since releasing the key closes it.
    SetShown(_boardClose, _boardOpen);
    RefreshBoard(mode, now);
}

// The board lies on the Scoreboard layer, above the dialogs: a dialog opened
// after this frame's update hides it now; the next update shows it again once
// the dialog is gone.
void EventHudBase::LateUpdate() {
    // _boardOpen is left alone, which is what lets Update bring the board back.
    if (!_boardShown || !UI::ConfirmDialog::IsOpen()) return;
    _boardShown = false;
    SetShown(_board, false);
}

// Runs each frame but works only when the data version, the second or the board's open state has
// changed. Times of 12000 and 12999 ms both fall in second 12, so the countdown is written once
// for them. The previous values are compared before they are stored, because the steps below need
// to know which of them changed.
void EventHudBase::RefreshPanel(Mode mode, std::int64_t now) {
    const std::int32_t version = StoreVersion();
    const std::int64_t nowSec = now / 1000;
    if (version == _panelVersion && nowSec == _panelSec && _boardOpen == _panelBoardOpen) return;
    const bool versionChanged = version != _panelVersion;
    const bool boardChanged = _boardOpen != _panelBoardOpen;
    _panelVersion = version;
    _panelSec = nowSec;
    _panelBoardOpen = _boardOpen;
    if (versionChanged) {
        PanelTexts(mode);
        SetShown(_resultsButton, mode == Mode::Results);
    }
    // The button's label depends on the board as well as on the data, so opening or closing the
    // board is enough to renew it.
    if (mode == Mode::Results && (versionChanged || boardChanged)) {
        if (UI::RectButtonView* results = _resultsButton.Get())
            results->SetLabel(Loc::L(_boardOpen ? "event.results_hide" : "event.results_show"));
    }
    if (mode == Mode::InEvent)
        SetText(_panelTimer, Loc::L("bounty_raid.ends_in", IslandBattleHudController::Mmss(EndsAtMs() - now)));
    else
        SetText(_panelTimer,
                Loc::L("bounty_raid.results_in", IslandBattleHudController::Mmss(ResultsExpireAtMs() - now)));
}

// A new data version rebuilds the contents, a new second renews the countdown, and either can
// happen without the other. Update calls this only while the board is shown.
void EventHudBase::RefreshBoard(Mode mode, std::int64_t now) {
    const std::int64_t nowSec = now / 1000;
    const std::int32_t version = StoreVersion();
    if (version != _boardVersion) {
        _boardVersion = version;
        if (mode == Mode::InEvent) {
            RebuildLive();
            if (nowSec != _boardSec) {
                _boardSec = nowSec;
                SetText(_boardTimer,
                        Loc::L("bounty_raid.ends_in", IslandBattleHudController::Mmss(EndsAtMs() - now)));
            }
            // The live phase is finished here; a results rebuild goes on to the countdown and the
            // request below.
            return;
        }
        RebuildResult();
    }
    if (nowSec == _boardSec) return;
    _boardSec = nowSec;
    if (mode == Mode::InEvent) {
        SetText(_boardTimer, Loc::L("bounty_raid.ends_in", IslandBattleHudController::Mmss(EndsAtMs() - now)));
        return;
    }
    // Asked again once per second while the board is shown and the result is missing, not once per
    // frame. The call sits behind the second check for that reason.
    if (!HasFreshResult()) RequestResult();
    SetText(_boardTimer,
            Loc::L("bounty_raid.results_in", IslandBattleHudController::Mmss(ResultsExpireAtMs() - now)));
}

// The live card and the result table share one board with different heights. Its width is kept.
void EventHudBase::SetBoardContent(bool live, bool table, bool summary) {
    if (engine::ui::RectTransform* rt = RectOf(_board.Get())) {
        const float height = live ? _liveBoardHeight : _resultBoardHeight;
        const engine::Vector2 size = rt->SizeDelta();
        // The tolerance is relative: at a height of 400 a difference up to 0.0004 counts as equal,
        // so rounding does not cause a new layout.
        if (std::fabs(size.y - height) > 1e-6f * std::max(std::fabs(size.y), std::fabs(height)))
            rt->SetSizeDelta({size.x, height});
    }
    SetShown(_live, live);
    SetShown(_resultScroll, table);
    SetShown(_resultHeader, table);
    SetShown(_resultSummary, summary);
}

void EventHudBase::SetHeader(const std::string& title, std::int32_t mapId) {
    SetText(_boardTitle, title);
    // Without a valid map the info line is emptied, so no earlier map name stays there.
    SetText(_boardInfo, mapId > 0 ? Maps::MapTileLoader::GetDisplayName(mapId) : std::string());
}

void EventHudBase::SetSummary(const std::string& text) {
    SetText(_resultSummary, text);
}

void EventHudBase::EnsureRows(std::size_t count) {
    EnsureRowViews(_rows, _rowTemplate, _rowsRoot.Get(), count);
}

// A position of 1 is the top and 0 the bottom. Row 3 of 7 gives 1 - 3/6 = 0.5. An index of -1,
// used when the player has no row, goes to the top, and fewer than two rows would divide by zero.
void EventHudBase::ScrollToRow(std::ptrdiff_t index, std::size_t count) {
    engine::ui::ScrollRect* scroll = _resultScroll.Get();
    if (!scroll) return;
    // The rows have just been bound, so the content needs its new height before the position is
    // set.
    if (engine::ui::RectTransform* content = scroll->Content())
        engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
    const float position =
        index <= 0 || count < 2 ? 1.0f : 1.0f - static_cast<float>(index) / static_cast<float>(count - 1);
    scroll->SetVerticalNormalizedPosition(position);
}

// --- the bounty raid ----------------------------------------------------------------------------

BountyRaidHudController* BountyRaidHudController::Instance() {
    return Slot<BountyRaidHudController>().Get();
}

void BountyRaidHudController::EnsureExists() {
    MakeEventHud(Slot<BountyRaidHudController>(), TemplatePath, MissingTemplateError);
}

// Returns false when there is no board to toggle, leaving everything unchanged. Opening it closes
// the island battle's board, so the two do not stay open together.
bool BountyRaidHudController::TryToggleBoard() {
    BountyRaidHudController* hud = Instance();
    if (!hud || hud->EffectiveMode(Network::NetworkTime::ServerNowMs()) == Mode::Hidden) return false;
    hud->_boardOpen = !hud->_boardOpen;
    if (hud->_boardOpen) IslandBattleHudController::CloseBoard();
    return true;
}

void BountyRaidHudController::CloseBoard() {
    if (BountyRaidHudController* hud = Instance()) hud->_boardOpen = false;
}

// The grand battle asks this to decide which board the held key brings up in its results phase.
bool BountyRaidHudController::HasBoard(std::int64_t serverNowMs) {
    const BountyRaidHudController* hud = Instance();
    return hud && hud->EffectiveMode(serverNowMs) != Mode::Hidden;
}

// Any value other than 1 and 2 reads as the faction mode, which matches ColumnName.
std::string BountyRaidHudController::ModeName(std::uint8_t scoreMode) {
    switch (scoreMode) {
    case 2:
        return Loc::L("bounty_raid.mode_solo");
    case 1:
        return Loc::L("bounty_raid.mode_guild");
    default:
        return Loc::L("bounty_raid.mode_faction");
    }
}

// The team kinds are numbered differently from the score modes: here 2 is a faction and 0 a single
// player, while as a score mode 2 is solo. The two values must not be swapped. The guild tag and
// the player name are escaped; an unknown kind gives an empty name.
std::string BountyRaidHudController::TeamName(std::uint8_t teamKind, std::string_view guildTag,
                                              std::uint8_t factionId, std::string_view soloName) {
    switch (teamKind) {
    case 2:
        return State::FactionCatalog::FactionName(factionId);
    case 1:
        return "[" + Escaped(guildTag) + "]";
    case 0:
        return Escaped(soloName);
    default:
        return {};
    }
}

std::string BountyRaidHudController::ColumnName(std::uint8_t scoreMode) {
    switch (scoreMode) {
    case 1:
        return Loc::L("ranking.col_guild");
    case 2:
        return Loc::L("ib.hud.col_player");
    default:
        return Loc::L("ranking.col_faction");
    }
}

EventHudBase::Mode BountyRaidHudController::EffectiveMode(std::int64_t now) const {
    return Effective(Raid::Panel().Mode, Raid::Panel().ResultsExpireAtMs, now);
}
std::int32_t BountyRaidHudController::StoreVersion() const {
    return Raid::DataVersion();
}
std::int64_t BountyRaidHudController::EndsAtMs() const {
    return Raid::Panel().EndsAtMs;
}
std::int64_t BountyRaidHudController::ResultsExpireAtMs() const {
    return Raid::Panel().ResultsExpireAtMs;
}
bool BountyRaidHudController::HasFreshResult() const {
    return Raid::HasFreshResult();
}
void BountyRaidHudController::RequestResult() {
    Raid::RequestResult();
}
bool BountyRaidHudController::HeldKeyShows(Mode, std::int64_t) const {
    return true;
}

// Called when the data version changes, and after a locale change or a renewed showing, which
// reset the stored version.
void BountyRaidHudController::PanelTexts(Mode mode) {
    SetText(_panelTitle, Loc::L("bounty_raid.title_mode", ModeName(Raid::Panel().ScoreMode)));
    SetText(_panelInfo, Loc::L(mode == Mode::Results ? "event.ended" : "bounty_raid.in_event"));
}

void BountyRaidHudController::RebuildLive() {
    const auto& panel = Raid::Panel();
    const auto& score = Raid::MyScore();
    // The stored score may belong to another event; then the player's own points read as 0.
    const bool mine = score.EventId == panel.EventId;
    SetBoardContent(true, false, false);
    SetHeader(Loc::L("bounty_raid.board_title", ModeName(panel.ScoreMode)), panel.MapId);
    if (UI::UiHeroCardView* card = _liveCard.Get()) {
        card->SetTexts(Loc::L("bounty_raid.card_title"), Loc::L("bounty_raid.board_rule"));
        card->SetTile(0, Loc::L("bounty_raid.tile_mine"), UiFormat::Thousands(mine ? score.MyPoints : 0));
        // Kept in a local because the tile is given a view into it, which must stay valid during
        // the call. A solo player, kind 0, has no team name.
        std::optional<std::string> team;
        if (mine && score.TeamKind != 0) team = TeamName(score.TeamKind, score.GuildTag, score.FactionId, {});
        card->SetTile(1, team ? std::optional<std::string_view>(*team) : std::nullopt,
                      UiFormat::Thousands(score.TeamPoints));
        card->SetTile(2, std::nullopt, {});
    }
    SetText(_liveHint, Loc::L("bounty_raid.others_hidden"));
}

void BountyRaidHudController::RebuildResult() {
    // Only the loading text is shown until the result is there. The header keeps its contents, and
    // RefreshBoard does the asking.
    if (!Raid::HasFreshResult()) {
        SetBoardContent(false, false, true);
        SetSummary(Loc::L("bounty_raid.results_loading"));
        return;
    }
    const auto& r = Raid::Result();
    SetBoardContent(false, true, true);
    SetHeader(Loc::L("bounty_raid.board_title", ModeName(r.ScoreMode)), r.MapId);
    if (UI::Ranking::RankingRowView* header = _resultHeader.Get())
        header->BindHeader("#", ColumnName(r.ScoreMode), Loc::L("ranking.col_points"), false);
    EnsureRows(r.Rows.size());
    const auto rows = Rows();
    // Bounded by both lists, so a result row without a view is passed over.
    for (std::size_t i = 0; i < r.Rows.size() && i < rows.size(); ++i) {
        const auto& row = r.Rows[i];
        // The row has one name field, which is passed both as guild tag and as player name;
        // TeamName uses the one its kind calls for.
        if (UI::Ranking::RankingRowView* view = rows[i].Get())
            view->Bind(row.Rank, TeamName(row.Kind, row.Name, row.FactionId, row.Name), row.Points,
                       r.MyRank > 0 && row.Rank == r.MyRank, nullptr);
    }
    // Finds the first row with the player's rank. If several rows share that rank, all are
    // highlighted above but the list scrolls to the first. A rank of 0 or less means none, and -1
    // sends the list to the top.
    std::ptrdiff_t own = -1;
    if (r.MyRank > 0) {
        for (std::size_t i = 0; i < r.Rows.size(); ++i) {
            if (r.Rows[i].Rank == r.MyRank) {
                own = static_cast<std::ptrdiff_t>(i);
                break;
            }
        }
    }
    ScrollToRow(own, r.Rows.size());
    if (r.MyRank <= 0)
        SetSummary(Loc::L("bounty_raid.no_points"));
    else
        SetSummary(Loc::L("bounty_raid.my_result", std::to_string(r.MyRank), UiFormat::Thousands(r.MyPoints),
                          UiFormat::Thousands(r.MyLp), UiFormat::Thousands(r.MySilver)));
}

// Clears the slot if it points here or is already empty, but leaves it alone if another controller
// has taken it.
void BountyRaidHudController::Release() {
    Raid::Reset();
    if (Slot<BountyRaidHudController>().Get() == this || !Slot<BountyRaidHudController>().Get())
        Slot<BountyRaidHudController>().Reset();
}

// --- the grand battle ---------------------------------------------------------------------------

GrandBattleHudController* GrandBattleHudController::Instance() {
    return Slot<GrandBattleHudController>().Get();
}

void GrandBattleHudController::EnsureExists() {
    MakeEventHud(Slot<GrandBattleHudController>(), TemplatePath, MissingTemplateError);
}

// Opening this board closes both the island battle's and the raid's, as they would otherwise be
// open at the same time.
bool GrandBattleHudController::TryToggleBoard() {
    GrandBattleHudController* hud = Instance();
    if (!hud || hud->EffectiveMode(Network::NetworkTime::ServerNowMs()) == Mode::Hidden) return false;
    hud->_boardOpen = !hud->_boardOpen;
    if (hud->_boardOpen) {
        IslandBattleHudController::CloseBoard();
        BountyRaidHudController::CloseBoard();
    }
    return true;
}

void GrandBattleHudController::CloseBoard() {
    if (GrandBattleHudController* hud = Instance()) hud->_boardOpen = false;
}

// Gives "[TAG] Nick", or the nick alone without a tag. The parts are escaped before the colour is
// added, so the colour tag is the only markup that takes effect.
std::string GrandBattleHudController::PlayerLabel(std::string_view nick, std::string_view tag,
                                                  std::uint8_t factionId) {
    const std::string text = tag.empty() ? Escaped(nick) : "[" + Escaped(tag) + "] " + Escaped(nick);
    return InFactionColor(factionId, text);
}

// The sum stops at the limits of the type and does not wrap. Two numbers overflow only when they
// have the same sign, so the sign of one tells which limit applies: the maximum plus 1 stays the
// maximum.
std::int64_t GrandBattleHudController::TotalPoints(std::int64_t killPoints, std::int64_t bastionPoints) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(killPoints, bastionPoints, &sum))
        return bastionPoints > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return sum;
}

EventHudBase::Mode GrandBattleHudController::EffectiveMode(std::int64_t now) const {
    return Effective(Grand::Panel().Mode, Grand::Panel().ResultsExpireAtMs, now);
}
std::int32_t GrandBattleHudController::StoreVersion() const {
    return Grand::DataVersion();
}
std::int64_t GrandBattleHudController::EndsAtMs() const {
    return Grand::Panel().EndsAtMs;
}
std::int64_t GrandBattleHudController::ResultsExpireAtMs() const {
    return Grand::Panel().ResultsExpireAtMs;
}
bool GrandBattleHudController::HasFreshResult() const {
    return Grand::HasFreshResult();
}
void GrandBattleHudController::RequestResult() {
    Grand::RequestResult();
}
// Concerns the held key only; a board toggled open by a click shows in either case.
bool GrandBattleHudController::HeldKeyShows(Mode mode, std::int64_t now) const {
    // In the results phase a raid board that exists takes the held key.
    return mode == Mode::InEvent || !BountyRaidHudController::HasBoard(now);
}

void GrandBattleHudController::PanelTexts(Mode mode) {
    SetText(_panelTitle, Loc::L("grand_battle.title"));
    SetText(_panelInfo, Loc::L(mode == Mode::Results ? "event.ended" : "grand_battle.in_event"));
}

void GrandBattleHudController::RebuildLive() {
    const auto& panel = Grand::Panel();
    const auto& score = Grand::MyScore();
    // A score from another event is not shown: points and sinks read 0 and the rank shows NoRank,
    // as it also does for a player without a rank yet.
    const bool mine = score.EventId == panel.EventId;
    SetBoardContent(true, false, false);
    SetHeader(Loc::L("grand_battle.board_title"), panel.MapId);
    if (UI::UiHeroCardView* card = _liveCard.Get()) {
        card->SetTexts(Loc::L("grand_battle.card_title"), Loc::L("grand_battle.board_rule"));
        card->SetTile(0, Loc::L("grand_battle.tile_points"),
                      UiFormat::Thousands(mine ? TotalPoints(score.KillPoints, score.BastionPoints) : 0));
        card->SetTile(1, Loc::L("grand_battle.tile_rank"),
                      mine && score.Rank > 0 ? std::to_string(score.Rank) + "." : std::string(NoRank));
        card->SetTile(2, Loc::L("grand_battle.tile_sinks"), mine ? std::to_string(score.Sinks) : std::string("0"));
    }
    SetText(_liveHint, Loc::L("grand_battle.others_hidden"));
}

void GrandBattleHudController::RebuildResult() {
    if (!Grand::HasFreshResult()) {
        SetBoardContent(false, false, true);
        SetSummary(Loc::L("bounty_raid.results_loading"));
        return;
    }
    const auto& r = Grand::Result();
    SetBoardContent(false, true, true);
    SetHeader(Loc::L("grand_battle.board_title"), r.MapId);
    if (UI::Ranking::RankingRowView* header = _resultHeader.Get())
        header->BindHeader("#", Loc::L("ib.hud.col_player"), Loc::L("ranking.col_points"), false);
    EnsureRows(r.Rows.size());
    const auto rows = Rows();
    std::ptrdiff_t own = -1;
    for (std::size_t i = 0; i < r.Rows.size() && i < rows.size(); ++i) {
        const auto& row = r.Rows[i];
        // The own row is found by player id, so players with an equal rank are not highlighted
        // too. Mine is read only when HasMine is set.
        const bool highlight = r.HasMine && row.PlayerId == r.Mine.PlayerId;
        if (highlight) own = static_cast<std::ptrdiff_t>(i);
        if (UI::Ranking::RankingRowView* view = rows[i].Get())
            view->Bind(row.Rank, PlayerLabel(row.Nick, row.Tag, row.FactionId), row.TotalPoints, highlight, nullptr);
    }
    // Follows the binding because own is found in that loop; it stays -1 when the player is not in
    // the list, and the list then starts at the top.
    ScrollToRow(own, r.Rows.size());
    if (r.HasMine)
        SetSummary(Loc::L("grand_battle.my_result", std::to_string(r.Mine.Rank), UiFormat::Thousands(r.Mine.TotalPoints),
                          UiFormat::Thousands(r.MyLp), UiFormat::Thousands(r.MySilver),
                          UiFormat::Thousands(r.MyShards)));
    else
        SetSummary(Loc::L("bounty_raid.no_points"));
}

// Resets the grand battle's state with its HUD, so a controller made later does not start with the
// old event's data.
void GrandBattleHudController::Release() {
    Grand::Reset();
    if (Slot<GrandBattleHudController>().Get() == this || !Slot<GrandBattleHudController>().Get())
        Slot<GrandBattleHudController>().Reset();
}

}  // namespace QELT::Hud

/*
 * Keeps one window in a static slot, fills its board from the island store and sends tower
 * upgrades back through that store. Open makes or reuses the window and resets its version and
 * poll time, so the next Update requests the state and redraws. From then on Update polls on a
 * timer and calls Redraw only when the store's version differs from the one last drawn. A click on
 * a tower's row goes through ConfirmUpgrade to the store, and the answer comes back through the
 * subscription made in Initialise, which shows it as a dialog.
 */
#include "hud/FactionIslandWindowController.h"

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/ui/RichText.h"
#include "hud/EventHudControllers.h"
#include "hud/HudFromTemplate.h"
#include "hud/IslandBattleHudController.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "profile/RankingRowViews.h"
#include "state/FactionCatalog.h"
#include "state/FactionIslandClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "ui/UiFormat.h"
#include "ui/UiRefs.h"
#include "ui/UiTypography.h"

namespace QELT::Hud {
namespace {

using Island = State::FactionIslandClientState;
using UI::Loc;
using UI::UiFormat;

engine::Ref<FactionIslandWindowController>& Slot() {
    static engine::Ref<FactionIslandWindowController> slot;
    return slot;
}

using UI::Refs::SetShown;
using UI::Refs::SetText;

}  // namespace

FactionIslandWindowController* FactionIslandWindowController::Instance() {
    return Slot().Get();
}

std::string FactionIslandWindowController::ColouredFaction(std::uint8_t factionId) {
    return EventHudBase::InFactionColor(factionId, State::FactionCatalog::FactionName(factionId));
}

// Also valid while the window is already open: the board is then refreshed rather than made again.
// A missing template returns before the event boards are closed, so they stay as they were.
void FactionIslandWindowController::Open() {
    if (!Slot().Get()) {
        FactionIslandWindowController* window =
            InstantiateOnHud<FactionIslandWindowController>(TemplatePath, MissingTemplateError);
        if (!window) return;
        Slot() = window;
        MoveToScoreboardLayer(window->_board.Get());
        window->Initialise();
    }
    IslandBattleHudController::CloseBoard();
    BountyRaidHudController::CloseBoard();
    GrandBattleHudController::CloseBoard();
    FactionIslandWindowController* window = Slot().Get();
    window->_open = true;
    // With a confirm dialog already up the board starts hidden; _open is set, so LateUpdate shows
    // it once the dialog has gone.
    SetShown(window->_board, !UI::ConfirmDialog::IsOpen());
    SetShown(window->_boardClose, true);
    window->_version = -1;
    window->_nextPollAt = 0.0f;
}

// Only lowers the flag and hides the board. The rows and subscriptions stay for the next Open.
void FactionIslandWindowController::Close() {
    if (FactionIslandWindowController* window = Instance()) {
        window->_open = false;
        SetShown(window->_board, false);
    }
}

bool FactionIslandWindowController::IsOpen() const {
    return _open && _board.Get();
}

void FactionIslandWindowController::Initialise() {
    SetShown(_board, false);
    SetShown(_panel, false);
    SetShown(_live, false);
    if (engine::ui::Button* close = _boardClose.Get()) close->Clicked.Subscribe([] { Close(); });
    // This handler captures the window, so OnDestroy must remove it. It only sets a flag; the
    // texts are rewritten by the next Update of an open window.
    _localeToken =
        engine::Localisation::Instance().OnLocaleChanged.Subscribe([this](const std::string&) { _labelsDirty = true; });
    // Lives as long as the window, not the open board, so an answer arriving after Close is still
    // shown. A result with an empty key shows nothing.
    _resultToken = Island::OnUpgradeResult().Subscribe([](const Network::Packets::IslandTreasuryResult& result) {
        if (!result.LocKey.empty()) UI::ResultDialog::ShowLocalized(result.LocKey, result.LocArgs);
    });
    _subscribed = true;
}

void FactionIslandWindowController::OnDestroy() {
    if (_subscribed) {
        engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
        Island::OnUpgradeResult().Unsubscribe(_resultToken);
        _subscribed = false;
    }
    // The board was moved to the Scoreboard layer by Open, so it is destroyed here explicitly.
    if (engine::Object* board = _board.Get()) engine::Destroy(board);
    // The slot is cleared when it holds this window or already reads as null; a different live
    // window in it is left alone.
    if (Slot().Get() == this || !Slot().Get()) Slot().Reset();
}

void FactionIslandWindowController::Update() {
    if (!IsOpen()) return;
    // Without a map loader the current map is unknown, and the window stays open.
    if (const Maps::MapTileLoader* maps = Maps::MapTileLoader::Instance();
        maps && maps->GetCurrentMapId() != IslandMapId) {
        Close();
        return;
    }
    const float now = engine::Time::UnscaledTime();
    if (now >= _nextPollAt) {
        // Counted from now and not from the missed due time, so a long stall leads to one request,
        // not a burst. Unscaled time keeps the polling independent of the game's time scale.
        _nextPollAt = now + PollSec;
        Island::Request(true);
    }
    if (_labelsDirty) {
        _labelsDirty = false;
        _version = -1;
    }
    if (_version != static_cast<std::int64_t>(Island::DataVersion())) {
        _version = Island::DataVersion();
        Redraw();
    }
}

// The Scoreboard layer lies above the dialogs: the board steps aside while one
// is open, so that its own upgrade confirmation and the result can be answered.
// The window's late update runs after those of the default order, among them
// the result queue's, which opens a result in its late update.
void FactionIslandWindowController::LateUpdate() {
    if (IsOpen()) SetShown(_board, !UI::ConfirmDialog::IsOpen());
}

std::size_t FactionIslandWindowController::EnsureRows(std::size_t count) {
    return EnsureRowViews(_rows, _rowTemplate, _rowsRoot.Get(), count);
}

// Fills the row views in one pass, with a running index: the towers, then a heading and the
// contributors.
void FactionIslandWindowController::Redraw() {
    SetText(_boardTitle, Loc::L("faction_island.title"));
    SetText(_boardInfo, Maps::MapTileLoader::GetDisplayName(IslandMapId));
    SetText(_boardTimer, std::string());
    const bool has = Island::HasState();
    const auto& s = Island::State();
    // Two cases share the summary line: no state received yet reads as loading, a received but
    // inactive one as inactive. Both hide the table.
    if (!has || !s.Active) {
        EnsureRows(0);
        SetShown(_resultScroll, false);
        SetShown(_resultHeader, false);
        SetShown(_resultSummary, true);
        SetText(_resultSummary, Loc::L(has ? "faction_island.inactive" : "bounty_raid.results_loading"));
        return;
    }
    SetShown(_resultScroll, true);
    SetShown(_resultHeader, true);
    if (UI::Ranking::RankingRowView* header = _resultHeader.Get())
        header->BindHeader("#", Loc::L("faction_island.col_tower"), Loc::L("faction_island.col_cost"), true);

    // The extra 1 is the contributors' heading. 5 towers and 3 contributors need 5 + 1 + 3 = 9
    // rows; without contributors 5 are enough.
    const std::size_t wanted = s.Towers.size() + (s.Contributors.empty() ? 0 : 1 + s.Contributors.size());
    const std::size_t made = EnsureRows(wanted);
    std::size_t at = 0;
    for (const auto& tower : s.Towers) {
        if (at >= made) break;
        // Tier and cost belong to the tower's own index, not to its place in the list.
        const std::size_t index = tower.Index;
        // An index past the end of a list falls back to tier 1 and cost 0; a cost of 0 reads as
        // the top tier below and gives the row no action.
        const std::int32_t tier = index < s.Tiers.size() ? s.Tiers[index] : 1;
        const std::int64_t cost = index < s.NextCosts.size() ? s.NextCosts[index] : 0;
        const std::string name =
            tower.Hp <= 0 ? Loc::L("faction_island.tower_down", std::to_string(tier))
                          : Loc::L("faction_island.tower_row", std::to_string(tier), UiFormat::Thousands(tower.Hp),
                                   UiFormat::Thousands(tower.MaxHp));
        const std::string score = cost <= 0 ? Loc::L("faction_island.max_tier") : UiFormat::Thousands(cost);
        UI::Ranking::RowAction action;
        if (tower.Hp > 0 && s.CanUpgrade && cost > 0 && s.Balance >= cost) {
            // The action runs on a later click, when the store may hold other data, so it captures
            // copies and no reference to the tower.
            const std::uint8_t towerIndex = tower.Index;
            action = [this, towerIndex, tier, cost] { ConfirmUpgrade(towerIndex, tier, cost); };
        }
        if (UI::Ranking::RankingRowView* row = _rows[at].Get()) {
            row->BindFormatted(tower.Index + 1, name, score, false, std::move(action), 0);
            row->SetActionIcon(_upgradeIcon);
        }
        ++at;
    }
    if (!s.Contributors.empty() && at < made) {
        if (UI::Ranking::RankingRowView* heading = _rows[at].Get())
            heading->BindHeader("", Loc::L("faction_island.contributors"), Loc::L("faction_island.col_silver"), false);
        ++at;
        const Network::NetworkClient* client = Network::NetworkClient::Instance();
        // Without a client the id is -1, which stands for no local player when rows are compared
        // with it.
        const std::int32_t own = client ? client->LocalPlayerId() : -1;
        for (std::size_t j = 0; j < s.Contributors.size() && at < made; ++j, ++at) {
            const auto& c = s.Contributors[j];
            // Nicks are player text: escaping keeps markup in them from being read as rich text.
            // The rank is the place in the store's list, which is not sorted here.
            if (UI::Ranking::RankingRowView* row = _rows[at].Get())
                row->BindFormatted(static_cast<int>(j + 1), engine::ui::RichText::Escape(c.Nick),
                                   UiFormat::Thousands(c.Silver), c.PlayerId == own, nullptr, 0);
        }
    }

    const std::string owner =
        s.OwnerFaction == 0 ? Loc::L("faction_island.owner_none") : ColouredFaction(s.OwnerFaction);
    std::string damage;
    for (const auto& d : s.Damage) {
        if (!damage.empty()) damage += ", ";
        damage += ColouredFaction(d.FactionId);
        damage += ' ';
        damage += UiFormat::Thousands(d.Damage);
    }
    if (damage.empty()) damage = Loc::L("faction_island.no_attackers");
    SetShown(_resultSummary, true);
    SetText(_resultSummary, Loc::L("faction_island.summary", owner, UiFormat::Thousands(s.Balance),
                                   UiFormat::Thousands(s.Cap), damage));
}

// Tier and cost serve the prompt only; the request carries just the zero-based index. For index 2
// at tier 3 the prompt names tower 3 going from tier 3 to 4, and 2 is sent.
void FactionIslandWindowController::ConfirmUpgrade(std::uint8_t index, std::int32_t tier, std::int64_t cost) {
    UI::ConfirmDialog::Show(
        Loc::L("faction_island.upgrade_prompt", std::to_string(index + 1), std::to_string(tier),
               std::to_string(tier + 1), UiFormat::Thousands(cost)),
        [index] { Island::SendUpgrade(index); }, Loc::L("faction_island.upgrade_confirm"),
        Loc::L("treasury.deposit_cancel"), UI::DialogOwner(this));
}

}  // namespace QELT::Hud

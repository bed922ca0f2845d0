#pragma once
// The island-battle HUD: the entry panel (enter, leave, cancel leaving, arm
// automatic entry, show the results), the top bar during a match, and the
// scoreboard: the live standings during a match and, while the server keeps
// the results window open, the final result. Made once by the match store (or
// the offline first battle) under the Hud layer's safe root; the board moves
// under the Scoreboard layer's plain root. It reads the match store and the
// server clock every frame and rewrites a text only when what it shows
// changed: the store's data version, the server second, the panel or a
// watched flag.
//
// The entry actions time out after 5 s of real time (since start-up); every
// other time is the server's, in Unix milliseconds.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "protocol/IslandBattleMatchPackets.h"

namespace QELT::UI {
class RectButtonView;
}
namespace QELT::UI::Ranking {
class IbResultRowView;
}  // namespace QELT::UI::Ranking
namespace QELT::World {
class NetworkEntityManager;
}

namespace QELT::Hud {

class IbTopBarView;

class IslandBattleHudController : public engine::Component {
public:
    static constexpr std::string_view TemplatePath = "UI/IslandBattleHud";
    static constexpr std::string_view ResourcePath = TemplatePath;
    // A met validity threshold on the rules line.
    static constexpr std::string_view LiveHex = "70CF7A";
    // The outcome of a void battle.
    static constexpr engine::Color VoidColor{0.7f, 0.7f, 0.72f, 1.0f};
    static constexpr float EntryActionTimeoutSec = 5.0f;
    static constexpr std::string_view MissingTemplateError =
        "[IslandBattleHud] Template UI/IslandBattleHud is missing; the battle HUD will not be created";

    std::string_view TypeName() const override { return "IslandBattleHudController"; }

    // --- template references: the top bar and the entry panel ---
    engine::Ref<IbTopBarView> _topBar;
    engine::Ref<engine::Object> _entry;
    engine::Ref<engine::ui::Text> _entryTitle, _entryInfo, _entryTimer;
    engine::Ref<UI::RectButtonView> _entryButton, _entryCancel;
    engine::Ref<engine::ui::Button> _entryPanelButton;  // over the panel: toggles the board in Results

    // --- template references: the scoreboard ---
    engine::Ref<engine::Object> _board;
    engine::Ref<engine::ui::Button> _boardClose;
    engine::Ref<engine::ui::Text> _boardTitle, _boardSideInfo;
    engine::Ref<IbTopBarView> _boardBar;  // the result board's bar
    float _liveTableTop = 92.0f;
    float _resultTableTop = 180.0f;
    engine::Ref<engine::ui::Text> _boardRules, _boardOutcome, _boardReason, _boardLegend;
    engine::Ref<UI::Ranking::IbResultRowView> _boardHeader;
    engine::Ref<engine::ui::ScrollRect> _boardScroll;
    engine::Ref<engine::ui::RectTransform> _rowsRoot;
    std::shared_ptr<const engine::Template> _rowTemplate;  // one IbResultRowView
    engine::Ref<engine::ui::Text> _boardMessage, _boardTimer;

    // The live HUD, or nullptr.
    static IslandBattleHudController* Instance();
    // Makes the HUD once; nothing when it exists; logs an error and makes
    // nothing when the template is missing (a later call tries again).
    static void EnsureExists();
    // Flips the toggled board when a match is on, a fresh result is stored or
    // the results window is open (opening closes the bounty raid's board);
    // false without a HUD or with nothing to show.
    static bool TryToggleBoard();
    // Closes the toggled board (the other event boards call it when they open).
    static void CloseBoard();

    // Remaining time as "m:ss" (whole seconds, negative as 0:00).
    static std::string Mmss(std::int64_t ms);
    // The results countdown: the ceiling of the remaining seconds (0 or more)
    // in the saved or the expiring text.
    static std::string CountdownText(std::int64_t ms, bool persisted);
    // The board's title for a battle map (the panel's title for none).
    static std::string BoardTitle(std::int32_t mapId);
    // The results window is open: the panel is in Results and now is before its expiry.
    static bool InResultsWindow(std::int64_t nowMs);

    // After the components of the default order (0) and before the canvases
    // (100000), as the faction-island window: a dialog opened anywhere in the
    // frame's updates, a result in the result queue's late update included,
    // hides the board before the frame is drawn.
    static constexpr int ExecutionOrder = 1000;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool BoardOpen() const { return _boardOpen; }
    bool BoardShown() const { return _boardShown; }
    bool EntryActionPending() const { return _entryActionPending; }
    bool AutoEnterArmed() const { return _autoEnterArmed; }
    const std::string& EntryButtonLabelKey() const { return _entryButtonLabelKey; }
    // Row views made so far (never fewer than the longest table shown).
    std::span<const engine::Ref<UI::Ranking::IbResultRowView>> Rows() const { return _rows; }

private:
    using Mode = Network::Packets::IbPanelMode;

    // The panel fields the entry panel shows; a change redraws it fully.
    struct PanelStamp {
        std::int64_t StartsAtMs = -1, ExitEndsAtMs = -1, ResultsExpireAtMs = -1, EndsAtMs = -1, CombatStartsAtMs = -1;
        std::int32_t Side = -1;
        bool operator==(const PanelStamp&) const = default;
    };

    void Initialise();
    void ResolveLabels();

    // Entry panel.
    void RefreshEntry(std::int64_t now, std::int64_t nowSec);
    bool OwnShipDead();
    void SetMainButton(std::string_view key, bool interactable, bool highlighted);
    void OnEntryButton();
    void SendEntry(Network::Packets::IbEntryAction action);
    void OnEntryAck(Network::Packets::IbEntryAction action);
    void ReleaseEntryAction();

    // Top bar.
    void UpdateTopBar(std::int64_t now, std::int64_t nowSec);

    // Scoreboard.
    bool BoardWanted(bool live, std::int64_t now) const;
    void ApplyBoardShown(bool shown);
    void UpdateLiveBoard();
    void UpdateResultBoard(std::int64_t now, std::int64_t nowSec);
    void ShowPlaceholder(std::int64_t now, std::int64_t nowSec);
    void RebuildLive();
    void RebuildResult();
    void BuildRulesLine();
    void BindRows(std::span<const Network::Packets::IbResultRow> rows, int viewerSide, bool live);
    void ScrollToOwnRow(std::span<const Network::Packets::IbResultRow> rows);
    void SetBoardTable(bool table);
    void SetBoardMode(bool result);

    std::string _lTitle, _lTabHint, _lEnded, _lSideAttack, _lSideDefend, _lOutOfBattle, _lFinal;
    bool _labelsDirty = true;
    engine::EventToken _localeToken = 0, _resultToken = 0, _ackToken = 0;
    bool _subscribed = false;

    engine::Ref<World::NetworkEntityManager> _entityManager;

    std::int64_t _barVersion = -1;
    std::int64_t _barSec = -1;
    bool _barCombat = false;

    std::uint8_t _entryMode = 255;
    PanelStamp _entryPanelStamp;
    std::int64_t _entrySec = -1;
    std::int64_t _entryExitSec = -1;
    bool _entryDead = false;
    bool _entryBoardOpen = false;

    bool _entryActionPending = false;
    float _entryActionSentAt = 0.0f;
    Network::Packets::IbEntryAction _entryActionSent = Network::Packets::IbEntryAction::Enter;
    std::string _entryButtonLabelKey = "ib.panel.enter";
    bool _autoEnterArmed = false;
    std::int64_t _autoEnterStartsAt = 0;

    bool _boardOpen = false;
    bool _boardShown = false;
    std::vector<engine::Ref<UI::Ranking::IbResultRowView>> _rows;
    std::string _sb;  // the rules line
    float _tableScrollGap = 0.0f;
    bool _gapMeasured = false;
    std::int64_t _boardVersion = -1;
    bool _resultDirty = true;
    std::int64_t _resultSec = -1;
};

}  // namespace QELT::Hud

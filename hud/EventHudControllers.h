#pragma once
// The HUDs of the two battle events, the bounty raid and the grand battle.
// Each has a small panel on the Hud layer (title, status, timer, results
// button) and a board on the Scoreboard layer that shows the live card with
// the player's own score while the event runs and the final ranking after it.
// Each is made once, from its template, when its store reports a panel that
// is not hidden while the player is in the world; destroying one destroys its
// board and empties its store.
//
// Both read their store and the server clock every frame and rewrite a text
// only when what it shows changed: the store's data version, the server
// second or the board's toggle.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class RectButtonView;
class UiHeroCardView;
}  // namespace QELT::UI
namespace QELT::UI::Ranking {
class RankingRowView;
}

namespace QELT::Hud {

// The parts and the frame both event HUDs share; the event decides the texts.
class EventHudBase : public engine::Component {
public:
    enum class Mode : std::uint8_t { Hidden = 0, InEvent = 1, Results = 2 };

    static constexpr float DefaultLiveBoardHeight = 320.0f;

    // --- template references: the panel ---
    engine::Ref<engine::Object> _panel;
    engine::Ref<engine::ui::Text> _panelTitle, _panelInfo, _panelTimer;
    engine::Ref<engine::ui::Button> _panelButton;  // over the panel: toggles the board in Results
    engine::Ref<UI::RectButtonView> _resultsButton;

    // --- template references: the board ---
    engine::Ref<engine::Object> _board;
    engine::Ref<engine::ui::Button> _boardClose;
    engine::Ref<engine::ui::Text> _boardTitle, _boardInfo;
    engine::Ref<engine::Object> _live;
    engine::Ref<UI::UiHeroCardView> _liveCard;
    engine::Ref<engine::ui::Text> _liveHint;
    engine::Ref<UI::Ranking::RankingRowView> _resultHeader;
    engine::Ref<engine::ui::ScrollRect> _resultScroll;
    engine::Ref<engine::ui::RectTransform> _rowsRoot;
    std::shared_ptr<const engine::Template> _rowTemplate;  // one RankingRowView
    engine::Ref<engine::ui::Text> _resultSummary, _boardTimer;
    float _liveBoardHeight = DefaultLiveBoardHeight;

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
    float ResultBoardHeight() const { return _resultBoardHeight; }
    std::span<const engine::Ref<UI::Ranking::RankingRowView>> Rows() const { return _rows; }

    // "<color=#RRGGBB>text</color>" in a faction's colour.
    static std::string InFactionColor(std::uint8_t factionId, std::string_view text);

protected:
    // --- what each event supplies ---
    virtual Mode EffectiveMode(std::int64_t now) const = 0;
    virtual std::int32_t StoreVersion() const = 0;
    virtual std::int64_t EndsAtMs() const = 0;
    virtual std::int64_t ResultsExpireAtMs() const = 0;
    virtual bool HasFreshResult() const = 0;
    virtual void RequestResult() = 0;
    // Outside an island-battle match: whether the held key shows this board.
    virtual bool HeldKeyShows(Mode mode, std::int64_t now) const = 0;
    virtual void PanelTexts(Mode mode) = 0;
    virtual void RebuildLive() = 0;
    virtual void RebuildResult() = 0;
    // The store's reset and the static slot's release, on destruction.
    virtual void Release() = 0;

    // Called once, right after the template was made and the board moved.
    void Initialise(void (*toggle)());
    // The board's height, and which of the live card, the table and the summary show.
    void SetBoardContent(bool live, bool table, bool summary);
    void SetHeader(const std::string& title, std::int32_t mapId);
    void SetSummary(const std::string& text);
    // Row views until there are count; exactly the first count are shown.
    void EnsureRows(std::size_t count);
    // After a layout pass: the row at index in view (the top for none or the first).
    void ScrollToRow(std::ptrdiff_t index, std::size_t count);

    bool _boardOpen = false;

private:
    void RefreshPanel(Mode mode, std::int64_t now);
    void RefreshBoard(Mode mode, std::int64_t now);

    float _resultBoardHeight = 0.0f;
    std::vector<engine::Ref<UI::Ranking::RankingRowView>> _rows;
    std::int32_t _panelVersion = -1;
    std::int64_t _panelSec = -1;
    bool _panelBoardOpen = false;
    bool _panelShown = false;
    std::int32_t _boardVersion = -1;
    std::int64_t _boardSec = -1;
    bool _labelsDirty = true;
    bool _boardShown = false;
    bool _wasInMatch = false;
    engine::EventToken _localeToken = 0;
    bool _subscribed = false;

    template <class T>
    friend void MakeEventHud(engine::Ref<T>& slot, std::string_view path, std::string_view missingError);
};

class BountyRaidHudController : public EventHudBase {
public:
    static constexpr std::string_view TemplatePath = "UI/BountyRaidHud";
    static constexpr std::string_view ResourcePath = TemplatePath;
    static constexpr std::string_view MissingTemplateError =
        "[BountyRaidHud] Template UI/BountyRaidHud is missing; the raid HUD will not be created";

    std::string_view TypeName() const override { return "BountyRaidHudController"; }

    // The live HUD, or nullptr.
    static BountyRaidHudController* Instance();
    // Makes the HUD once; logs an error and makes nothing when the template is missing.
    static void EnsureExists();
    // Flips the toggled board (opening closes the island battle's); false
    // without a HUD or while the effective mode is hidden.
    static bool TryToggleBoard();
    static void CloseBoard();
    // A HUD exists and its effective mode at now is not hidden.
    static bool HasBoard(std::int64_t serverNowMs);

    // The names of the scoring modes, the teams and the table's name column.
    static std::string ModeName(std::uint8_t scoreMode);
    static std::string TeamName(std::uint8_t teamKind, std::string_view guildTag, std::uint8_t factionId,
                                std::string_view soloName);
    static std::string ColumnName(std::uint8_t scoreMode);

protected:
    Mode EffectiveMode(std::int64_t now) const override;
    std::int32_t StoreVersion() const override;
    std::int64_t EndsAtMs() const override;
    std::int64_t ResultsExpireAtMs() const override;
    bool HasFreshResult() const override;
    void RequestResult() override;
    bool HeldKeyShows(Mode mode, std::int64_t now) const override;
    void PanelTexts(Mode mode) override;
    void RebuildLive() override;
    void RebuildResult() override;
    void Release() override;
};

class GrandBattleHudController : public EventHudBase {
public:
    static constexpr std::string_view TemplatePath = "UI/GrandBattleHud";
    static constexpr std::string_view ResourcePath = TemplatePath;
    static constexpr std::string_view MissingTemplateError =
        "[GrandBattleHud] Template UI/GrandBattleHud is missing; the grand-battle HUD will not be created";
    static constexpr std::string_view NoRank = "\xE2\x80\x94";  // an em dash

    std::string_view TypeName() const override { return "GrandBattleHudController"; }

    static GrandBattleHudController* Instance();
    static void EnsureExists();
    // Flips the toggled board (opening closes the island battle's and the
    // raid's); false without a HUD or while the effective mode is hidden.
    static bool TryToggleBoard();
    static void CloseBoard();

    // A result row's name in its faction's colour: "[tag] nick", or the nick alone.
    static std::string PlayerLabel(std::string_view nick, std::string_view tag, std::uint8_t factionId);
    // Kill plus bastion points, held at the ends of the range.
    static std::int64_t TotalPoints(std::int64_t killPoints, std::int64_t bastionPoints);

protected:
    Mode EffectiveMode(std::int64_t now) const override;
    std::int32_t StoreVersion() const override;
    std::int64_t EndsAtMs() const override;
    std::int64_t ResultsExpireAtMs() const override;
    bool HasFreshResult() const override;
    void RequestResult() override;
    bool HeldKeyShows(Mode mode, std::int64_t now) const override;
    void PanelTexts(Mode mode) override;
    void RebuildLive() override;
    void RebuildResult() override;
    void Release() override;
};

}  // namespace QELT::Hud

#pragma once
// The page and row views of the ranked lists (a ranking tab's page with its
// header, column header, pinned row and empty placeholder; one ranked entry)
// and the row of an island-battle scoreboard. The views send nothing: the
// caller passes the texts and the action a row's button runs.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class UiHeaderView;
class UiEmptyStateView;
class UiHoverFx;
}  // namespace QELT::UI

namespace QELT::UI::Ranking {

using RowAction = std::function<void()>;

class RankingRowView : public engine::Component {
public:
    static constexpr float IdColumnWidth = 84.0f;

    std::string_view TypeName() const override { return "RankingRowView"; }

    engine::Ref<engine::ui::Text> _rankLabel;
    engine::Ref<engine::ui::Text> _nameLabel;
    engine::Ref<engine::ui::Image> _rankIcon;
    engine::Ref<engine::ui::Text> _scoreLabel;
    engine::Ref<engine::ui::Button> _profileButton;
    engine::Ref<UiHoverFx> _hoverFx;

    void BindFormatted(int rank, std::string_view name, std::string_view scoreText, bool highlight,
                       RowAction onAction, int rankTier);
    // The score as Thousands followed by the suffix; no rank plate.
    void Bind(int rank, std::string_view name, std::int64_t score, bool highlight, RowAction onAction,
              std::string_view suffix = {});
    // "#<id>" in the place column, in the ID layout.
    void BindPlayerInfo(std::int32_t playerId, std::string_view name, RowAction onAction);
    // The column captions; the button column kept by an inert, invisible button.
    void BindHeader(std::string_view rank, std::string_view name, std::string_view score, bool profileColumn);
    void BindIdHeader(std::string_view id, std::string_view name);
    void SetRankIcon(int tier);
    void SetActionIcon(engine::ui::SpriteRef sprite);
    void UseIdColumn();

private:
    void WireAction(RowAction onAction);
    // What the row's button runs; the button calls it through one listener added on the first bind.
    RowAction _action;
    bool _actionWired = false;
};

class RankingPageView : public engine::Component {
public:
    std::string_view TypeName() const override { return "RankingPageView"; }

    engine::Ref<UiHeaderView> _header;
    engine::Ref<engine::Object> _columnHeaderRoot;
    engine::Ref<RankingRowView> _columnHeader;
    engine::Ref<engine::Object> _pinnedRoot;
    engine::Ref<RankingRowView> _pinned;
    engine::Ref<UiEmptyStateView> _empty;

    void SetTitle(std::string_view text);
    void SetMeta(std::string_view text);
    void ShowEmpty(std::string_view text);
    void HideEmpty();
    void SetPinnedFormatted(int rank, std::string_view name, std::string_view scoreText, RowAction onAction,
                            int rankTier);
    void SetPinned(int rank, std::string_view name, std::int64_t score, RowAction onAction,
                   std::string_view suffix = {});
    void HidePinned();
    void BindColumnHeader(std::string_view rank, std::string_view name, std::string_view score, bool profileColumn);
    void BindIdColumnHeader(std::string_view id, std::string_view name);
    static void SetActive(engine::Object* object, bool on);
};

// One player of an island-battle scoreboard.
struct IbRowData {
    std::int32_t Rank = 0;
    std::string Tag;
    std::string Nick;
    engine::Color SideColor{1, 1, 1, 1};
    std::int32_t Sinks = 0;  // negative: shown as "—"
    std::int64_t CombatPoints = 0;
    std::int64_t BastionPoints = 0;
    std::int64_t Total = 0;
    std::int32_t Deaths = 0;
    bool Mine = false;
    std::string OutOfBattleNote;  // not empty: the player has left the battle
};

class IbResultRowView : public engine::Component {
public:
    static constexpr engine::Color AttackerNeutral{0.922f, 0.78f, 0.451f, 1.0f};
    static constexpr engine::Color DefenderNeutral{0.62f, 0.62f, 0.66f, 1.0f};

    std::string_view TypeName() const override { return "IbResultRowView"; }

    engine::Ref<engine::ui::Text> _rankLabel, _nameLabel, _sinksLabel, _killsLabel, _bastionsLabel, _totalLabel,
        _deathsLabel;
    engine::Ref<engine::ui::Image> _sideStripe;
    engine::Ref<engine::ui::Button> _profileButton;
    engine::Ref<UiHoverFx> _hoverFx;

    // Names and tags come from other players: they are shown literally.
    void Bind(const IbRowData& data, RowAction onProfile);
    void BindHeader(std::string_view rank, std::string_view nick, std::string_view total, std::string_view sinks,
                    std::string_view deaths, std::string_view kills, std::string_view bastions);
    // The side's stripe colour seen by a viewer of that side (0 or 1), or by a spectator.
    static engine::Color SideColor(int side, int viewerSide);
    void SetDimmed(bool dimmed);
    bool Dimmed() const { return _dimmed; }

private:
    // Rank, name, total, sinks, deaths, kills, bastions.
    std::array<engine::ui::Text*, 7> Texts() const;
    bool _dimmed = false;
    std::array<std::optional<engine::Color>, 7> _baseColors{};
};

}  // namespace QELT::UI::Ranking

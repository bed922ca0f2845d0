#pragma once
// The own profile's rank page: the own tier with its points and the distance
// to the next tier, the five weighted point parts, the thresholds of the own
// and the next tier, the countdown to the next recomputation and the ladder of
// all 16 tiers with their player counts. Everything shown comes from the last
// details the server sent; the page keeps no copy.
//
// While shown, the page asks for the details on showing, on an own rank
// change and, once the recomputation time has passed (or while the server has
// computed nothing), at most every 5 s (unscaled time); its countdown moves
// once per second of real time. Main thread only.
//
// The bandera page beside it shares the time texts and the ladder row's
// binding (StandingText, BindLadderRow).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "protocol/ProfilePackets.h"
#include "ui/ViewRefreshTicker.h"

namespace QELT::UI {
class UiEmptyStateView;
class UiHeaderView;
class UiHeroCardView;
class UiKeyValueRowView;
}  // namespace QELT::UI

namespace QELT::UI::Rank {

// The time texts of the standing pages.
struct StandingText {
    StandingText() = delete;
    // "yyyy-MM-dd HH:mm UTC" of server Unix ms.
    static std::string FormatUtc(std::int64_t ms);
    // "HH:mm UTC" of server Unix ms.
    static std::string Clock(std::int64_t ms);
    // The recompute row's value: pending once the time has come, else the remaining time and the clock.
    static std::string RecomputeValue(std::int64_t nextAtMs, std::int64_t nowMs);
};

// One ladder row's parts bound: the icon (shown only with a sprite), the three
// texts, the own marker, and the name (muted when empty and not own) and
// threshold (muted when empty) tones, applied through each text's style.
void BindLadderRow(engine::ui::Image* icon, engine::ui::SpriteRef sprite, engine::ui::Text* name,
                   engine::ui::Text* threshold, engine::ui::Text* count, engine::Object* ownHighlight,
                   std::string_view nameText, std::string_view thresholdText, std::string_view countText, bool own,
                   bool empty);

class RankLadderRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "RankLadderRowView"; }

    engine::Ref<engine::ui::Image> _icon;
    engine::Ref<engine::ui::Text> _name, _threshold, _count;
    engine::Ref<engine::Object> _ownHighlight;

    void Bind(int tier, std::string_view name, std::string_view threshold, std::string_view count, bool own,
              bool empty);
};

class ProfileRankPageView : public engine::Component {
public:
    static constexpr int ComponentCount = 5;
    static constexpr int TierCount = 16;
    static constexpr std::array<std::string_view, ComponentCount> ComponentKeys{
        "profile.info_lp", "profile.info_bp", "ranking.tab_players_ib_played", "ranking.tab_players_ib_won",
        "ranking.tab_players_raid_top3"};
    static constexpr engine::Color HeroAccent{0.55f, 0.55f, 0.55f, 1.0f};

    std::string_view TypeName() const override { return "ProfileRankPageView"; }

    // --- template parts (each may be missing) ---
    engine::Ref<UiHeaderView> _header;
    engine::Ref<UiHeroCardView> _hero;
    engine::Ref<UiEmptyStateView> _empty;
    engine::Ref<engine::ui::Text> _note;
    std::vector<engine::Ref<engine::Object>> _dayBlocks;
    std::vector<engine::Ref<engine::Object>> _rankedBlocks;
    engine::Ref<UiHeaderView> _pointsHeader;
    std::array<engine::Ref<UiKeyValueRowView>, ComponentCount> _componentRows;
    engine::Ref<UiKeyValueRowView> _totalRow;
    engine::Ref<UiHeaderView> _thresholdsHeader;
    engine::Ref<UiKeyValueRowView> _nextRow, _currentRow, _recomputeRow;
    engine::Ref<UiHeaderView> _ladderHeader;
    engine::Ref<engine::Object> _ladderRoot;
    std::shared_ptr<const engine::Template> _ladderRowTemplate;

    // The tier the points reach: the highest of 16..2 whose positive threshold
    // is not above them; 1 when none.
    static int TierOf(const std::vector<std::int64_t>& cutoffs, std::int64_t points);
    // The first threshold above the own tier's that is above the points gives
    // the next tier and the points still needed; false (0, 0) when none.
    static bool TryNext(const std::vector<std::int64_t>& cutoffs, std::int64_t points, int tier, int& nextTier,
                        std::int64_t& needed);
    // Below 100 (and NaN) "0.##" in the locale's culture; from 100 up the
    // nearest whole number (halves to even) in thousands groups.
    static std::string FormatWeight(double weight);

    void Render();
    void Tick();
    const std::vector<engine::Ref<RankLadderRowView>>& LadderRows() const { return _ladderRows; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnOwnRankChanged();
    void BindHero(bool ranked);
    void BindPoints();
    void BindThresholds(bool ranked);
    void BindRecompute();
    void BindLadder(bool ranked);
    engine::Routine TickEverySecond();

    std::vector<engine::Ref<RankLadderRowView>> _ladderRows;
    engine::RoutineHandle _ticker;
    ViewRefreshTicker _refresh;
    std::vector<engine::EventSubscription> _subscriptions;
};

}  // namespace QELT::UI::Rank

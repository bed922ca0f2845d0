#pragma once
// The own profile's bandera tab: the page with the bandera of the computed
// day, today's live figures, the cutoffs of the own and the next tier, the
// time of the next recomputation and the ladder of the five tiers; and the
// section of the bandera holder's PvP skill. Both only show what the server
// sent: the page never computes a tier itself.
//
// Sinks and KDA (sinks per death) come in milli units. While shown, the page
// asks for the details on showing, on an own rank or bandera change and every
// 5 s (unscaled time); its countdown, like the section's, moves once per
// second of real time. Main thread only.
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
#include "protocol/AbilityPackets.h"
#include "protocol/ProfilePackets.h"
#include "ui/ViewRefreshTicker.h"

namespace QELT::UI {
class RectButtonView;
class UiEmptyStateView;
class UiHeaderView;
class UiHeroCardView;
class UiKeyValueRowView;
}  // namespace QELT::UI

namespace QELT::UI::Bandera {

class BanderaLadderRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "BanderaLadderRowView"; }

    engine::Ref<engine::ui::Image> _flag;
    engine::Ref<engine::ui::Text> _name, _threshold, _count;
    engine::Ref<engine::Object> _ownHighlight;

    void Bind(int tier, std::string_view name, std::string_view threshold, std::string_view count, bool own,
              bool empty);
};

class ProfileBanderaPageView : public engine::Component {
public:
    static constexpr std::int64_t MilliPerUnit = 1000;
    static constexpr int TierCount = 5;

    std::string_view TypeName() const override { return "ProfileBanderaPageView"; }

    // --- template parts (each may be missing) ---
    engine::Ref<UiHeaderView> _header;
    engine::Ref<UiHeroCardView> _hero;
    engine::Ref<UiEmptyStateView> _empty;
    std::vector<engine::Ref<engine::Object>> _dayBlocks;
    engine::Ref<UiHeaderView> _liveHeader;
    engine::Ref<UiKeyValueRowView> _liveKdaRow, _liveSinksRow, _liveDeathsRow;
    engine::Ref<UiHeaderView> _thresholdsHeader;
    engine::Ref<UiKeyValueRowView> _nextRow, _currentRow, _recomputeRow;
    engine::Ref<UiHeaderView> _ladderHeader;
    engine::Ref<engine::Object> _ladderRoot;
    std::shared_ptr<const engine::Template> _ladderRowTemplate;
    engine::Ref<engine::ui::Text> _note;

    // Sinks (milli) per death, a death count of 0 counting as 1; truncating.
    static std::int64_t Kda(std::int64_t sinksMilli, std::int32_t deaths);
    // "0.00" of KDA / 1000, "0.#" of sinks / 1000, "0.#" of share x 100 with "%"; in the locale's culture.
    static std::string KdaText(std::int64_t kdaMilli);
    static std::string SinksText(std::int64_t sinksMilli);
    static std::string ShareText(double share);
    // The hero card's accent: the flag colour x 0.55, each channel at least 0.28.
    static engine::Color AccentOf(int tier);

    void Render();
    void Tick();
    const std::vector<engine::Ref<BanderaLadderRowView>>& LadderRows() const { return _ladderRows; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnOwnRankChanged();
    void BindHero(bool classified);
    void BindLive();
    void BindThresholds(bool classified);
    void BindRecompute();
    void BindLadder(bool classified);
    engine::Routine TickEverySecond();

    std::vector<engine::Ref<BanderaLadderRowView>> _ladderRows;
    engine::RoutineHandle _ticker;
    ViewRefreshTicker _refresh;
    std::vector<engine::EventSubscription> _subscriptions;
};

// The bandera holder's PvP skill: its state as the server pushes it, and its
// one activation after a confirmation.
class BanderaPvpSkillSectionView : public engine::Component {
public:
    std::string_view TypeName() const override { return "BanderaPvpSkillSectionView"; }

    engine::Ref<engine::Object> _content;
    engine::Ref<UiHeaderView> _header;
    engine::Ref<engine::ui::Text> _description;
    engine::Ref<UiKeyValueRowView> _statusRow;
    engine::Ref<RectButtonView> _activateButton;

    // DurationMs / 60000, at least 1.
    static std::int32_t Minutes(std::int32_t durationMs);
    // "m:ss" of a duration (clamped at 0).
    static std::string ClockText(std::int64_t ms);
    // "< 1m" under a minute, else "{h}h {m}m" (clamped at 0).
    static std::string RemainingText(std::int64_t ms);
    // The dialog key of a refused activation; empty for Ok.
    static std::string_view ReasonKey(Network::Packets::BanderaPvpActivateReason reason);

    void Render();
    void OnActivateClicked();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnActivateResult(Network::Packets::BanderaPvpActivateReason reason);
    engine::Routine RenderEverySecond();

    engine::RoutineHandle _ticker;
    std::vector<engine::EventSubscription> _subscriptions;
};

}  // namespace QELT::UI::Bandera

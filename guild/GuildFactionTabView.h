#pragma once
// The guild window's Faction tab: the own choice of a faction for a player
// without a guild (with its change cooldown), the split of all level points
// between the three factions as a ring with a legend, and, in a guild, the
// guild's faction-change vote with its conditions, actions and the members who
// have not agreed yet. Every decision is the server's; requests go through the
// stores, each behind a confirm dialog. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace QELT::UI {
class RectButtonView;
class UiHeaderView;
class UiHeroCardView;
class UiKeyValueRowView;
class UiPopulationRingFx;
}  // namespace QELT::UI

namespace QELT::Guild {

// One faction: its gem, its name and a button.
class GuildFactionChoiceRowView : public engine::Component {
public:
    using Action = std::function<void()>;
    std::string_view TypeName() const override { return "GuildFactionChoiceRowView"; }

    engine::Ref<engine::ui::Text> _name;
    engine::Ref<engine::ui::Image> _gem;
    engine::Ref<UI::RectButtonView> _button;

    // The gem image shows only with a sprite; the button's listeners are replaced by one running onChoose.
    void Bind(std::string_view name, engine::ui::SpriteRef gem, bool interactable, std::string_view buttonLabel,
              Action onChoose);
};

// The population ring and its three legend lines.
class FactionPopulationRingView : public engine::Component {
public:
    static constexpr float BlockedDesaturation = 0.55f;
    static constexpr engine::Color BlockedGray{0.62f, 0.60f, 0.56f, 1.0f};
    static constexpr float BlockedTextAlpha = 0.7f;
    std::string_view TypeName() const override { return "FactionPopulationRingView"; }

    engine::Ref<UI::UiPopulationRingFx> _ring;
    engine::Ref<engine::ui::Text> _legend1, _legend2, _legend3;
    bool _introPending = false;

    void Redraw();
    // A share in whole percent, halves to even.
    static std::int64_t WholePercent(double share);
    // The faction's colour, moved towards the blocked grey when blocked.
    static engine::Color LegendColor(std::uint8_t factionId, bool blocked);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::EventSubscription _locale;
    std::vector<engine::EventSubscription> _subscriptions;
};

class GuildFactionTabView : public engine::Component {
public:
    static constexpr int CondCaptainLevel = 0;
    static constexpr int CondCaptainTenure = 1;
    static constexpr int CondGuildCooldown = 2;
    static constexpr int CondWindow = 3;
    static constexpr int CondNotChallenger = 4;
    static constexpr int CondNoSignups = 5;
    static constexpr int CondCount = 6;
    static constexpr std::string_view ChoiceAnchorId = "faction.choice";
    static constexpr std::string_view JoinConfirmAnchorId = "faction.join.confirm";
    std::string_view TypeName() const override { return "GuildFactionTabView"; }

    engine::Ref<UI::UiHeaderView> _pageHeader, _populationHeader, _choiceHeader, _voteHeader;
    engine::Ref<UI::UiHeroCardView> _hero;
    engine::Ref<engine::ui::Text> _promptText;
    engine::Ref<engine::ui::Text> _rulesNote;
    engine::Ref<engine::Object> _choiceRoot;
    std::shared_ptr<const engine::Template> _choiceRowTemplate;
    engine::ui::SpriteRef _gemSapphire, _gemEmerald, _gemRuby;
    engine::Ref<FactionPopulationRingView> _populationRing;
    engine::Ref<engine::Object> _soloRoot;
    engine::Ref<engine::Object> _guildVoteRoot;
    engine::Ref<engine::ui::Text> _voteRulesNote;
    engine::Ref<UI::UiKeyValueRowView> _voteStatusRow, _myStanceRow;
    engine::Ref<engine::Object> _voteStartRoot;
    engine::Ref<UI::RectButtonView> _agreeButton, _cancelVoteButton, _applyButton;
    engine::Ref<engine::Object> _voteActionsRow;
    engine::Ref<UI::UiHeaderView> _conditionsHeader;
    engine::Ref<engine::Object> _conditionsRoot;
    std::shared_ptr<const engine::Template> _conditionRowTemplate;
    engine::Color _conditionMetColor{0.439f, 0.812f, 0.478f, 1.0f};
    engine::Color _conditionUnmetColor{0.886f, 0.478f, 0.369f, 1.0f};
    engine::Ref<UI::UiHeaderView> _pendingHeader;
    engine::Ref<engine::Object> _pendingRoot;
    std::shared_ptr<const engine::Template> _pendingRowTemplate;

    // Renders the whole tab from the stores.
    void Refresh();
    engine::ui::SpriteRef GemFor(std::uint8_t factionId) const;
    // The change cooldown in whole days, as the confirm texts quote it.
    static std::int64_t CooldownDays();
    // The condition value texts, in index order, for a moment.
    std::array<std::string, CondCount> ConditionTexts(std::int64_t nowMs) const;
    std::string Paint(std::string_view text, bool met) const;

    const std::vector<engine::Ref<engine::Object>>& SoloRows() const { return _spawned; }
    const std::vector<engine::Ref<engine::Object>>& VoteRows() const { return _voteSpawned; }
    const std::vector<engine::Ref<UI::UiKeyValueRowView>>& ConditionRows() const { return _conditionRows; }
    int PendingCount() const { return _pendingCount; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void WriteCooldownLine(std::int64_t nowMs);
    void RenderChoiceRows(bool mayChange);
    // A faction's row of either list: "faction.current" on the current faction, the action
    // (interactable when free) on a reachable one, "faction.population_locked" on the others.
    void BindChoice(GuildFactionChoiceRowView& row, std::uint8_t factionId, std::uint8_t current,
                    std::string_view actionKey, bool free, GuildFactionChoiceRowView::Action action);
    void ConfirmJoin(std::uint8_t factionId);
    void RenderVote();
    void RenderConditions();
    void FillConditions(std::int64_t nowMs);
    void RenderVoteStart();
    void RenderPending(bool voteActive);
    static bool Busy();
    static void DestroyRows(std::vector<engine::Ref<engine::Object>>& rows);

    std::vector<engine::Ref<engine::Object>> _spawned;
    std::vector<engine::Ref<engine::Object>> _voteSpawned;
    std::vector<engine::Ref<UI::UiKeyValueRowView>> _conditionRows;
    float _tickAccum = 0.0f;
    bool _cooldownWasActive = false;
    bool _busyWasDrawn = false;
    int _pendingCount = 0;
    engine::EventSubscription _locale;
    std::vector<engine::EventSubscription> _subscriptions;
};

}  // namespace QELT::Guild

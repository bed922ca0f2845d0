#pragma once
// The row of round icons for the timed effects on the player's own ship. Each
// icon is coloured by whether the effect helps or hurts, counts its seconds
// down on a ring and a number, and explains itself in the tooltip. The bar
// follows the own-status store and ticks four times a second, only while some
// icon shows.
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "state/SelfStatusClientState.h"
#include "ui/StatusPalette.h"

namespace QELT::UI {

class UiPingGraphic;
class UiRadialCountdownFx;

enum class StatusMagnitudeFormat : std::int32_t { None = 0, PercentLoss = 1, PercentGain = 2 };

// The member name of a status id ("Slowed"), or "" for a value without one.
std::string_view SelfStatusIdName(State::SelfStatusId id);

class StatusEffectIconView : public engine::Component,
                             public engine::ui::IPointerEnterHandler,
                             public engine::ui::IPointerExitHandler,
                             public engine::ui::IPointerClickHandler {
public:
    static constexpr float GlyphTowardWhite = 0.3f;
    static constexpr float PingDuration = 0.45f;
    static constexpr float TapLingerSeconds = 3.0f;

    std::string_view TypeName() const override { return "StatusEffectIconView"; }

    // Template parts.
    engine::Ref<engine::ui::Image> ring;
    engine::Ref<UiRadialCountdownFx> ringCountdown;
    engine::Ref<engine::ui::Image> glyph;
    engine::Ref<engine::ui::Text> timeLabel;
    engine::Ref<engine::ui::Image> captionIcon;
    engine::Ref<UiPingGraphic> ping;

    void Setup(State::SelfStatusId id, StatusCategory category, engine::ui::SpriteRef icon, std::string nameKey,
               std::string descKey, StatusMagnitudeFormat format, std::string caption,
               engine::ui::SpriteRef captionSprite);
    void Show(const State::SelfStatusClientState::Entry& entry);
    // Whether the status is still present.
    bool Tick();
    void Hide();
    std::string TooltipText() const;

    State::SelfStatusId Id() const { return _id; }
    engine::Color IconColor() const { return _color; }
    int ShownSeconds() const { return _shownSeconds; }
    int Pings() const { return _pings; }
    int CountdownStarts() const { return _countdownStarts; }

    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void OnDisable() override;

private:
    State::SelfStatusId _id{};
    engine::Color _color;
    std::string _nameKey, _descKey;
    StatusMagnitudeFormat _magnitudeFormat = StatusMagnitudeFormat::None;
    std::string _caption;
    bool _hasCaptionIcon = false;
    float _shownEndsAt = std::numeric_limits<float>::quiet_NaN();
    float _magnitude = 0.0f;
    int _shownSeconds = -1;
    int _pings = 0;
    int _countdownStarts = 0;
};

class SelfStatusBarView : public engine::Component {
public:
    struct Entry {
        State::SelfStatusId id{};
        StatusCategory category = StatusCategory::Neutral;
        engine::ui::SpriteRef icon;
        std::string nameKey;
        std::string descKey;
        StatusMagnitudeFormat magnitude = StatusMagnitudeFormat::None;
        std::string caption;
        engine::ui::SpriteRef captionIcon;
    };

    static constexpr float TickInterval = 0.25f;

    std::string_view TypeName() const override { return "SelfStatusBarView"; }

    std::vector<Entry> entries;
    std::shared_ptr<const engine::Template> iconPrefab;

    // The icons in display order: debuffs, buffs, neutral, each by status id.
    const std::vector<engine::Ref<StatusEffectIconView>>& Icons() const { return _icons; }
    bool AnyActive() const { return _anyActive; }
    void Refresh();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<StatusEffectIconView>> _icons;
    float _nextTick = 0.0f;
    bool _anyActive = false;
    engine::EventToken _changedToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::UI

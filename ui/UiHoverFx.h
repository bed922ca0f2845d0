#pragma once
// Pointer, press and hover feedback handed to shaders as state codes and stamps.
// Touch never hovers: a touch press pulses instead, and actions that a mouse
// user finds by hovering are always shown where hovering cannot reveal them.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "ui/UiShaderEffects.h"

namespace QELT::UI {

// Hover, selected, held and pulse look of a control: uv1.zw = (state + 4 x previous + 16 x pulse, stamp).
class UiHoverFx : public UiLocalUvEffect {
public:
    static constexpr int StIdle = 0, StHover = 1, StSelected = 2, StSelectedHover = 3;
    std::string_view TypeName() const override { return "UiHoverFx"; }

    engine::Ref<engine::ui::Selectable> _selectable;
    bool _selected = false, _hovered = false, _held = false, _pulse = false;
    int _state = 0, _prevState = 0;
    float _stamp = -100.0f;
    std::int64_t _enabledFrame = -1;

    engine::Vector2 ExtraData() const override;
    void SetSelected(bool selected);
    void SetHovered(bool hovered);
    void SetHeld(bool held);
    void Pulse();
    bool IsSelected() const { return _selected; }

    void OnEnable() override;
    void OnDisable() override;

private:
    bool Refused() const;
    void Refresh(bool animate);
};

// Feeds mouse hover into an effect.
class UiHoverTrigger : public engine::Component,
                       public engine::ui::IPointerEnterHandler,
                       public engine::ui::IPointerExitHandler {
public:
    std::string_view TypeName() const override { return "UiHoverTrigger"; }
    engine::Ref<UiHoverFx> _fx;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
};

// Feeds drags, taps and drop-down opening into an effect.
class UiPressFeedback : public engine::Component,
                        public engine::ui::IPointerClickHandler,
                        public engine::ui::IBeginDragHandler,
                        public engine::ui::IEndDragHandler {
public:
    std::string_view TypeName() const override { return "UiPressFeedback"; }
    engine::Ref<UiHoverFx> _fx;
    engine::ui::Dropdown* _dropdown = nullptr;
    bool _touch = false, _expanded = false;
    int _valueAtOpen = 0;
    std::int64_t _pulseFrame = -1;

    void Awake() override;
    void OnPointerClick(engine::ui::PointerEventData& e) override;
    void OnBeginDrag(engine::ui::PointerEventData& e) override;
    void OnEndDrag(engine::ui::PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    void PulseOnce();
};

// The action buttons of a row: shown while hovered, pinned, or always where hover cannot reveal them.
class UiRowHoverActions : public engine::Component,
                          public engine::ui::IPointerEnterHandler,
                          public engine::ui::IPointerExitHandler {
public:
    std::string_view TypeName() const override { return "UiRowHoverActions"; }
    engine::Ref<engine::ui::CanvasGroup> _actions;
    bool _hovered = false, _pinned = false;
    void SetPinned(bool pinned);
    void OnEnable() override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;

private:
    void Apply();
};

// The scale animation of an icon: uv1 = (offset from the icon's centre in canvas space, 4 x prev + target, stamp).
class UiGlyphScaleFx : public engine::Component, public engine::ui::IMeshModifier {
public:
    static constexpr int StIdle = 0, StHover = 1, StPop = 2;
    std::string_view TypeName() const override { return "UiGlyphScaleFx"; }
    bool _hovered = false;
    int _prev = 0, _target = 0;
    float _stamp = -100.0f;

    void SetHovered(bool hovered);
    void Pop() { Transition(StPop, Rest()); }
    void Transition(int from, int to);
    int Rest() const { return _hovered ? StHover : StIdle; }
    void SetRest();
    void ModifyMesh(engine::ui::UiMesh& mesh) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Rebuild();
};

// An icon button: idle and active colours, hover brightening, a ping when its
// active state changes, frames dimmed when disabled, and a tooltip.
class UiGlyphButton : public engine::Component,
                      public engine::ui::IPointerEnterHandler,
                      public engine::ui::IPointerExitHandler {
public:
    static constexpr engine::Color Gold{0.922f, 0.78f, 0.451f, 1.0f};
    static constexpr engine::Color Grey{0.706f, 0.741f, 0.784f, 1.0f};
    static constexpr float DisabledAlpha = 0.35f;
    static constexpr float HoverBrighten = 1.2f;
    static constexpr float PingDuration = 0.5f;
    static constexpr float CollapseDuration = 0.35f;
    static constexpr float PingStartFraction = 0.4f;
    static constexpr float PingEndFraction = 1.2f;
    std::string_view TypeName() const override { return "UiGlyphButton"; }

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<UiGlyphScaleFx> iconFx;
    engine::Ref<UiPingGraphic> ping;
    engine::Color idleColor = Grey;
    engine::Color activeColor = Gold;
    bool animate = true;
    std::string tooltipKey;
    std::vector<engine::Ref<engine::ui::Graphic>> frames;
    float framesDisabledBrightness = 0.4f;

    std::function<bool()> ActiveProvider;
    std::function<std::string()> TooltipProvider;

    void SetIcon(engine::ui::SpriteRef sprite);
    void SetHovered(bool hovered);

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;

private:
    void ApplyColors();
    void StartPing(bool collapse);
    std::vector<engine::Color> _frameColors;
    bool _hasState = false, _active = false, _interactable = false, _hovered = false;
    engine::EventToken _clickToken{};
};

}  // namespace QELT::UI

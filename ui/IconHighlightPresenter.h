#pragma once
// A glow that follows a control's hover, press, selection and held state: each
// state has an alpha, and the glow eases towards it every frame (unscaled time)
// without touching its colour otherwise.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace QELT::UI {

class IconHighlightPresenter : public engine::Component,
                               public engine::ui::IPointerEnterHandler,
                               public engine::ui::IPointerExitHandler,
                               public engine::ui::IPointerDownHandler,
                               public engine::ui::IPointerUpHandler,
                               public engine::ui::ISelectHandler,
                               public engine::ui::IDeselectHandler {
public:
    enum class VisualState : std::int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Disabled = 3 };

    std::string_view TypeName() const override { return "IconHighlightPresenter"; }

    engine::Ref<engine::ui::Selectable> selectable;
    engine::Ref<engine::ui::Graphic> glowGraphic;
    float normalAlpha = 0.0f;
    float highlightedAlpha = 1.0f;
    float pressedAlpha = 1.0f;
    float disabledAlpha = 0.0f;
    float transitionSpeed = 18.0f;

    // Held (a menu it opened is up): looks highlighted; applied at once.
    void SetHeld(bool held);
    float GetTargetAlpha(VisualState state) const;
    VisualState CurrentState() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnSelect(engine::ui::BaseEventData& e) override;
    void OnDeselect(engine::ui::BaseEventData& e) override;

private:
    void ApplyNow();
    bool _isHovered = false, _isSelected = false, _isPressed = false, _isHeld = false;
};

}  // namespace QELT::UI

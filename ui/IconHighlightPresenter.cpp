/*
 * Pointer and selection events only set flags, which CurrentState reduces to one state and
 * GetTargetAlpha turns into an alpha. Update eases the glow towards that alpha, while SetHeld,
 * waking, enabling and disabling jump to it through ApplyNow. Both ways read the same flags, so
 * the events need not touch the graphic.
 */
#include "ui/IconHighlightPresenter.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace QELT::UI {

float IconHighlightPresenter::GetTargetAlpha(VisualState state) const {
    switch (state) {
    case VisualState::Highlighted:
        return highlightedAlpha;
    case VisualState::Pressed:
        return pressedAlpha;
    case VisualState::Disabled:
        return disabledAlpha;
    default:
        return normalAlpha;
    }
}

IconHighlightPresenter::VisualState IconHighlightPresenter::CurrentState() const {
    // The order of the checks is the priority: a control that is not interactable looks disabled
    // even while pressed, and a press outranks hover, selection and held.
    if (const engine::ui::Selectable* s = selectable.Get(); s && !s->IsInteractable()) return VisualState::Disabled;
    if (_isPressed) return VisualState::Pressed;
    if (_isHovered || _isSelected || _isHeld) return VisualState::Highlighted;
    return VisualState::Normal;
}

void IconHighlightPresenter::ApplyNow() {
    engine::ui::Graphic* g = glowGraphic.Get();
    if (!g) return;
    engine::Color c = g->GetColor();
    c.a = GetTargetAlpha(CurrentState());
    g->SetColor(c);
}

void IconHighlightPresenter::SetHeld(bool held) {
    _isHeld = held;
    ApplyNow();
}

void IconHighlightPresenter::Awake() {
    if (!selectable) selectable = GetComponent<engine::ui::Selectable>();
    ApplyNow();
}

void IconHighlightPresenter::OnEnable() {
    ApplyNow();
}

void IconHighlightPresenter::OnDisable() {
    // Cleared so that an old hover or press does not light the glow when the component is enabled
    // again.
    _isHovered = _isSelected = _isPressed = _isHeld = false;
    ApplyNow();
}

void IconHighlightPresenter::Update() {
    engine::ui::Graphic* g = glowGraphic.Get();
    if (!g) return;
    const float target = GetTargetAlpha(CurrentState());
    engine::Color c = g->GetColor();
    // The share of the gap closed depends on elapsed time, not on frame count: at speed 18 and
    // 1/60 s, k = 1 - exp(-0.3), about 0.26.
    const float k = 1.0f - std::exp(-transitionSpeed * engine::Time::UnscaledDeltaTime());
    const float next = std::clamp(c.a + (target - c.a) * k, 0.0f, 1.0f);
    if (next == c.a) return;
    c.a = next;
    g->SetColor(c);
}

void IconHighlightPresenter::OnPointerEnter(engine::ui::PointerEventData&) {
    _isHovered = true;
}
void IconHighlightPresenter::OnPointerExit(engine::ui::PointerEventData&) {
    _isHovered = false;
    // Coming back with the button still down therefore shows the highlight, not the press.
    _isPressed = false;
}
void IconHighlightPresenter::OnPointerDown(engine::ui::PointerEventData&) {
    _isPressed = true;
}
void IconHighlightPresenter::OnPointerUp(engine::ui::PointerEventData&) {
    _isPressed = false;
}
void IconHighlightPresenter::OnSelect(engine::ui::BaseEventData&) {
    _isSelected = true;
}
void IconHighlightPresenter::OnDeselect(engine::ui::BaseEventData&) {
    _isSelected = false;
    _isPressed = false;
}

}  // namespace QELT::UI

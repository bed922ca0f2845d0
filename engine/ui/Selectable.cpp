/*
 * Turns pointer and selection events into flags, from which CurrentState works out the state and
 * CurrentTint its colour whenever they are asked. The pointer and selection handlers report flag
 * changes through MarkGraphicsChanged. OnEnable and OnDisable keep a shared list of the enabled
 * selectables, and switching a control off also gives up the event system's selection if it holds
 * it. Button raises Clicked for clicks and submits alike.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace engine::ui {

namespace {
std::vector<Selectable*>& All() {
    static std::vector<Selectable*> all;
    return all;
}
}  // namespace

// This is the live list: enabling or disabling a selectable while looping over it invalidates the
// iterators.
const std::vector<Selectable*>& Selectable::AllSelectables() {
    return All();
}

void Selectable::SetInteractable(bool v) {
    if (_interactable == v) return;
    _interactable = v;
    if (!v) {
        _pointerDown = false;
        // AlreadySelecting keeps this from starting a selection change inside another one.
        if (auto* es = EventSystem::Current(); es && es->CurrentSelected() == &GetObject() && !es->AlreadySelecting()) {
            es->SetSelected(nullptr);
        }
    }
    detail::MarkGraphicsChanged();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::AllowsInteraction(GetObject());
}

void Selectable::SetTargetGraphic(Graphic* g) {
    _target = g;
    detail::MarkGraphicsChanged();
}

Selectable::State Selectable::CurrentState() const {
    // The first match wins: a selected control held down under the pointer is Pressed, and
    // Disabled beats them all.
    if (!IsInteractable()) return State::Disabled;
    if (_pointerDown) return State::Pressed;
    if (_hasSelection) return State::Selected;
    if (_pointerInside) return State::Highlighted;
    return State::Normal;
}

Color Selectable::CurrentTint() const {
    Color c;
    switch (CurrentState()) {
    case State::Normal:
        c = _colors.normal;
        break;
    case State::Highlighted:
        c = _colors.highlighted;
        break;
    case State::Pressed:
        c = _colors.pressed;
        break;
    case State::Selected:
        c = _colors.selected;
        break;
    case State::Disabled:
        c = _colors.disabled;
        break;
    }
    return c * _colors.colorMultiplier;
}

void Selectable::Select() {
    if (auto* es = EventSystem::Current(); es && !es->AlreadySelecting()) es->SetSelected(&GetObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    detail::MarkGraphicsChanged();
}
void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    detail::MarkGraphicsChanged();
}
void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (IsInteractable()) Select();
    // Set even when not interactable; CurrentState then still answers Disabled.
    _pointerDown = true;
    detail::MarkGraphicsChanged();
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    _pointerDown = false;
    detail::MarkGraphicsChanged();
}
void Selectable::OnSelect(BaseEventData&) {
    _hasSelection = true;
    detail::MarkGraphicsChanged();
}
void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    detail::MarkGraphicsChanged();
}

void Selectable::OnEnable() {
    All().push_back(this);
    if (!_target) _target = GetComponent<Graphic>();
    detail::MarkGraphicsChanged();
}

void Selectable::OnDisable() {
    auto& a = All();
    a.erase(std::remove(a.begin(), a.end(), this), a.end());
    _pointerInside = false;
    _pointerDown = false;
    if (auto* es = EventSystem::Current(); es && es->CurrentSelected() == &GetObject() && !es->AlreadySelecting()) {
        es->SetSelected(nullptr);
    }
    // Cleared directly as well, since the call above is skipped while another selection change is
    // running.
    _hasSelection = false;
    detail::MarkGraphicsChanged();
}

void Button::Press() {
    // Checked when the event arrives, as the flag or a canvas group may have changed since the
    // press.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    Clicked.Raise();
}
void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    Press();
}
void Button::OnSubmit(BaseEventData&) {
    Press();
}

}  // namespace engine::ui

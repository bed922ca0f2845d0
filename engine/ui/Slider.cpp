/*
 * Turns setter calls and pointer positions into a value and shows it by moving the anchors of the
 * fill and handle. In both controls every change goes through Set, which stores the value, updates
 * the visuals and raises ValueChanged last, and only if the value differs. A slider jumps to the
 * pointer on press; a scroll bar records where its handle was grabbed and moves on drag.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
int AxisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

// 0..1 along the axis of rect at a screen point, or -1 when it does not map.
float Along(const RectTransform& rect, Vector2 screen, int axis, bool reversed, float offset = 0.0f) {
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPoint(rect, screen, local)) return -1.0f;
    Rect r = rect.GetRect();
    float length = r.Size()[axis];
    if (length <= 0.0f) return -1.0f;
    // The clamp keeps real results at 0 or above, which frees -1 to mean failure. A rect 200 long
    // starting at -100 gives 0.75 for local 50, or 0.25 reversed.
    float t = std::clamp((local[axis] - offset - r.Min()[axis]) / length, 0.0f, 1.0f);
    return reversed ? 1.0f - t : t;
}
}  // namespace

// --- Slider ----------------------------------------------------------------------

void Slider::SetRange(float min, float max) {
    _min = min;
    _max = max;
    Set(_value, true);
    // Set returns early when the value stays the same, yet its fraction can still change: 5 is
    // half way in 0..10 but a quarter in 0..20.
    UpdateVisuals();
}
void Slider::SetWholeNumbers(bool v) {
    _whole = v;
    Set(_value, true);
    UpdateVisuals();
}
void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero. A falling range works: 7.5 between 10 and 0 gives 0.25.
    if (std::fabs(_max - _min) < 1e-9f) return 0.0f;
    return std::clamp((_value - _min) / (_max - _min), 0.0f, 1.0f);
}
void Slider::SetNormalizedValue(float v) {
    SetValue(_min + (_max - _min) * v);
}

void Slider::SetDirection(SliderDirection d) {
    _direction = d;
    UpdateVisuals();
}
void Slider::SetFillRect(RectTransform* r) {
    _fill = r;
    UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
    _handle = r;
    UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
    // std::clamp needs its limits in order, and SetRange accepts a min above max.
    float lo = std::min(_min, _max), hi = std::max(_min, _max);
    v = std::clamp(v, lo, hi);
    if (_whole) v = std::round(v);
    if (v == _value) return;
    // Stored before the event, so a handler reads the new value, and setting that same value again
    // ends at the test above.
    _value = v;
    UpdateVisuals();
    if (notify) ValueChanged.Raise(_value);
}

void Slider::UpdateVisuals() {
    int axis = AxisOf(_direction);
    float t = NormalizedValue();
    bool rev = Reversed(_direction);
    if (RectTransform* fill = _fill.Get()) {
        Vector2 amin = fill->AnchorMin(), amax = fill->AnchorMax();
        // Only the slider's own axis is touched. At t 0.25 the fill spans 0..0.25, or 0.75..1 when
        // reversed.
        amin[axis] = rev ? 1.0f - t : 0.0f;
        amax[axis] = rev ? 1.0f : t;
        fill->SetAnchors(amin, amax);
    }
    if (RectTransform* handle = _handle.Get()) {
        Vector2 amin = handle->AnchorMin(), amax = handle->AnchorMax();
        amin[axis] = amax[axis] = rev ? 1.0f - t : t;
        handle->SetAnchors(amin, amax);
    }
}

void Slider::FromPointer(const PointerEventData& e) {
    // The handle moves inside its parent's rect; without a handle, the slider's.
    const RectTransform* area = _handle ? _handle->ParentRect() : nullptr;
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    float t = Along(*area, e.position, AxisOf(_direction), Reversed(_direction));
    if (t >= 0.0f) SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) FromPointer(e);
}
void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) FromPointer(e);
}
void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

// --- Scrollbar -------------------------------------------------------------------

void Scrollbar::SetValue(float v) {
    Set(v, true);
}
void Scrollbar::SetValueWithoutNotify(float v) {
    Set(v, false);
}
void Scrollbar::SetSize(float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    if (s == _size) return;
    _size = s;
    UpdateVisuals();
}
void Scrollbar::SetDirection(SliderDirection d) {
    _direction = d;
    UpdateVisuals();
}
void Scrollbar::SetHandleRect(RectTransform* r) {
    _handle = r;
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.0f, 1.0f);
    // 5 steps have 4 gaps and stop at 0, 0.25, 0.5, 0.75 and 1, so 0.6 snaps to 0.5. Below 2 steps
    // the value is continuous, which also avoids dividing by zero.
    if (_steps > 1) v = std::round(v * (_steps - 1)) / (_steps - 1);
    if (v == _value) return;
    _value = v;
    UpdateVisuals();
    if (notify) ValueChanged.Raise(_value);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = _handle.Get();
    if (!handle) return;
    int axis = AxisOf(_direction);
    // The handle travels only the part it does not cover: size 0.2 with value 0.25 gives 0.2..0.4,
    // or 0.6..0.8 reversed.
    float start = _value * (1.0f - _size);
    if (Reversed(_direction)) start = 1.0f - start - _size;
    Vector2 amin = handle->AnchorMin(), amax = handle->AnchorMax();
    amin[axis] = start;
    amax[axis] = start + _size;
    handle->SetAnchors(amin, amax);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // Zeroed first, so a press beside the handle keeps no old grab and the next drag centres the
    // handle on the pointer. A press on the handle stores the offset that stops it from jumping.
    _grabOffset = Vector2::Zero();
    RectTransform* handle = _handle.Get();
    if (!handle || !IsInteractable() || e.button != PointerButton::Left) return;
    Vector2 local;
    if (RectTransform::ScreenPointToLocalPoint(*handle, e.position, local) && handle->GetRect().Contains(local)) {
        _grabOffset = local - handle->GetRect().Center();
    }
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    RectTransform* handle = _handle.Get();
    RectTransform* area = handle ? handle->ParentRect() : nullptr;
    if (!area || !IsInteractable() || e.button != PointerButton::Left) return;
    int axis = AxisOf(_direction);
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPoint(*area, e.position, local)) return;
    Rect r = area->GetRect();
    float handleLength = r.Size()[axis] * _size;
    float travel = r.Size()[axis] - handleLength;
    // A handle as long as the bar has nowhere to go, and travel is a divisor below.
    if (travel <= 0.0f) return;
    // On a bar 200 long with size 0.2 the handle is 40 and travel 160; a pointer 100 from the
    // start, with no grab offset, gives 80 / 160 = 0.5.
    float startPos = local[axis] - _grabOffset[axis] - handleLength * 0.5f - r.Min()[axis];
    float t = std::clamp(startPos / travel, 0.0f, 1.0f);
    SetValue(Reversed(_direction) ? 1.0f - t : t);
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

}  // namespace engine::ui

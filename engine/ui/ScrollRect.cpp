/*
 * Scrolls by changing the content's anchored position and derives everything else from where the
 * content then lies in the viewport. Drags, the wheel and the scroll bars all end in MoveContent,
 * which places the content, clamps it, updates the bars and raises ValueChanged if the normalised
 * position differs. Refresh clamps and updates the bars without raising it. OnDrag does nothing
 * until OnBeginDrag has recorded a start.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void ScrollRect::SetContent(RectTransform* r) {
    _content = r;
    // Dropped before subscribing anew, so that size changes of the former content no longer
    // trigger Refresh.
    _contentSize.Reset();
    if (r) _contentSize = EventSubscription(r->SizeChanged, [this] { Refresh(); });
    Refresh();
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
    _hbar = s;
    _hbarSub.Reset();
    if (s) _hbarSub = EventSubscription(s->ValueChanged, [this](float v) { SetNormalized(0, v); });
    UpdateBars();
}
void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
    _vbar = s;
    _vbarSub.Reset();
    if (s) _vbarSub = EventSubscription(s->ValueChanged, [this](float v) { SetNormalized(1, v); });
    UpdateBars();
}

// Boxes the content's corners in the viewport's local space, so rotated or scaled content is
// measured by its extent there.
Rect ScrollRect::ContentBounds() const {
    RectTransform* content = _content.Get();
    RectTransform* view = Viewport();
    if (!content || !view) return {};
    auto corners = content->WorldCorners();
    Vector2 mn{1e30f, 1e30f}, mx{-1e30f, -1e30f};
    for (const auto& c : corners) {
        Vector2 p = view->GetObject().InverseTransformPoint(c).XY();
        mn = Vector2::Min(mn, p);
        mx = Vector2::Max(mx, p);
    }
    Rect b = Rect::MinMax(mn.x, mn.y, mx.x, mx.y);
    // Content smaller than the view counts as view-sized around its pivot.
    Rect v = view->GetRect();
    Vector2 pivot = content->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        float excess = v.Size()[axis] - b.Size()[axis];
        if (excess > 0.0f) {
            // In a view from 0 to 100, content at 0 to 60 with pivot 0.5 has 40 to spare and
            // counts as -20 to 80; Clamp then shifts it by 20, which centres it at 20 to 80.
            float lo = b.Min()[axis] - excess * pivot[axis];
            if (axis == 0)
                b = {lo, b.y, v.width, b.height};
            else
                b = {b.x, lo, b.width, v.height};
        }
    }
    return b;
}

Vector2 ScrollRect::NormalizedPosition() {
    RectTransform* view = Viewport();
    if (!_content || !view) return {};
    Rect b = ContentBounds();
    Rect v = view->GetRect();
    Vector2 out;
    for (int axis = 0; axis < 2; ++axis) {
        float hidden = b.Size()[axis] - v.Size()[axis];
        if (hidden <= 0.001f)
            out[axis] = v.Min()[axis] > b.Min()[axis] + 0.001f ? 1.0f : 0.0f;
        else
            out[axis] = (v.Min()[axis] - b.Min()[axis]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalized(0, v);
}
void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalized(1, v);
}

void ScrollRect::SetNormalized(int axis, float value) {
    RectTransform* content = _content.Get();
    RectTransform* view = Viewport();
    if (!content || !view) return;
    Rect b = ContentBounds();
    Rect v = view->GetRect();
    float hidden = b.Size()[axis] - v.Size()[axis];
    // Inverse of NormalizedPosition: with a view from 0 to 100 and content 300 long, 200 is
    // hidden, so 0.25 puts the content's start at -50.
    float desiredMin = v.Min()[axis] - value * hidden;
    float delta = desiredMin - b.Min()[axis];
    if (std::fabs(delta) < 0.001f) return;
    Vector2 ap = content->AnchoredPosition();
    ap[axis] += delta;
    MoveContent(ap);
}

void ScrollRect::MoveContent(Vector2 ap) {
    RectTransform* content = _content.Get();
    if (!content) return;
    content->SetAnchoredPosition(ap);
    // The clamp comes before the bars and the comparison, so both see the final position.
    // _lastNormalized starts at -1, -1, which clamped content does not reach, so its first move
    // raises the event.
    Clamp();
    UpdateBars();
    Vector2 n = NormalizedPosition();
    if (!(n == _lastNormalized)) {
        _lastNormalized = n;
        ValueChanged.Raise(n);
    }
}

void ScrollRect::Clamp() {
    RectTransform* content = _content.Get();
    RectTransform* view = Viewport();
    if (!content || !view || _movement == MovementType::Unrestricted) return;
    Rect b = ContentBounds();
    Rect v = view->GetRect();
    Vector2 offset{};
    for (int axis = 0; axis < 2; ++axis) {
        // ContentBounds is at least view-sized, so at most one side can show a gap. Content at 20
        // to 320 in a view from 0 to 100 gives minOffset -20 and slides back to 0 to 300.
        float minOffset = v.Min()[axis] - b.Min()[axis];
        float maxOffset = v.Max()[axis] - b.Max()[axis];
        if (minOffset < -0.001f)
            offset[axis] = minOffset;
        else if (maxOffset > 0.001f)
            offset[axis] = maxOffset;
    }
    if (offset == Vector2::Zero()) return;
    content->SetAnchoredPosition(content->AnchoredPosition() + offset);
}

void ScrollRect::UpdateBars() {
    RectTransform* view = Viewport();
    if (!_content || !view) return;
    Rect b = ContentBounds();
    Rect v = view->GetRect();
    Vector2 n = NormalizedPosition();
    if (Scrollbar* h = _hbar.Get()) {
        h->SetSize(b.width > 0.0f ? std::clamp(v.width / b.width, 0.0f, 1.0f) : 1.0f);
        // Silent, because the bar's ValueChanged is wired to SetNormalized and would move the
        // content again.
        h->SetValueWithoutNotify(n.x);
    }
    if (Scrollbar* s = _vbar.Get()) {
        s->SetSize(b.height > 0.0f ? std::clamp(v.height / b.height, 0.0f, 1.0f) : 1.0f);
        s->SetValueWithoutNotify(n.y);
    }
}

void ScrollRect::Refresh() {
    Clamp();
    UpdateBars();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* view = Viewport();
    if (e.button != PointerButton::Left || !_content || !view) return;
    Vector2 local;
    // Starts from the press position, so movement made before the drag began still counts.
    if (!RectTransform::ScreenPointToLocalPoint(*view, e.pressPosition, local)) return;
    _dragStartPointer = local;
    _dragStartContent = _content->AnchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* view = Viewport();
    if (!_dragging || e.button != PointerButton::Left || !_content || !view) return;
    Vector2 local;
    if (!RectTransform::ScreenPointToLocalPoint(*view, e.position, local)) return;
    Vector2 delta = local - _dragStartPointer;
    // Measured from the drag's start, not the last event: after the clamp has held the content
    // back, it follows again only once the pointer returns.
    Vector2 ap = _dragStartContent + delta;
    if (!_horizontal) ap.x = _content->AnchoredPosition().x;
    if (!_vertical) ap.y = _content->AnchoredPosition().y;
    MoveContent(ap);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!_content) return;
    Vector2 delta = e.scrollDelta;
    // Flipped so that a positive wheel y moves the content down and shows what lies above.
    delta.y = -delta.y;
    if (_vertical && !_horizontal) {
        // A view with one axis takes the stronger component: vertical only, a delta of (3, 1)
        // scrolls y by 3.
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (_horizontal && !_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    MoveContent(_content->AnchoredPosition() + delta * _sensitivity);
    e.Use();
}

void ScrollRect::OnEnable() {
    Refresh();
}
void ScrollRect::OnDisable() {
    _dragging = false;
}

}  // namespace engine::ui

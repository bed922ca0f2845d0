/*
 * Turns anchors, pivot, anchored position and size delta into a local position and a rect, and
 * carries the result down the tree. The setters store their values and go through Changed, which
 * writes the position, recomputes the rect, lets child rects follow, and last tells components,
 * listeners and the layout system. Parts is a separate lazy cache of the object's toolkit
 * components and child rects, refilled when the structure version moves.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == _anchorMin) return;
    _anchorMin = v;
    Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == _anchorMax) return;
    _anchorMax = v;
    Changed(true);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (min == _anchorMin && max == _anchorMax) return;
    _anchorMin = min;
    _anchorMax = max;
    Changed(true);
}
// The size cannot change here, yet the resizing path is needed: the rect is measured from the
// pivot, so its corner moves and the children placed from that corner must follow.
void RectTransform::SetPivot(Vector2 v) {
    if (v == _pivot) return;
    _pivot = v;
    Changed(true);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (v == _anchoredPosition) return;
    _anchoredPosition = v;
    Changed(false);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == _sizeDelta) return;
    _sizeDelta = v;
    Changed(true);
}
void RectTransform::SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta) {
    bool resize = anchorMin != _anchorMin || anchorMax != _anchorMax || sizeDelta != _sizeDelta;
    if (!resize && anchoredPosition == _anchoredPosition) return;
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _anchoredPosition = anchoredPosition;
    _sizeDelta = sizeDelta;
    Changed(resize);
}

Vector2 RectTransform::OffsetMin() const {
    return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot);
}
Vector2 RectTransform::OffsetMax() const {
    return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot);
}
// Moves the lower-left corner and holds the upper-right one. With pivot 0.5, position 0 and size
// delta 100 the offsets are -50 and 50; setting -30 gives d = 20, size delta 80 and position 10,
// so the offsets become -30 and 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 d = v - OffsetMin();
    if (d == Vector2::Zero()) return;
    _sizeDelta = _sizeDelta - d;
    _anchoredPosition = _anchoredPosition + Vector2::Scale(d, Vector2::One() - _pivot);
    Changed(true);
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 d = v - OffsetMax();
    if (d == Vector2::Zero()) return;
    _sizeDelta = _sizeDelta + d;
    _anchoredPosition = _anchoredPosition + Vector2::Scale(d, _pivot);
    Changed(true);
}
void RectTransform::Stretch() {
    _anchorMin = Vector2::Zero();
    _anchorMax = Vector2::One();
    _anchoredPosition = Vector2::Zero();
    _sizeDelta = Vector2::Zero();
    Changed(true);
}

std::array<Vector3, 4> RectTransform::LocalCorners() const {
    const Rect& r = _rect;
    return {Vector3{r.XMin(), r.YMin(), 0.0f}, Vector3{r.XMin(), r.YMax(), 0.0f}, Vector3{r.XMax(), r.YMax(), 0.0f},
            Vector3{r.XMax(), r.YMin(), 0.0f}};
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
    auto c = LocalCorners();
    for (auto& p : c) p = GetObject().TransformPoint(p);
    return c;
}

Rect RectTransform::ScreenRect() const {
    auto c = WorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const auto& p : c) {
        x0 = std::fmin(x0, p.x);
        x1 = std::fmax(x1, p.x);
        y0 = std::fmin(y0, p.y);
        y1 = std::fmax(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

Vector2 RectTransform::ScreenCenter() const {
    return GetObject().TransformPoint(Vector3{_rect.Center().x, _rect.Center().y, 0.0f}).XY();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    RectTransform* parent = ParentRect();
    float parentSize = parent ? parent->_rect.Size()[i] : 0.0f;
    Vector2 sd = _sizeDelta;
    // The anchor span already supplies part of the size. With a parent of 400, anchors 0.25 and
    // 0.75 and a wanted size of 300, the delta is 300 - 200 = 100. Without a parent rect it is the
    // size itself.
    sd[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    _anchorMin[axis] = anchor;
    _anchorMax[axis] = anchor;
    _sizeDelta[axis] = size;
    // Measures from the edge to the pivot. For the right edge, inset 10, size 100 and pivot 0.5
    // the position is -10 - 50 = -60, which puts the right side at -10; for the left edge it is 10
    // + 50 = 60.
    _anchoredPosition[axis] = fromEnd ? -inset - size * (1.0f - _pivot[axis]) : inset + size * _pivot[axis];
    Changed(true);
}

bool RectTransform::ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screen, Vector2& local) {
    // Line of sight along +z through (screen.x, screen.y); the rect's plane passes
    // through its origin with the object's forward axis as normal.
    const Object& o = rect.GetObject();
    Vector3 origin = o.Position();
    Vector3 normal = o.Forward();
    if (std::fabs(normal.z) < 1e-6f) return false;
    // Solves (hit - origin) . normal = 0 for the z of the hit; for an unrotated rect this is just
    // origin.z.
    float t = Vector3::Dot(origin - Vector3{screen.x, screen.y, 0.0f}, normal) / normal.z;
    Vector3 hit{screen.x, screen.y, t};
    Vector3 p = o.InverseTransformPoint(hit);
    // local is written only on success, so a caller must not read it after false.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    local = p.XY();
    return true;
}

bool RectTransform::ContainsScreenPoint(const RectTransform& rect, Vector2 screen) {
    Vector2 local;
    return ScreenPointToLocalPoint(rect, screen, local) && rect._rect.Contains(local);
}

// Looks at the immediate parent only. Below an object without a rect transform, a rect is placed
// as if its parent had zero size.
RectTransform* RectTransform::ParentRect() const {
    Object* p = GetObject().Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::DriveAsRoot(Vector2 size) {
    _root = true;
    // Equal anchors take nothing from a parent, so matching values mean the rect is already right,
    // and repeated calls need not mark the graphics changed.
    if (_anchorMin == Vector2::Zero() && _anchorMax == Vector2::Zero() && _pivot == Vector2{0.5f, 0.5f} &&
        _sizeDelta == size && _anchoredPosition == Vector2::Zero())
        return;
    _anchorMin = _anchorMax = Vector2::Zero();
    _pivot = {0.5f, 0.5f};
    _anchoredPosition = Vector2::Zero();
    _sizeDelta = size;
    Changed(true);
}

void RectTransform::Refresh() {
    Changed(true);
}

void RectTransform::Changed(bool mayResize) {
    detail::MarkGraphicsChanged();
    Vector2 parentSize{};
    Vector2 parentMin{};
    if (RectTransform* p = _root ? nullptr : ParentRect()) {
        parentSize = p->_rect.Size();
        parentMin = p->_rect.Min();
    }
    if (!_root) {
        Vector2 span = _anchorMax - _anchorMin;
        // The reference point lies at the pivot's place between the anchors. A parent 200 wide
        // with pivot 0.5 starts at -100; anchors 0 and 1 with pivot 0.5 give -100 + 200 * 0.5 = 0.
        // A size delta of -20 then makes the rect 180 wide, from -90 to 90.
        Vector2 anchorRef = parentMin + Vector2::Scale(parentSize, _anchorMin + Vector2::Scale(span, _pivot));
        Vector3 lp = GetObject().LocalPosition();
        lp.x = anchorRef.x + _anchoredPosition.x;
        lp.y = anchorRef.y + _anchoredPosition.y;
        GetObject().SetLocalPosition(lp);
    }
    // Children are placed relative to this object, so a pure move reaches them through the
    // transform chain.
    if (!mayResize) return;
    Vector2 size = Vector2::Scale(parentSize, _anchorMax - _anchorMin) + _sizeDelta;
    Rect r{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    if (r == _rect) return;
    bool resized = !(r.Size() == _rect.Size());
    _rect = r;
    Object& o = GetObject();
    // Children go first, with their own notices, so that this object's hooks and listeners find
    // the child rects already up to date.
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        if (auto* child = o.GetChild(i)->GetComponent<RectTransform>()) child->Changed(true);
    }
    if (!resized) return;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        if (auto* b = dynamic_cast<UiBehaviour*>(o.GetComponentAt(i)); b && !b->IsDestroyed()) {
            b->OnRectTransformDimensionsChange();
        }
    }
    SizeChanged.Raise();
    LayoutRebuilder::NotifyResized(*this);
}

void RectTransform::Awake() {
    Changed(true);
}
// Layout groups count active children only, so switching this object on or off changes the
// parent's layout although the rect stays the same.
void RectTransform::OnEnable() {
    detail::MarkGraphicsChanged();
    LayoutRebuilder::MarkParentLayoutForRebuild(*this);
}
void RectTransform::OnDisable() {
    detail::MarkGraphicsChanged();
    LayoutRebuilder::MarkParentLayoutForRebuild(*this);
}
void RectTransform::OnTransformParentChanged() {
    Changed(true);
    LayoutRebuilder::MarkParentLayoutForRebuild(*this);
}

// The result is refilled in place, so iterators into it last only until Parts is called after the
// next structure change.
const UiParts& RectTransform::Parts() const {
    std::uint64_t version = StructureVersion();
    if (_partsVersion == version) return _parts;
    _partsVersion = version;
    UiParts& p = _parts;
    p.elements.clear();
    p.selfControllers.clear();
    p.controllers.clear();
    p.groups.clear();
    p.ignorers.clear();
    p.graphic = nullptr;
    p.group = nullptr;
    p.mask = nullptr;
    p.rectClip = nullptr;
    p.canvas = nullptr;
    const Object& o = GetObject();
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* c = o.GetComponentAt(i);
        if (c->IsDestroyed()) continue;
        if (auto* e = dynamic_cast<ILayoutElement*>(c)) p.elements.emplace_back(c, e);
        // One component can land in several lists: a layout group is an element, a controller and
        // a group. Self controllers are kept apart because they run first.
        if (auto* ctl = dynamic_cast<ILayoutController*>(c)) {
            if (dynamic_cast<ILayoutSelfController*>(c))
                p.selfControllers.emplace_back(c, ctl);
            else
                p.controllers.emplace_back(c, ctl);
        }
        if (auto* g = dynamic_cast<ILayoutGroup*>(c)) p.groups.emplace_back(c, g);
        if (auto* ig = dynamic_cast<ILayoutIgnorer*>(c)) p.ignorers.emplace_back(c, ig);
        if (!p.graphic) p.graphic = dynamic_cast<Graphic*>(c);
        if (!p.group) p.group = dynamic_cast<CanvasGroup*>(c);
        if (!p.mask) p.mask = dynamic_cast<Mask*>(c);
        if (!p.rectClip) p.rectClip = dynamic_cast<RectClip*>(c);
        if (!p.canvas) p.canvas = dynamic_cast<Canvas*>(c);
    }
    _childRects.clear();
    // Children without a rect transform leave a null entry, so that index i still means child i.
    for (size_t i = 0; i < o.ChildCount(); ++i) _childRects.push_back(o.GetChild(i)->GetComponent<RectTransform>());
    return _parts;
}

RectTransform* RectTransform::ChildRect(size_t i) const {
    Parts();
    return i < _childRects.size() ? _childRects[i] : nullptr;
}

Object* CreateUiObject(std::string name, Object* parent) {
    Object* o = Object::Create(std::move(name), parent);
    o->AddComponent<RectTransform>();
    return o;
}

}  // namespace engine::ui

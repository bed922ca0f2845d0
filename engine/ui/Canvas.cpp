/*
 * Keeps the enabled canvases in one shared registry, fits root canvases to the screen and flattens
 * each drawing root's subtree into a draw list. LateUpdate fits the canvases first and rebuilds
 * pending layouts after, since layouts work from the fitted rects. Draw lists are lazy: setters
 * bump a graphics version, and DrawList rebuilds when that or the structure version differs from
 * the stored one. The raycaster reads the same list backwards, so hit order follows draw order.
 */
#include "engine/ui/Canvas.h"

#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Screen.h"

namespace engine::ui {

namespace {
struct CanvasRegistry {
    std::vector<Canvas*> enabled;
    // Cache of the enabled drawing roots in draw priority. It may hold stale pointers while
    // sortedDirty is set, so read it through DrawingRootsByOrder.
    std::vector<Canvas*> sorted;
    bool sortedDirty = true;
    std::uint64_t nextOrder = 1;
    std::int64_t lastUpdateFrame = -1;
};
CanvasRegistry& Reg() {
    static CanvasRegistry r;
    return r;
}

// Returns the first active and enabled component of type T in component order, skipping disabled
// ones, or null when there is none.
template <typename T>
T* FirstEnabled(const Object& o) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* c = o.GetComponentAt(i);
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
}
}  // namespace

void Canvas::SetRenderMode(RenderMode m) {
    if (_renderMode == m) return;
    _renderMode = m;
    // -1 matches no real screen width, so the next FollowScreen cannot take its unchanged exit and
    // applies the fit again.
    _appliedWidth = -1;
    detail::MarkGraphicsChanged();
}
void Canvas::SetSortingOrder(int order) {
    if (_sortingOrder == order) return;
    _sortingOrder = order;
    Reg().sortedDirty = true;
    detail::MarkGraphicsChanged();
}
void Canvas::SetOverrideSorting(bool v) {
    if (_overrideSorting == v) return;
    _overrideSorting = v;
    Reg().sortedDirty = true;
    detail::MarkGraphicsChanged();
}
void Canvas::SetScaleFactor(float f) {
    if (f <= 0.0f || _scaleFactor == f) return;
    _scaleFactor = f;
    FollowScreen();
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    if (root != this) return root->ScaleFactor();
    // _appliedScale stays 0 until FollowScreen has run once; until then the configured factor is
    // the best answer.
    return _appliedScale > 0.0f ? _appliedScale : _scaleFactor;
}

bool Canvas::IsRootCanvas() const {
    Object* p = GetObject().Parent();
    return !p || !p->GetComponentInParent<Canvas>(true);
}

// Climbs to the very top and keeps the last canvas found, so the result is the outermost one, or
// this canvas when none lies above.
Canvas* Canvas::RootCanvas() const {
    const Canvas* c = this;
    for (Object* p = GetObject().Parent(); p; p = p->Parent()) {
        if (auto* above = p->GetComponent<Canvas>()) c = above;
    }
    return const_cast<Canvas*>(c);
}

int Canvas::EffectiveSortingOrder() const {
    if (IsDrawingRoot()) return _sortingOrder;
    // A nested canvas that does not sort itself ranks with its outermost canvas, so its own
    // _sortingOrder has no effect here.
    return RootCanvas()->_sortingOrder;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) AddComponent<RectTransform>();
    // A rising number taken once per canvas; it breaks ties between equal sorting orders, so
    // re-enabling a canvas does not change its rank.
    _order = Reg().nextOrder++;
}

void Canvas::OnEnable() {
    Reg().enabled.push_back(this);
    Reg().sortedDirty = true;
    _appliedWidth = -1;
    FollowScreen();
    detail::MarkGraphicsChanged();
}

void Canvas::OnDisable() {
    auto& e = Reg().enabled;
    e.erase(std::remove(e.begin(), e.end(), this), e.end());
    Reg().sortedDirty = true;
    detail::MarkGraphicsChanged();
}

void Canvas::OnTransformParentChanged() {
    Reg().sortedDirty = true;
    _appliedWidth = -1;
    FollowScreen();
}

void Canvas::LateUpdate() {
    // Whichever canvas gets here first in a frame does the work for all of them, and the rest
    // return. ForceUpdateCanvases does not record the frame itself, so a forced call earlier in
    // the frame does not suppress this pass.
    if (Reg().lastUpdateFrame == Time::FrameCount()) return;
    ForceUpdateCanvases();
    Reg().lastUpdateFrame = Time::FrameCount();
}

void Canvas::FollowScreen() {
    if (!IsRootCanvas() || _renderMode == RenderMode::WorldSpace) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    int w = Screen::Width();
    int h = Screen::Height();
    float scale = _scaleFactor;
    // An enabled scaler on the same object overrides the canvas's own _scaleFactor.
    if (auto* scaler = FirstEnabled<CanvasScaler>(GetObject())) {
        scale = scaler->ComputeScaleFactor(static_cast<float>(w), static_cast<float>(h), Screen::Dpi());
    }
    // Written as a negated comparison so that NaN is caught along with zero and negative values;
    // the divisions by scale below rely on it.
    if (!(scale > 0.0f) || !std::isfinite(scale)) scale = 1.0f;
    if (w == _appliedWidth && h == _appliedHeight && scale == _appliedScale) return;
    _appliedWidth = w;
    _appliedHeight = h;
    _appliedScale = scale;
    Object& o = GetObject();
    Vector3 parentScale = o.Parent() ? o.Parent()->LossyScale() : Vector3::One();
    // Divides out the parent's world scale so that the canvas ends up with world scale `scale`:
    // with scale 2 under a parent scaled 4, the local scale is 0.5. A zero parent axis would
    // divide by zero, so it falls back to the undivided value.
    o.SetLocalScale({parentScale.x != 0 ? scale / parentScale.x : scale,
                     parentScale.y != 0 ? scale / parentScale.y : scale,
                     parentScale.z != 0 ? 1.0f / parentScale.z : 1.0f});
    o.SetPosition({w * 0.5f, h * 0.5f, 0.0f});
    // The rect is in canvas units: a 1920x1080 screen at scale 2 gives 960x540, which the object's
    // scale brings back to full screen size.
    rt->DriveAsRoot({w / scale, h / scale});
    detail::MarkGraphicsChanged();
}

void Canvas::ForceUpdateCanvases() {
    auto& reg = Reg();
    for (Canvas* c : reg.enabled) c->FollowScreen();
    LayoutRebuilder::RebuildPending();
}

void Canvas::ResetForTests() {
    Reg().lastUpdateFrame = -1;
    Reg().sortedDirty = true;
}

const std::vector<Canvas*>& Canvas::DrawingRootsByOrder() {
    auto& reg = Reg();
    if (reg.sortedDirty) {
        reg.sortedDirty = false;
        reg.sorted.clear();
        for (Canvas* c : reg.enabled) {
            if (c->IsDrawingRoot()) reg.sorted.push_back(c);
        }
        // Descending by sorting order, then ascending by creation: orders 5, 0, 5 created in that
        // sequence come out as first, third, second.
        std::stable_sort(reg.sorted.begin(), reg.sorted.end(), [](const Canvas* a, const Canvas* b) {
            if (a->_sortingOrder != b->_sortingOrder) return a->_sortingOrder > b->_sortingOrder;
            return a->_order < b->_order;
        });
    }
    return reg.sorted;
}

const std::vector<DrawItem>& Canvas::DrawList() {
    if (_drawListGraphics != detail::GraphicsVersion() || _drawListStructure != StructureVersion()) BuildDrawList();
    return _drawList;
}

void Canvas::BuildDrawList() {
    // Hierarchy changes can change which canvases are drawing roots.
    if (_drawListStructure != StructureVersion()) Reg().sortedDirty = true;
    // Both versions are stored before the walk, so a change marked during it still makes the next
    // DrawList call rebuild.
    _drawListGraphics = detail::GraphicsVersion();
    _drawListStructure = StructureVersion();
    ++_drawListBuilds;
    _drawList.clear();
    int depth = 0;
    auto* rt = GetComponent<RectTransform>();
    if (rt && GetObject().ActiveInHierarchy() && IsActiveAndEnabled()) {
        Walk(*rt, 1.0f, true, true, false, Rect{}, depth);
    }
}

// Adds the subtree in pre-order, parents before children, so children draw over their parents. The
// inherited state is passed by value and cannot leak between siblings, while depth is one counter
// shared by the whole walk.
void Canvas::Walk(RectTransform& self, float alpha, bool interactable, bool blocks, bool clipped, Rect clip,
                  int& depth) {
    Object& o = self.GetObject();
    if (!o.ActiveInHierarchy()) return;
    RectTransform* rt = &self;
    const UiParts& parts = rt->Parts();
    auto enabled = [](auto* c) { return c && c->IsActiveAndEnabled() ? c : nullptr; };
    // The canvas that owns the list is exempt, or an overriding canvas would reject itself at
    // once. Other enabled overriding canvases are left out with everything below them because they
    // build their own lists; a disabled one does not stop the walk.
    if (&o != &GetObject()) {
        if (Canvas* nested = enabled(parts.canvas); nested && nested->_overrideSorting) return;
    }
    if (CanvasGroup* group = enabled(parts.group)) {
        // An ignoring group replaces the inherited values instead of combining: alpha 0.5 under
        // 0.5 gives 0.25, but 0.5 when it ignores its parents.
        if (group->IgnoreParentGroups()) {
            alpha = group->Alpha();
            interactable = group->Interactable();
            blocks = group->BlocksRaycasts();
        } else {
            alpha *= group->Alpha();
            interactable = interactable && group->Interactable();
            blocks = blocks && group->BlocksRaycasts();
        }
    }
    Mask* mask = enabled(parts.mask);
    if (Graphic* g = enabled(parts.graphic)) {
        DrawItem item;
        item.graphic = g;
        item.alpha = alpha;
        item.interactable = interactable;
        item.blocksRaycasts = blocks;
        item.clipped = clipped && g->Maskable();
        item.clip = clip;
        // A hidden mask graphic still gets an item and a depth, and Raycast does not look at
        // visible, so it can still be hit.
        item.visible = !(mask && !mask->ShowMaskGraphic());
        g->SetDepth(depth++);
        _drawList.push_back(item);
    }
    // Done after the object's own graphic was added, so a mask clips what is below it and not
    // itself. Nested masks intersect, so the clip can shrink on the way down but not grow.
    if (mask || enabled(parts.rectClip)) {
        Rect r = rt->ScreenRect();
        clip = clipped ? Rect::Intersect(clip, r) : r;
        clipped = true;
    }
    // Objects without a rect transform (and what is below them) are not interface.
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        if (RectTransform* child = rt->ChildRect(i)) Walk(*child, alpha, interactable, blocks, clipped, clip, depth);
    }
}

Camera* Canvas::WorldCamera() const {
    return _worldCamera.Get();
}

void Canvas::SetWorldCamera(Camera* camera) {
    _worldCamera = camera;
}

// --- CanvasScaler ----------------------------------------------------------------

float CanvasScaler::ComputeScaleFactor(float w, float h, float dpi) const {
    switch (_mode) {
    case ScaleMode::ConstantPixelSize:
        return _scaleFactor;
    case ScaleMode::ConstantPhysicalSize: {
        // A screen that reports 0 dpi uses the fallback. With sprites made for 96 dpi, a 192 dpi
        // screen gives a factor of 2.
        float d = dpi > 0.0f ? dpi : _fallbackDpi;
        return _spriteDpi > 0.0f ? d / _spriteDpi : 1.0f;
    }
    case ScaleMode::ScaleWithScreenSize:
        break;
    }
    if (w <= 0.0f || h <= 0.0f || _reference.x <= 0.0f || _reference.y <= 0.0f) return 1.0f;
    float rw = w / _reference.x;
    float rh = h / _reference.y;
    // For a 1600x600 screen and an 800x600 reference, rw is 2 and rh is 1. Expand takes 1, so the
    // canvas is never smaller than the reference on either axis; Shrink takes 2, so it is never
    // larger.
    switch (_match) {
    case ScreenMatchMode::Expand:
        return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
        return std::max(rw, rh);
    case ScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    float m = std::clamp(_matchWidthOrHeight, 0.0f, 1.0f);
    float logW = std::log2(rw);
    float logH = std::log2(rh);
    // Blending logarithms treats doubling and halving as equal steps: ratios 2 and 0.5 at m = 0.5
    // give exactly 1, where a plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

// --- CanvasGroup ------------------------------------------------------------------

void CanvasGroup::SetAlpha(float a) {
    // Setting an unchanged value returns early and so leaves the cached draw lists valid; the
    // other group setters do the same.
    if (_alpha == a) return;
    _alpha = a;
    detail::MarkGraphicsChanged();
}
void CanvasGroup::SetInteractable(bool v) {
    if (_interactable == v) return;
    _interactable = v;
    detail::MarkGraphicsChanged();
}
void CanvasGroup::SetBlocksRaycasts(bool v) {
    if (_blocksRaycasts == v) return;
    _blocksRaycasts = v;
    detail::MarkGraphicsChanged();
}
void CanvasGroup::SetIgnoreParentGroups(bool v) {
    if (_ignoreParentGroups == v) return;
    _ignoreParentGroups = v;
    detail::MarkGraphicsChanged();
}

namespace {
// What the groups from object up allow, stopping above a group that ignores its parents.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks = true;
};
// Climbs the parents directly and needs no draw list. An ignoring group still contributes its own
// values before the climb stops: 0.5 under an ignoring 0.8 under 0.1 gives 0.4.
GroupState Resolve(const Object& object) {
    GroupState st;
    for (const Object* o = &object; o; o = o->Parent()) {
        if (auto* g = FirstEnabled<CanvasGroup>(*o)) {
            st.alpha *= g->Alpha();
            st.interactable = st.interactable && g->Interactable();
            st.blocks = st.blocks && g->BlocksRaycasts();
            if (g->IgnoreParentGroups()) break;
        }
    }
    return st;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const Object& object) {
    return Resolve(object).interactable;
}
bool CanvasGroup::AllowsRaycasts(const Object& object) {
    return Resolve(object).blocks;
}
float CanvasGroup::EffectiveAlpha(const Object& object) {
    return Resolve(object).alpha;
}

// --- GraphicRaycaster ----------------------------------------------------------------

void GraphicRaycaster::Raycast(Vector2 p, std::vector<RaycastResult>& results) {
    auto* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled() || !canvas->IsDrawingRoot()) return;
    // The mode that counts is the outermost canvas's, as a nested canvas is placed by its root.
    if (canvas->RootCanvas()->GetRenderMode() == RenderMode::WorldSpace) return;
    const auto& list = canvas->DrawList();
    // Last drawn is top-most, so the list is read from the back. The decrement inside the
    // condition keeps the unsigned index from wrapping, also for an empty list.
    for (size_t i = list.size(); i-- > 0;) {
        const DrawItem& item = list[i];
        Graphic* g = item.graphic;
        if (!item.blocksRaycasts || !g->RaycastTarget()) continue;
        if (item.clipped && !item.clip.Contains(p)) continue;
        if (!g->Raycast(p)) continue;
        if (_ignoreReversed && g->GetObject().Forward().z < 0.0f) continue;
        bool valid = true;
        // Enabled filters on the graphic and its ancestors, up to and including this canvas's
        // object, can each veto the hit.
        for (const Object* o = &g->GetObject(); o && valid; o = o->Parent()) {
            for (size_t k = 0; k < o->ComponentCount(); ++k) {
                Component* c = o->GetComponentAt(k);
                if (!c->IsActiveAndEnabled()) continue;
                if (auto* f = dynamic_cast<ICanvasRaycastFilter*>(c); f && !f->IsRaycastLocationValid(p)) {
                    valid = false;
                    break;
                }
            }
            if (o == &canvas->GetObject()) break;
        }
        if (!valid) continue;
        results.push_back({&g->GetObject(), g, canvas, canvas->SortingOrder(), g->Depth(), p});
    }
}

}  // namespace engine::ui

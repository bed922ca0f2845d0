/*
 * Works out where a marked element or scene object is on the screen, and whether the player can
 * see it. Enabled anchors enter themselves in one shared list; a lookup by id walks it and asks
 * each match for its rectangle until one answers. UI anchors project their corners through the
 * canvas camera, then test size, position, fading and clipping, while world anchors project a
 * ground square through a cached camera. The static scratch buffers are shared between calls, so
 * the queries must stay on one thread.
 */
#include "guidance/TutorialAnchor.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace QELT::Guidance {

using engine::ui::Canvas;
using engine::ui::CanvasGroup;
using engine::ui::Rect;
using engine::ui::RectTransform;

std::vector<TutorialAnchor*> TutorialAnchor::Active;
std::array<engine::Vector3, 4> TutorialAnchor::Corners{};
std::vector<CanvasGroup*> TutorialAnchor::Groups;
std::array<engine::Vector3, 4> TutorialWorldAnchor::Offsets{};
engine::Ref<engine::Camera> TutorialWorldAnchor::_cam;

namespace {

bool CentreOnScreen(const Rect& rect) {
    const engine::Vector2 c = rect.Center();
    return c.x >= 0.0f && c.x < static_cast<float>(engine::ui::Screen::Width()) && c.y >= 0.0f &&
           c.y < static_cast<float>(engine::ui::Screen::Height());
}

bool Usable(const engine::Component* c) {
    return c && c->IsActiveAndEnabled();
}

}  // namespace

void TutorialAnchor::OnEnable() {
    Active.push_back(this);
}

void TutorialAnchor::OnDisable() {
    auto found = std::find(Active.begin(), Active.end(), this);
    if (found != Active.end()) Active.erase(found);
}

// The earliest enabled anchor with this id that can be shown wins, so a hidden duplicate does not
// block a visible one. Read rect only when the result is non-null, since a rejected candidate may
// have written to it.
TutorialAnchor* TutorialAnchor::Find(std::string_view anchorId, Rect& rect) {
    rect = Rect{};
    if (anchorId.empty()) return nullptr;
    // By index: a query never changes the list, but an owner's provider might.
    for (std::size_t i = 0; i < Active.size(); ++i) {
        TutorialAnchor* anchor = Active[i];
        if (!anchor || anchor->IsDestroyed() || anchor->id != anchorId) continue;
        if (anchor->TryGetScreenRect(rect)) return anchor;
    }
    return nullptr;
}

engine::Camera* TutorialAnchor::CameraOf(const Canvas* canvas) {
    if (!canvas) return nullptr;
    const Canvas* root = canvas->RootCanvas();
    if (!root) root = canvas;
    // Null tells ScreenRectOf that the corners are in pixels already, as they are on an overlay
    // canvas.
    if (root->GetRenderMode() == engine::ui::RenderMode::ScreenSpaceOverlay) return nullptr;
    return root->WorldCamera();
}

Rect TutorialAnchor::ScreenRectOf(const RectTransform& rect, const engine::Camera* camera) {
    Corners = rect.WorldCorners();  // lower-left, upper-left, upper-right, lower-right
    engine::Vector3 a = Corners[0];
    engine::Vector3 b = Corners[2];
    if (camera) {
        a = camera->WorldToScreenPoint(a);
        b = camera->WorldToScreenPoint(b);
    }
    // Two opposite corners are enough for an upright element: (100, 200) and (180, 240) give 80 by
    // 40 pixels. A mirrored one yields a negative size, which the one pixel minimum in the
    // rectangle queries rejects.
    return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

bool TutorialAnchor::TryGetScreenRect(Rect& rect) {
    rect = Rect{};
    if (!IsActiveAndEnabled()) return false;
    engine::Object& self = GetObject();
    const RectTransform* rt = self.GetComponent<RectTransform>();
    if (!rt) return false;
    const Canvas* canvas = self.GetComponentInParent<Canvas>(true);
    if (!Usable(canvas)) return false;
    engine::Camera* camera = CameraOf(canvas);
    rect = ScreenRectOf(*rt, camera);
    if (rect.width < 1.0f || rect.height < 1.0f) return false;
    if (!CentreOnScreen(rect)) return false;

    // Canvas groups, nearest first, up to the first that ignores its parents.
    Groups.clear();
    for (const engine::Object* o = &self; o; o = o->Parent()) {
        const RectTransform* at = o->GetComponent<RectTransform>();
        CanvasGroup* group = at ? at->Parts().group : o->GetComponent<CanvasGroup>();
        if (Usable(group)) Groups.push_back(group);
    }
    for (const CanvasGroup* group : Groups) {
        // The group that ignores its parents is still tested itself before the walk stops.
        if (group->Alpha() < 0.01f) return false;
        if (group->IgnoreParentGroups()) break;
    }

    // Clips above the element: a disabled rectangular clip is skipped, a stencil
    // mask is tested whether enabled or not.
    const engine::Vector2 centre = rect.Center();
    for (const engine::Object* o = self.Parent(); o; o = o->Parent()) {
        const RectTransform* at = o->GetComponent<RectTransform>();
        if (!at) continue;
        const engine::ui::UiParts& parts = at->Parts();
        bool test = parts.mask != nullptr;
        if (!test && parts.rectClip) test = Usable(parts.rectClip);
        if (!test) continue;
        // Only the centre counts: a list item whose centre has scrolled out of its viewport is
        // rejected even if an edge still shows.
        if (!ScreenRectOf(*at, camera).Contains(centre)) return false;
    }
    return true;
}

// Looser than TryGetScreenRect: fading, clipping and the screen bounds are not tested here. On
// false the guide keeps the bubble clear of the anchor's own rectangle instead.
bool TutorialAnchor::TryGetBubbleAvoidRect(Rect& rect) const {
    rect = Rect{};
    const RectTransform* avoid = BubbleAvoid.Get();
    if (!avoid || !avoid->GetObject().ActiveInHierarchy()) return false;
    const Canvas* canvas = avoid->GetObject().GetComponentInParent<Canvas>(true);
    if (!Usable(canvas)) return false;
    rect = ScreenRectOf(*avoid, CameraOf(canvas));
    return rect.width >= 1.0f && rect.height >= 1.0f;
}

bool TutorialWorldAnchor::TryGetScreenRect(Rect& rect) {
    rect = Rect{};
    if (!IsActiveAndEnabled()) return false;
    if (!_cam.Get()) _cam = engine::Camera::Main();
    const engine::Camera* camera = _cam.Get();
    if (!Usable(camera)) return false;
    const engine::Vector3 p = GetObject().Position();
    const float r = _radius;
    // Corners of a level square around the object; a radius of 2.5 gives 5 by 5 world units.
    Offsets = {engine::Vector3{-r, 0.0f, -r}, engine::Vector3{r, 0.0f, -r}, engine::Vector3{-r, 0.0f, r},
               engine::Vector3{r, 0.0f, r}};
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    for (std::size_t i = 0; i < Offsets.size(); ++i) {
        const engine::Vector3 s = camera->WorldToScreenPoint(p + Offsets[i]);
        // A corner at or behind the camera plane has no usable projection, so one such corner
        // rejects the whole anchor.
        if (s.z <= 0.0f) return false;
        // The first corner seeds the bounds; starting from zero would stretch the box to the
        // screen origin.
        if (i == 0) {
            minX = maxX = s.x;
            minY = maxY = s.y;
        } else {
            minX = std::min(minX, s.x);
            maxX = std::max(maxX, s.x);
            minY = std::min(minY, s.y);
            maxY = std::max(maxY, s.y);
        }
    }
    rect = Rect{minX, minY, maxX - minX, maxY - minY};
    return CentreOnScreen(rect);
}

}  // namespace QELT::Guidance

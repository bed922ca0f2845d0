#pragma once
// Tutorial anchors: a text id on an interface element (TutorialAnchor) or on an
// object of the sea world (TutorialWorldAnchor), so that the tutorial guide can
// find the element by id, learn where it is on the screen now and point at it.
//
// Ids are dotted lower-case names, an area and an element ("hud.status_bar",
// "missions.tutorial_row"); world objects' ids begin with "world." or
// "prologue.". An enabled anchor is in Active (in the order of enabling); a
// disabled or destroyed one is not, so Find never sees an inactive element.
//
// Screen rects are in pixels with the origin at the bottom-left corner of the
// screen. Find walks Active and reuses the static scratch buffers, so a query
// allocates nothing. Main thread only.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace QELT::Guidance {

class TutorialAnchor : public engine::Component {
public:
    std::string_view TypeName() const override { return "TutorialAnchor"; }

    std::string id;
    bool pulse = true;
    // Set by the element's owner: true while the element waits for the player.
    std::function<bool()> PendingProvider;
    // A region (usually the panel around the element) that the bubble keeps clear of.
    engine::Ref<engine::ui::RectTransform> BubbleAvoid;

    // Every enabled anchor, in the order they were enabled.
    static std::vector<TutorialAnchor*> Active;
    // Scratch buffers of the queries.
    static std::array<engine::Vector3, 4> Corners;
    static std::vector<engine::ui::CanvasGroup*> Groups;

    // The object's anchor of type T (added when it has none) with the id and
    // pulse set; the pending provider and avoid region of an existing anchor
    // stay. nullptr for a missing object or an empty id.
    template <typename T>
        requires std::is_base_of_v<TutorialAnchor, T>
    static T* Ensure(engine::Object* target, std::string_view anchorId, bool withPulse) {
        if (!target || target->IsDestroyed() || anchorId.empty()) return nullptr;
        T* anchor = target->GetComponent<T>();
        if (!anchor) anchor = target->AddComponent<T>();
        if (!anchor) return nullptr;
        anchor->id = std::string(anchorId);
        anchor->pulse = withPulse;
        return anchor;
    }
    static TutorialAnchor* Ensure(engine::Object* target, std::string_view anchorId, bool withPulse) {
        return Ensure<TutorialAnchor>(target, anchorId, withPulse);
    }

    // The first enabled anchor with exactly that id that can be pointed at now,
    // with its screen rect; nullptr (rect zero) for an empty id or none.
    static TutorialAnchor* Find(std::string_view anchorId, engine::ui::Rect& rect);

    const std::string& Id() const { return id; }
    bool Pulse() const { return pulse; }
    bool IsPending() const { return PendingProvider && PendingProvider(); }

    // Whether the element can be pointed at now, and where.
    virtual bool TryGetScreenRect(engine::ui::Rect& rect);
    bool TryGetBubbleAvoidRect(engine::ui::Rect& rect) const;

    // No camera for a screen-space overlay root canvas, else the root canvas's camera.
    static engine::Camera* CameraOf(const engine::ui::Canvas* canvas);
    // From the rect's lower-left to its upper-right world corner, through the camera (none: overlay).
    static engine::ui::Rect ScreenRectOf(const engine::ui::RectTransform& rect, const engine::Camera* camera);

    void OnEnable() override;
    void OnDisable() override;
};

// An anchor on an object of the world: a square of Radius around it on the
// horizontal plane, seen through the main camera.
class TutorialWorldAnchor : public TutorialAnchor {
public:
    std::string_view TypeName() const override { return "TutorialWorldAnchor"; }

    float Radius() const { return _radius; }
    void SetRadius(float radius) { _radius = radius; }

    static std::array<engine::Vector3, 4> Offsets;

    bool TryGetScreenRect(engine::ui::Rect& rect) override;

private:
    float _radius = 1.0f;
    static engine::Ref<engine::Camera> _cam;
};

}  // namespace QELT::Guidance

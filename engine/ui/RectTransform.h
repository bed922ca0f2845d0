#pragma once
// RectTransform: the rectangle of an interface object, placed relative to the
// rectangle of its parent by anchors, a pivot, an anchored position and a size
// delta. It owns the object's local x and y position (z and the rotation and
// scale stay the object's own), so world corners come from the ordinary
// transform chain. On a screen-space canvas world units are screen pixels.
//
// Every setter updates the rect at once and, when the rect changed, the rects of
// the children; a size change tells the object's components
// (UiBehaviour::OnRectTransformDimensionsChange), raises SizeChanged and asks
// for a layout pass where a layout group or fitter depends on it.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class ILayoutElement;
class ILayoutController;
class ILayoutGroup;
class ILayoutIgnorer;
class Graphic;
class CanvasGroup;
class Mask;
class RectClip;
class Canvas;

// The toolkit components of one object, found once per change of the tree's
// structure (a component added or destroyed anywhere) instead of by a type
// search on every use. Whether each is enabled is checked where it is used.
struct UiParts {
    std::vector<std::pair<Component*, ILayoutElement*>> elements;
    std::vector<std::pair<Component*, ILayoutController*>> selfControllers;
    std::vector<std::pair<Component*, ILayoutController*>> controllers;  // the others
    std::vector<std::pair<Component*, ILayoutGroup*>> groups;
    std::vector<std::pair<Component*, ILayoutIgnorer*>> ignorers;
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    Mask* mask = nullptr;
    RectClip* rectClip = nullptr;
    Canvas* canvas = nullptr;
};

// Base of the toolkit's components: hooks the rect transform calls.
class UiBehaviour : public Component {
public:
    // The object's rect changed size.
    virtual void OnRectTransformDimensionsChange() {}
};

class RectTransform : public Component {
public:
    Vector2 AnchorMin() const { return _anchorMin; }
    Vector2 AnchorMax() const { return _anchorMax; }
    Vector2 Pivot() const { return _pivot; }
    Vector2 AnchoredPosition() const { return _anchoredPosition; }
    Vector2 SizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // All four placement values at once (one rect update).
    void SetPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 anchoredPosition, Vector2 sizeDelta);
    // The lower-left corner relative to the lower-left anchor, and the upper-right
    // corner relative to the upper-right anchor.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Anchors 0,0 to 1,1 and both offsets zero: covers the parent.
    void Stretch();

    // The rect in the object's own space (origin at the pivot).
    Rect GetRect() const { return _rect; }
    Vector2 Size() const { return _rect.Size(); }
    // Lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> LocalCorners() const;
    std::array<Vector3, 4> WorldCorners() const;
    // The bounding box of the world corners; on a screen-space canvas, screen pixels.
    Rect ScreenRect() const;
    Vector2 ScreenCenter() const;

    // Sets the size along one axis without moving the anchors (the size delta takes the rest).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent, inset from it, with the given size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Screen point to a point in the rect's own space, where the line of sight
    // through the screen point meets the rect's plane; false when it runs parallel.
    static bool ScreenPointToLocalPoint(const RectTransform& rect, Vector2 screen, Vector2& local);
    static bool ContainsScreenPoint(const RectTransform& rect, Vector2 screen);

    // The parent's rect transform, or none.
    RectTransform* ParentRect() const;
    // Rect transform of an object, or none.
    static RectTransform* Of(const Object& object) { return object.GetComponent<RectTransform>(); }

    // Raised after the rect changed size.
    Event<> SizeChanged;

    // Recomputes the rect and position from the parent's rect.
    void Refresh();

    // For the canvas: a root whose size and position the canvas sets.
    void DriveAsRoot(Vector2 size);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    // The toolkit components of this object.
    const UiParts& Parts() const;
    // The rect transform of child i of this object, or none.
    RectTransform* ChildRect(size_t i) const;

    // Layout bookkeeping (LayoutRebuilder).
    bool layoutQueued = false;

private:
    void Changed(bool mayResize);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition{};
    Vector2 _sizeDelta{100.0f, 100.0f};
    Rect _rect{-50.0f, -50.0f, 100.0f, 100.0f};
    bool _root = false;
    mutable UiParts _parts;
    mutable std::uint64_t _partsVersion = ~0ULL;
    mutable std::vector<RectTransform*> _childRects;
};

// A new active object with a rect transform under parent (none: a scene root).
Object* CreateUiObject(std::string name, Object* parent);

}  // namespace engine::ui

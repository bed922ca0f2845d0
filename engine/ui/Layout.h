#pragma once
// Automatic layout: layout elements report minimum, preferred and flexible
// sizes; layout groups place and size their children from them; a content size
// fitter sizes its own rect. A change marks the topmost rect of the layout chain
// for rebuild; canvases rebuild what is marked once per frame (and before every
// ray cast), and ForceRebuildLayoutImmediate does it at once. Nothing is
// recomputed while nothing changed.
//
// A rebuild runs four passes over the layout subtree: horizontal inputs from the
// leaves up, horizontal placement from the root down, then the same vertically
// (so that wrapped text heights follow the widths just given).
#include <cstdint>
#include <vector>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

// Negative sizes mean "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float MinWidth() const { return -1.0f; }
    virtual float PreferredWidth() const { return -1.0f; }
    virtual float FlexibleWidth() const { return -1.0f; }
    virtual float MinHeight() const { return -1.0f; }
    virtual float PreferredHeight() const { return -1.0f; }
    virtual float FlexibleHeight() const { return -1.0f; }
    // The highest priority with an opinion wins.
    virtual int LayoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// Controls its children.
class ILayoutGroup : public ILayoutController {};
// Controls its own rect; runs before the other controllers of the object.
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool IgnoreLayout() const = 0;
};

// Sizes of a rect as layout sees them (the best-priority opinion of its enabled
// layout elements; minimum 0 and flexible 0 by default, preferred at least the minimum).
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform& rect, int axis);
    static float GetPreferredSize(const RectTransform& rect, int axis);
    static float GetFlexibleSize(const RectTransform& rect, int axis);
    static float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
    static float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
    static float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
    static float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
    // Whether the object takes part in its parent's layout.
    static bool IgnoresLayout(const RectTransform& rect);
};

class LayoutRebuilder {
public:
    // Marks the layout chain that rect belongs to (its topmost layout group ancestor).
    static void MarkLayoutForRebuild(RectTransform& rect);
    // Marks the parent's layout when the parent is a layout group.
    static void MarkParentLayoutForRebuild(RectTransform& rect);
    // Called by RectTransform after a size change made outside a rebuild.
    static void NotifyResized(RectTransform& rect);
    // Rebuilds rect's subtree now (also when not marked).
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Rebuilds everything marked; also marks groups whose children changed
    // (re-parented, reordered, created or destroyed objects).
    static void RebuildPending();
    static size_t PendingCount();
    // Rebuilds run since start (tests and benchmarks read it).
    static std::uint64_t RebuildCount();
    static bool InRebuild();
    // Drops what is marked and forces the next structure check.
    static void ResetForTests();
};

class LayoutElement : public UiBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool IgnoreLayout() const override { return _ignoreLayout; }
    void SetIgnoreLayout(bool v);
    float MinWidth() const override { return _minWidth; }
    float MinHeight() const override { return _minHeight; }
    float PreferredWidth() const override { return _preferredWidth; }
    float PreferredHeight() const override { return _preferredHeight; }
    float FlexibleWidth() const override { return _flexibleWidth; }
    float FlexibleHeight() const override { return _flexibleHeight; }
    int LayoutPriority() const override { return _priority; }
    void SetMinWidth(float v);
    void SetMinHeight(float v);
    void SetPreferredWidth(float v);
    void SetPreferredHeight(float v);
    void SetFlexibleWidth(float v);
    void SetFlexibleHeight(float v);
    void SetLayoutPriority(int v);

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void Set(float& field, float v);
    void SetDirty();
    bool _ignoreLayout = false;
    float _minWidth = -1.0f, _minHeight = -1.0f;
    float _preferredWidth = -1.0f, _preferredHeight = -1.0f;
    float _flexibleWidth = -1.0f, _flexibleHeight = -1.0f;
    int _priority = 1;
};

class LayoutGroup : public UiBehaviour, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset Padding() const { return _padding; }
    void SetPadding(RectOffset p);
    TextAnchor ChildAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAnchor a);

    float MinWidth() const override { return _totalMin[0]; }
    float PreferredWidth() const override { return _totalPreferred[0]; }
    float FlexibleWidth() const override { return _totalFlexible[0]; }
    float MinHeight() const override { return _totalMin[1]; }
    float PreferredHeight() const override { return _totalPreferred[1]; }
    float FlexibleHeight() const override { return _totalFlexible[1]; }

    void CalculateLayoutInputHorizontal() override;

    // The children that take part (active, with a rect, not ignoring layout), in order.
    const std::vector<RectTransform*>& RectChildren() const { return _children; }
    // Order-sensitive fingerprint of the children that take part.
    std::uint64_t ChildSignature() const;
    std::uint64_t lastSignature = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    void SetDirty();
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float pos) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;
    RectTransform& Rect() const { return *_rect; }
    void CollectChildren();

    RectOffset _padding{};
    TextAnchor _childAlignment = TextAnchor::UpperLeft;
    std::vector<RectTransform*> _children;
    Vector2 _totalMin{}, _totalPreferred{}, _totalFlexible{};
    RectTransform* _rect = nullptr;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing() const { return _spacing; }
    void SetSpacing(float v);
    bool ChildForceExpandWidth() const { return _forceExpand[0]; }
    bool ChildForceExpandHeight() const { return _forceExpand[1]; }
    bool ChildControlWidth() const { return _control[0]; }
    bool ChildControlHeight() const { return _control[1]; }
    void SetChildForceExpand(bool width, bool height);
    void SetChildControlSize(bool width, bool height);
    bool ReverseArrangement() const { return _reverse; }
    void SetReverseArrangement(bool v);

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min, float& preferred,
                    float& flexible) const;
    float _spacing = 0.0f;
    bool _forceExpand[2] = {true, true};
    bool _control[2] = {true, true};
    bool _reverse = false;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner : std::int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class StartAxis : std::int32_t { Horizontal = 0, Vertical = 1 };
    enum class Constraint : std::int32_t { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 CellSize() const { return _cellSize; }
    void SetCellSize(Vector2 v);
    Vector2 Spacing() const { return _spacing; }
    void SetSpacing(Vector2 v);
    Corner StartCorner() const { return _startCorner; }
    void SetStartCorner(Corner c);
    StartAxis GetStartAxis() const { return _startAxis; }
    void SetStartAxis(StartAxis a);
    Constraint GetConstraint() const { return _constraint; }
    void SetConstraint(Constraint c, int count = 2);
    int ConstraintCount() const { return _constraintCount; }

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetCellsAlongAxis(int axis);
    Vector2 _cellSize{100.0f, 100.0f};
    Vector2 _spacing{};
    Corner _startCorner = Corner::UpperLeft;
    StartAxis _startAxis = StartAxis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

class ContentSizeFitter : public UiBehaviour, public ILayoutSelfController {
public:
    enum class FitMode : std::int32_t { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode HorizontalFit() const { return _fit[0]; }
    FitMode VerticalFit() const { return _fit[1]; }
    void SetHorizontalFit(FitMode m);
    void SetVerticalFit(FitMode m);

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }

private:
    void Fit(int axis);
    void SetDirty();
    FitMode _fit[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
};

}  // namespace engine::ui

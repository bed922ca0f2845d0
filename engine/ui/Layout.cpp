/*
 * Measures and places interface rects in passes over a tree. A change queues the topmost rect of
 * an unbroken chain of layout groups, and RebuildPending later runs Rebuild on the queued rects
 * that are still alive and active. Rebuild measures widths from the children up, sets them from
 * the parent down, then repeats both steps for heights, so heights can depend on final widths.
 * Groups gather their children while measuring widths and reuse that list and their stored totals
 * in the later passes. Queue and counters share one static state without a lock, so calls must
 * stay on one thread.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

struct RebuildState {
    // Rects can be destroyed while they wait, so the queue holds Refs and RebuildPending skips
    // those that come back null.
    std::vector<Ref<RectTransform>> pending;
    std::vector<Ref<RectTransform>> working;
    std::vector<LayoutGroup*> groups;  // enabled groups, for the structure check
    std::uint64_t structureSeen = 0;
    std::uint64_t rebuilds = 0;
    // Above zero while Rebuild runs; NotifyResized reads it to ignore size changes made by the
    // layout itself.
    int depth = 0;
};
RebuildState& R() {
    static RebuildState r;
    return r;
}

// The lists pair a component with one of its interfaces; the enabled state is asked of the
// component. An empty list gives false.
template <typename V>
bool AnyEnabled(const V& list) {
    for (const auto& [c, i] : list) {
        if (c->IsActiveAndEnabled()) return true;
    }
    return false;
}

bool HasLayoutGroup(const RectTransform& rt) {
    return AnyEnabled(rt.Parts().groups);
}
bool HasController(const RectTransform& rt) {
    return AnyEnabled(rt.Parts().selfControllers) || AnyEnabled(rt.Parts().controllers);
}

// Measures one axis for the rect and what lies below it. The descent ends at a rect without an
// enabled controller, so a layout below a plain rect is not reached from here and needs its own
// queue entry.
void CalcInputs(RectTransform& rt, bool horizontal) {
    if (!rt.GetObject().ActiveInHierarchy()) return;
    const UiParts& parts = rt.Parts();
    bool controller = HasController(rt);
    if (!AnyEnabled(parts.elements) && !controller) return;
    // Children first: a group's totals come from its children's sizes.
    if (controller) {
        for (size_t i = 0; i < rt.GetObject().ChildCount(); ++i) {
            if (RectTransform* child = rt.ChildRect(i)) CalcInputs(*child, horizontal);
        }
    }
    for (const auto& [c, e] : parts.elements) {
        if (!c->IsActiveAndEnabled()) continue;
        if (horizontal)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// Works from the parent down, the reverse of CalcInputs: a child's own layout divides the size its
// parent has just given it.
void Control(RectTransform& rt, bool horizontal) {
    if (!rt.GetObject().ActiveInHierarchy() || !HasController(rt)) return;
    const UiParts& parts = rt.Parts();
    // Self controllers first, so the groups place children in the final rect.
    for (const auto* list : {&parts.selfControllers, &parts.controllers}) {
        for (const auto& [c, ctl] : *list) {
            if (!c->IsActiveAndEnabled()) continue;
            if (horizontal)
                ctl->SetLayoutHorizontal();
            else
                ctl->SetLayoutVertical();
        }
    }
    for (size_t i = 0; i < rt.GetObject().ChildCount(); ++i) {
        if (RectTransform* child = rt.ChildRect(i)) Control(*child, horizontal);
    }
}

// The order of the four passes matters. Controlling widths before measuring heights lets a grid
// count its columns from the final width, and the first pass fills the child lists that the other
// three read.
void Rebuild(RectTransform& root) {
    auto& r = R();
    ++r.depth;
    ++r.rebuilds;
    CalcInputs(root, true);
    Control(root, true);
    CalcInputs(root, false);
    Control(root, false);
    --r.depth;
}

// Kind 0 is the minimum, 1 the preferred and 2 the flexible size; axis 0 is width and any other
// value height.
float Opinion(const ILayoutElement& e, int axis, int kind) {
    if (axis == 0) return kind == 0 ? e.MinWidth() : kind == 1 ? e.PreferredWidth() : e.FlexibleWidth();
    return kind == 0 ? e.MinHeight() : kind == 1 ? e.PreferredHeight() : e.FlexibleHeight();
}

// The best-priority opinion (largest value among equals); fallback when none.
float Query(const RectTransform& rect, int axis, int kind, float fallback) {
    float value = fallback;
    int best = -1000000;
    for (const auto& [c, e] : rect.Parts().elements) {
        if (!c->IsActiveAndEnabled()) continue;
        float v = Opinion(*e, axis, kind);
        // A negative value means the element has no opinion, so it cannot hide a lower-priority
        // element that has one.
        if (v < 0.0f) continue;
        int p = e->LayoutPriority();
        // Priority beats size: 50 at priority 1 wins over 80 at priority 0, while 50 and 80 at the
        // same priority give 80.
        if (p > best) {
            best = p;
            value = v;
        } else if (p == best && v > value) {
            value = v;
        }
    }
    return value;
}

// The old hash is shifted into the new one, so the same values in another order give a different
// result in general.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return Query(rect, axis, 0, 0.0f);
}
// Never below the minimum: with a minimum of 100 and a preferred opinion of 60 the result is 100.
// ChildSizes relies on this when it interpolates between the two.
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    return std::max(GetMinSize(rect, axis), Query(rect, axis, 1, 0.0f));
}
float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return Query(rect, axis, 2, 0.0f);
}
// One enabled ignorer that says yes is enough, whatever the others on the rect answer.
bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (const auto& [c, ig] : rect.Parts().ignorers) {
        if (c->IsActiveAndEnabled() && ig->IgnoreLayout()) return true;
    }
    return false;
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    RectTransform* root = &rect;
    // Climbs only while each parent has an enabled group, since a size change inside a group can
    // shift everything up to the outermost one. A text in a column inside a row queues the row; a
    // plain rect in between ends the climb.
    for (RectTransform* p = rect.ParentRect(); p && HasLayoutGroup(*p); p = p->ParentRect()) root = p;
    if (root == &rect && !HasController(rect)) {
        // Not a layout participant itself; nothing to place.
        return;
    }
    // The flag on the rect keeps it in the queue once, however many changes arrive before the next
    // RebuildPending.
    if (root->layoutQueued) return;
    root->layoutQueued = true;
    R().pending.emplace_back(root);
}

// Does nothing unless the direct parent has an enabled group, as no other parent would place this
// rect.
void LayoutRebuilder::MarkParentLayoutForRebuild(RectTransform& rect) {
    if (RectTransform* p = rect.ParentRect(); p && HasLayoutGroup(*p)) MarkLayoutForRebuild(*p);
}

void LayoutRebuilder::NotifyResized(RectTransform& rect) {
    // Control resizes rects as it goes; without this check each of those changes would queue the
    // layout again.
    if (R().depth > 0) return;
    if (HasController(rect))
        MarkLayoutForRebuild(rect);
    else
        MarkParentLayoutForRebuild(rect);
}

// Runs at once on exactly this rect, without climbing to an outer group. It leaves the queue
// alone, so a rect already queued is rebuilt again by RebuildPending.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    if (rect.IsDestroyed()) return;
    Rebuild(rect);
}

void LayoutRebuilder::RebuildPending() {
    auto& r = R();
    // Comparing child signatures for every enabled group is done only after the structure version
    // has moved, which keeps an unchanged frame cheap.
    if (r.structureSeen != StructureVersion()) {
        r.structureSeen = StructureVersion();
        for (LayoutGroup* g : r.groups) {
            std::uint64_t sig = g->ChildSignature();
            if (sig != g->lastSignature) {
                g->lastSignature = sig;
                if (auto* rt = g->GetComponent<RectTransform>()) MarkLayoutForRebuild(*rt);
            }
        }
    }
    if (r.pending.empty()) return;
    // A rebuild may mark more (a text that rewraps); those run in the next round.
    for (int round = 0; round < 4 && !r.pending.empty(); ++round) {
        // Marks made during the rebuilds go into the other vector, so the loop's iterators stay
        // valid. Swapping also keeps both buffers' capacity for reuse.
        r.working.swap(r.pending);
        for (auto& ref : r.working) {
            if (RectTransform* rt = ref.Get()) {
                // Cleared before the rebuild, so a mark raised during it can queue the same rect
                // for the next round. An inactive rect also loses its flag and its place, and must
                // be marked again to be laid out.
                rt->layoutQueued = false;
                if (rt->GetObject().ActiveInHierarchy()) Rebuild(*rt);
            }
        }
        // Must be empty before the next swap, or finished rects would return to the queue. What is
        // still pending after four rounds waits for the next call, so layouts that keep marking
        // each other cannot loop forever.
        r.working.clear();
    }
}

size_t LayoutRebuilder::PendingCount() {
    return R().pending.size();
}
std::uint64_t LayoutRebuilder::RebuildCount() {
    return R().rebuilds;
}
bool LayoutRebuilder::InRebuild() {
    return R().depth > 0;
}
void LayoutRebuilder::ResetForTests() {
    for (auto& ref : R().pending) {
        // A flag left set would make MarkLayoutForRebuild skip this rect from then on, since its
        // queue entry is gone.
        if (RectTransform* rt = ref.Get()) rt->layoutQueued = false;
    }
    R().pending.clear();
    // A value the structure version is not expected to equal, so the next RebuildPending checks
    // the groups again.
    R().structureSeen = ~0ULL;
}

// --- LayoutElement --------------------------------------------------------

void LayoutElement::SetDirty() {
    if (auto* rt = GetComponent<RectTransform>()) {
        // The parent group reads this element's sizes, and the rect's own controllers, such as a
        // fitter, read them too. When both marks lead to the same root, the queued flag drops the
        // second.
        LayoutRebuilder::MarkParentLayoutForRebuild(*rt);
        LayoutRebuilder::MarkLayoutForRebuild(*rt);
    }
}
void LayoutElement::Set(float& field, float v) {
    if (field == v) return;
    field = v;
    SetDirty();
}
void LayoutElement::SetIgnoreLayout(bool v) {
    if (_ignoreLayout == v) return;
    _ignoreLayout = v;
    SetDirty();
}
void LayoutElement::SetMinWidth(float v) {
    Set(_minWidth, v);
}
void LayoutElement::SetMinHeight(float v) {
    Set(_minHeight, v);
}
void LayoutElement::SetPreferredWidth(float v) {
    Set(_preferredWidth, v);
}
void LayoutElement::SetPreferredHeight(float v) {
    Set(_preferredHeight, v);
}
void LayoutElement::SetFlexibleWidth(float v) {
    Set(_flexibleWidth, v);
}
void LayoutElement::SetFlexibleHeight(float v) {
    Set(_flexibleHeight, v);
}
void LayoutElement::SetLayoutPriority(int v) {
    if (_priority == v) return;
    _priority = v;
    SetDirty();
}

// --- LayoutGroup ----------------------------------------------------------

void LayoutGroup::SetDirty() {
    if (!_rect) _rect = GetComponent<RectTransform>();
    if (_rect) LayoutRebuilder::MarkLayoutForRebuild(*_rect);
}
void LayoutGroup::SetPadding(RectOffset p) {
    _padding = p;
    SetDirty();
}
void LayoutGroup::SetChildAlignment(TextAnchor a) {
    if (_childAlignment == a) return;
    _childAlignment = a;
    SetDirty();
}

void LayoutGroup::OnEnable() {
    _rect = GetComponent<RectTransform>();
    // The list holds raw pointers, so a group must leave it before it dies; OnDisable and
    // OnDestroy both remove it, and removing an absent pointer changes nothing.
    R().groups.push_back(this);
    // Recording the present children here keeps the next structure check from marking the group a
    // second time for them.
    lastSignature = ChildSignature();
    SetDirty();
}
void LayoutGroup::OnDisable() {
    auto& g = R().groups;
    g.erase(std::remove(g.begin(), g.end(), this), g.end());
    // This group no longer places anything, but its parent group may have to close or resize the
    // space it took.
    if (_rect && !_rect->IsDestroyed()) LayoutRebuilder::MarkParentLayoutForRebuild(*_rect);
}
void LayoutGroup::OnDestroy() {
    auto& g = R().groups;
    g.erase(std::remove(g.begin(), g.end(), this), g.end());
}

// Changes when a child is added, removed, reordered or switched on or off. It tests the child's
// own flag, so hiding an ancestor leaves the signature as it was.
std::uint64_t LayoutGroup::ChildSignature() const {
    std::uint64_t h = 0x1234;
    const Object& o = GetObject();
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        const Object* c = o.GetChild(i);
        if (!c->ActiveSelf()) continue;
        h = Mix(h, reinterpret_cast<std::uintptr_t>(c));
    }
    return h;
}

// Keeps sibling order, which later decides placement. Children without a rect, inactive ones and
// those that ignore layout take no space and are not moved.
void LayoutGroup::CollectChildren() {
    _children.clear();
    if (!_rect) return;
    for (size_t i = 0; i < GetObject().ChildCount(); ++i) {
        RectTransform* rt = _rect->ChildRect(i);
        if (!rt || !rt->GetObject().ActiveInHierarchy() || LayoutUtility::IgnoresLayout(*rt)) continue;
        _children.push_back(rt);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    if (!_rect) _rect = GetComponent<RectTransform>();
    CollectChildren();
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    _totalMin[axis] = min;
    _totalPreferred[axis] = preferred;
    _totalFlexible[axis] = flexible;
}

// Where content begins, from the left or top edge. With size 200, padding 10 on each side, content
// 100 and fraction 0.5, the surplus is 80 and the start 10 + 40 = 50. Content that is too large
// gives a negative surplus, so a fraction above 0 moves the start back and the overflow is shared
// between both ends.
float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? _padding.Horizontal() : _padding.Vertical());
    float available = _rect->Size()[axis];
    float surplus = available - required;
    float alignment = axis == 0 ? HorizontalFraction(_childAlignment) : VerticalFractionFromTop(_childAlignment);
    return (axis == 0 ? _padding.left : _padding.top) + surplus * alignment;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) const {
    SetChildAlongAxis(child, axis, pos, child.SizeDelta()[axis]);
}

// Takes pos from the parent's left or top edge to the child's near edge. The anchored position
// refers to the pivot and grows upwards, hence the different vertical formula: pos 10, size 40 and
// pivot 0.5 give x = 30 but y = -30. The other axis keeps its position and size delta, though the
// anchors are set for both.
void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
    Vector2 sd = child.SizeDelta();
    Vector2 ap = child.AnchoredPosition();
    sd[axis] = size;
    ap[axis] = axis == 0 ? pos + size * child.Pivot().x : -pos - size * (1.0f - child.Pivot().y);
    child.SetPlacement(Vector2::Up(), Vector2::Up(), ap, sd);
}

// --- horizontal and vertical groups ----------------------------------------

void HorizontalOrVerticalLayoutGroup::SetSpacing(float v) {
    if (_spacing == v) return;
    _spacing = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpand(bool width, bool height) {
    _forceExpand[0] = width;
    _forceExpand[1] = height;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlSize(bool width, bool height) {
    _control[0] = width;
    _control[1] = height;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetReverseArrangement(bool v) {
    _reverse = v;
    SetDirty();
}

// A child whose size is not controlled reports its current size as both minimum and preferred, so
// it never shrinks. Force expand raises the flexible share to at least 1, which gives such a child
// a larger cell without resizing it.
void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min,
                                                 float& preferred, float& flexible) const {
    if (control) {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    } else {
        min = preferred = child.SizeDelta()[axis];
        flexible = 0.0f;
    }
    if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float padding = axis == 0 ? _padding.Horizontal() : _padding.Vertical();
    bool control = _control[axis];
    bool expand = _forceExpand[axis];
    float totalMin = padding, totalPreferred = padding, totalFlexible = 0.0f;
    // True on the axis across the group's direction: height for a row, width for a column. There
    // the largest child counts; along the direction the children add up.
    bool alongOther = isVertical != (axis == 1);
    for (RectTransform* child : _children) {
        float min, preferred, flexible;
        ChildSizes(*child, axis, control, expand, min, preferred, flexible);
        if (alongOther) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + _spacing;
            totalPreferred += preferred + _spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOther && !_children.empty()) {
        // The loop adds a spacing after each child, so the last one is taken off. Padding 20,
        // spacing 5 and children of 50 and 30 give 20 + 55 + 35 - 5 = 105; across the direction
        // the same children give 50 + 20 = 70.
        totalMin -= _spacing;
        totalPreferred -= _spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = Rect().Size()[axis];
    bool control = _control[axis];
    bool expand = _forceExpand[axis];
    float alignment = axis == 0 ? HorizontalFraction(_childAlignment) : VerticalFractionFromTop(_childAlignment);
    bool alongOther = isVertical != (axis == 1);
    size_t n = _children.size();
    if (alongOther) {
        float inner = size - (axis == 0 ? _padding.Horizontal() : _padding.Vertical());
        for (size_t i = 0; i < n; ++i) {
            RectTransform& child = *_children[i];
            float min, preferred, flexible;
            ChildSizes(child, axis, control, expand, min, preferred, flexible);
            float required = std::clamp(inner, min, flexible > 0.0f ? size : preferred);
            float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(child, axis, start, required);
            } else {
                // An uncontrolled child keeps its size and is aligned within the space worked out
                // for it: a child of 40 in a space of 100 with fraction 0.5 moves by 30.
                float offsetInCell = (required - child.SizeDelta()[axis]) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? _padding.left : _padding.top;
    float flexMultiplier = 0.0f;
    float surplus = size - _totalPreferred[axis];
    if (surplus > 0.0f) {
        if (_totalFlexible[axis] == 0.0f) {
            // Nobody takes the surplus, so the whole block is aligned instead. Padding is
            // subtracted because the stored total includes it and StartOffset adds it again.
            pos = StartOffset(axis, _totalPreferred[axis] - (axis == 0 ? _padding.Horizontal() : _padding.Vertical()));
        } else {
            // Space per flexible unit: a surplus of 60 over a total of 3 gives 20, so a child with
            // flexible 2 grows by 40.
            flexMultiplier = surplus / _totalFlexible[axis];
        }
    }
    float lerp = 0.0f;
    // Equal totals would divide by zero. Otherwise lerp tells how far the children get from
    // minimum to preferred: totals 100 and 200 in a size of 150 give 0.5, and a child with 20 and
    // 60 becomes 40. Below the total minimum it stays 0 and the children overflow.
    if (_totalMin[axis] != _totalPreferred[axis]) {
        lerp = std::clamp((size - _totalMin[axis]) / (_totalPreferred[axis] - _totalMin[axis]), 0.0f, 1.0f);
    }
    for (size_t k = 0; k < n; ++k) {
        // Reversing changes only which child comes next; positions still run from the left or top,
        // and the totals are unaffected.
        RectTransform& child = *_children[_reverse ? n - 1 - k : k];
        float min, preferred, flexible;
        ChildSizes(child, axis, control, expand, min, preferred, flexible);
        float childSize = min + (preferred - min) * lerp + flexible * flexMultiplier;
        if (control) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - child.SizeDelta()[axis]) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so an uncontrolled child smaller than
        // its cell does not pull the next one closer.
        pos += childSize + _spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Has to run first, as CalcAlongAxis sums over the child list this call fills. The vertical
    // counterpart has no such call and depends on this pass having run.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}
void HorizontalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, false);
}
void HorizontalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, false);
}
void HorizontalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, false);
}

// Uses the same code as the row with the direction flag set, so width becomes the axis across and
// height the one along which children are stacked.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}
void VerticalLayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1, true);
}
void VerticalLayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0, true);
}
void VerticalLayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1, true);
}

// --- grid -------------------------------------------------------------------

void GridLayoutGroup::SetCellSize(Vector2 v) {
    _cellSize = v;
    SetDirty();
}
void GridLayoutGroup::SetSpacing(Vector2 v) {
    _spacing = v;
    SetDirty();
}
void GridLayoutGroup::SetStartCorner(Corner c) {
    _startCorner = c;
    SetDirty();
}
void GridLayoutGroup::SetStartAxis(StartAxis a) {
    _startAxis = a;
    SetDirty();
}
void GridLayoutGroup::SetConstraint(Constraint c, int count) {
    _constraint = c;
    // At least 1, because the count is used as a divisor when rows, columns and cell indexes are
    // worked out.
    _constraintCount = std::max(1, count);
    SetDirty();
}

namespace {
// Rounds up for a positive divisor: 7 children in 3 columns need 3 rows, and no children need
// none.
int CeilDiv(int a, int b) {
    return b > 0 ? (a + b - 1) / b : 0;
}
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = static_cast<int>(_children.size());
    int minColumns, preferredColumns;
    if (_constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilDiv(n, _constraintCount);
    } else {
        minColumns = 1;
        // Aims at a roughly square grid: 10 children prefer 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    }
    float h = static_cast<float>(_padding.Horizontal());
    // The last column has no spacing after it. Padding 10, cells of 50, spacing 5 and 4 columns
    // give 10 + 220 - 5 = 225. The flexible total is negative, the form Query treats as no
    // opinion.
    SetLayoutInputForAxis(h + (_cellSize.x + _spacing.x) * minColumns - _spacing.x,
                          h + (_cellSize.x + _spacing.x) * preferredColumns - _spacing.x, -1.0f, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int n = static_cast<int>(_children.size());
    int minRows;
    if (_constraint == Constraint::FixedColumnCount) {
        minRows = CeilDiv(n, _constraintCount);
    } else if (_constraint == Constraint::FixedRowCount) {
        minRows = _constraintCount;
    } else {
        // This width is already final, as the horizontal control pass runs before heights are
        // measured.
        float width = Rect().Size().x;
        // One spacing is added because n columns have only n - 1 gaps: an inner width of 160 with
        // cells of 50 and spacing 5 gives 165 / 55 = 3. The small extra keeps rounding error from
        // turning an exact fit into 2.
        int cellCountX = std::max(1, static_cast<int>(std::floor((width - _padding.Horizontal() + _spacing.x + 0.001f) /
                                                                 (_cellSize.x + _spacing.x))));
        minRows = CeilDiv(n, cellCountX);
    }
    float space = _padding.Vertical() + (_cellSize.y + _spacing.y) * minRows - _spacing.y;
    SetLayoutInputForAxis(space, space, -1.0f, 1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
    SetCellsAlongAxis(0);
}
void GridLayoutGroup::SetLayoutVertical() {
    SetCellsAlongAxis(1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    int n = static_cast<int>(_children.size());
    if (axis == 0) {
        // Sizes first; positions follow in the vertical pass.
        for (RectTransform* child : _children) {
            Vector2 sd = child->SizeDelta();
            sd.x = _cellSize.x;
            sd.y = _cellSize.y;
            child->SetPlacement(Vector2::Up(), Vector2::Up(), child->AnchoredPosition(), sd);
        }
        // Positions need both the column and the row count, and the rect's height is not final
        // until the vertical pass.
        return;
    }
    float width = Rect().Size().x;
    float height = Rect().Size().y;
    int cellCountX = 1, cellCountY = 1;
    if (_constraint == Constraint::FixedColumnCount) {
        cellCountX = _constraintCount;
        if (n > cellCountX) cellCountY = CeilDiv(n, cellCountX);
    } else if (_constraint == Constraint::FixedRowCount) {
        cellCountY = _constraintCount;
        if (n > cellCountY) cellCountX = CeilDiv(n, cellCountY);
    } else {
        if (_cellSize.x + _spacing.x <= 0.0f)
            cellCountX = std::numeric_limits<int>::max();
        else
            cellCountX = std::max(1, static_cast<int>(std::floor((width - _padding.Horizontal() + _spacing.x + 0.001f) /
                                                                 (_cellSize.x + _spacing.x))));
        if (_cellSize.y + _spacing.y <= 0.0f)
            cellCountY = std::numeric_limits<int>::max();
        else
            cellCountY = std::max(1, static_cast<int>(std::floor((height - _padding.Vertical() + _spacing.y + 0.001f) /
                                                                 (_cellSize.y + _spacing.y))));
    }
    // Splits the corner's number into two flags: an odd value mirrors the columns, a value of 2 or
    // 3 mirrors the rows.
    int cornerX = static_cast<int>(_startCorner) % 2;
    int cornerY = static_cast<int>(_startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    if (_startAxis == StartAxis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        // Counts the columns really used, so alignment works on the occupied block: 2 children
        // where 5 columns would fit are centred as a block of 2.
        actualX = std::clamp(cellCountX, 1, std::max(1, n));
        actualY = std::clamp(cellCountY, 1, std::max(1, CeilDiv(n, cellsPerMainAxis)));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, std::max(1, n));
        actualX = std::clamp(cellCountX, 1, std::max(1, CeilDiv(n, cellsPerMainAxis)));
    }
    Vector2 required{actualX * _cellSize.x + (actualX - 1) * _spacing.x,
                     actualY * _cellSize.y + (actualY - 1) * _spacing.y};
    Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int px, py;
        if (_startAxis == StartAxis::Horizontal) {
            // With 3 cells per row, child 4 lands in column 1 of row 1; a vertical start axis
            // swaps the two roles and fills columns first.
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors within the used columns, so with 3 of them column 0 becomes 2 and the block
        // itself stays where alignment put it.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        RectTransform& child = *_children[static_cast<size_t>(i)];
        float x = start.x + (_cellSize.x + _spacing.x) * px;
        float y = start.y + (_cellSize.y + _spacing.y) * py;
        Vector2 ap{x + _cellSize.x * child.Pivot().x, -y - _cellSize.y * (1.0f - child.Pivot().y)};
        child.SetPlacement(Vector2::Up(), Vector2::Up(), ap, _cellSize);
    }
}

// --- content size fitter ------------------------------------------------------

void ContentSizeFitter::SetDirty() {
    if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rt);
}
void ContentSizeFitter::SetHorizontalFit(FitMode m) {
    if (_fit[0] == m) return;
    _fit[0] = m;
    SetDirty();
}
void ContentSizeFitter::SetVerticalFit(FitMode m) {
    if (_fit[1] == m) return;
    _fit[1] = m;
    SetDirty();
}
// Sizes the rect from the layout elements on the rect itself, which includes the totals of a group
// sitting beside the fitter. Those were measured in the pass just before, so the fitter sees
// current values. An unconstrained axis keeps its size.
void ContentSizeFitter::Fit(int axis) {
    if (_fit[axis] == FitMode::Unconstrained) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    float size = _fit[axis] == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<Axis>(axis), size);
}

}  // namespace engine::ui

#pragma once
// A scroll view: content moved inside a viewport by dragging, the scroll wheel
// or its scroll bars. Positions are normalised per axis (0 = the content's
// start is at the view's lower/left edge... 1 = its end at the upper/right
// edge, so vertical 1 is scrolled to the top). With Clamped movement the
// content never leaves a gap in the view; content smaller than the view stays
// where its pivot puts it. There is no inertia: a frame with no input moves nothing.
#include <cstdint>

#include "engine/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"

namespace engine::ui {

class ScrollRect : public UiBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType : std::int32_t { Unrestricted = 0, Clamped = 1 };

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* r);
    // The own rect when none is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* r) { _viewport = r; }
    bool Horizontal() const { return _horizontal; }
    bool Vertical() const { return _vertical; }
    void SetHorizontal(bool v) { _horizontal = v; }
    void SetVertical(bool v) { _vertical = v; }
    MovementType GetMovementType() const { return _movement; }
    void SetMovementType(MovementType m) { _movement = m; }
    float ScrollSensitivity() const { return _sensitivity; }
    void SetScrollSensitivity(float s) { _sensitivity = s; }
    Scrollbar* HorizontalScrollbar() const { return _hbar.Get(); }
    Scrollbar* VerticalScrollbar() const { return _vbar.Get(); }
    void SetHorizontalScrollbar(Scrollbar* s);
    void SetVerticalScrollbar(Scrollbar* s);

    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);
    bool Dragging() const { return _dragging; }

    // Clamps the content and updates the bars (after the content changed size or moved).
    void Refresh();

    Event<Vector2> ValueChanged;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Rect ContentBounds() const;
    void SetNormalized(int axis, float value);
    void MoveContent(Vector2 anchoredPosition);
    void Clamp();
    void UpdateBars();
    Ref<RectTransform> _content, _viewport;
    Ref<Scrollbar> _hbar, _vbar;
    bool _horizontal = true, _vertical = true;
    MovementType _movement = MovementType::Clamped;
    float _sensitivity = 1.0f;
    bool _dragging = false;
    Vector2 _dragStartContent{}, _dragStartPointer{};
    Vector2 _lastNormalized{-1.0f, -1.0f};
    EventSubscription _contentSize, _hbarSub, _vbarSub;
};

}  // namespace engine::ui

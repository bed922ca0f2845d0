#pragma once
// Sliders and scroll bars. Both take their value from the pointer (press and
// drag along their axis) while interactable, place their fill and handle rects
// by anchors, and raise ValueChanged only when the value really changed; the
// WithoutNotify setters change it silently.
#include <cstdint>

#include "engine/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection : std::int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return _whole; }
    void SetWholeNumbers(bool v);
    float Value() const { return _value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float v);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection d);
    RectTransform* FillRect() const { return _fill.Get(); }
    RectTransform* HandleRect() const { return _handle.Get(); }
    void SetFillRect(RectTransform* r);
    void SetHandleRect(RectTransform* r);

    Event<float> ValueChanged;

    std::string_view KindName() const override { return "Slider"; }
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FromPointer(const PointerEventData& e);
    float _min = 0.0f, _max = 1.0f;
    bool _whole = false;
    float _value = 0.0f;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _fill, _handle;
};

class Scrollbar : public Selectable,
                  public IDragHandler,
                  public IBeginDragHandler,
                  public IInitializePotentialDragHandler {
public:
    // 0..1: the handle's place along the bar.
    float Value() const { return _value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1: the handle's share of the bar.
    float Size() const { return _size; }
    void SetSize(float s);
    // 0: continuous; otherwise the value snaps to that many steps.
    int NumberOfSteps() const { return _steps; }
    void SetNumberOfSteps(int n) { _steps = n; }
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection d);
    RectTransform* HandleRect() const { return _handle.Get(); }
    void SetHandleRect(RectTransform* r);

    Event<float> ValueChanged;

    std::string_view KindName() const override { return "Scrollbar"; }
    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float _value = 0.0f;
    float _size = 0.2f;
    int _steps = 0;
    SliderDirection _direction = SliderDirection::LeftToRight;
    Ref<RectTransform> _handle;
    Vector2 _grabOffset{};
};

}  // namespace engine::ui

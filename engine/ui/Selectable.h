#pragma once
// Selectable controls and buttons. A selectable is interactable when its own
// flag is on and no canvas group above it forbids interaction; only then does
// it react to the pointer and the keyboard. Pressing it selects it for keyboard
// focus. Its visual state (normal, highlighted, pressed, selected, disabled)
// and the tint of that state are kept for the renderer.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Color selected{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

class Selectable : public UiBehaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class State : std::int32_t { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool v);
    // Own flag and the canvas groups above.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return _target.Get(); }
    void SetTargetGraphic(Graphic* g);
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& c) { _colors = c; }

    State CurrentState() const;
    // The tint of the current state (the renderer multiplies the target graphic by it).
    Color CurrentTint() const;
    bool IsPointerInside() const { return _pointerInside; }
    bool IsPointerDown() const { return _pointerDown; }
    bool HasSelection() const { return _hasSelection; }
    // Makes this the event system's selected object.
    void Select();

    // "Button", "Toggle", ... for listings.
    virtual std::string_view KindName() const { return "Selectable"; }

    // The enabled selectables, in enabling order.
    static const std::vector<Selectable*>& AllSelectables();

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    bool _interactable = true;
    Ref<Graphic> _target;
    ColorBlock _colors{};
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _hasSelection = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    // Raised by a left click or a submit while interactable.
    Event<> Clicked;
    std::string_view KindName() const override { return "Button"; }
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

private:
    void Press();
};

}  // namespace engine::ui

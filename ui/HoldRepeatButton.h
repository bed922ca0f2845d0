#pragma once
// A button that repeats while held with the primary button: the first repeat
// after 0.4 s, then faster (0.12 s shrinking by 0.05 s per second held, never
// below 0.04 s), with a step multiplier of 1, then 10 after 2 s and 100 after
// 4 s. Runs on unscaled time. The owner's click handler asks ConsumeClick to
// skip the click that ends a press during which a repeat happened.
#include <functional>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace QELT::UI {

class HoldRepeatButton : public engine::Component,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IPointerUpHandler,
                         public engine::ui::IPointerExitHandler {
public:
    static constexpr float Delay = 0.4f;
    static constexpr float StartInterval = 0.12f;
    static constexpr float MinInterval = 0.04f;

    std::string_view TypeName() const override { return "HoldRepeatButton"; }

    // Called with the step multiplier on every repeat; false (or no function) stops the hold.
    std::function<bool(int)> OnRepeat;

    // True once when a repeat happened during the last press; clears the flag.
    bool ConsumeClick();
    bool Held() const { return _held; }
    // The step multiplier at a held time (1, 10 from 2 s, 100 from 4 s).
    static int MultiplierAt(float heldTime);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;

private:
    engine::ui::Button* TheButton();

    engine::Ref<engine::ui::Button> _button;
    bool _held = false;
    bool _repeated = false;
    float _heldTime = 0.0f;
    float _nextRepeat = 0.0f;
};

}  // namespace QELT::UI

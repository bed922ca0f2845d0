/*
 * Turns a binding's integer code into the live engine button and answers the pressed questions
 * from it; since Control gives nullptr for a code without a live button, both questions then
 * answer false.
 */
#include "input/InputBinding.h"

#include "engine/input/Keyboard.h"

namespace QELT::Input {

const engine::ButtonControl* InputBinding::Control() const {
    if (IsKeyboard()) {
        if (!engine::IsKeyNumber(Code)) return nullptr;
        const engine::Keyboard* keyboard = engine::Keyboard::Current();
        return keyboard ? keyboard->GetKey(static_cast<engine::Key>(Code)) : nullptr;
    }
    // IsMouse rules out 0 and negative codes, so the number cast below is at least 0: 10002 gives
    // 2.
    if (!IsMouse() || MouseButton() >= engine::MouseButtonCount) return nullptr;
    const engine::Mouse* mouse = engine::Mouse::Current();
    return mouse ? mouse->GetButton(static_cast<engine::MouseButton>(MouseButton())) : nullptr;
}

bool InputBinding::WasPressedThisFrame() const {
    const engine::ButtonControl* control = Control();
    return control && control->WasPressedThisFrame();
}

bool InputBinding::IsPressed() const {
    const engine::ButtonControl* control = Control();
    return control && control->IsPressed();
}

std::string InputBinding::ToString() const {
    if (Code < MouseBase) return std::string(engine::KeyName(static_cast<engine::Key>(Code)));
    const std::int32_t button = MouseButton();
    // A button number past the known ones yields plain "Mouse".
    return "Mouse" + std::string(button < engine::MouseButtonCount
                                     ? engine::MouseButtonName(static_cast<engine::MouseButton>(button))
                                     : std::string_view());
}

}  // namespace QELT::Input

/*
 * Reads the state of the attached mouse. Movement and wheel count only while their frame stamps
 * equal the current frame, and a button is found by its index after a range check.
 */
#include "engine/input/Mouse.h"

#include "engine/Time.h"
#include "engine/input/InputAccess.h"

namespace engine {

using detail::InputAccess;

std::string_view MouseButtonName(MouseButton button) {
    switch (button) {
    case MouseButton::Left:
        return "Left";
    case MouseButton::Right:
        return "Right";
    case MouseButton::Middle:
        return "Middle";
    case MouseButton::Forward:
        return "Forward";
    case MouseButton::Back:
        return "Back";
    }
    // Reached only by a number cast to MouseButton that matches no enumerator.
    return {};
}

const Mouse* Mouse::Current() {
    return InputAccess::CurrentMouse();
}

Vector2 Mouse::Delta() const {
    return _deltaFrame == Time::FrameCount() ? _delta : Vector2{};
}
Vector2 Mouse::Scroll() const {
    return _scrollFrame == Time::FrameCount() ? _scroll : Vector2{};
}

const ButtonControl* Mouse::GetButton(MouseButton button) const {
    const int index = static_cast<int>(button);
    // The signed index is checked on both sides before the cast to size_t.
    return index >= 0 && index < MouseButtonCount ? &_buttons[static_cast<size_t>(index)] : nullptr;
}

}  // namespace engine

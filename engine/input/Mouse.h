#pragma once
// The mouse: position in pixels (origin at the bottom left of the screen, y up), the
// movement and the wheel of this frame, and five buttons.
//
// Mouse::Current() is none while no mouse is attached.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Math.h"
#include "engine/input/ButtonControl.h"

namespace engine {

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2, Forward = 3, Back = 4 };
inline constexpr int MouseButtonCount = 5;

// "Left", "Right", "Middle", "Forward", "Back"; "" for any other value.
std::string_view MouseButtonName(MouseButton button);

class Mouse {
public:
    // The attached mouse, or nullptr.
    static const Mouse* Current();

    // Where the pointer is, in screen pixels. Not clamped to the screen: the window
    // backend may report positions outside it.
    Vector2 Position() const { return _position; }
    // How far the pointer moved during this frame (zero in a frame without movement).
    Vector2 Delta() const;
    // The wheel turned during this frame (y up and away from the user).
    Vector2 Scroll() const;

    // nullptr for values outside the five buttons.
    const ButtonControl* GetButton(MouseButton button) const;
    const ButtonControl& LeftButton() const { return _buttons[0]; }
    const ButtonControl& RightButton() const { return _buttons[1]; }
    const ButtonControl& MiddleButton() const { return _buttons[2]; }
    const ButtonControl& ForwardButton() const { return _buttons[3]; }
    const ButtonControl& BackButton() const { return _buttons[4]; }

private:
    friend struct detail::InputAccess;
    Vector2 _position{};
    Vector2 _delta{};
    Vector2 _scroll{};
    std::int64_t _deltaFrame = -1;
    std::int64_t _scrollFrame = -1;
    std::array<ButtonControl, MouseButtonCount> _buttons{};
};

}  // namespace engine

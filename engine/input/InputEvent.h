#pragma once
// One report of an input device, as the window backend or an input script sends it.
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/input/Key.h"
#include "engine/input/Mouse.h"

namespace engine {

enum class InputDevice { Keyboard, Mouse, Touchscreen };

struct InputEvent {
    enum class Kind {
        Attach,       // the device is plugged in (fresh: nothing held)
        Detach,       // the device is gone
        KeyDown,      // key
        KeyUp,        // key
        Text,         // text typed (UTF-8)
        MouseMove,    // position
        MouseDown,    // button
        MouseUp,      // button
        Scroll,       // position holds the wheel's turn
        TouchBegin,   // touchId, position
        TouchMove,    // touchId, position
        TouchEnd,     // touchId, position
        TouchCancel,  // touchId
    };

    Kind kind = Kind::Attach;
    InputDevice device = InputDevice::Keyboard;
    Key key = Key::None;
    MouseButton button = MouseButton::Left;
    int touchId = 0;
    Vector2 position{};
    std::string text;
    // When it happened (unscaled seconds since start); none: the frame that applies it.
    std::optional<double> time;

    static InputEvent Attach(InputDevice device);
    static InputEvent Detach(InputDevice device);
    static InputEvent KeyDown(Key key);
    static InputEvent KeyUp(Key key);
    static InputEvent Typed(std::string text);
    static InputEvent MouseMove(Vector2 position);
    static InputEvent MouseDown(MouseButton button);
    static InputEvent MouseUp(MouseButton button);
    static InputEvent Scroll(Vector2 delta);
    static InputEvent TouchBegin(int touchId, Vector2 position);
    static InputEvent TouchMove(int touchId, Vector2 position);
    static InputEvent TouchEnd(int touchId, Vector2 position);
    static InputEvent TouchCancel(int touchId);
};

}  // namespace engine

/*
 * Builds the reports that the input queue carries. Each public factory goes through a helper for
 * its device, which starts from Make and fills in only the fields that kind of report needs. The
 * time is left unset throughout: QueueAt supplies one, and otherwise a touch takes the time of the
 * frame that applies it.
 */
#include "engine/input/InputEvent.h"

namespace engine {

namespace {

InputEvent Make(InputEvent::Kind kind, InputDevice device) {
    InputEvent e;
    e.kind = kind;
    e.device = device;
    return e;
}

InputEvent KeyEvent(InputEvent::Kind kind, Key key) {
    InputEvent e = Make(kind, InputDevice::Keyboard);
    e.key = key;
    return e;
}

// Fields a kind has no use for get filler values, such as Left for a move, which InputSystem does
// not read for that kind.
InputEvent MouseEvent(InputEvent::Kind kind, MouseButton button, Vector2 position) {
    InputEvent e = Make(kind, InputDevice::Mouse);
    e.button = button;
    e.position = position;
    return e;
}

InputEvent TouchEvent(InputEvent::Kind kind, int touchId, Vector2 position) {
    InputEvent e = Make(kind, InputDevice::Touchscreen);
    e.touchId = touchId;
    e.position = position;
    return e;
}

}  // namespace

InputEvent InputEvent::Attach(InputDevice device) {
    return Make(Kind::Attach, device);
}
InputEvent InputEvent::Detach(InputDevice device) {
    return Make(Kind::Detach, device);
}
InputEvent InputEvent::KeyDown(Key key) {
    return KeyEvent(Kind::KeyDown, key);
}
InputEvent InputEvent::KeyUp(Key key) {
    return KeyEvent(Kind::KeyUp, key);
}

InputEvent InputEvent::Typed(std::string text) {
    InputEvent e = KeyEvent(Kind::Text, Key::None);
    e.text = std::move(text);
    return e;
}

InputEvent InputEvent::MouseMove(Vector2 position) {
    return MouseEvent(Kind::MouseMove, MouseButton::Left, position);
}
InputEvent InputEvent::MouseDown(MouseButton button) {
    return MouseEvent(Kind::MouseDown, button, {});
}
InputEvent InputEvent::MouseUp(MouseButton button) {
    return MouseEvent(Kind::MouseUp, button, {});
}
// The wheel's turn travels in position, and Apply passes it on as a delta.
InputEvent InputEvent::Scroll(Vector2 delta) {
    return MouseEvent(Kind::Scroll, MouseButton::Left, delta);
}

InputEvent InputEvent::TouchBegin(int touchId, Vector2 position) {
    return TouchEvent(Kind::TouchBegin, touchId, position);
}
InputEvent InputEvent::TouchMove(int touchId, Vector2 position) {
    return TouchEvent(Kind::TouchMove, touchId, position);
}
InputEvent InputEvent::TouchEnd(int touchId, Vector2 position) {
    return TouchEvent(Kind::TouchEnd, touchId, position);
}
// Carries no position; the touch keeps its last reported one when the cancel is applied.
InputEvent InputEvent::TouchCancel(int touchId) {
    return TouchEvent(Kind::TouchCancel, touchId, {});
}

}  // namespace engine

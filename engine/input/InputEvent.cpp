#include "engine/input/InputEvent.h"

namespace engine {

namespace {

InputEvent Make(InputEvent::Kind kind, InputDevice device) {
    InputEvent e;
    e.kind = kind;
    e.device = device;
    return e;
}

}  // namespace

InputEvent InputEvent::Attach(InputDevice device) { return Make(Kind::Attach, device); }
InputEvent InputEvent::Detach(InputDevice device) { return Make(Kind::Detach, device); }

InputEvent InputEvent::KeyDown(Key key) {
    InputEvent e = Make(Kind::KeyDown, InputDevice::Keyboard);
    e.key = key;
    return e;
}

InputEvent InputEvent::KeyUp(Key key) {
    InputEvent e = Make(Kind::KeyUp, InputDevice::Keyboard);
    e.key = key;
    return e;
}

InputEvent InputEvent::Typed(std::string text) {
    InputEvent e = Make(Kind::Text, InputDevice::Keyboard);
    e.text = std::move(text);
    return e;
}

InputEvent InputEvent::MouseMove(Vector2 position) {
    InputEvent e = Make(Kind::MouseMove, InputDevice::Mouse);
    e.position = position;
    return e;
}

InputEvent InputEvent::MouseDown(MouseButton button) {
    InputEvent e = Make(Kind::MouseDown, InputDevice::Mouse);
    e.button = button;
    return e;
}

InputEvent InputEvent::MouseUp(MouseButton button) {
    InputEvent e = Make(Kind::MouseUp, InputDevice::Mouse);
    e.button = button;
    return e;
}

InputEvent InputEvent::Scroll(Vector2 delta) {
    InputEvent e = Make(Kind::Scroll, InputDevice::Mouse);
    e.position = delta;
    return e;
}

namespace {

InputEvent TouchEvent(InputEvent::Kind kind, int touchId, Vector2 position) {
    InputEvent e = Make(kind, InputDevice::Touchscreen);
    e.touchId = touchId;
    e.position = position;
    return e;
}

}  // namespace

InputEvent InputEvent::TouchBegin(int touchId, Vector2 position) { return TouchEvent(Kind::TouchBegin, touchId, position); }
InputEvent InputEvent::TouchMove(int touchId, Vector2 position) { return TouchEvent(Kind::TouchMove, touchId, position); }
InputEvent InputEvent::TouchEnd(int touchId, Vector2 position) { return TouchEvent(Kind::TouchEnd, touchId, position); }
InputEvent InputEvent::TouchCancel(int touchId) { return TouchEvent(Kind::TouchCancel, touchId, {}); }

}  // namespace engine

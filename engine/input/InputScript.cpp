/*
 * Turns chained calls into queued input reports. Next and At make a step that remembers an
 * optional time; each call on the step builds an InputEvent and passes it to Send, which picks the
 * queue. Nothing reaches a device until InputSystem::BeginFrame applies the report.
 */
#include "engine/input/InputScript.h"

#include "engine/input/InputSystem.h"

namespace engine {

InputScriptStep InputScript::Next() {
    return InputScriptStep(std::nullopt);
}
// All calls chained on this step share the one time; the queue keeps their order, so KeyDown
// followed by KeyUp is applied that way round.
InputScriptStep InputScript::At(double seconds) {
    return InputScriptStep(seconds);
}

InputScriptStep& InputScriptStep::Send(InputEvent event) {
    if (_at)
        InputSystem::QueueAt(*_at, std::move(event));
    else
        InputSystem::Queue(std::move(event));
    // A step made by Next or At is a temporary, so this reference is good only within the same
    // statement; copy the step to keep it.
    return *this;
}

InputScriptStep& InputScriptStep::Attach(InputDevice device) {
    return Send(InputEvent::Attach(device));
}
InputScriptStep& InputScriptStep::Detach(InputDevice device) {
    return Send(InputEvent::Detach(device));
}
InputScriptStep& InputScriptStep::KeyDown(Key key) {
    return Send(InputEvent::KeyDown(key));
}
InputScriptStep& InputScriptStep::KeyUp(Key key) {
    return Send(InputEvent::KeyUp(key));
}
InputScriptStep& InputScriptStep::Type(std::string text) {
    return Send(InputEvent::Typed(std::move(text)));
}
InputScriptStep& InputScriptStep::MoveMouse(Vector2 position) {
    return Send(InputEvent::MouseMove(position));
}
InputScriptStep& InputScriptStep::PressMouse(MouseButton button) {
    return Send(InputEvent::MouseDown(button));
}
InputScriptStep& InputScriptStep::ReleaseMouse(MouseButton button) {
    return Send(InputEvent::MouseUp(button));
}
InputScriptStep& InputScriptStep::Scroll(Vector2 delta) {
    return Send(InputEvent::Scroll(delta));
}
InputScriptStep& InputScriptStep::BeginTouch(int touchId, Vector2 position) {
    return Send(InputEvent::TouchBegin(touchId, position));
}
InputScriptStep& InputScriptStep::MoveTouch(int touchId, Vector2 position) {
    return Send(InputEvent::TouchMove(touchId, position));
}
InputScriptStep& InputScriptStep::EndTouch(int touchId, Vector2 position) {
    return Send(InputEvent::TouchEnd(touchId, position));
}
InputScriptStep& InputScriptStep::CancelTouch(int touchId) {
    return Send(InputEvent::TouchCancel(touchId));
}

}  // namespace engine

#pragma once
// Scripted input for tests and the headless main job, on the engine's clock.
//
//   InputScript::Next().KeyDown(Key::Space).MoveMouse({200, 100});   // the next frame
//   eng.Step();
//   InputScript::Next().KeyUp(Key::Space);
//   InputScript::At(1.0).BeginTouch(1, {50, 60});                      // first frame at t >= 1 s
//   InputScript::At(1.3).EndTouch(1, {52, 61});                        // touch lasts 0.3 s
//
// Every call queues one report on the InputSystem; a device that gets a report is
// attached (see InputSystem.h).
#include <optional>
#include <string>

#include "engine/input/InputEvent.h"

namespace engine {

class InputScriptStep {
public:
    InputScriptStep& Attach(InputDevice device);
    InputScriptStep& Detach(InputDevice device);
    InputScriptStep& KeyDown(Key key);
    InputScriptStep& KeyUp(Key key);
    InputScriptStep& Type(std::string text);
    InputScriptStep& MoveMouse(Vector2 position);
    InputScriptStep& PressMouse(MouseButton button);
    InputScriptStep& ReleaseMouse(MouseButton button);
    InputScriptStep& Scroll(Vector2 delta);
    InputScriptStep& BeginTouch(int touchId, Vector2 position);
    InputScriptStep& MoveTouch(int touchId, Vector2 position);
    InputScriptStep& EndTouch(int touchId, Vector2 position);
    InputScriptStep& CancelTouch(int touchId);

    // Queues any report.
    InputScriptStep& Send(InputEvent event);

private:
    friend class InputScript;
    explicit InputScriptStep(std::optional<double> at) : _at(at) {}
    std::optional<double> _at;
};

class InputScript {
public:
    // Reports for the start of the next frame.
    static InputScriptStep Next();
    // Reports for the start of the first frame whose unscaled time reaches `seconds`.
    static InputScriptStep At(double seconds);
};

}  // namespace engine

#pragma once
// The world pointer as the HUD reads it: a bound action pressed this frame,
// whether the pointer is over the interface, and where it is. A shell until
// the world pointer (touch taps, picking) is built: it reads the mouse and
// the key bindings only.
#include "engine/Math.h"
#include "input/GameAction.h"

namespace QELT::Input {

class WorldActionInput {
public:
    WorldActionInput() = delete;
    // The action's binding was pressed this frame (a keyboard binding not while the chat is typed in).
    static bool IsDown(GameAction action);
    static bool IsPointerOverUi();
    // The mouse position when there is a mouse and it lies on the screen.
    static bool TryGetPointerPosition(engine::Vector2& position);
};

// Whether a text input field has the keyboard focus.
class UIInputState {
public:
    UIInputState() = delete;
    static bool IsTypingInInputField();
};

}  // namespace QELT::Input

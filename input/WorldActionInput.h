#pragma once
// The world pointer, mouse and touch alike: a world action pressed this frame,
// whether the pointer is over the interface, and where it is. A short touch tap
// that the touch layer publishes counts, in its frame, as a press of both Move
// and SelectTarget at the tap's position.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "input/GameAction.h"

namespace QELT::Input {

class WorldActionInput {
public:
    WorldActionInput() = delete;

    // Records a tap at a screen position in the current frame.
    static void PublishTap(engine::Vector2 screenPosition);
    static bool IsTapThisFrame();
    // A tap this frame presses Move and SelectTarget; otherwise the action's
    // binding was pressed this frame (a keyboard binding not while the player types).
    static bool IsDown(GameAction action);
    // False in a tap frame and without an event system.
    static bool IsPointerOverUi();
    // A click on the world for the station, gate and treasury managers: Move
    // went down this frame, not over the interface, and MoveToPosition is not
    // held (without key bindings it counts as not held).
    static bool IsWorldClick();
    // The tap's position in a tap frame; else the mouse position when there is a
    // mouse and it lies on the screen (edges included).
    static bool TryGetPointerPosition(engine::Vector2& position);
    static bool IsFinite(engine::Vector2 v);

    // Forgets the last tap (tests).
    static void ResetForTests();

private:
    static inline std::int64_t _tapFrame = -1;
    static inline engine::Vector2 _tapPosition{};
};

// Whether a text input field has the keyboard focus.
class UIInputState {
public:
    UIInputState() = delete;
    static bool IsTypingInInputField();
};

// On the interface's event system: after each click or touch release, drops
// the selection of anything that is not a text field, so buttons and toggles
// never keep the keyboard focus.
class UIDeselectNonInput : public engine::Component {
public:
    std::string_view TypeName() const override { return "UIDeselectNonInput"; }
    void Update() override;
};

}  // namespace QELT::Input

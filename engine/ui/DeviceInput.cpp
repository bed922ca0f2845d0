/*
 * Turns this frame's mouse, touch and keyboard state into pointer, key and text submissions to an
 * event system. SubmitDeviceInput runs the devices in a fixed order, and each helper reads its
 * device's per-frame state and submits at once, keeping no state between calls. The order of
 * submissions matters, since it is how the event system learns in what sequence things happened
 * within the frame.
 */
#include "engine/ui/DeviceInput.h"

#include <array>

#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

namespace {

PointerInput MouseRecord(PointerPhase phase, Vector2 position) {
    PointerInput in;
    in.pointerId = 0;
    in.type = PointerType::Mouse;
    in.phase = phase;
    in.position = position;
    return in;
}

void SubmitMouse(EventSystem& events, const Mouse& mouse) {
    constexpr std::array<std::pair<MouseButton, PointerButton>, 3> buttons{{
        {MouseButton::Left, PointerButton::Left},
        {MouseButton::Right, PointerButton::Right},
        {MouseButton::Middle, PointerButton::Middle},
    }};
    // Gathered over all three buttons before anything is submitted, because whether a move goes
    // out first depends on every button.
    bool anyPressed = false;
    bool anyReleased = false;
    for (auto [device, pointer] : buttons) {
        anyPressed = anyPressed || mouse.GetButton(device)->WasPressedThisFrame();
        anyReleased = anyReleased || mouse.GetButton(device)->WasReleasedThisFrame();
    }
    const Vector2 at = mouse.Position();
    // A release carries the frame's movement itself (the event system moves the
    // pointer to where it is released); otherwise the pointer moves first.
    const bool releaseCarriesMove = anyReleased && !anyPressed;
    // A drag released while moving sends just Up at the new position. A press and release in a
    // moving frame sends Move, Down, Up.
    if (mouse.Delta() != Vector2{} && !releaseCarriesMove) events.SubmitPointer(MouseRecord(PointerPhase::Move, at));
    for (auto [device, pointer] : buttons) {
        const ButtonControl& b = *mouse.GetButton(device);
        PointerInput down = MouseRecord(PointerPhase::Down, at);
        down.button = pointer;
        PointerInput up = MouseRecord(PointerPhase::Up, at);
        up.button = pointer;
        const bool pressed = b.WasPressedThisFrame();
        const bool released = b.WasReleasedThisFrame();
        // Both edges in one frame leave the order open, and the current state settles it: a button
        // that is down now must have been released first, one that is up must have been pressed
        // first.
        if (pressed && released && b.IsPressed()) {
            events.SubmitPointer(up);  // released, then pressed again
            events.SubmitPointer(down);
            continue;
        }
        if (pressed) events.SubmitPointer(down);
        if (released) events.SubmitPointer(up);
    }
    if (mouse.Scroll() != Vector2{}) {
        PointerInput scroll = MouseRecord(PointerPhase::Scroll, at);
        scroll.scrollDelta = mouse.Scroll();
        events.SubmitPointer(scroll);
    }
}

void SubmitTouches(EventSystem& events, const Touchscreen& screen) {
    for (const Touch& t : screen.Touches()) {
        PointerInput in;
        in.pointerId = t.Id();
        in.type = PointerType::Touch;
        in.position = t.Position();
        if (t.BeganThisFrame()) {
            PointerInput down = in;
            down.phase = PointerPhase::Down;
            // The press goes where the finger landed, not where it is now. A touch at (10, 10)
            // that has reached (14, 10) by the end of its first frame gives Down at (10, 10), then
            // Move to (14, 10) if it is still active.
            down.position = t.StartPosition();
            events.SubmitPointer(down);
            if (t.Position() != t.StartPosition() && t.IsActive()) {
                in.phase = PointerPhase::Move;
                events.SubmitPointer(in);
            }
        }
        switch (t.Phase()) {
        case TouchPhase::Moved:
            in.phase = PointerPhase::Move;
            events.SubmitPointer(in);
            break;
        case TouchPhase::Ended:
            // A touch that began and ended in one frame reaches this after its Down above, so a
            // quick tap still gives a complete pair.
            in.phase = PointerPhase::Up;
            events.SubmitPointer(in);
            break;
        case TouchPhase::Canceled:
            in.phase = PointerPhase::Cancel;
            events.SubmitPointer(in);
            break;
        // Nothing to send: the beginning was handled before the switch, and a resting finger has
        // no news.
        case TouchPhase::Began:
        case TouchPhase::Stationary:
            break;
        }
    }
}

bool Held(const Keyboard& kb, engine::Key left, engine::Key right) {
    for (engine::Key k : {left, right}) {
        // The second test catches a modifier tapped and let go within the frame, which is no
        // longer pressed but may belong to a key that went down with it.
        if (kb.IsPressed(k) || kb.WasPressedThisFrame(k)) return true;
    }
    return false;
}

bool IsModifier(engine::Key k) {
    switch (k) {
    case engine::Key::LeftShift:
    case engine::Key::RightShift:
    case engine::Key::LeftCtrl:
    case engine::Key::RightCtrl:
        return true;
    default:
        return false;
    }
}

void SubmitKeyboard(EventSystem& events, const Keyboard& kb) {
    const bool shift = Held(kb, engine::Key::LeftShift, engine::Key::RightShift);
    const bool control = Held(kb, engine::Key::LeftCtrl, engine::Key::RightCtrl);
    // Counts from 1 to KeyCount inclusive and casts each number to a key, so the key values must
    // stay contiguous from 1.
    for (int number = 1; number <= KeyCount; ++number) {
        const auto key = static_cast<engine::Key>(number);
        if (!IsModifier(key) && kb.WasPressedThisFrame(key)) events.SubmitKey(key, shift, control);
    }
    if (!kb.TextThisFrame().empty()) events.SubmitText(kb.TextThisFrame());
}

}  // namespace

void SubmitDeviceInput(EventSystem& events) {
    // A device that is not present has a null Current and is skipped.
    if (const Mouse* mouse = Mouse::Current()) SubmitMouse(events, *mouse);
    if (const Touchscreen* screen = Touchscreen::Current()) SubmitTouches(events, *screen);
    if (const Keyboard* kb = Keyboard::Current()) SubmitKeyboard(events, *kb);
}

}  // namespace engine::ui

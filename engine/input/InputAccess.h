#pragma once
// Private to the input system's sources: the writes behind the devices' read-only faces.
#include <cstdint>
#include <string>

#include "engine/input/InputEvent.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"

namespace engine::detail {

struct InputAccess {
    static const Keyboard* CurrentKeyboard();
    static const Mouse* CurrentMouse();
    static const Touchscreen* CurrentTouchscreen();
    static bool& Tracking();

    static void Press(ButtonControl& b, std::int64_t frame);
    static void Release(ButtonControl& b, std::int64_t frame);
    static ButtonControl& Key(Keyboard& kb, engine::Key key) { return kb._keys[static_cast<size_t>(key)]; }
    static ButtonControl& Button(Mouse& mouse, int index) { return mouse._buttons[static_cast<size_t>(index)]; }
    static void AddText(Keyboard& kb, const std::string& text, std::int64_t frame);
    // Wipes text typed in an earlier frame.
    static void ForgetOldText(Keyboard& kb, std::int64_t frame);
    static void MoveMouse(Mouse& mouse, Vector2 position, std::int64_t frame);
    static void AddScroll(Mouse& mouse, Vector2 delta, std::int64_t frame);
    // Drops the touches that ended in the previous frame; the others stand still until reported.
    static void BeginTouchFrame(Touchscreen& screen);
    static void ApplyTouch(Touchscreen& screen, const InputEvent& e, double time, std::int64_t frame);
};

}  // namespace engine::detail

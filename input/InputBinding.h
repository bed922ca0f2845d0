#pragma once
// One rebindable input as a single integer code: 0 none, 1..9999 a keyboard key
// by its number in engine::Key, 10000 + n mouse button n (0 left, 1 right,
// 2 middle, 3 forward, 4 back). The codes are stored in the preferences.
//
// A code naming no key or button is kept as it is but has no live control: it
// never fires.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/ButtonControl.h"
#include "engine/input/Key.h"
#include "engine/input/Mouse.h"

namespace QELT::Input {

class InputBinding {
public:
    static constexpr std::int32_t MouseBase = 10000;
    static const InputBinding None;

    std::int32_t Code = 0;

    constexpr InputBinding() = default;
    constexpr explicit InputBinding(std::int32_t code) : Code(code) {}

    static constexpr InputBinding FromKey(engine::Key key) { return InputBinding(static_cast<std::int32_t>(key)); }
    static constexpr InputBinding FromMouse(engine::MouseButton button) {
        return InputBinding(MouseBase + static_cast<std::int32_t>(button));
    }

    constexpr bool IsNone() const { return Code == 0; }
    constexpr bool IsMouse() const { return Code >= MouseBase; }
    constexpr bool IsKeyboard() const { return Code >= 1 && Code < MouseBase; }
    // The key of a keyboard code (it may name no key of the keyboard), else Key::None.
    constexpr engine::Key Key() const { return IsKeyboard() ? static_cast<engine::Key>(Code) : engine::Key::None; }
    // Code - MouseBase (meaningful for mouse codes only).
    constexpr std::int32_t MouseButton() const { return Code - MouseBase; }

    // The live button: the keyboard's key or one of the mouse's five buttons;
    // nullptr for any other code, a number the keyboard has no key for, or an
    // absent device.
    const engine::ButtonControl* Control() const;
    bool WasPressedThisFrame() const;
    bool IsPressed() const;

    // The key's enumeration name below 10000 ("None" for 0), else "Mouse" and the
    // button's name ("MouseLeft").
    std::string ToString() const;

    friend constexpr bool operator==(InputBinding a, InputBinding b) { return a.Code == b.Code; }
};

inline constexpr InputBinding InputBinding::None{};

}  // namespace QELT::Input

template <>
struct std::hash<QELT::Input::InputBinding> {
    std::size_t operator()(QELT::Input::InputBinding b) const noexcept { return std::hash<std::int32_t>()(b.Code); }
};

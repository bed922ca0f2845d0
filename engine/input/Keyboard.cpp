/*
 * Looks keys up by number in one array of button controls and hands out the typed text only in the
 * frame that stored it. The three per-key questions go through GetKey, so its range check covers
 * them all and a null control reads as false.
 */
#include "engine/input/Keyboard.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/input/InputAccess.h"

namespace engine {

using detail::InputAccess;

const Keyboard* Keyboard::Current() {
    return InputAccess::CurrentKeyboard();
}

const ButtonControl* Keyboard::GetKey(Key key) const {
    const int number = static_cast<int>(key);
    return IsKeyNumber(number) ? &_keys[static_cast<size_t>(number)] : nullptr;
}

bool Keyboard::IsPressed(Key key) const {
    const ButtonControl* b = GetKey(key);
    return b && b->IsPressed();
}

bool Keyboard::WasPressedThisFrame(Key key) const {
    const ButtonControl* b = GetKey(key);
    return b && b->WasPressedThisFrame();
}

bool Keyboard::WasReleasedThisFrame(Key key) const {
    const ButtonControl* b = GetKey(key);
    return b && b->WasReleasedThisFrame();
}

Key Keyboard::FirstKeyPressedThisFrame() const {
    for (int number = 1; number <= KeyCount; ++number) {
        if (_keys[static_cast<size_t>(number)].WasPressedThisFrame()) return static_cast<Key>(number);
    }
    return Key::None;
}

bool Keyboard::AnyKeyPressed() const {
    // Slot 0 belongs to no key, so the scan starts one past it.
    return std::any_of(_keys.begin() + 1, _keys.end(), [](const ButtonControl& b) { return b.IsPressed(); });
}

const std::string& Keyboard::TextThisFrame() const {
    static const std::string none;
    // Older text may still sit in _text; the frame stamp hides it.
    return _textFrame == Time::FrameCount() ? _text : none;
}

}  // namespace engine

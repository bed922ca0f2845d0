// The read-only faces of the keyboard, the mouse and the touch screen.
#include <algorithm>

#include "engine/Time.h"
#include "engine/input/InputAccess.h"

namespace engine {

using detail::InputAccess;

// The stamp expires by itself when the frame count moves on, so no pass has to clear flags. A
// button not yet pressed holds -1, which matches no frame counted from zero up.
bool ButtonControl::WasPressedThisFrame() const { return _downFrame == Time::FrameCount(); }
bool ButtonControl::WasReleasedThisFrame() const { return _upFrame == Time::FrameCount(); }

// Keyboard.

const Keyboard* Keyboard::Current() { return InputAccess::CurrentKeyboard(); }

// The key's number is the array index itself, so it is checked first; a number outside the range
// gives null, which the three queries below turn into false.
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

// The lowest key number wins, not the earliest press: if keys 5 and 3 went down in one frame, the
// answer is 3.
Key Keyboard::FirstKeyPressedThisFrame() const {
    for (int number = 1; number <= KeyCount; ++number) {
        if (_keys[static_cast<size_t>(number)].WasPressedThisFrame()) return static_cast<Key>(number);
    }
    return Key::None;
}

// Starts at slot 1, because slot 0 belongs to Key::None.
bool Keyboard::AnyKeyPressed() const {
    return std::any_of(_keys.begin() + 1, _keys.end(), [](const ButtonControl& b) { return b.IsPressed(); });
}

const std::string& Keyboard::TextThisFrame() const {
    // Gives the returned reference something lasting to bind to when this frame has no text.
    static const std::string none;
    return _textFrame == Time::FrameCount() ? _text : none;
}

// Mouse.

std::string_view MouseButtonName(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return "Left";
        case MouseButton::Right: return "Right";
        case MouseButton::Middle: return "Middle";
        case MouseButton::Forward: return "Forward";
        case MouseButton::Back: return "Back";
    }
    return {};
}

const Mouse* Mouse::Current() { return InputAccess::CurrentMouse(); }

// The old sum stays stored until the next move, so the frame test is what makes a still mouse read
// zero.
Vector2 Mouse::Delta() const { return _deltaFrame == Time::FrameCount() ? _delta : Vector2{}; }
Vector2 Mouse::Scroll() const { return _scrollFrame == Time::FrameCount() ? _scroll : Vector2{}; }

const ButtonControl* Mouse::GetButton(MouseButton button) const {
    const int index = static_cast<int>(button);
    return index >= 0 && index < MouseButtonCount ? &_buttons[static_cast<size_t>(index)] : nullptr;
}

// Touch screen.

bool Touch::BeganThisFrame() const { return _beganFrame == Time::FrameCount(); }

const Touchscreen* Touchscreen::Current() { return InputAccess::CurrentTouchscreen(); }

// The pointer leads into the touch list, which changes as reports are applied, so don't keep it
// for a later frame.
const Touch* Touchscreen::FindTouch(int id) const {
    auto it = std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.Id() == id; });
    return it == _touches.end() ? nullptr : &*it;
}

// Still finds the touch during the frame in which it ended.
const Touch* Touchscreen::PrimaryTouch() const { return _hasPrimary ? FindTouch(_primaryId) : nullptr; }

void Touchscreen::SetTracking(bool on) { InputAccess::Tracking() = on; }
bool Touchscreen::Tracking() { return InputAccess::Tracking(); }

std::span<const Touch> Touchscreen::ActiveTouches() {
    const Touchscreen* screen = Current();
    // Tracking gates only this list; reports change the touch screen either way.
    if (!screen || !Tracking()) return {};
    return screen->Touches();
}

}  // namespace engine

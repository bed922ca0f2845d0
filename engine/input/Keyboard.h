#pragma once
// The keyboard: keys 1 to KeyCount (see Key.h) and the text typed this frame.
//
// Keyboard::Current() is none while no keyboard is attached (the headless build
// attaches none unless an input script or the window backend does). Ask Current()
// again each frame: a detached device answers none from the next frame on.
#include <array>
#include <cstdint>
#include <string>

#include "engine/input/ButtonControl.h"
#include "engine/input/Key.h"

namespace engine {

class Keyboard {
public:
    // The attached keyboard, or nullptr.
    static const Keyboard* Current();

    // The live control of a key; nullptr for Key::None and for numbers that name no key.
    const ButtonControl* GetKey(Key key) const;
    // The same questions for a key; false for anything GetKey has no control for.
    bool IsPressed(Key key) const;
    bool WasPressedThisFrame(Key key) const;
    bool WasReleasedThisFrame(Key key) const;

    // The first key in number order that went down this frame; Key::None when none did.
    Key FirstKeyPressedThisFrame() const;
    bool AnyKeyPressed() const;

    // The text typed this frame (UTF-8), "" in a frame without typing.
    const std::string& TextThisFrame() const;

private:
    friend struct detail::InputAccess;
    std::array<ButtonControl, KeyCount + 1> _keys{};  // by key number; 0 is unused
    std::string _text;
    std::int64_t _textFrame = -1;
};

}  // namespace engine

/*
 * Turns an SDL scan code into the engine's key number without keeping any state. Runs of keys that
 * both tables number in sequence are converted by offset, and what is left goes through a switch.
 * Codes that match neither become Key::None.
 */
#include "engine/window/KeyMap.h"

#include <SDL2/SDL_scancode.h>

namespace engine::window {

// Scan codes name positions on the keyboard, not the letters printed there, so the result does not
// change with the user's layout. The offset branches need Key to number each run without gaps and
// in SDL's order: SDL_SCANCODE_C is two past SDL_SCANCODE_A and so gives Key::A + 2. Reordering
// Key would silently break them.
Key KeyFromScancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    }
    // Digit1..Digit0 and F1..F12 run in the same order in both tables.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
        // SDL places 0 after 9, so the 0 key has offset 9 and Key::Digit0 must be nine past
        // Key::Digit1.
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    }
    // A range of its own, because SDL's F13 does not directly follow F12: other keys are numbered
    // between them.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
        return static_cast<Key>(static_cast<int>(Key::F13) + (scancode - SDL_SCANCODE_F13));
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Numpad1) + (scancode - SDL_SCANCODE_KP_1));
    }
    // One case per key, so nothing here depends on how Key orders these values.
    switch (scancode) {
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
        return Key::Enter;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_GRAVE:
        return Key::Backquote;
    case SDL_SCANCODE_APOSTROPHE:
        return Key::Quote;
    case SDL_SCANCODE_SEMICOLON:
        return Key::Semicolon;
    case SDL_SCANCODE_COMMA:
        return Key::Comma;
    case SDL_SCANCODE_PERIOD:
        return Key::Period;
    case SDL_SCANCODE_SLASH:
        return Key::Slash;
    case SDL_SCANCODE_BACKSLASH:
        return Key::Backslash;
    case SDL_SCANCODE_LEFTBRACKET:
        return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
        return Key::RightBracket;
    case SDL_SCANCODE_MINUS:
        return Key::Minus;
    case SDL_SCANCODE_EQUALS:
        return Key::Equals;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    // SDL's GUI keys are the Windows keys, or Command on a Mac.
    case SDL_SCANCODE_LGUI:
        return Key::LeftMeta;
    case SDL_SCANCODE_RGUI:
        return Key::RightMeta;
    case SDL_SCANCODE_APPLICATION:
        return Key::ContextMenu;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_LEFT:
        return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
        return Key::RightArrow;
    case SDL_SCANCODE_UP:
        return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
        return Key::DownArrow;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_PAGEDOWN:
        return Key::PageDown;
    case SDL_SCANCODE_PAGEUP:
        return Key::PageUp;
    case SDL_SCANCODE_HOME:
        return Key::Home;
    case SDL_SCANCODE_END:
        return Key::End;
    case SDL_SCANCODE_INSERT:
        return Key::Insert;
    case SDL_SCANCODE_DELETE:
        return Key::Delete;
    case SDL_SCANCODE_CAPSLOCK:
        return Key::CapsLock;
    // SDL uses one code for Num Lock on PC keyboards and Clear on Mac ones.
    case SDL_SCANCODE_NUMLOCKCLEAR:
        return Key::NumLock;
    case SDL_SCANCODE_PRINTSCREEN:
        return Key::PrintScreen;
    case SDL_SCANCODE_SCROLLLOCK:
        return Key::ScrollLock;
    case SDL_SCANCODE_PAUSE:
        return Key::Pause;
    case SDL_SCANCODE_KP_ENTER:
        return Key::NumpadEnter;
    case SDL_SCANCODE_KP_DIVIDE:
        return Key::NumpadDivide;
    case SDL_SCANCODE_KP_MULTIPLY:
        return Key::NumpadMultiply;
    case SDL_SCANCODE_KP_PLUS:
        return Key::NumpadPlus;
    case SDL_SCANCODE_KP_MINUS:
        return Key::NumpadMinus;
    case SDL_SCANCODE_KP_PERIOD:
        return Key::NumpadPeriod;
    case SDL_SCANCODE_KP_EQUALS:
        return Key::NumpadEquals;
    // Kept out of the keypad range above, so Key::Numpad0 need not follow Key::Numpad9.
    case SDL_SCANCODE_KP_0:
        return Key::Numpad0;
    case SDL_SCANCODE_AUDIOPLAY:
        return Key::MediaPlayPause;
    case SDL_SCANCODE_AUDIOREWIND:
        return Key::MediaRewind;
    case SDL_SCANCODE_AUDIOFASTFORWARD:
        return Key::MediaForward;
    // SDL_SCANCODE_UNKNOWN ends here too, as does any integer outside SDL's table.
    default:
        return Key::None;
    }
}

}  // namespace engine::window

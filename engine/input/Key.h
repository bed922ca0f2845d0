#pragma once
// Keyboard keys by fixed number.
//
// The numbers are stored in the player's preferences (key bindings), so they never
// change: new keys get new numbers after the last one.
#include <optional>
#include <string_view>

namespace engine {

// Every key: its enumeration name and its number. (The parameter is not called X: a key is.)
#define QELT_ENGINE_KEYS(KEY)                                                                                          \
    KEY(Space, 1)                                                                                                      \
    KEY(Enter, 2) KEY(Tab, 3) KEY(Backquote, 4) KEY(Quote, 5) KEY(Semicolon, 6) KEY(Comma, 7) KEY(Period, 8) KEY(      \
        Slash, 9) KEY(Backslash, 10) KEY(LeftBracket, 11) KEY(RightBracket, 12) KEY(Minus, 13) KEY(Equals, 14)         \
        KEY(A, 15) KEY(B, 16) KEY(C, 17) KEY(D, 18) KEY(E, 19) KEY(F, 20) KEY(G, 21) KEY(H, 22) KEY(I, 23) KEY(J, 24)  \
            KEY(K, 25) KEY(L, 26) KEY(M, 27) KEY(N, 28) KEY(O, 29) KEY(P, 30) KEY(Q, 31) KEY(R, 32) KEY(S, 33)         \
                KEY(T, 34) KEY(U, 35) KEY(V, 36) KEY(W, 37) KEY(X, 38) KEY(Y, 39) KEY(Z, 40) KEY(Digit1, 41)           \
                    KEY(Digit2, 42) KEY(Digit3, 43) KEY(Digit4, 44) KEY(Digit5, 45) KEY(Digit6, 46) KEY(Digit7, 47)    \
                        KEY(Digit8, 48) KEY(Digit9, 49) KEY(Digit0, 50) KEY(LeftShift, 51) KEY(RightShift, 52) KEY(    \
                            LeftAlt, 53) KEY(RightAlt, 54) KEY(LeftCtrl, 55) KEY(RightCtrl, 56) KEY(LeftMeta, 57)      \
                            KEY(RightMeta, 58) KEY(ContextMenu, 59) KEY(Escape, 60) KEY(LeftArrow, 61) KEY(            \
                                RightArrow, 62) KEY(UpArrow, 63) KEY(DownArrow, 64) KEY(Backspace, 65)                 \
                                KEY(PageDown, 66) KEY(PageUp, 67) KEY(Home, 68)                                        \
                                    KEY(End, 69) KEY(Insert, 70) KEY(Delete, 71) KEY(CapsLock, 72) KEY(NumLock, 73)    \
                                        KEY(PrintScreen, 74) KEY(ScrollLock, 75) KEY(Pause, 76) KEY(NumpadEnter, 77)   \
                                            KEY(NumpadDivide, 78) KEY(NumpadMultiply, 79) KEY(NumpadPlus, 80) KEY(     \
                                                NumpadMinus, 81) KEY(NumpadPeriod, 82) KEY(NumpadEquals, 83)           \
                                                KEY(Numpad0, 84) KEY(Numpad1, 85) KEY(Numpad2, 86) KEY(                \
                                                    Numpad3, 87) KEY(Numpad4, 88) KEY(Numpad5, 89) KEY(Numpad6, 90)    \
                                                    KEY(Numpad7, 91) KEY(Numpad8, 92) KEY(                             \
                                                        Numpad9, 93) KEY(F1, 94) KEY(F2, 95) KEY(F3, 96) KEY(F4, 97)   \
                                                        KEY(F5, 98) KEY(F6, 99)                                        \
                                                            KEY(F7, 100) KEY(F8, 101) KEY(F9, 102) KEY(F10, 103) KEY(  \
                                                                F11, 104) KEY(F12, 105) KEY(OEM1, 106)                 \
                                                                KEY(OEM2, 107) KEY(OEM3, 108) KEY(OEM4, 109)           \
                                                                    KEY(OEM5, 110) KEY(IMESelected, 111) KEY(F13, 112) \
                                                                        KEY(F14, 113) KEY(F15, 114) KEY(F16, 115) KEY( \
                                                                            F17, 116) KEY(F18, 117) KEY(F19, 118)      \
                                                                            KEY(F20, 119) KEY(F21, 120) KEY(F22, 121)  \
                                                                                KEY(F23, 122) KEY(F24, 123)            \
                                                                                    KEY(MediaPlayPause, 124)           \
                                                                                        KEY(MediaRewind, 125)          \
                                                                                            KEY(MediaForward, 126)

enum class Key : int {
    None = 0,
#define QELT_ENGINE_KEY_ENUMERATOR(name, number) name = number,
    QELT_ENGINE_KEYS(QELT_ENGINE_KEY_ENUMERATOR)
#undef QELT_ENGINE_KEY_ENUMERATOR
};

// The highest key number; keys run from 1 to KeyCount without gaps.
inline constexpr int KeyCount = 126;

// A number the keyboard has (1 to KeyCount).
constexpr bool IsKeyNumber(int number) {
    return number >= 1 && number <= KeyCount;
}

// "None" for Key::None, the enumeration name of a key ("LeftShift", "Digit1"), ""
// for a number that names no key.
std::string_view KeyName(Key key);
// The key with exactly that name (case-sensitive); none for any other text, "None" included.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace engine

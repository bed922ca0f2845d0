#pragma once
// The screen the interface is laid out on: size in pixels, dots per inch and the
// device safe area. The size and the density are the display's window
// (engine/device/Display.h): setting them here sets the display's. The window
// backend (or a test) writes them; canvases follow.
#include <cstdint>

#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    // The part of the screen clear of notches and system bars (pixels, y up).
    // Follows the full screen until SetSafeArea is called.
    static Rect SafeArea();

    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect area);
    // Back to following the full screen.
    static void ClearSafeArea();

    // Rises on every change of size, dpi or safe area.
    static std::uint64_t Version();

    // The display's window back to 1920 x 1080 at 96 dpi, safe area the whole screen.
    static void ResetForTests();
};

// The kinds of on-screen keyboard an input field asks for.
enum class KeyboardType : std::int32_t {
    Default = 0,
    AsciiCapable = 1,
    NumbersAndPunctuation = 2,
    Url = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
};

// The soft keyboard of touch platforms. Input fields open it when they are
// selected and the platform supports one; the platform backend (or a test)
// reports whether it is shown and how much of the screen it covers. It is the
// interface's face of the on-screen keyboard (engine/device/OnScreenKeyboard.h):
// an open is a keyboard request, Close marks it done, and what is shown is the
// keyboard's shown state and area.
class SoftKeyboard {
public:
    static bool Supported();
    static void SetSupported(bool supported);

    // Asked by an input field: shown as soon as the platform reports it.
    static void Open(KeyboardType kind);
    static void Close();
    // An open was asked and no close since.
    static bool Requested();
    static KeyboardType Kind();

    // The keyboard is on screen (reported by the platform; a test may set it).
    static bool Visible();
    // Height of the screen it covers from the bottom, pixels (0 when hidden).
    static float VisibleHeight();
    static void SetVisible(bool visible, float heightPixels);

    static void ResetForTests();
};

}  // namespace engine::ui

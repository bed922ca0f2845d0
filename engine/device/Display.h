#pragma once
// The display and the window: the display's current mode (size and refresh rate), the
// window's size and full-screen mode, the screen density and the vertical sync count.
//
// Headless, the display is 1920 x 1080 at 60 Hz, the window covers it, windowed, at
// 96 dots per inch. SetResolution is what the game asks; the window backend (or a
// test) reports the display through SetDisplayMode, SetWindowSize and SetDpi.
#include <cstdint>

namespace engine {

struct RefreshRate {
    std::uint32_t numerator = 60;
    std::uint32_t denominator = 1;
    // numerator / denominator; 0 with a zero denominator.
    double Hz() const { return denominator == 0 ? 0.0 : static_cast<double>(numerator) / denominator; }
};

struct Resolution {
    int width = 0;
    int height = 0;
    RefreshRate refreshRate;
};

enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, MaximizedWindow, Windowed };

class Display {
public:
    // The display's current mode.
    static Resolution CurrentResolution();
    // Window (screen) size in pixels: what the mouse and touch positions refer to.
    static int Width();
    static int Height();
    // Dots per inch; 0 when the platform does not report it (SetDpi(0)).
    static float Dpi();

    // The window becomes width x height in that mode; in exclusive full screen the
    // display's mode becomes that size too (refresh rate kept). Sizes below 1 are
    // ignored (nothing changes).
    static void SetResolution(int width, int height, FullScreenMode mode);
    static FullScreenMode GetFullScreenMode();
    // Any mode but Windowed.
    static bool IsFullScreen();
    // On: full-screen window (unless already full screen); off: windowed.
    static void SetFullScreen(bool fullScreen);

    // Frames between buffer swaps: 0 (off) to 4; other values are clamped.
    static int VSyncCount();
    static void SetVSyncCount(int count);

    // Rises on every change of the window's size or mode, the display's mode or the
    // density (setting what is already there changes nothing).
    static std::uint64_t Version();

    // What the platform reports.
    static void SetDisplayMode(Resolution resolution);
    static void SetWindowSize(int width, int height);
    static void SetDpi(float dpi);

    static void ResetForTests();
};

}  // namespace engine

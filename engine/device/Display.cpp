/*
 * Keeps the window size, display mode, density and sync count in one process-wide record. Setters
 * ignore or normalise bad values before storing them. Changes to size, mode or density raise a
 * version number, so a reader can remember Version() and compare it later instead of checking each
 * field.
 */
#include "engine/device/Display.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct DisplayState {
    Resolution display{1920, 1080, {60, 1}};
    int width = 1920;
    int height = 1080;
    float dpi = 96.0f;
    FullScreenMode mode = FullScreenMode::Windowed;
    int vSyncCount = 1;
    std::uint64_t version = 0;
};

DisplayState& State() {
    static DisplayState* state = new DisplayState();  // read until process exit
    return *state;
}

}  // namespace

Resolution Display::CurrentResolution() {
    return State().display;
}
int Display::Width() {
    return State().width;
}
int Display::Height() {
    return State().height;
}
float Display::Dpi() {
    return State().dpi;
}

void Display::SetResolution(int width, int height, FullScreenMode mode) {
    if (width < 1 || height < 1) return;
    DisplayState& st = State();
    // This copy lets the end of the method compare old and new, so repeating a call with the same
    // values leaves the version alone.
    const DisplayState before = st;
    st.width = width;
    st.height = height;
    st.mode = mode;
    // Only exclusive full screen changes the display's own size: 1280 x 720 here sets both window
    // and display, while the other modes set the window alone. The refresh rate stays as it was.
    if (mode == FullScreenMode::ExclusiveFullScreen) {
        st.display.width = width;
        st.display.height = height;
    }
    if (st.width != before.width || st.height != before.height || st.mode != before.mode ||
        st.display.width != before.display.width || st.display.height != before.display.height) {
        ++st.version;
    }
}

FullScreenMode Display::GetFullScreenMode() {
    return State().mode;
}
bool Display::IsFullScreen() {
    return State().mode != FullScreenMode::Windowed;
}

void Display::SetFullScreen(bool fullScreen) {
    DisplayState& st = State();
    const FullScreenMode before = st.mode;
    // Asking for full screen while already in a full-screen mode keeps that mode, so an exclusive
    // one is not downgraded.
    if (!fullScreen)
        st.mode = FullScreenMode::Windowed;
    else if (st.mode == FullScreenMode::Windowed)
        st.mode = FullScreenMode::FullScreenWindow;
    if (st.mode != before) ++st.version;
}

int Display::VSyncCount() {
    return State().vSyncCount;
}
void Display::SetVSyncCount(int count) {
    // -1 is stored as 0 and 9 as 4. The version does not move for this setting.
    State().vSyncCount = std::clamp(count, 0, 4);
}

void Display::SetDisplayMode(Resolution resolution) {
    if (resolution.width < 1 || resolution.height < 1) return;
    State().display = resolution;
    // Raised on each accepted call, even when the resolution is the same as before.
    ++State().version;
}

void Display::SetWindowSize(int width, int height) {
    if (width < 1 || height < 1) return;
    DisplayState& st = State();
    if (st.width == width && st.height == height) return;
    st.width = width;
    st.height = height;
    ++st.version;
}

void Display::SetDpi(float dpi) {
    DisplayState& st = State();
    // Normalising comes before the comparison: NaN never equals itself, so storing it would raise
    // the version on each repeated call.
    dpi = std::isfinite(dpi) && dpi > 0.0f ? dpi : 0.0f;
    if (st.dpi == dpi) return;
    st.dpi = dpi;
    ++st.version;
}

std::uint64_t Display::Version() {
    return State().version;
}

void Display::ResetForTests() {
    // The version keeps rising: a reader's remembered version never matches by chance.
    const std::uint64_t version = State().version + 1;
    // Assigning the defaults also zeroes the version, so the next value is worked out beforehand
    // and put back after: 7 becomes 8.
    State() = DisplayState();
    State().version = version;
}

}  // namespace engine

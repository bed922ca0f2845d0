/*
 * Answers for the interface's screen and on-screen keyboard by passing most calls on to Display
 * and OnScreenKeyboard. Held here, in two function-local statics, are the safe area with its
 * change counter, and the keyboard support flag with the last kind asked for. An opened keyboard
 * is a request object; Close and Requested act on the latest one.
 */
#include "engine/ui/Screen.h"

#include "engine/device/Display.h"
#include "engine/device/OnScreenKeyboard.h"

namespace engine::ui {

namespace {
// The size and density are the display's (engine/device/Display.h); the interface
// keeps only the safe area.
struct ScreenState {
    bool safeSet = false;
    Rect safe{};
    // Counts safe area changes only; Version adds the display's own counter.
    std::uint64_t version = 1;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}

struct KeyboardState {
    bool supported = false;
    KeyboardType kind = KeyboardType::Default;
};
KeyboardState& K() {
    static KeyboardState k;
    return k;
}
}  // namespace

int Screen::Width() {
    return Display::Width();
}
int Screen::Height() {
    return Display::Height();
}
float Screen::Dpi() {
    return Display::Dpi();
}
Rect Screen::SafeArea() {
    const auto& s = S();
    return s.safeSet ? s.safe : Rect{0.0f, 0.0f, static_cast<float>(Width()), static_cast<float>(Height())};
}
void Screen::SetSize(int width, int height) {
    Display::SetWindowSize(width, height);
}
void Screen::SetDpi(float dpi) {
    Display::SetDpi(dpi);
}
void Screen::SetSafeArea(Rect area) {
    auto& s = S();
    // Setting the same area again leaves the version alone, so nothing that watches it sees a
    // change.
    if (s.safeSet && s.safe == area) return;
    s.safeSet = true;
    s.safe = area;
    ++s.version;
}
void Screen::ClearSafeArea() {
    if (!S().safeSet) return;
    S().safeSet = false;
    ++S().version;
}
std::uint64_t Screen::Version() {
    return S().version + Display::Version();
}
void Screen::ResetForTests() {
    // The counter is carried across the reset and raised, so this part of the version never falls
    // back.
    std::uint64_t v = S().version;
    S() = ScreenState{};
    S().version = v + 1;
    Display::SetWindowSize(1920, 1080);
    Display::SetDpi(96.0f);
}

// The requests and what is shown are the on-screen keyboard's (engine/device/OnScreenKeyboard.h).
bool SoftKeyboard::Supported() {
    return K().supported;
}
void SoftKeyboard::SetSupported(bool supported) {
    K().supported = supported;
}
std::shared_ptr<OnScreenKeyboardRequest> SoftKeyboard::Open(KeyboardType kind, std::string text) {
    if (!K().supported) return nullptr;
    K().kind = kind;
    // While a request is still open no second one is made: the kind changes, the new text is
    // dropped and the open request is returned.
    if (!Requested()) OnScreenKeyboard::Open(std::move(text));
    return OnScreenKeyboard::LatestRequest();
}
void SoftKeyboard::Close() {
    auto request = OnScreenKeyboard::LatestRequest();
    if (request && request->IsOpen()) request->SetStatus(OnScreenKeyboardStatus::Done);
}
bool SoftKeyboard::Requested() {
    auto request = OnScreenKeyboard::LatestRequest();
    return request && request->IsOpen();
}
KeyboardType SoftKeyboard::Kind() {
    return K().kind;
}
bool SoftKeyboard::Visible() {
    return OnScreenKeyboard::IsVisible();
}
float SoftKeyboard::VisibleHeight() {
    return OnScreenKeyboard::Area().height;
}
void SoftKeyboard::SetVisible(bool visible, float heightPixels) {
    // A hidden keyboard or a negative height counts as 0, so SetVisible(false, 300) reports no
    // covered height.
    const float height = visible && heightPixels > 0.0f ? heightPixels : 0.0f;
    OnScreenKeyboard::SetShown(visible, {0.0f, 0.0f, static_cast<float>(Screen::Width()), height});
}
void SoftKeyboard::ResetForTests() {
    K() = KeyboardState{};
    OnScreenKeyboard::ResetForTests();
}

}  // namespace engine::ui

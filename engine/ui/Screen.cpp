#include "engine/ui/Screen.h"

namespace engine::ui {

namespace {
struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 96.0f;
    bool safeSet = false;
    Rect safe{};
    std::uint64_t version = 1;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}

struct KeyboardState {
    bool supported = false;
    bool requested = false;
    KeyboardType kind = KeyboardType::Default;
    bool visible = false;
    float height = 0.0f;
};
KeyboardState& K() {
    static KeyboardState k;
    return k;
}
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
float Screen::Dpi() { return S().dpi; }
Rect Screen::SafeArea() {
    const auto& s = S();
    return s.safeSet ? s.safe : Rect{0.0f, 0.0f, static_cast<float>(s.width), static_cast<float>(s.height)};
}
void Screen::SetSize(int width, int height) {
    auto& s = S();
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    if (s.width == width && s.height == height) return;
    s.width = width;
    s.height = height;
    ++s.version;
}
void Screen::SetDpi(float dpi) {
    if (S().dpi == dpi) return;
    S().dpi = dpi;
    ++S().version;
}
void Screen::SetSafeArea(Rect area) {
    auto& s = S();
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
std::uint64_t Screen::Version() { return S().version; }
void Screen::ResetForTests() {
    std::uint64_t v = S().version;
    S() = ScreenState{};
    S().version = v + 1;
}

bool SoftKeyboard::Supported() { return K().supported; }
void SoftKeyboard::SetSupported(bool supported) { K().supported = supported; }
void SoftKeyboard::Open(KeyboardType kind) {
    if (!K().supported) return;
    K().requested = true;
    K().kind = kind;
}
void SoftKeyboard::Close() {
    K().requested = false;
}
bool SoftKeyboard::Requested() { return K().requested; }
KeyboardType SoftKeyboard::Kind() { return K().kind; }
bool SoftKeyboard::Visible() { return K().visible; }
float SoftKeyboard::VisibleHeight() { return K().visible ? K().height : 0.0f; }
void SoftKeyboard::SetVisible(bool visible, float heightPixels) {
    K().visible = visible;
    K().height = visible && heightPixels > 0.0f ? heightPixels : 0.0f;
}
void SoftKeyboard::ResetForTests() { K() = KeyboardState{}; }

}  // namespace engine::ui

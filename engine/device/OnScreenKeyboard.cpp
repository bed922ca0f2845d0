/*
 * Holds the platform's last report and the latest request in one process-wide state. The two are
 * independent: opening a request leaves the visibility alone, and hiding the keyboard leaves the
 * request's status alone.
 */
#include "engine/device/OnScreenKeyboard.h"

namespace engine {

namespace {

struct KeyboardState {
    bool visible = false;
    PixelRect area;
    std::shared_ptr<OnScreenKeyboardRequest> latest;
};

KeyboardState& State() {
    static KeyboardState* state = new KeyboardState();  // read until process exit
    return *state;
}

}  // namespace

bool OnScreenKeyboard::IsVisible() {
    return State().visible;
}
PixelRect OnScreenKeyboard::Area() {
    return State().area;
}

void OnScreenKeyboard::SetShown(bool visible, PixelRect area) {
    KeyboardState& st = State();
    st.visible = visible;
    st.area = visible ? area : PixelRect{};
}

std::shared_ptr<OnScreenKeyboardRequest> OnScreenKeyboard::Open(std::string text) {
    KeyboardState& st = State();
    // Only a request that is still open loses the focus; one already Done or Canceled keeps that
    // status when the next one opens.
    if (st.latest && st.latest->IsOpen()) st.latest->SetStatus(OnScreenKeyboardStatus::LostFocus);
    st.latest = std::make_shared<OnScreenKeyboardRequest>(std::move(text));
    return st.latest;
}

std::shared_ptr<OnScreenKeyboardRequest> OnScreenKeyboard::LatestRequest() {
    return State().latest;
}

void OnScreenKeyboard::ResetForTests() {
    State() = KeyboardState();
}

}  // namespace engine

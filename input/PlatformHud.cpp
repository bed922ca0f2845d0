/*
 * Keeps three process-wide platform flags in one static State; the setters notify nobody, so a
 * layout must read a flag again to see a change.
 */
#include "input/PlatformHud.h"

namespace QELT::Input {

namespace {
struct State {
    bool mobile = false;
    bool softKeyboard = false;
    bool mouse = true;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

bool PlatformHud::IsMobile() {
    return S().mobile;
}
void PlatformHud::SetMobile(bool mobile) {
    S().mobile = mobile;
}
bool PlatformHud::SoftKeyboard() {
    return S().softKeyboard;
}
void PlatformHud::SetSoftKeyboard(bool soft) {
    S().softKeyboard = soft;
}
bool PlatformHud::MousePresent() {
    return S().mouse;
}
void PlatformHud::SetMousePresent(bool present) {
    S().mouse = present;
}
void PlatformHud::ResetForTests() {
    // A fresh State brings back the initialisers above, with mouse true.
    S() = State{};
}

}  // namespace QELT::Input

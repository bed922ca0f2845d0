/*
 * Finds touches by id in the list of the current frame and switches the per-finger view on or off.
 * Tracking is one flag shared through InputAccess, apart from any touch screen.
 */
#include "engine/input/Touchscreen.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/input/InputAccess.h"

namespace engine {

using detail::InputAccess;

bool Touch::BeganThisFrame() const {
    return _beganFrame == Time::FrameCount();
}

const Touchscreen* Touchscreen::Current() {
    return InputAccess::CurrentTouchscreen();
}

const Touch* Touchscreen::FindTouch(int id) const {
    auto it = std::find_if(_touches.begin(), _touches.end(), [id](const Touch& t) { return t.Id() == id; });
    return it == _touches.end() ? nullptr : &*it;
}

const Touch* Touchscreen::PrimaryTouch() const {
    // The flag decides, because _primaryId holds some number even when there is no primary touch.
    return _hasPrimary ? FindTouch(_primaryId) : nullptr;
}

void Touchscreen::SetTracking(bool on) {
    InputAccess::Tracking() = on;
}
bool Touchscreen::Tracking() {
    return InputAccess::Tracking();
}

std::span<const Touch> Touchscreen::ActiveTouches() {
    const Touchscreen* screen = Current();
    if (!screen || !Tracking()) return {};
    return screen->Touches();
}

}  // namespace engine

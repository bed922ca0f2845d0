/*
 * Answers a button's one-frame questions by comparing its stored frame number with the current
 * one.
 */
#include "engine/input/ButtonControl.h"

#include "engine/Time.h"

namespace engine {

bool ButtonControl::WasPressedThisFrame() const {
    return _downFrame == Time::FrameCount();
}
bool ButtonControl::WasReleasedThisFrame() const {
    return _upFrame == Time::FrameCount();
}

}  // namespace engine

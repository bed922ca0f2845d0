#pragma once
// The one clock of interface shader stamps: the engine's game time in seconds.
// Code writes a start stamp, a duration or a state code once per change; the
// shader animates from them. A stamp of SettledStamp lies far in the past, so
// the shader shows the settled state.
#include "engine/Time.h"

namespace QELT::UI {

class UiShaderClock {
public:
    static constexpr float SettledStamp = -100.0f;
    static float Now() { return engine::Time::ScaledTime(); }
};

}  // namespace QELT::UI

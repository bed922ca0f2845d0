#include "effects/SlowFieldZoneView.h"

#include <algorithm>

namespace QELT::Effects {

void SlowFieldZoneView::Initialize(float radius, float durationSec, float elapsedSec, engine::Color colour,
                                   bool heals) {
    _radius = radius;
    _durationSec = std::max(durationSec, 0.01f);
    _elapsedSec = std::clamp(elapsedSec, 0.0f, _durationSec);
    _colour = colour;
    _heals = heals;
    ++_initializeCount;
}

}  // namespace QELT::Effects

#pragma once
// Settings carried by an explosion template: how far it rises towards the
// camera, the sorting order of its particles, and how long a killed target
// that cannot sink is held before it goes.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class ExplosionSpawnSettings : public engine::Component {
public:
    std::string_view TypeName() const override { return "ExplosionSpawnSettings"; }

    float LiftUnits = 2.0f;
    // 0 leaves the authored orders.
    int SortingOrder = 0;
    float HoldTargetSeconds = 0.0f;
};

}  // namespace QELT::World

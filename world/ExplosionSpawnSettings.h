#pragma once
// ExplosionSpawnSettings: data on an explosion template for whoever spawns it
// (the explosion spawner, the projectile, the island-battle finale): how far
// to lift it toward the camera, how long to hold the destroyed target, and the
// sorting order of its particles.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class ExplosionSpawnSettings : public engine::Component {
public:
    // The lift of a template without these settings as well.
    static constexpr float DefaultLiftUnits = 2.0f;

    std::string_view TypeName() const override { return "ExplosionSpawnSettings"; }

    float LiftUnits = DefaultLiftUnits;
    // Seconds a destroyed target is held after the explosion before it sinks,
    // is hidden or goes back to its pool.
    float HoldTargetSeconds = 0.0f;
    // Not 0: every particle renderer of the spawned explosion gets this order.
    std::int32_t SortingOrder = 0;
};

}  // namespace QELT::World

#pragma once
// ShipSinkFoam: the foam around a sinking hull. Only what the ship's life
// cycle and the entity manager need so far: the spawns, counted, and clearing.
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class ShipSinkFoam {
public:
    ShipSinkFoam() = delete;
    static void Spawn(const engine::Component& ship, float seconds, float density) {
        (void)ship;
        (void)seconds;
        (void)density;
        ++Live();
    }
    static void ClearAll() { Live() = 0; }
    static int LiveCount() { return Live(); }

private:
    static int& Live() {
        static int live = 0;
        return live;
    }
};

}  // namespace QELT::World

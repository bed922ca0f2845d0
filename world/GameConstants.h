#pragma once
// Heights and design-id ranges that many parts of the world share. Constants only.
#include <cstdint>

namespace QELT::World {

struct GameConstants {
    // Heights of decals drawn flat on the sea, all below the water plane.
    struct GroundDecalLayers {
        static constexpr float SelfRing = -0.01f;
        static constexpr float FlatSprite = -0.03f;
    };
    // Ship hull designs lie below 100000; everything from it up is a structure.
    struct DesignIds {
        static constexpr bool IsStructure(std::int32_t id) { return id > 99999; }
        static constexpr bool IsBastion(std::int32_t id) { return id == 100000 || (id >= 100003 && id <= 100006); }
    };
};

}  // namespace QELT::World

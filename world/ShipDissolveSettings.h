#pragma once
// ShipDissolveSettings: data asset of the cloak visuals: the dissolve
// materials and times of a ship cloaking away or reappearing, the look of the
// dissolve edge, and the translucent material of the own cloaked hull.
#include <memory>

#include "engine/Math.h"
#include "engine/render/Material.h"

namespace QELT::World {

struct ShipDissolveSettings {
    // For plain hull materials.
    std::shared_ptr<engine::Material> matteMaterial;
    // For hull materials with a metallic-gloss map or a normal map.
    std::shared_ptr<engine::Material> pbrMaterial;
    float departSeconds = 1.5f;
    float arriveSeconds = 1.5f;
    engine::Color edgeColor = engine::Color::White();
    float edgeWidth = 0.1f;
    float noiseScale = 2.0f;
    // Weight of the height direction in the dissolve pattern.
    float heightWeight = 0.65f;
    std::shared_ptr<engine::Material> ghostMaterial;
};

}  // namespace QELT::World

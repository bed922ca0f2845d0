#pragma once
// The ship's model and projectile look by design id. Only what the network
// session needs so far: the ids it was given.
#include <cstdint>
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class ShipAppearanceManager : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipAppearanceManager"; }

    // Shows the design's model; nothing when that design is shown already.
    void ApplyDesign(std::int32_t designId);
    // An id of 0 or less selects design 1 and marks the choice as not the player's.
    void ApplyProjectileDesign(std::int32_t projectileDesignId);

    std::int32_t DesignId() const { return _designId; }
    std::int32_t ProjectileDesignId() const { return _projectileDesignId; }
    bool ProjectileChosenByPlayer() const { return _projectileChosen; }
    int ModelChanges() const { return _modelChanges; }

private:
    std::int32_t _designId = 0;
    std::int32_t _projectileDesignId = 0;
    bool _projectileChosen = false;
    int _modelChanges = 0;
};

}  // namespace QELT::World

#pragma once
// The ship's model and projectile look by design id. Only what the network
// session needs so far: the ids it was given, and the bastion fortress view
// that a model of the design table carries.
#include <cstdint>
#include <map>
#include <string_view>

#include "engine/Component.h"

namespace QELT::World {

class BastionFortressView;

// A model of the ship design table, as far as the client needs it.
struct ShipDesignModel {
    std::int32_t fortressTier = 0;  // above 0: the model carries a fortress view of that tier
};

class ShipAppearanceManager : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipAppearanceManager"; }

    // Shows the design's model; nothing when that design is shown already. The
    // new model's fortress view (from designModels) replaces the old one.
    void ApplyDesign(std::int32_t designId);
    // The current model's fortress view, or nullptr when it carries none.
    BastionFortressView* FortressView() const;
    // An id of 0 or less selects design 1 and marks the choice as not the player's.
    void ApplyProjectileDesign(std::int32_t projectileDesignId);

    std::int32_t DesignId() const { return _designId; }
    std::int32_t ProjectileDesignId() const { return _projectileDesignId; }
    bool ProjectileChosenByPlayer() const { return _projectileChosen; }
    int ModelChanges() const { return _modelChanges; }

    // The ship design table's models by design id (designs not listed carry no fortress view).
    std::map<std::int32_t, ShipDesignModel> designModels;

private:
    std::int32_t _designId = 0;
    std::int32_t _projectileDesignId = 0;
    bool _projectileChosen = false;
    int _modelChanges = 0;
};

}  // namespace QELT::World

#pragma once
// ShipSpeedTrail: the trail shown while a speed boost runs; its look is the
// ship's speed design. Starting and stopping is abrupt (prewarmed, cleared).
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/Resources.h"
#include "world/ShipAttachedVfx.h"
#include "world/SpeedDesignDatabase.h"

namespace QELT::World {

class ShipSpeedTrail : public ShipAttachedVfx {
public:
    std::string_view TypeName() const override { return "ShipSpeedTrail"; }

    // The speed design catalogue (design 1 for ids without one); unset when the
    // template carries no catalogue.
    std::shared_ptr<const SpeedDesignDatabase> speedDesignDatabase;

    // designId <= 0 removes the trail; otherwise the catalogue's template (a
    // running trail goes on with the new look).
    void ApplyDesign(std::int32_t designId);
    std::int32_t DesignId() const { return _designId; }

protected:
    bool AbruptStartStop() const override { return true; }

private:
    std::int32_t _designId = 0;
};

}  // namespace QELT::World

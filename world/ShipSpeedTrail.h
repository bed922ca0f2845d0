#pragma once
// ShipSpeedTrail: the trail effect of that speed design (0 or less: the default effect). Only what the network session needs so far: the id it was given.
#include <cstdint>
#include <string_view>

#include "world/ShipAttachedVfx.h"

namespace QELT::World {

class ShipSpeedTrail : public ShipAttachedVfx {
public:
    std::string_view TypeName() const override { return "ShipSpeedTrail"; }

    void ApplyDesign(std::int32_t designId) { _designId = designId; }
    std::int32_t DesignId() const { return _designId; }

private:
    std::int32_t _designId = 0;
};

}  // namespace QELT::World

#pragma once
// The speed-trail designs a player can choose; design 1 is the default.
#include <cstdint>
#include <memory>
#include <string>

#include "world/EffectDesignCatalogue.h"

namespace QELT::World {

// The speed-boost trails.
class SpeedDesignDatabase : public EffectDesignCatalogue {
public:
    // None for an id of 0 or less (no trail); else the design's template, or
    // the default's with a warning, or none with an error when the default lacks one.
    std::shared_ptr<const engine::Template> GetPrefab(std::int32_t designId) const;
    // The row's name, else "Speed {0}" with the id.
    std::string GetDisplayName(std::int32_t designId) const { return NameOr(designId, "Speed {0}"); }
};

}  // namespace QELT::World

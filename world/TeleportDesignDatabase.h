#pragma once
// The teleport-channel designs a player can choose; design 1 is the default.
#include <cstdint>
#include <memory>
#include <string>

#include "world/EffectDesignCatalogue.h"

namespace QELT::World {

// The port-teleport channel effects.
class TeleportDesignDatabase : public EffectDesignCatalogue {
public:
    // The design's template, else the default's: with a warning for a positive
    // id, silently for 0 or less (those show the default); none with an error
    // when the default lacks one.
    std::shared_ptr<const engine::Template> GetPrefab(std::int32_t designId) const;
    // The row's name, else "Teleport {0}" with the id.
    std::string GetDisplayName(std::int32_t designId) const { return NameOr(designId, "Teleport {0}"); }
    // The row's thumbnail, none without a row.
    std::shared_ptr<engine::Sprite> GetThumbnail(std::int32_t designId) const {
        const DesignEntry* row = Find(designId);
        return row ? row->thumbnail : nullptr;
    }
};

}  // namespace QELT::World

#pragma once
// The hull designs: per design id the model template, the name and thumbnail
// shown in windows, the size, the wake's bow position, the explosion and
// projectile templates and whether the design flies. Lookups take the first
// entry with an id; an id without an entry still has answers (the default
// size, no templates, "Design {0}", the default thumbnail).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/render/Texture.h"

namespace QELT::World {

class ShipDesignDatabase {
public:
    // The size in units that maps to model scale 1.
    static constexpr float BaseSizeUnits = 5.0f;

    struct DesignEntry {
        std::int32_t designId = 0;
        std::string displayName;
        std::shared_ptr<const engine::Template> modelPrefab;
        std::shared_ptr<engine::Sprite> thumbnail;
        // Hull size in units: model scale = sizeUnits / 5 x globalShipScale.
        float sizeUnits = 5.0f;
        // Bow position along the hull's forward axis, model units.
        float wakeBowZ = 0.0f;
        std::shared_ptr<const engine::Template> explosionPrefab;
        // The design's own projectile, used when the player chose none.
        std::shared_ptr<const engine::Template> projectilePrefab;
        // The design flies: it has no hull strike point and does not sink.
        bool airborne = false;
    };

    // Factor on the scale of every ship design (structures keep scale 1).
    float globalShipScale = 1.0f;
    std::shared_ptr<engine::Sprite> defaultThumbnail;
    std::vector<DesignEntry> designs;

    // 1 for a structure; else sizeUnits / 5 x globalShipScale, or globalShipScale
    // without an entry or with a size not above 0.
    float GetModelScale(std::int32_t designId) const;
    float GetWakeBowZ(std::int32_t designId) const;
    // The model template; without one none, and the warning
    // "[ShipDesignDatabase] Nie znaleziono prefabu dla DesignId={0}" the first
    // time this table misses that id (every ship of a missing design asks again).
    std::shared_ptr<const engine::Template> GetDesignPrefab(std::int32_t designId) const;
    // The same; firstMiss is true when this call is that first miss, so that a
    // caller's own warning about the design is written once as well.
    std::shared_ptr<const engine::Template> GetDesignPrefab(std::int32_t designId, bool& firstMiss) const;
    std::shared_ptr<const engine::Template> GetExplosionPrefab(std::int32_t designId) const;
    std::shared_ptr<const engine::Template> GetProjectilePrefab(std::int32_t designId) const;
    bool IsAirborne(std::int32_t designId) const;
    // An entry with this id and a model template exists.
    bool HasDesign(std::int32_t designId) const;
    // The entry's name, else "Design {0}" with the id.
    std::string GetDisplayName(std::int32_t designId) const;
    // The entry's thumbnail, else the default thumbnail.
    std::shared_ptr<engine::Sprite> GetThumbnail(std::int32_t designId) const;

    const DesignEntry* Find(std::int32_t designId) const;

private:
    // The ids whose missing model has been reported.
    mutable std::vector<std::int32_t> _reportedMissing;
};

}  // namespace QELT::World

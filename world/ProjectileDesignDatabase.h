#pragma once
// The projectile designs a player can choose: per design id the projectile
// template, the name and thumbnail shown in windows, and a tint palette.
// Design 1 is the default; a design without a row falls back to it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Resources.h"
#include "engine/render/Texture.h"

namespace QELT::World {

class ProjectileDesignDatabase {
public:
    static constexpr std::int32_t DefaultDesignId = 1;

    struct DesignEntry {
        std::int32_t designId = 0;
        std::string displayName;
        std::shared_ptr<const engine::Template> projectilePrefab;
        std::shared_ptr<engine::Sprite> thumbnail;
        // The tint palette: none, one fixed colour, or several picked per shot.
        std::vector<engine::Color> colors;
    };

    // The rows in authored order; windows walk them to list the designs.
    std::vector<DesignEntry> designs;

    // The first row with that id, or nullptr.
    const DesignEntry* GetDesign(std::int32_t designId) const;
    // A row with that id and a projectile template exists.
    bool HasDesign(std::int32_t designId) const;
    // None for an id of 0 or less; else the design's template, or the
    // default's with a warning, or none with an error when the default lacks one.
    std::shared_ptr<const engine::Template> GetPrefab(std::int32_t designId) const;
    // False (white, not random) without a row or colours. With several colours
    // random is true and the colour stays white; with one, it is that colour.
    bool TryGetTint(std::int32_t designId, engine::Color& colour, bool& random) const;
    // The row's palette; a new empty list without a row.
    std::vector<engine::Color> GetPalette(std::int32_t designId) const;
    // The first row whose projectile template is this one; none for none.
    const DesignEntry* FindByPrefab(const std::shared_ptr<const engine::Template>& prefab) const;
    // The colour a hull design gives shots of a template it brings along: the
    // owning row's only colour, or colour |shipDesignId| mod n of its palette.
    std::optional<engine::Color> NpcTintFor(const std::shared_ptr<const engine::Template>& prefab,
                                            std::int32_t shipDesignId) const;
    // The row's name, else "Wygląd {0}" with the id.
    std::string GetDisplayName(std::int32_t designId) const;
};

}  // namespace QELT::World

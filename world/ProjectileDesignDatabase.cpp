/*
 * Answers lookups over the design rows by linear scan, either by id or by projectile template, and
 * adds the rules for missing rows. GetPrefab alone replaces a missing design with the default one;
 * tint, palette and name treat the row as absent, so a design can be shown with the default's
 * template yet report no tint. Row pointers handed out point into the designs vector, so they last
 * only until that vector changes.
 */
#include "world/ProjectileDesignDatabase.h"

#include <cstdlib>

#include "world/DesignCatalogue.h"

namespace QELT::World {

namespace {

// The first text is for a default design that has no template itself, the second for a fall from
// design {0} to design {1}.
constexpr DesignCatalogue::FallbackTexts Texts{
    "[ProjectileDesignDatabase] Brak prefabu dla domyślnego wyglądu {0}",
    "[ProjectileDesignDatabase] Brak wpisu/prefabu dla wyglądu {0} — fallback na {1}",
};

}  // namespace

const ProjectileDesignDatabase::DesignEntry* ProjectileDesignDatabase::GetDesign(std::int32_t designId) const {
    return DesignCatalogue::FindFirst(designs, designId);
}

bool ProjectileDesignDatabase::HasDesign(std::int32_t designId) const {
    const DesignEntry* row = GetDesign(designId);
    return row && row->projectilePrefab;
}

std::shared_ptr<const engine::Template> ProjectileDesignDatabase::GetPrefab(std::int32_t designId) const {
    // Ids of 0 or less stop before the lookup, so they neither fall back to the default nor log.
    if (designId <= 0) return nullptr;
    return DesignCatalogue::TemplateWithFallback(
        designs, designId, [](const DesignEntry& row) { return row.projectilePrefab; }, Texts);
}

bool ProjectileDesignDatabase::TryGetTint(std::int32_t designId, engine::Color& colour, bool& random) const {
    // Both outputs are set first, so a caller that ignores a false result still reads defined
    // values.
    colour = engine::Color::White();
    random = false;
    const DesignEntry* row = GetDesign(designId);
    if (!row || row->colors.empty()) return false;
    // A caller that gets random = true has to fetch the colours through GetPalette, as colour
    // stays white here.
    if (row->colors.size() > 1) {
        random = true;
    } else {
        colour = row->colors.front();
    }
    return true;
}

std::vector<engine::Color> ProjectileDesignDatabase::GetPalette(std::int32_t designId) const {
    const DesignEntry* row = GetDesign(designId);
    return row ? row->colors : std::vector<engine::Color>{};
}

const ProjectileDesignDatabase::DesignEntry* ProjectileDesignDatabase::FindByPrefab(
    const std::shared_ptr<const engine::Template>& prefab) const {
    if (!prefab) return nullptr;
    for (const DesignEntry& row : designs) {
        // Compares pointers, not contents; of two rows sharing a template, the earlier one
        // supplies the palette.
        if (row.projectilePrefab == prefab) return &row;
    }
    return nullptr;
}

std::optional<engine::Color> ProjectileDesignDatabase::NpcTintFor(const std::shared_ptr<const engine::Template>& prefab,
                                                                  std::int32_t shipDesignId) const {
    const DesignEntry* row = FindByPrefab(prefab);
    if (!row || row->colors.empty()) return std::nullopt;
    // In 64 bits: the magnitude of the smallest i32 does not fit in 32.
    const auto magnitude = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(shipDesignId)));
    // The same hull design gets the same colour each time: id -7 with three colours gives 7 % 3 =
    // 1, the second one. The check for an empty palette above keeps the divisor from being 0.
    return row->colors[magnitude % row->colors.size()];
}

std::string ProjectileDesignDatabase::GetDisplayName(std::int32_t designId) const {
    const DesignEntry* row = GetDesign(designId);
    return DesignCatalogue::NameOr(row ? &row->displayName : nullptr, "Wygląd {0}", designId);
}

}  // namespace QELT::World

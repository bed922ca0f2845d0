/*
 * Supplies the prefab lookups of the speed and teleport catalogues, both resting on the shared
 * fallback to design 1 and differing in how they treat ids of 0 or less.
 */
#include "world/SpeedDesignDatabase.h"
#include "world/TeleportDesignDatabase.h"

namespace QELT::World {

std::shared_ptr<const engine::Template> SpeedDesignDatabase::GetPrefab(std::int32_t designId) const {
    // No trail at all: the default is not used and nothing is logged.
    if (designId <= 0) return nullptr;
    static constexpr DesignCatalogue::FallbackTexts Texts{
        "[SpeedDesignDatabase] Brak prefabu dla domyślnego designId={0}",
        "[SpeedDesignDatabase] Brak wpisu/prefabu dla designId={0} — fallback na {1}",
    };
    return PrefabWithFallback(designId, Texts, true);
}

std::shared_ptr<const engine::Template> TeleportDesignDatabase::GetPrefab(std::int32_t designId) const {
    static constexpr DesignCatalogue::FallbackTexts Texts{
        "[TeleportDesignDatabase] Brak prefabu dla domyślnego designId={0}",
        "[TeleportDesignDatabase] Brak wpisu/prefabu dla designId={0} — fallback na {1}",
    };
    // An id of 0 without a row gets the default silently, while 7 without one logs a warning
    // first.
    return PrefabWithFallback(designId, Texts, designId > 0);
}

}  // namespace QELT::World

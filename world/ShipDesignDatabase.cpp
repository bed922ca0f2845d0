/*
 * Answers questions about a hull design from its id. The lookups go through Find and turn a
 * missing entry into a fallback, so callers may pass an unknown id, but must expect null from the
 * template lookups. The design table itself is left alone; what a lookup can change is the list of
 * ids already reported as lacking a model.
 */
#include "world/ShipDesignDatabase.h"

#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "world/DesignCatalogue.h"
#include "world/GameConstants.h"

namespace QELT::World {

const ShipDesignDatabase::DesignEntry* ShipDesignDatabase::Find(std::int32_t designId) const {
    return DesignCatalogue::FindFirst(designs, designId);
}

float ShipDesignDatabase::GetModelScale(std::int32_t designId) const {
    // Settled before the table is read, so neither an entry's size nor globalShipScale reaches a
    // structure.
    if (GameConstants::DesignIds::IsStructure(designId)) return 1.0f;
    const DesignEntry* entry = Find(designId);
    // A size of 7.5 with globalShipScale 2 gives 7.5 / 5 x 2 = 3.
    if (entry && entry->sizeUnits > 0.0f) return entry->sizeUnits / BaseSizeUnits * globalShipScale;
    return globalShipScale;
}

float ShipDesignDatabase::GetWakeBowZ(std::int32_t designId) const {
    const DesignEntry* entry = Find(designId);
    return entry ? entry->wakeBowZ : 0.0f;
}

std::shared_ptr<const engine::Template> ShipDesignDatabase::GetDesignPrefab(std::int32_t designId) const {
    bool firstMiss = false;
    return GetDesignPrefab(designId, firstMiss);
}

std::shared_ptr<const engine::Template> ShipDesignDatabase::GetDesignPrefab(std::int32_t designId,
                                                                            bool& firstMiss) const {
    // Cleared first, so a true left over from the caller's earlier call does not survive a hit or
    // a repeated miss.
    firstMiss = false;
    const DesignEntry* entry = Find(designId);
    // An entry that has no model is a miss just like an absent entry.
    if (entry && entry->modelPrefab) return entry->modelPrefab;
    if (std::find(_reportedMissing.begin(), _reportedMissing.end(), designId) == _reportedMissing.end()) {
        _reportedMissing.push_back(designId);
        firstMiss = true;
        engine::Log::WriteFormat(engine::LogLevel::Warning,
                                 "[ShipDesignDatabase] Nie znaleziono prefabu dla DesignId={0}", designId);
    }
    return nullptr;
}

std::shared_ptr<const engine::Template> ShipDesignDatabase::GetExplosionPrefab(std::int32_t designId) const {
    const DesignEntry* entry = Find(designId);
    return entry ? entry->explosionPrefab : nullptr;
}

std::shared_ptr<const engine::Template> ShipDesignDatabase::GetProjectilePrefab(std::int32_t designId) const {
    const DesignEntry* entry = Find(designId);
    return entry ? entry->projectilePrefab : nullptr;
}

bool ShipDesignDatabase::IsAirborne(std::int32_t designId) const {
    const DesignEntry* entry = Find(designId);
    return entry && entry->airborne;
}

bool ShipDesignDatabase::HasDesign(std::int32_t designId) const {
    const DesignEntry* entry = Find(designId);
    // Unlike GetDesignPrefab this writes no warning and records no miss, so it suits a plain test.
    return entry && entry->modelPrefab;
}

std::string ShipDesignDatabase::GetDisplayName(std::int32_t designId) const {
    const DesignEntry* entry = Find(designId);
    return DesignCatalogue::NameOr(entry ? &entry->displayName : nullptr, "Design {0}", designId);
}

std::shared_ptr<engine::Sprite> ShipDesignDatabase::GetThumbnail(std::int32_t designId) const {
    const DesignEntry* entry = Find(designId);
    // Reads as (entry and its thumbnail) or the default, so both kinds of gap end at
    // defaultThumbnail, which may itself be null.
    return entry && entry->thumbnail ? entry->thumbnail : defaultThumbnail;
}

}  // namespace QELT::World

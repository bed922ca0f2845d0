#pragma once
// MapAccess: the level, zone and release rules of a map id, from the room table.
#include <cstdint>
#include <limits>

namespace QELT::Maps {

class MapAccess {
public:
    MapAccess() = delete;

    static constexpr std::int32_t Unreachable = std::numeric_limits<std::int32_t>::max();

    // The room's level; Unreachable for an unknown id.
    static std::int32_t RequiredLevel(std::int32_t mapId);
    static bool IsReleased(std::int32_t mapId);
    // The room's zone; 0 for an unknown id.
    static std::int32_t Zone(std::int32_t mapId);
    static bool IsUnlocked(std::int32_t mapId, std::int32_t playerLevel);
    // The highest level that still belongs to the zone: one below the lowest
    // level of any world room in a higher zone; Unreachable when there is none.
    static std::int32_t ZoneLevelCap(std::int32_t zone);
};

}  // namespace QELT::Maps

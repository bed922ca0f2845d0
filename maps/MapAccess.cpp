/*
 * Answers each question by a fresh lookup in the room table. An unknown id gets level Unreachable,
 * not released and zone 0, so IsUnlocked refuses it.
 */
#include "maps/MapAccess.h"

#include <algorithm>

#include "maps/MapLayoutDef.h"

namespace QELT::Maps {

std::int32_t MapAccess::RequiredLevel(std::int32_t mapId) {
    const RoomDef* room = MapLayoutDef::FindRoom(mapId);
    return room ? room->RequiredLevel : Unreachable;
}

bool MapAccess::IsReleased(std::int32_t mapId) {
    const RoomDef* room = MapLayoutDef::FindRoom(mapId);
    return room && room->Released;
}

std::int32_t MapAccess::Zone(std::int32_t mapId) {
    const RoomDef* room = MapLayoutDef::FindRoom(mapId);
    return room ? room->Zone : 0;
}

bool MapAccess::IsUnlocked(std::int32_t mapId, std::int32_t playerLevel) {
    return IsReleased(mapId) && playerLevel >= RequiredLevel(mapId);
}

std::int32_t MapAccess::ZoneLevelCap(std::int32_t zone) {
    std::int32_t lowest = Unreachable;
    for (const RoomDef& room : MapLayoutDef::Rooms()) {
        if (room.Zone > zone) lowest = std::min(lowest, room.RequiredLevel);
    }
    // Unreachable is passed on as it is, since subtracting one would turn "no cap" into a level; a
    // lowest level of 8 gives 7.
    return lowest == Unreachable ? Unreachable : lowest - 1;
}

}  // namespace QELT::Maps

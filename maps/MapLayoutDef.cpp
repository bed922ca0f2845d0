/*
 * Keeps the room tables as function-local statics, built on first use and not changed afterwards.
 * World rooms are found through an id-to-position index, the local room by a scan that runs only
 * when that lookup misses. The spans and pointers handed out refer to these tables directly, so
 * callers neither own nor free them.
 */
#include "maps/MapLayoutDef.h"

#include <unordered_map>

namespace QELT::Maps {

namespace {

// Neighbour lists go both ways and name rooms that share a border: room 7 lists 13 and 13 lists 7,
// so a change to one row needs the matching change in the other. Rows stay in id order, which
// keeps map 1 at index 0.
const std::vector<RoomDef>& WorldRooms() {
    static const std::vector<RoomDef> rooms{
        {1, 0, 0, 240, 240, {2, 5}, 1, 1, true},
        {2, 240, 0, 240, 240, {1, 3, 6}, 3, 1, true},
        {3, 480, 0, 240, 240, {2, 4, 7}, 5, 1, true},
        {4, 720, 0, 240, 240, {3, 8}, 7, 1, true},
        {5, 0, 240, 240, 240, {1, 6, 10}, 11, 2, true},
        {6, 240, 240, 240, 240, {2, 5, 7, 11}, 13, 2, true},
        {7, 480, 240, 240, 240, {3, 6, 8, 9, 12, 13}, 15, 2, true},
        {8, 720, 240, 240, 120, {4, 7, 9}, 17, 2, true},
        {9, 720, 360, 240, 240, {7, 8, 13, 16}, 19, 2, true},
        {10, 0, 480, 240, 240, {5, 11, 14}, 21, 3, false},
        {11, 240, 480, 240, 240, {6, 10, 12, 14, 15}, 23, 3, false},
        {12, 480, 480, 120, 240, {7, 11, 13, 15, 16}, 25, 3, false},
        {13, 600, 480, 120, 120, {7, 9, 12, 16}, 27, 3, false},
        {14, 0, 720, 360, 240, {10, 11, 15}, 31, 4, false},
        {15, 360, 720, 240, 240, {11, 12, 14, 16}, 34, 4, false},
        {16, 600, 600, 360, 360, {9, 12, 13, 15}, 37, 4, false},
    };
    return rooms;
}

// Built once from the world rooms in order: a later duplicate id overwrites an earlier one.
const std::unordered_map<std::int32_t, std::size_t>& IndexById() {
    static const std::unordered_map<std::int32_t, std::size_t> index = [] {
        std::unordered_map<std::int32_t, std::size_t> built;
        const auto& rooms = WorldRooms();
        for (std::size_t i = 0; i < rooms.size(); ++i) built[rooms[i].Id] = i;
        return built;
    }();
    return index;
}

const std::vector<RoomDef>& Locals() {
    static const std::vector<RoomDef> rooms{{MapLayoutDef::LocalRoomId, 0, 0, 120, 120, {}, 1, 0, false}};
    return rooms;
}

}  // namespace

std::span<const RoomDef> MapLayoutDef::Rooms() {
    return WorldRooms();
}

std::span<const RoomDef> MapLayoutDef::LocalRooms() {
    return Locals();
}

const RoomDef* MapLayoutDef::FindRoom(std::int32_t mapId) {
    const auto& index = IndexById();
    // The index holds positions, not ids: 16 gives position 15, while 50 misses here and is found
    // by the scan below.
    if (auto it = index.find(mapId); it != index.end()) return &WorldRooms()[it->second];
    for (const RoomDef& room : Locals()) {
        if (room.Id == mapId) return &room;
    }
    return nullptr;
}

bool MapLayoutDef::TryGetRoom(std::int32_t mapId, RoomDef& room) {
    if (const RoomDef* found = FindRoom(mapId)) {
        // This copies the Neighbors vector as well, which FindRoom avoids.
        room = *found;
        return true;
    }
    room = RoomDef{};
    return false;
}

bool MapLayoutDef::TryGetLocalRoomNameKey(std::int32_t mapId, std::string& key) {
    if (mapId != LocalRoomId) return false;
    key = "prologue.name";
    return true;
}

}  // namespace QELT::Maps

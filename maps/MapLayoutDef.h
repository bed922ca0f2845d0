#pragma once
// The fixed layout of the world: sixteen rooms that tile the 960 by 960 sea
// chart, plus the local room of the offline first battle (id 50). Compiled in,
// immutable after static initialisation, free of scene objects.
//
// Chart geometry: chart X grows eastwards, chart Y northwards; a room's
// (X, Y) is its lower-left corner. Inside a map, world positions are centred
// on the map: x from -W/2 (west) to +W/2 (east), z from -H/2 (south) to +H/2
// (north); world (x, z) on room r is chart point (r.X + r.W/2 + x, r.Y + r.H/2 + z).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace QELT::Maps {

// The visual family of a map tile.
enum class MapBiome : std::int32_t {
    SafeHaven = 0,
    WorldBattle = 1,
    IslandBattle1 = 2,
    IslandBattle2 = 3,
    IslandBattle3 = 4,
    IslandBattle4 = 5,
    IslandBattle5 = 6,
    GrandBattle = 7,
};

enum class MapEdge : std::int32_t { North = 0, South = 1, East = 2, West = 3 };

// One room of the chart; copied out of the table on every query.
struct RoomDef {
    std::int32_t Id = 0;
    float X = 0.0f;  // lower-left corner on the chart
    float Y = 0.0f;
    float W = 0.0f;  // east-west size, chart units = world units
    float H = 0.0f;  // north-south size
    std::vector<std::int32_t> Neighbors;
    std::int32_t RequiredLevel = 0;
    std::int32_t Zone = 0;
    bool Released = false;
};

class MapLayoutDef {
public:
    MapLayoutDef() = delete;

    static constexpr float CanvasWidth = 960.0f;
    static constexpr float CanvasHeight = 960.0f;
    static constexpr std::int32_t LocalRoomId = 50;

    // The sixteen world rooms; index 0 is map 1.
    static std::span<const RoomDef> Rooms();
    // The local rooms, searched only when the world rooms have no such id.
    static std::span<const RoomDef> LocalRooms();

    // The room of the id; false with an all-zero room for an unknown id.
    static bool TryGetRoom(std::int32_t mapId, RoomDef& room);
    // The room without a copy; nullptr for an unknown id.
    static const RoomDef* FindRoom(std::int32_t mapId);
    // "prologue.name" for the local room; false and no key otherwise.
    static bool TryGetLocalRoomNameKey(std::int32_t mapId, std::string& key);
};

}  // namespace QELT::Maps

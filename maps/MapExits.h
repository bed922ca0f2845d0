#pragma once
// MapExits: where a map's edges lead. An exit is the stretch of an edge shared
// with a neighbouring room, as offsets from the map's centre along the edge
// (world x on the northern and southern edges, world z on the eastern and
// western ones). Contact is tested on the chart with a tolerance of 0.5 units.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "maps/MapLayoutDef.h"

namespace QELT::Maps {

// Why the own player may not cross into a map now.
enum class ExitLock : std::int32_t { None = 0, Unreleased = 1, Level = 2, Tutorial = 3, Battle = 4 };

struct MapExit {
    MapEdge Edge = MapEdge::North;
    float From = 0.0f;
    float To = 0.0f;
    std::int32_t NeighborId = 0;
};

class MapExits {
public:
    MapExits() = delete;

    static constexpr float EdgeTolerance = 0.5f;  // chart units
    static constexpr float ExitZoneDepth = 5.0f;  // world units
    static constexpr std::array<MapEdge, 4> PriorityOrder{MapEdge::North, MapEdge::East, MapEdge::South,
                                                          MapEdge::West};

    // Whether the neighbour's edge line meets the room's edge e (the shared
    // span is the caller's to check).
    static bool Touches(const RoomDef& room, const RoomDef& neighbor, MapEdge edge);
    // The first listed neighbour beyond edge e whose span holds the position.
    static std::optional<std::int32_t> NeighborAt(const RoomDef& room, engine::Vector3 position, MapEdge edge);
    // The exit the position stands at: any edge within the tolerance that has a
    // neighbour there; within ExitZoneDepth the first in PriorityOrder wins,
    // beyond it the nearest. False with 0 and North when there is none.
    static bool TryExitAt(const RoomDef& room, engine::Vector3 position, float tolerance, std::int32_t& neighborId,
                          MapEdge& edge);
    // Empties the list and fills it with the map's exits (neighbours in table
    // order, edges in numeric order); nothing for an unknown id.
    static void Collect(std::int32_t mapId, std::vector<MapExit>& exits);
    // Whether the own player may cross into the map now.
    static ExitLock LockOf(std::int32_t neighborId);
};

}  // namespace QELT::Maps

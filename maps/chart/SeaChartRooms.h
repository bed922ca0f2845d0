#pragma once
// SeaChartRooms: the world's rooms as the chart shader reads them. One
// rectangle and one state vector per room, in the order of MapLayoutDef::Rooms,
// for the world map overlay (the whole canvas) and the minimap (one room).
//
// The shader's properties:
//   "_RoomRect"  vector array, (X/960, Y/960, (X+W)/960, (Y+H)/960) per room
//   "_RoomCount" float, how many rectangles were written
//   "_RoomState" vector array, Status::Packed per room
//   "_ChartUnits" float, 960;  "_Margin" float, the texture's margin (read only)
//   "_PlayerOn", "_Player", "_Rose", "_Beacon": the ship marker, the compass
//   rose and the haven beacons, set by the views.
//
// Main thread only: LiveText refills one shared buffer on every call.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/Math.h"
#include "engine/ui/UiTypes.h"
#include "maps/MapLayoutDef.h"

namespace QELT::Maps {

class SeaChartRooms {
public:
    SeaChartRooms() = delete;

    static constexpr int MaxRooms = 16;
    static float ChartW() { return MapLayoutDef::CanvasWidth; }
    static float ChartH() { return MapLayoutDef::CanvasHeight; }

    // Shader property ids, resolved on first use.
    static int RoomRectId();
    static int RoomStateId();
    static int RoomCountId();
    static int ChartUnitsId();
    static int MarginId();
    static int PlayerOnId();

    // The standing of one room for the local player.
    struct Status {
        bool Released = false;
        bool Locked = false;        // released, and above the player's level or battle-locked
        bool BattleLocked = false;  // released, and an island battle locks travel to it
        bool Current = false;
        std::optional<std::string> Live;
        // (locked, unreleased, current, live) as 1 or 0.
        engine::Vector4 Packed() const;
    };

    // Writes the room rectangles in table order, up to the shorter of the
    // table and the array; returns how many were written.
    static int FillRects(std::span<engine::Vector4> rects);
    static Status StatusOf(const RoomDef& room, std::int32_t currentId, std::int32_t level, std::int64_t nowMs);
    // The packed state of each room, in table order, as long as the array has room.
    static void FillStates(std::span<engine::Vector4> states, std::int32_t currentId, std::int32_t level,
                           std::int64_t nowMs);
    // The part of the chart texture that shows the room: (x, y, width, height)
    // in texture coordinates, with the margin left on each side of the canvas.
    static engine::ui::Rect RoomUv(const RoomDef& room, float margin);
    // What is live on a released map: the port PvP text alone while a port PvP
    // window is open, else the names of its live events, one per line; none
    // for an unreleased map or nothing live.
    static std::optional<std::string> LiveText(std::int32_t mapId, bool released, std::int64_t nowMs);
};

}  // namespace QELT::Maps

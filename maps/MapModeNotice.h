#pragma once
// What the player is told after each map load, and the port-PvP entry of the
// own ship's status list. Both hook themselves to MapTileLoader::OnMapLoaded
// once for the run of the program (a second Hook replaces the first).
#include <cstdint>
#include <optional>
#include <string_view>

#include "maps/ClusterConfig.h"

namespace QELT::Maps {

class MapModeNotice {
public:
    MapModeNotice() = delete;

    static void Hook();
    // One system line in the chat (when there is a chat): the port-PvP notice
    // with the minutes left on a haven under port PvP, else the map mode's text.
    static void HandleMapLoaded(std::int32_t mapId);
    // "safe_haven_no_pvp", "pve_map_npc_only", none for Pvp.
    static std::optional<std::string_view> KeyFor(MapMode mode);
    // The remaining port-PvP time in whole minutes, rounded up, at least 1.
    static std::int64_t MinutesLeft(std::int64_t remainingMs);
};

class PortPvpStatusDriver {
public:
    PortPvpStatusDriver() = delete;

    // Subscribes to the map loads and to PortPvpClientState::Changed.
    static void Hook();
    static void OnMapLoaded(std::int32_t mapId);
    // Sets the PortPvp status for the time left while the current map is a
    // haven under port PvP, else clears it.
    static void Refresh();
    // The status time: the remaining ms, at least 1, at most the largest i32.
    static std::int32_t StatusMs(std::int64_t remainingMs);
};

}  // namespace QELT::Maps

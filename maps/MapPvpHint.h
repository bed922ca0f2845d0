#pragma once
// MapPvpHint: whether players may fight on a map right now. The map's mode
// decides (ClusterConfig), except that port PvP (PortPvpClientState, by the
// server clock) lifts a listed map's protection until its end time.
#include <cstdint>

namespace QELT::Maps {

class MapPvpHint {
public:
    MapPvpHint() = delete;

    // A safe haven under active port PvP.
    static bool IsPortUnderPvp(std::int32_t mapId);
    // A player-versus-player map, or one under active port PvP.
    static bool PvpAllowedNow(std::int32_t mapId);
    // A safe haven without active port PvP.
    static bool IsSafeNow(std::int32_t mapId);
};

}  // namespace QELT::Maps

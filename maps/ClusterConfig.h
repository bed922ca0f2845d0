#pragma once
// ClusterConfig: the combat zone of each map of the world. Maps 1 and 12 are
// safe havens, map 2 is player-versus-environment, all others are
// player-versus-player.
#include <cstdint>

namespace QELT::Maps {

class ClusterConfig {
public:
    ClusterConfig() = delete;

    static constexpr bool IsSafeHaven(std::int32_t mapId) { return mapId == 1 || mapId == 12; }
    static constexpr bool IsPve(std::int32_t mapId) { return mapId == 2; }
    static constexpr bool IsPvp(std::int32_t mapId) { return !IsSafeHaven(mapId) && !IsPve(mapId); }
};

}  // namespace QELT::Maps

#pragma once
// ClusterConfig: the mode of each map. Maps 1 and 12 are safe havens, map 2 is
// player-versus-environment; every other id (unknown ids and the local room
// included) is player-versus-player.
#include <array>
#include <cstdint>

namespace QELT::Maps {

enum class MapMode : std::int32_t { SafeHaven = 0, Pve = 1, Pvp = 2 };

class ClusterConfig {
public:
    ClusterConfig() = delete;

    static constexpr std::array<std::int32_t, 2> SafeHavenMapIds{1, 12};
    static constexpr std::array<std::int32_t, 1> PveMapIds{2};

    static constexpr MapMode ModeOf(std::int32_t mapId) {
        for (std::int32_t id : SafeHavenMapIds)
            if (id == mapId) return MapMode::SafeHaven;
        for (std::int32_t id : PveMapIds)
            if (id == mapId) return MapMode::Pve;
        return MapMode::Pvp;
    }
    static constexpr bool IsSafeHaven(std::int32_t mapId) { return ModeOf(mapId) == MapMode::SafeHaven; }
    static constexpr bool PvpAllowed(std::int32_t mapId) { return ModeOf(mapId) == MapMode::Pvp; }
};

}  // namespace QELT::Maps

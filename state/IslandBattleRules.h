#pragma once
// IslandBattleRules: the island-battle constants shared by the protocol and
// the windows: the side numbers and the largest roster for a team size.
#include <cstdint>

namespace QELT::Network {

class IslandBattleRules {
public:
    IslandBattleRules() = delete;

    static constexpr std::uint8_t SideAttack = 0;
    static constexpr std::uint8_t SideDefend = 1;
    static constexpr std::uint8_t NoSide = 255;

    // The largest roster, active team and reserve together, for a team size:
    // t + 2t/5 (truncated). The reserve of a roster with team size t holds at
    // most MaxRoster(t) - t members. Computed in 64 bits, so no team size overflows.
    static constexpr std::int32_t MaxRoster(std::int32_t teamSize) {
        const std::int64_t t = teamSize;
        const std::int64_t max = t + (2 * t) / 5;
        if (max > INT32_MAX) return INT32_MAX;
        if (max < INT32_MIN) return INT32_MIN;
        return static_cast<std::int32_t>(max);
    }
};

}  // namespace QELT::Network

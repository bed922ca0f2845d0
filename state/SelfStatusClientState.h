#pragma once
// SelfStatusClientState: the status effects on the own ship (slowed, island
// bonuses, debuffs, the island-battle spawn buff), as the server reported them.
// Static store; its state lives for the run of the program.
#include <cstdint>

namespace QELT::State {

// The store's status ids.
enum class SelfStatusId : std::uint8_t {
    IbSpawnBuff = 1,
    Slowed = 2,
    IslandBonusNpcDamage = 3,
    IslandBonusSilver = 4,
    IslandBonusLevelPoints = 5,
    IslandBonusBattlePoints = 6,
    InvisibilityDamageDebuff = 7,
    SelfHealCounter = 8,
    SelfHealResist = 9,
    PortPvp = 10,
    HullDamaged = 11,
};

class SelfStatusClientState {
public:
    SelfStatusClientState() = delete;

    // Clears what the store holds (the session reset calls it).
    static void Reset();

    // Milliseconds left of the status, 0 when it is not active.
    static std::int32_t RemainingMs(SelfStatusId id);
};

}  // namespace QELT::State

#pragma once
// SelfStatusClientState: the status effects on the own ship (slowed, island
// bonuses, debuffs, the island-battle spawn buff), as the server reported them.
// Static store; its state lives for the run of the program.
#include <cstdint>
#include <map>

#include "engine/Event.h"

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

    // One status: its end in real time (infinite for a status without end).
    struct Entry {
        SelfStatusId Id{};
        double EndsAt = 0.0;
        float DurationSec = 0.0f;  // the whole duration; 0 for a status without end
        float Magnitude = 0.0f;

        bool Unlimited() const;
        // Infinity for an unlimited status, else the time to EndsAt, not below 0.
        double RemainingSec() const;
    };

    static inline engine::Event<> Changed;

    // 0 ms clears the status; a negative time sets one without end; otherwise
    // it ends that many milliseconds from now. Raises Changed.
    static void Set(SelfStatusId id, std::int32_t remainingMs, float magnitude);
    // Removes the status; Changed only when one was removed.
    static void Clear(SelfStatusId id);
    // False when absent or expired (an expired entry stays but reads as absent).
    static bool TryGet(SelfStatusId id, Entry& entry);

    // Clears what the store holds (the session reset calls it); Changed when it held any.
    static void Reset();

    // Milliseconds left: 0 when not active, -1 for a status without end,
    // otherwise rounded to the nearest (ties to even) and at least 1.
    static std::int32_t RemainingMs(SelfStatusId id);
};

}  // namespace QELT::State

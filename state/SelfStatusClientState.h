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

    // One status on the own ship. Times are unscaled real seconds since start.
    struct Entry {
        SelfStatusId Id{};
        float EndsAt = 0.0f;       // +infinity for a status without end
        float DurationSec = 0.0f;  // the whole duration; 0 without end
        float Magnitude = 0.0f;
        // Infinity without end, else the time to EndsAt, not below 0.
        float RemainingSec() const;
        bool Unlimited() const;
    };

    // 0 ms clears the status; a negative time is a status without end; any
    // other replaces the entry of that id. Raises Changed.
    static void Set(SelfStatusId id, std::int32_t remainingMs, float magnitude);
    // Removes the entry; Changed only when there was one.
    static void Clear(SelfStatusId id);
    // True with the entry when it is unlimited or still has time left; an
    // expired entry stays held but reads as absent.
    static bool TryGet(SelfStatusId id, Entry& entry);
    // Milliseconds left of the status: 0 when it is not active, -1 without
    // end, otherwise rounded half to even and at least 1.
    static std::int32_t RemainingMs(SelfStatusId id);
    static const std::map<SelfStatusId, Entry>& Active();
    // Empties the store; Changed only when it held entries.
    static void Reset();

    static inline engine::Event<> Changed;
};

}  // namespace QELT::State

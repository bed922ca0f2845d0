#pragma once
// OwnShipEffectSeed: visible effects of the own ship that arrived while the own
// ship did not exist yet; the own-ship spawn applies them less the game time
// elapsed since (handlers/OwnShipEffectApply.h), the session reset drops them.
#include <cstdint>
#include <map>

#include "protocol/AbilityPackets.h"

namespace QELT::Network {

class OwnShipEffectSeed {
public:
    OwnShipEffectSeed() = delete;

    struct Entry {
        std::int32_t RemainingMs = 0;  // negative: no end
        std::int32_t Strength = 0;
        float StoredAt = 0.0f;  // game time in seconds
    };

    // A RepairBurst is ignored (a one-shot effect is not replayed later); 0 ms
    // removes the kind's entry; any other time replaces it, stamped now.
    static void Store(Packets::ShipEffectKind kind, std::int32_t remainingMs, std::int32_t strength);
    // Hands the pending effects over and empties the seed.
    static std::map<Packets::ShipEffectKind, Entry> Take();
    // Drops every pending effect (the session reset calls it).
    static void Reset();
    static const std::map<Packets::ShipEffectKind, Entry>& Pending();

    // What is left of a stored time at now: above 0, less the elapsed game
    // time in milliseconds rounded half to even (0 or less: nothing left); a
    // negative time ("no end") unchanged.
    static std::int32_t RemainingAfter(std::int32_t remainingMs, float storedAt, float now);
};

}  // namespace QELT::Network

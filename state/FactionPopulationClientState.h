#pragma once
// FactionPopulationClientState: the level points of the three factions, from
// which the faction tab shows each faction's share and whether it may be
// joined. Static store; main thread only.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/FactionPackets.h"

namespace QELT::State {

class FactionPopulationClientState {
public:
    FactionPopulationClientState() = delete;

    static inline engine::Event<> OnChanged;

    // A population arrived since the last reset.
    static bool Has();
    // The three factions' level points together (0 after a reset), held at the
    // i64 bounds rather than wrapping.
    static std::int64_t Total();
    // Faction 1, 2 or 3: its level points; any other id: 0.
    static std::int64_t Lp(std::uint8_t factionId);
    // Lp / Total; 0 without a population or with a total of 0.
    static float Share(std::uint8_t factionId);
    static std::int64_t OwnGuildLp();
    static float OwnGuildShare();
    // (Lp + OwnGuildLp) / Total: the total is not lowered by the guild leaving its faction.
    static float ShareAfterGuildMove(std::uint8_t factionId);
    // True for every id until a population is held; then the faction's flag (false for other ids).
    static bool Reachable(std::uint8_t factionId);

    static void SendRequest();
    static void HandleState(const Network::Packets::FactionPopulationState& state);

    // Clears what the store holds (the session reset calls it); raises no event.
    static void Reset();
};

}  // namespace QELT::State

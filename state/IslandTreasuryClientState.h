#pragma once
// IslandTreasuryClientState: the own guild's island treasury (balance, bastion
// tiers, contributors, owner bonus); sends deposits, bastion upgrades, the
// bonus choice and abandoning the island, and passes on each action's result.
// Static store; main thread only.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/FactionPackets.h"

namespace QELT::State {

class IslandTreasuryClientState {
public:
    IslandTreasuryClientState() = delete;

    static inline engine::Event<Network::Packets::IslandTreasuryState> OnState;
    static inline engine::Event<Network::Packets::IslandTreasuryResult> OnResult;

    static const Network::Packets::IslandTreasuryState& Last();
    // A state is held and it arrived while the player was in the guild it still is in.
    static bool Has();
    static bool OwnsIsland();

    // Queued form: asked for while one is in flight, it is sent once more on the reply.
    static void SendStateRequest();
    static void SendBastionUpgrade(std::uint8_t bastionIndex);
    static void SendIslandAbandon(std::int32_t mapId);
    static void SendIslandBonusSelect(std::uint8_t kind);
    static void SendDeposit(std::int32_t targetEntityId, std::int64_t amount);

    static void HandleState(const Network::Packets::IslandTreasuryState& state);
    // Raises OnResult; nothing is stored.
    static void HandleResult(const Network::Packets::IslandTreasuryResult& result);

    // Clears what the store holds (the session reset calls it); raises no event.
    static void Reset();
};

}  // namespace QELT::State

#pragma once
// The own ship's looting: salvaging wrecks (WreckLootClientState) and opening
// treasure chests (TreasureClientState). Both are stateless: they send the
// request and turn the server's updates into events.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/WorldPackets.h"

namespace QELT::State {

class WreckLootClientState {
public:
    WreckLootClientState() = delete;

    static constexpr float ChannelSeconds = 4.0f;
    static constexpr float LootRangeUnits = 5.0f;

    // Sends WreckLootRequest with a client instance; no player activity.
    static void SendLoot(std::int32_t wreckId);
    // Raises the event of the update's state; an unknown state raises nothing.
    static void Apply(const Network::Packets::WreckLootUpdate& update);

    static inline engine::Event<std::int32_t, float> OnStarted;  // wreck id, remaining seconds
    static inline engine::Event<std::int32_t, Network::Packets::WreckLootRejectReason> OnCancelled;
    static inline engine::Event<std::int32_t, Network::Packets::WreckLootRejectReason> OnRejected;
    static inline engine::Event<std::int32_t> OnCompleted;
};

class TreasureClientState {
public:
    TreasureClientState() = delete;

    static constexpr float ChannelSeconds = 20.0f;
    static constexpr float OpenRangeUnits = 5.0f;
    static constexpr float ClaimRadius = 10.0f;

    // Sends TreasureOpenRequest with a client instance; no player activity.
    static void SendOpen(std::int32_t chestId);
    // Raises OnUpdate with every update, the own opening and others' alike.
    static void Apply(const Network::Packets::TreasureOpenUpdate& update);

    static inline engine::Event<const Network::Packets::TreasureOpenUpdate&> OnUpdate;
};

}  // namespace QELT::State

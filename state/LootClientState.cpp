/*
 * Sends looting requests to the server and hands its updates on as events, remembering no request
 * in between. A wreck update is split into one event per state, while a chest update goes out
 * whole and its listeners tell the cases apart.
 */
#include "state/LootClientState.h"

#include "state/StoreNetwork.h"

namespace QELT::State {

namespace Packets = Network::Packets;

void WreckLootClientState::SendLoot(std::int32_t wreckId) {
    SendToServer(Network::PacketType::WreckLootRequest, Packets::WreckLootRequest{wreckId});
}

void WreckLootClientState::Apply(const Packets::WreckLootUpdate& update) {
    switch (update.State) {
    case Packets::WreckLootState::Started:
        // Listeners get seconds, not milliseconds: 2500 goes out as 2.5.
        OnStarted.Raise(update.WreckId, static_cast<float>(update.RemainingMs) / 1000.0f);
        return;
    case Packets::WreckLootState::Cancelled:
        OnCancelled.Raise(update.WreckId, update.Reason);
        return;
    case Packets::WreckLootState::Completed:
        OnCompleted.Raise(update.WreckId);
        return;
    case Packets::WreckLootState::Rejected:
        OnRejected.Raise(update.WreckId, update.Reason);
        return;
    }
}

void TreasureClientState::SendOpen(std::int32_t chestId) {
    SendToServer(Network::PacketType::TreasureOpenRequest, Packets::TreasureOpenRequest{chestId});
}

void TreasureClientState::Apply(const Packets::TreasureOpenUpdate& update) {
    OnUpdate.Raise(update);
}

}  // namespace QELT::State

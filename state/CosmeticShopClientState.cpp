/*
 * Passes purchases to the server and their answers to listeners, with one guard shared by sending,
 * answering, the time-out query and the reset, so that they all see the same pending purchase.
 */
#include "state/CosmeticShopClientState.h"

#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {
namespace {

State::AwaitedResultGuard& Guard() {
    static State::AwaitedResultGuard guard;
    return guard;
}

}  // namespace

bool CosmeticShopClientState::SendBuy(CosmeticSlot slot, Packets::CosmeticBuyKind kind, std::int32_t id) {
    return State::AwaitedSend(
        Guard(), PacketType::CosmeticBuyRequest,
        Packets::CosmeticBuyRequest{static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(kind), id});
}

void CosmeticShopClientState::ApplyBuyResult(const Packets::CosmeticBuyResponse& response) {
    // Completed before the event is raised, so that a listener that buys again from its handler
    // does not find the old purchase still pending.
    Guard().Complete();
    BuyResult.Raise(response);
}

bool CosmeticShopClientState::InFlight() {
    return Guard().InFlight();
}

bool CosmeticShopClientState::TakeTimedOut() {
    return Guard().TakeTimedOut();
}

void CosmeticShopClientState::Reset() {
    Guard().Reset();
}

}  // namespace QELT::Network

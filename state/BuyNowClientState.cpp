/*
 * Sends a purchase through a guard and handles its answer in a fixed order: guard completed,
 * expiry cached, BuyResult raised, cache listeners notified.
 */
#include "state/BuyNowClientState.h"

#include "state/LocalPlayerCache.h"
#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {
namespace {

State::AwaitedResultGuard& Guard() {
    static State::AwaitedResultGuard guard;
    return guard;
}

}  // namespace

bool BuyNowClientState::SendBuy(Packets::BuyItemId item, std::int32_t days) {
    return State::AwaitedSend(Guard(), PacketType::BuyNowRequest,
                              Packets::BuyNowRequest{static_cast<std::uint8_t>(item), days});
}

void BuyNowClientState::ApplyBuyResult(const Packets::BuyNowResponse& response) {
    Guard().Complete();
    // Written before BuyResult is raised, so its listeners read the new expiry from the cache. A
    // failed purchase leaves the stored expiry alone.
    if (response.Success) State::LocalPlayerCache::SetEntitlementExpiry(response.ItemId, response.NewExpiryMs);
    BuyResult.Raise(response);
    State::LocalPlayerCache::NotifyUpdated();
}

bool BuyNowClientState::InFlight() {
    return Guard().InFlight();
}

bool BuyNowClientState::TakeTimedOut() {
    return Guard().TakeTimedOut();
}

void BuyNowClientState::Reset() {
    Guard().Reset();
}

}  // namespace QELT::Network

#pragma once
// BuyNowClientState: the buy-now purchase of a timed item. One purchase at a
// time; its answer is raised through BuyResult, and a lost answer is reported
// once by TakeTimedOut after 5 s of unscaled time (the shop then shows
// "common.no_response").
//
// Static store, main thread only.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/EconomyPackets.h"

namespace QELT::Network {

class BuyNowClientState {
public:
    BuyNowClientState() = delete;

    // Raised with every purchase answer, also one that came after its time-out.
    static inline engine::Event<const Packets::BuyNowResponse&> BuyResult;

    // Sends 125. False, sending nothing, without a client or while a purchase is unanswered.
    static bool SendBuy(Packets::BuyItemId item, std::int32_t days);
    // The handler of 126: a success stores the item's new expiry in the player
    // cache; the cache is notified in every case.
    static void ApplyBuyResult(const Packets::BuyNowResponse& response);
    static bool InFlight();
    // True exactly once for a purchase without answer after 5 s.
    static bool TakeTimedOut();

    // Idle again, raising nothing.
    static void Reset();
};

}  // namespace QELT::Network

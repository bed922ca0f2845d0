#pragma once
// CosmeticShopClientState: the cosmetic purchase. One purchase at a time; its
// answer is raised through BuyResult, and a lost answer is reported once by
// TakeTimedOut after 5 s of unscaled time (the shop then shows
// "common.no_response"). The answer changes no ownership: owned designs and
// emotes come with the own ship data.
//
// Static store, main thread only.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/CosmeticPackets.h"

namespace QELT::Network {

class CosmeticShopClientState {
public:
    CosmeticShopClientState() = delete;

    // Raised with every purchase answer, also one that came after its time-out.
    static inline engine::Event<const Packets::CosmeticBuyResponse&> BuyResult;

    // Sends 246. False, sending nothing, without a client or while a purchase is unanswered.
    static bool SendBuy(CosmeticSlot slot, Packets::CosmeticBuyKind kind, std::int32_t id);
    // The handler of 247.
    static void ApplyBuyResult(const Packets::CosmeticBuyResponse& response);
    static bool InFlight();
    // True exactly once for a purchase without answer after 5 s.
    static bool TakeTimedOut();

    // Idle again, raising nothing.
    static void Reset();
};

}  // namespace QELT::Network

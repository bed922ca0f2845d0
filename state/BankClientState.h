#pragma once
// BankClientState: the bank deposit (a sale of silver). One deposit at a
// time; the server answers with the generic ActionResult of request 122,
// which reaches ApplyResult through ActionResultHub (registered on first use,
// for the life of the process) and is raised through DepositResult. A lost
// answer is reported once by TakeTimedOut after 5 s of unscaled time (the bank
// window then shows "common.no_response").
//
// Static store, main thread only.
#include <cstdint>

#include "engine/Event.h"
#include "protocol/EconomyPackets.h"
#include "protocol/SessionPackets.h"

namespace QELT::Network {

class BankClientState {
public:
    BankClientState() = delete;

    // Raised with every deposit answer, successful or not.
    static inline engine::Event<const Packets::ActionResult&> DepositResult;

    // Sends 122. False, sending nothing and leaving the guard as it was,
    // without a client; false while a deposit is unanswered.
    static bool SendDeposit(Packets::SellItemId item, std::int64_t amount);
    // Every ActionResult of request 122.
    static void ApplyResult(const Packets::ActionResult& result);
    static bool InFlight();
    // True exactly once for a deposit without answer after 5 s.
    static bool TakeTimedOut();

    // Idle again, raising nothing.
    static void Reset();
};

}  // namespace QELT::Network

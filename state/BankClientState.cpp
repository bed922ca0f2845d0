/*
 * Sends a deposit through a guard and receives the answer by callback: ActionResultHub::Apply
 * calls ApplyResult, which completes the guard and then raises DepositResult.
 */
#include "state/BankClientState.h"

#include "state/ActionResultHub.h"
#include "state/RequestGuard.h"
#include "state/StoreNetwork.h"

namespace QELT::Network {
namespace {

// The guard; the first use also makes the store the consumer of request 122.
State::AwaitedResultGuard& Guard() {
    // The lambda runs once, when the static is initialised. SendDeposit evaluates Guard() before
    // AwaitedSend starts, so the consumer is in place before the first packet leaves. Register
    // merely stores the function; calling ApplyResult from inside the lambda would re-enter this
    // unfinished initialisation.
    static State::AwaitedResultGuard guard = [] {
        State::ActionResultHub::Register(PacketType::SellItemRequest, &BankClientState::ApplyResult);
        return State::AwaitedResultGuard{};
    }();
    return guard;
}

}  // namespace

bool BankClientState::SendDeposit(Packets::SellItemId item, std::int64_t amount) {
    return State::AwaitedSend(Guard(), PacketType::SellItemRequest,
                              Packets::SellItemRequest{static_cast<std::uint8_t>(item), amount});
}

void BankClientState::ApplyResult(const Packets::ActionResult& result) {
    Guard().Complete();
    DepositResult.Raise(result);
}

bool BankClientState::InFlight() {
    return Guard().InFlight();
}

bool BankClientState::TakeTimedOut() {
    return Guard().TakeTimedOut();
}

void BankClientState::Reset() {
    Guard().Reset();
}

}  // namespace QELT::Network

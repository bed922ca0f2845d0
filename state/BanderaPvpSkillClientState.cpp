/*
 * Keeps the last skill state and a guard for the activation, fed by two separate server messages.
 * HandleState replaces the state, while HandleActivateResponse only ends the activation. An
 * answered activation therefore leaves Status as it was until a state message arrives.
 */
#include "state/BanderaPvpSkillClientState.h"

#include "state/StoreNetwork.h"

namespace QELT::State {
namespace {

struct SkillState {
    RequestGuard guard;
    Network::Packets::BanderaPvpSkillState latest;
};

SkillState& S() {
    static SkillState state;
    return state;
}

}  // namespace

const Network::Packets::BanderaPvpSkillState& BanderaPvpSkillClientState::Latest() {
    return S().latest;
}
Network::Packets::BanderaPvpSkillStatus BanderaPvpSkillClientState::Status() {
    return S().latest.Status;
}
bool BanderaPvpSkillClientState::IsActivating() {
    return S().guard.InFlight();
}

void BanderaPvpSkillClientState::Activate() {
    // When nothing was sent there is nothing new to show, so listeners are not woken.
    if (!GuardedSend(S().guard, Network::PacketType::BanderaPvpActivateRequest,
                     Network::Packets::BanderaPvpActivateRequest{})) {
        return;
    }
    Changed.Raise();
}

void BanderaPvpSkillClientState::HandleState(const Network::Packets::BanderaPvpSkillState& state) {
    S().latest = state;
    Changed.Raise();
}

void BanderaPvpSkillClientState::HandleActivateResponse(Reason reason) {
    // Completed before both events, so their listeners no longer find this activation in flight.
    S().guard.Complete();
    ActivateResult.Raise(reason);
    Changed.Raise();
}

void BanderaPvpSkillClientState::Reset() {
    // Assigning a fresh struct clears guard and state together; a field added to SkillState is
    // reset without another line here.
    S() = SkillState{};
}

}  // namespace QELT::State

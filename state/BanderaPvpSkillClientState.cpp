#include "state/BanderaPvpSkillClientState.h"

namespace QELT::State {

namespace {
std::optional<Network::Packets::BanderaPvpSkillState> g_latest;
std::optional<Network::Packets::BanderaPvpActivateReason> g_lastActivateReason;
}  // namespace

void BanderaPvpSkillClientState::Reset() {
    g_latest.reset();
    g_lastActivateReason.reset();
}

void BanderaPvpSkillClientState::HandleState(const Network::Packets::BanderaPvpSkillState& state) { g_latest = state; }

void BanderaPvpSkillClientState::HandleActivateResponse(Network::Packets::BanderaPvpActivateReason reason) {
    g_lastActivateReason = reason;
}

const std::optional<Network::Packets::BanderaPvpSkillState>& BanderaPvpSkillClientState::Latest() { return g_latest; }

std::optional<Network::Packets::BanderaPvpActivateReason> BanderaPvpSkillClientState::LastActivateReason() {
    return g_lastActivateReason;
}

}  // namespace QELT::State

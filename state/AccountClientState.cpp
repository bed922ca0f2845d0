#include "state/AccountClientState.h"

namespace QELT::State {

void AccountClientState::Reset() {}
void AccountClientState::OnInfo(const Network::Packets::AccountInfoResponse& /*info*/) {}
void AccountClientState::OnNicknameResult(const Network::Packets::NicknameChangeResponse& /*result*/) {}
void AccountClientState::OnPasswordResult(const Network::Packets::PasswordChangeResponse& /*result*/) {}

}  // namespace QELT::State

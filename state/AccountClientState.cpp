#include "state/AccountClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void AccountClientState::Reset() { State::ResetTrace::Record("AccountClientState"); }
void AccountClientState::OnInfo(const Network::Packets::AccountInfoResponse& /*info*/) {}
void AccountClientState::OnNicknameResult(const Network::Packets::NicknameChangeResponse& /*result*/) {}
void AccountClientState::OnPasswordResult(const Network::Packets::PasswordChangeResponse& /*result*/) {}

}  // namespace QELT::State

#include "state/GuildClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void GuildClientState::Reset() { State::ResetTrace::Record("GuildClientState"); }
void GuildClientState::ApplyShipData(const Network::Packets::PlayerShipDataResponse& /*data*/) {}

}  // namespace QELT::State

#include "state/EmoteClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void EmoteClientState::Reset() { State::ResetTrace::Record("EmoteClientState"); }
void EmoteClientState::ApplyShipData(const Network::Packets::PlayerShipDataResponse& /*data*/) {}

}  // namespace QELT::Network

#include "state/EmoteClientState.h"

namespace QELT::Network {

void EmoteClientState::Reset() {}
void EmoteClientState::ApplyShipData(const Network::Packets::PlayerShipDataResponse& /*data*/) {}

}  // namespace QELT::Network

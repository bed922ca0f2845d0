#include "state/GuildClientState.h"

namespace QELT::State {

void GuildClientState::Reset() {}
void GuildClientState::ApplyShipData(const Network::Packets::PlayerShipDataResponse& /*data*/) {}

}  // namespace QELT::State

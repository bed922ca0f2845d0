#include "state/BountyRaidClientState.h"

namespace QELT::Network {

void BountyRaidClientState::Reset() {}
void BountyRaidClientState::EnsureHudIfActive() {}

}  // namespace QELT::Network

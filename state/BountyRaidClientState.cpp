#include "state/BountyRaidClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void BountyRaidClientState::Reset() { State::ResetTrace::Record("BountyRaidClientState"); }
void BountyRaidClientState::EnsureHudIfActive() {}

}  // namespace QELT::Network

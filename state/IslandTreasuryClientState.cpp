#include "state/IslandTreasuryClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void IslandTreasuryClientState::Reset() { State::ResetTrace::Record("IslandTreasuryClientState"); }

}  // namespace QELT::State

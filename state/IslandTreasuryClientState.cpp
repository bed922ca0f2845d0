#include "state/IslandTreasuryClientState.h"

namespace QELT::State {

void IslandTreasuryClientState::Reset() {}

}  // namespace QELT::State

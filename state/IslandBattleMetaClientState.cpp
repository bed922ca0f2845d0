#include "state/IslandBattleMetaClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void IslandBattleMetaClientState::Reset() { State::ResetTrace::Record("IslandBattleMetaClientState"); }

}  // namespace QELT::Network

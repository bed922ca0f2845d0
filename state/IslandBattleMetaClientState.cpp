#include "state/IslandBattleMetaClientState.h"

namespace QELT::Network {

void IslandBattleMetaClientState::Reset() {}

}  // namespace QELT::Network

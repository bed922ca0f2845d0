#include "state/IslandBattleMatchClientState.h"

namespace QELT::Network {

void IslandBattleMatchClientState::Reset() {}
void IslandBattleMatchClientState::ClearPanel() {}
void IslandBattleMatchClientState::ClearLastResult() {}
void IslandBattleMatchClientState::EnsureHudIfActive() {}

}  // namespace QELT::Network

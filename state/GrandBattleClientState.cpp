#include "state/GrandBattleClientState.h"

namespace QELT::Network {

void GrandBattleClientState::Reset() {}
void GrandBattleClientState::EnsureHudIfActive() {}

}  // namespace QELT::Network

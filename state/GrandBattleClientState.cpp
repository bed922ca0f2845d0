#include "state/GrandBattleClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void GrandBattleClientState::Reset() { State::ResetTrace::Record("GrandBattleClientState"); }
void GrandBattleClientState::EnsureHudIfActive() {}

}  // namespace QELT::Network

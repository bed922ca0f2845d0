#include "state/IslandBattleMatchClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void IslandBattleMatchClientState::Reset() { State::ResetTrace::Record("IslandBattleMatchClientState"); }
void IslandBattleMatchClientState::ClearPanel() { State::ResetTrace::Record("IslandBattleMatchClientState::ClearPanel"); }
void IslandBattleMatchClientState::ClearLastResult() { State::ResetTrace::Record("IslandBattleMatchClientState::ClearLastResult"); }
void IslandBattleMatchClientState::EnsureHudIfActive() {}
bool IslandBattleMatchClientState::InMatch() { return false; }
std::uint8_t IslandBattleMatchClientState::MySide() { return 0; }

}  // namespace QELT::Network

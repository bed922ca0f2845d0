#include "state/IslandBattleMatchClientState.h"

namespace QELT::Network {

void IslandBattleMatchClientState::Reset() {}
void IslandBattleMatchClientState::ClearPanel() {}
void IslandBattleMatchClientState::ClearLastResult() {}
void IslandBattleMatchClientState::EnsureHudIfActive() {}
bool IslandBattleMatchClientState::InMatch() { return false; }
std::uint8_t IslandBattleMatchClientState::MySide() { return 0; }

}  // namespace QELT::Network

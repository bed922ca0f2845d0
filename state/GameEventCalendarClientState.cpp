#include "state/GameEventCalendarClientState.h"

namespace QELT::Network {

void GameEventCalendarClientState::Reset() {}

}  // namespace QELT::Network

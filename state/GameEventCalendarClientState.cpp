#include "state/GameEventCalendarClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void GameEventCalendarClientState::Reset() { State::ResetTrace::Record("GameEventCalendarClientState"); }

}  // namespace QELT::Network

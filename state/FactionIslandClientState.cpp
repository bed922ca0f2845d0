#include "state/FactionIslandClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void FactionIslandClientState::Reset() { State::ResetTrace::Record("FactionIslandClientState"); }

}  // namespace QELT::State

#include "state/FactionPopulationClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void FactionPopulationClientState::Reset() { State::ResetTrace::Record("FactionPopulationClientState"); }

}  // namespace QELT::State

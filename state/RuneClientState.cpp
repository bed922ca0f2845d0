#include "state/RuneClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void RuneClientState::Reset() { State::ResetTrace::Record("RuneClientState"); }

}  // namespace QELT::State

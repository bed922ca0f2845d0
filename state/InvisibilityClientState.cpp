#include "state/InvisibilityClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void InvisibilityClientState::Reset() { State::ResetTrace::Record("InvisibilityClientState"); }

}  // namespace QELT::State

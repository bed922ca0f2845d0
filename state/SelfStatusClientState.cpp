#include "state/SelfStatusClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void SelfStatusClientState::Reset() { State::ResetTrace::Record("SelfStatusClientState"); }

}  // namespace QELT::State

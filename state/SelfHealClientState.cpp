#include "state/SelfHealClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void SelfHealClientState::Reset() { State::ResetTrace::Record("SelfHealClientState"); }

}  // namespace QELT::State

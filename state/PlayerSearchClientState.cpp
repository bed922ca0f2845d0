#include "state/PlayerSearchClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void PlayerSearchClientState::Reset() { State::ResetTrace::Record("PlayerSearchClientState"); }

}  // namespace QELT::State

#include "state/NearestPortTeleportClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void NearestPortTeleportClientState::Reset() { State::ResetTrace::Record("NearestPortTeleportClientState"); }

}  // namespace QELT::State

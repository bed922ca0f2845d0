#include "state/PortPvpClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void PortPvpClientState::Reset() { State::ResetTrace::Record("PortPvpClientState"); }

}  // namespace QELT::State

#include "state/RemoteProfileClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void RemoteProfileClientState::Reset() { State::ResetTrace::Record("RemoteProfileClientState"); }

}  // namespace QELT::State

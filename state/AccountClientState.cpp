#include "state/AccountClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void AccountClientState::Reset() { State::ResetTrace::Record("AccountClientState"); }

}  // namespace QELT::State

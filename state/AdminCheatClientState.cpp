#include "state/AdminCheatClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void AdminCheatClientState::Reset() { State::ResetTrace::Record("AdminCheatClientState"); }

}  // namespace QELT::State

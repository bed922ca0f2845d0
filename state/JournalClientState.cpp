#include "state/JournalClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void JournalClientState::Reset() { State::ResetTrace::Record("JournalClientState"); }

}  // namespace QELT::State

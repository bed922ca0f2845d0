#include "state/BookClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void BookClientState::Reset() { State::ResetTrace::Record("BookClientState"); }

}  // namespace QELT::State

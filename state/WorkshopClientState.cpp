#include "state/WorkshopClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void WorkshopClientState::Reset() { State::ResetTrace::Record("WorkshopClientState"); }

}  // namespace QELT::State

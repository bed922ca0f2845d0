#include "state/TimedEventClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void TimedEventClientState::Reset() { State::ResetTrace::Record("TimedEventClientState"); }

}  // namespace QELT::Network

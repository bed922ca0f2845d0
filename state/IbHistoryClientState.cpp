#include "state/IbHistoryClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void IbHistoryClientState::Reset() { State::ResetTrace::Record("IbHistoryClientState"); }

}  // namespace QELT::Network

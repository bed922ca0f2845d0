#include "state/BankClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void BankClientState::Reset() { State::ResetTrace::Record("BankClientState"); }

}  // namespace QELT::Network

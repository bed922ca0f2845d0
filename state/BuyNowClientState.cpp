#include "state/BuyNowClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void BuyNowClientState::Reset() { State::ResetTrace::Record("BuyNowClientState"); }

}  // namespace QELT::Network

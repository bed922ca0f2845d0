#include "state/AuctionClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void AuctionClientState::Reset() { State::ResetTrace::Record("AuctionClientState"); }

}  // namespace QELT::Network

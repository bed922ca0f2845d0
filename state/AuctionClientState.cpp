#include "state/AuctionClientState.h"

namespace QELT::Network {

void AuctionClientState::Reset() {}

}  // namespace QELT::Network

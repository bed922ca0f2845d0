#include "state/BuyNowClientState.h"

namespace QELT::Network {

void BuyNowClientState::Reset() {}

}  // namespace QELT::Network

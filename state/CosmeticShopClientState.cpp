#include "state/CosmeticShopClientState.h"

namespace QELT::Network {

void CosmeticShopClientState::Reset() {}

}  // namespace QELT::Network

#include "state/CosmeticShopClientState.h"

namespace QELT::Network {

void CosmeticShopClientState::Reset() {}
void CosmeticShopClientState::ApplyBuyResult(const Packets::CosmeticBuyResponse& /*response*/) {}

}  // namespace QELT::Network

#include "state/CosmeticShopClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void CosmeticShopClientState::Reset() { State::ResetTrace::Record("CosmeticShopClientState"); }

}  // namespace QELT::Network

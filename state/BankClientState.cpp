#include "state/BankClientState.h"

namespace QELT::Network {

void BankClientState::Reset() {}

}  // namespace QELT::Network

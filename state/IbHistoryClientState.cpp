#include "state/IbHistoryClientState.h"

namespace QELT::Network {

void IbHistoryClientState::Reset() {}

}  // namespace QELT::Network

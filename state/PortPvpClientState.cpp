#include "state/PortPvpClientState.h"

namespace QELT::State {

void PortPvpClientState::Reset() {}

}  // namespace QELT::State

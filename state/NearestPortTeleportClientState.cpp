#include "state/NearestPortTeleportClientState.h"

namespace QELT::State {

void NearestPortTeleportClientState::Reset() {}

}  // namespace QELT::State

#include "state/FactionIslandClientState.h"

namespace QELT::State {

void FactionIslandClientState::Reset() {}

}  // namespace QELT::State

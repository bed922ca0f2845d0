#include "state/FactionPopulationClientState.h"

namespace QELT::State {

void FactionPopulationClientState::Reset() {}

}  // namespace QELT::State

#include "state/WorldMapClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void WorldMapClientState::Reset() { State::ResetTrace::Record("WorldMapClientState"); }

}  // namespace QELT::State

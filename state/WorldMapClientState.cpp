#include "state/WorldMapClientState.h"

namespace QELT::State {

void WorldMapClientState::Reset() {}

}  // namespace QELT::State

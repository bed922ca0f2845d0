#include "state/PlayerSearchClientState.h"

namespace QELT::State {

void PlayerSearchClientState::Reset() {}

}  // namespace QELT::State

#include "state/LeaderboardClientState.h"

namespace QELT::State {

void LeaderboardClientState::Reset() {}

}  // namespace QELT::State

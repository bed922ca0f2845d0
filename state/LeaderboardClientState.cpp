#include "state/LeaderboardClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void LeaderboardClientState::Reset() { State::ResetTrace::Record("LeaderboardClientState"); }

}  // namespace QELT::State

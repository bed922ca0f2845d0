#include "state/RankClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void RankClientState::Reset() { State::ResetTrace::Record("RankClientState"); }

}  // namespace QELT::State

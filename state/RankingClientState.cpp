#include "state/RankingClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void RankingClientState::Reset() { State::ResetTrace::Record("RankingClientState"); }

}  // namespace QELT::State

#include "state/RankDetailsClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void RankDetailsClientState::Reset() { State::ResetTrace::Record("RankDetailsClientState"); }

}  // namespace QELT::State

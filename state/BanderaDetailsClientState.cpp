#include "state/BanderaDetailsClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void BanderaDetailsClientState::Reset() { State::ResetTrace::Record("BanderaDetailsClientState"); }

}  // namespace QELT::State

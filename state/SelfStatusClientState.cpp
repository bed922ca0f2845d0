#include "state/SelfStatusClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void SelfStatusClientState::Reset() { State::ResetTrace::Record("SelfStatusClientState"); }

std::int32_t SelfStatusClientState::RemainingMs(SelfStatusId /*id*/) { return 0; }

}  // namespace QELT::State

#include "state/SelfStatusClientState.h"

namespace QELT::State {

void SelfStatusClientState::Reset() {}

std::int32_t SelfStatusClientState::RemainingMs(SelfStatusId /*id*/) { return 0; }

}  // namespace QELT::State

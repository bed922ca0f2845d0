#include "state/RuneClientState.h"

namespace QELT::State {

void RuneClientState::Reset() {}

}  // namespace QELT::State

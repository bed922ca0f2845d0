#include "state/SelfHealClientState.h"

namespace QELT::State {

void SelfHealClientState::Reset() {}

}  // namespace QELT::State

#include "state/RankDetailsClientState.h"

namespace QELT::State {

void RankDetailsClientState::Reset() {}

}  // namespace QELT::State

#include "state/RankingClientState.h"

namespace QELT::State {

void RankingClientState::Reset() {}

}  // namespace QELT::State

#include "state/BanderaPvpSkillClientState.h"

namespace QELT::State {

void BanderaPvpSkillClientState::Reset() {}

}  // namespace QELT::State

#include "state/BanderaPvpSkillClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void BanderaPvpSkillClientState::Reset() { State::ResetTrace::Record("BanderaPvpSkillClientState"); }

}  // namespace QELT::State

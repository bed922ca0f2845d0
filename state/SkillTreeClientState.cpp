#include "state/SkillTreeClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void SkillTreeClientState::Reset() { State::ResetTrace::Record("SkillTreeClientState"); }

}  // namespace QELT::State

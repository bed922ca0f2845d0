#include "state/SkillTreeClientState.h"

namespace QELT::State {

void SkillTreeClientState::Reset() {}

}  // namespace QELT::State

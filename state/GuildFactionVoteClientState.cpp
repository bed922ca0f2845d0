#include "state/GuildFactionVoteClientState.h"

namespace QELT::State {

void GuildFactionVoteClientState::Reset() {}

}  // namespace QELT::State

#include "state/GuildFactionVoteClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void GuildFactionVoteClientState::Reset() { State::ResetTrace::Record("GuildFactionVoteClientState"); }

}  // namespace QELT::State

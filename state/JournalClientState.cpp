#include "state/JournalClientState.h"

namespace QELT::State {

void JournalClientState::Reset() {}

}  // namespace QELT::State

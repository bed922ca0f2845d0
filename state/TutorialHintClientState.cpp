#include "state/TutorialHintClientState.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void TutorialHintClientState::Clear() { State::ResetTrace::Record("TutorialHintClientState::Clear"); }

}  // namespace QELT::Network

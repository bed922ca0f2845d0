#include "state/TutorialHintClientState.h"

namespace QELT::Network {

void TutorialHintClientState::Clear() {}

}  // namespace QELT::Network

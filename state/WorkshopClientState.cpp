#include "state/WorkshopClientState.h"

namespace QELT::State {

void WorkshopClientState::Reset() {}

}  // namespace QELT::State

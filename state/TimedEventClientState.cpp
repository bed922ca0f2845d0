#include "state/TimedEventClientState.h"

namespace QELT::Network {

void TimedEventClientState::Reset() {}

}  // namespace QELT::Network

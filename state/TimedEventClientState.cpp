#include "state/TimedEventClientState.h"

namespace QELT::Network {

void TimedEventClientState::Reset() {}

bool TimedEventClientState::InInstance() {
    return false;
}

}  // namespace QELT::Network

#include "state/RemoteProfileClientState.h"

namespace QELT::State {

void RemoteProfileClientState::Reset() {}

}  // namespace QELT::State

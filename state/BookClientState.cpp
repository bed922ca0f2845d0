#include "state/BookClientState.h"

namespace QELT::State {

void BookClientState::Reset() {}

}  // namespace QELT::State

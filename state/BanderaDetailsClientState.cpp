#include "state/BanderaDetailsClientState.h"

namespace QELT::State {

void BanderaDetailsClientState::Reset() {}

}  // namespace QELT::State

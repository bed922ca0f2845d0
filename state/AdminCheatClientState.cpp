#include "state/AdminCheatClientState.h"

namespace QELT::State {

void AdminCheatClientState::Reset() {}
void AdminCheatClientState::Apply(std::uint8_t /*mask*/) {}

}  // namespace QELT::State

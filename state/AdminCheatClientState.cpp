#include "state/AdminCheatClientState.h"

#include "state/ResetTrace.h"

namespace QELT::State {

void AdminCheatClientState::Reset() { State::ResetTrace::Record("AdminCheatClientState"); }
void AdminCheatClientState::Apply(std::uint8_t /*mask*/) {}

}  // namespace QELT::State

#include "protocol/OwnShipEffectSeed.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void OwnShipEffectSeed::Reset() { State::ResetTrace::Record("OwnShipEffectSeed"); }

}  // namespace QELT::Network

#include "protocol/OwnShipEffectSeed.h"

#include "state/ResetTrace.h"

namespace QELT::Network {

void OwnShipEffectSeed::ApplyTo(World::NetworkShipController& /*ship*/) {}

void OwnShipEffectSeed::Reset() { State::ResetTrace::Record("OwnShipEffectSeed"); }

}  // namespace QELT::Network

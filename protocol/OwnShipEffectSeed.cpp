#include "protocol/OwnShipEffectSeed.h"

namespace QELT::Network {

void OwnShipEffectSeed::ApplyTo(World::NetworkShipController& /*ship*/) {}

void OwnShipEffectSeed::Reset() {}

}  // namespace QELT::Network

#pragma once
// Applies the own ship's effects kept before its spawn (protocol/OwnShipEffectSeed.h)
// to the newly spawned own ship.
namespace QELT::World {
class NetworkShipController;
}

namespace QELT::Network {

// Applies what is left of each pending effect and empties the seed.
void ApplyOwnShipEffectSeed(World::NetworkShipController& ship);

}  // namespace QELT::Network

#pragma once
// OwnShipEffectSeed: visible effects of the own ship that arrived while the own
// ship did not exist yet; the own-ship spawn applies them, the session reset
// drops them.
namespace QELT::World {
class NetworkShipController;
}

namespace QELT::Network {

class OwnShipEffectSeed {
public:
    OwnShipEffectSeed() = delete;

    // Applies the pending effects to the newly spawned own ship and empties the seed.
    static void ApplyTo(World::NetworkShipController& ship);
    // Drops every pending effect (the session reset calls it).
    static void Reset();
};

}  // namespace QELT::Network

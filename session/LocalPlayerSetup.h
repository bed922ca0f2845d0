#pragma once
// Copies the server's own-ship data onto the own ship: stats, cooldowns, regen,
// designs and the nameplate. Used after the own-ship spawn, on every later
// ship-data message and by the offline first battle.
#include "protocol/SessionPackets.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::Network {

class LocalPlayerSetup {
public:
    LocalPlayerSetup() = delete;

    // Nothing without a ship.
    static void Apply(World::NetworkShipController* ship, const Packets::PlayerShipDataResponse& data);
};

}  // namespace QELT::Network

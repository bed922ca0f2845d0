#pragma once
// The projectiles in flight. Only what the teleport needs so far.
#include <cstdint>

namespace QELT::World {

class NetworkShipController;

class Projectile {
public:
    Projectile() = delete;

    // Advances the flight epoch and returns every projectile in flight to its
    // pool (the own ship's incoming ones would first show their damage).
    static void ClearInFlight(const NetworkShipController* ownShip);
    static std::uint32_t FlightEpoch();
};

}  // namespace QELT::World

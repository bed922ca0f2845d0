#include "world/Projectile.h"

namespace QELT::World {

namespace {
std::uint32_t g_flightEpoch = 0;
}

void Projectile::ClearInFlight(const NetworkShipController* /*ownShip*/) {
    ++g_flightEpoch;
}

std::uint32_t Projectile::FlightEpoch() {
    return g_flightEpoch;
}

}  // namespace QELT::World

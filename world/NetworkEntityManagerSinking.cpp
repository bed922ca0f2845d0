// NetworkEntityManager: remote ships that were killed. A killed ship leaves the
// entity map at once (so that new messages for its id no longer reach it),
// sinks, and goes to the pool when its sinking ends, unless the pool has given
// it to another entity meanwhile. A ship that cannot sink stays in the map for
// its explosion's hold and then goes. Times are game time.
#include <algorithm>

#include "world/NetworkEntityManager.h"
#include "world/ShipBobbing.h"

namespace QELT::World {

void NetworkEntityManager::BeginSinking(NetworkShipController& ship, std::int32_t generation,
                                        std::optional<engine::Vector3> shooterPosition, float fallbackHold) {
    // The own ship sinks through BeginLocalSink and never leaves the map.
    if (ship.isLocalPlayer || ship.IsPooled() || ship.SpawnGeneration() != generation) return;
    if (ship.IsHeldForExplosion()) return;  // already sinking or held
    ship.MarkHeldForExplosion();
    if (!ship.BeginSinkVisual(shooterPosition)) {
        // It cannot sink: it stays where it is for its explosion, then goes
        // (leaving the map with the event on its way to the pool).
        if (fallbackHold <= 0.0f) {
            ReturnToPool(&ship);
            return;
        }
        ScheduleDelayedRelease(ship, generation, fallbackHold, true);
        return;
    }
    if (GetEntity(ship.networkPlayerId) == &ship) RemoveFromMap(ship.networkPlayerId);
    _sinking.emplace_back(&ship);
    const ShipBobbing* bobbing = ship.GetComponent<ShipBobbing>();
    ScheduleDelayedRelease(ship, generation, bobbing ? bobbing->SinkSeconds() : 0.0f, true);
}

bool NetworkEntityManager::IsSinkingId(std::int32_t id) const {
    return std::any_of(_sinking.begin(), _sinking.end(), [id](const engine::Ref<NetworkShipController>& s) {
        const NetworkShipController* ship = s.Get();
        return ship && !ship->IsPooled() && ship->networkPlayerId == id;
    });
}

}  // namespace QELT::World

// NetworkEntityManager: remote ships that were killed. A killed ship leaves the
// entity map at once (so that new messages for its id no longer reach it),
// sinks, and goes to the pool when its hold runs out, unless the pool has
// given it to another entity meanwhile. Times are game time.
#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "world/NetworkEntityManager.h"

namespace QELT::World {

void NetworkEntityManager::BeginSinking(NetworkShipController& ship, std::int32_t generation,
                                        std::optional<engine::Vector3> /*shooterPosition*/, float fallbackHold) {
    if (ship.SpawnGeneration() != generation) return;
    std::erase_if(_sinking, [](const engine::Ref<NetworkShipController>& s) { return !s; });
    const bool alreadySinking =
        std::any_of(_sinking.begin(), _sinking.end(),
                    [&](const engine::Ref<NetworkShipController>& s) { return s.Get() == &ship; });
    if (alreadySinking) return;

    const std::int32_t id = ship.networkPlayerId;
    if (GetEntity(id) == &ship) {
        _entities.erase(id);
        OnEntityDespawned.Raise(id);
    }
    _sinking.emplace_back(ship);
    StartRoutine(ReleaseAfter(engine::Ref<NetworkShipController>(ship), generation, std::max(fallbackHold, 0.0f)));
}

engine::Routine NetworkEntityManager::ReleaseAfter(engine::Ref<NetworkShipController> ship, std::int32_t generation,
                                                   float seconds) {
    if (seconds > 0.0f) co_await engine::WaitSeconds{seconds};
    NetworkShipController* s = ship.Get();
    std::erase_if(_sinking, [&](const engine::Ref<NetworkShipController>& e) { return !e || e.Get() == s; });
    if (!s || !s->GetObject().ActiveSelf() || s->SpawnGeneration() != generation) co_return;
    s->ResetMovementSegments();
    s->displayName.clear();
    s->GetObject().SetActive(false);
    _pool.emplace_back(s);
}

bool NetworkEntityManager::IsSinkingId(std::int32_t id) const {
    return std::any_of(_sinking.begin(), _sinking.end(), [id](const engine::Ref<NetworkShipController>& s) {
        const NetworkShipController* ship = s.Get();
        return ship && ship->GetObject().ActiveSelf() && ship->networkPlayerId == id;
    });
}

}  // namespace QELT::World

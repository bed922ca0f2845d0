// NetworkEntityManager: remote ships that were killed. A killed ship leaves the
// entity map at once (so that new messages for its id no longer reach it),
// sinks, and goes to the pool when its hold runs out, unless the pool has
// given it to another entity meanwhile. Times are game time.
#include <algorithm>

#include "engine/Format.h"
#include "engine/Log.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipBobbing.h"

namespace QELT::World {

void NetworkEntityManager::BeginSinking(NetworkShipController& ship, std::int32_t generation,
                                        std::optional<engine::Vector3> shooterPosition, float fallbackHold) {
    if (ship.SpawnGeneration() != generation) return;
    std::erase_if(_sinking, [](const engine::Ref<NetworkShipController>& s) { return !s; });
    const auto held = [&](const engine::Ref<NetworkShipController>& s) { return s.Get() == &ship; };
    if (std::any_of(_sinking.begin(), _sinking.end(), held) || std::any_of(_held.begin(), _held.end(), held)) return;

    ShipBobbing* bobbing = ship.GetComponent<ShipBobbing>();
    if (!bobbing) {
        // It cannot sink: it stays where it is for its explosion, then goes.
        if (fallbackHold <= 0.0f) {
            const std::int32_t id = ship.networkPlayerId;
            if (GetEntity(id) == &ship) _entities.erase(id);
            ReleaseToPool(id, &ship);
            return;
        }
        _held.emplace_back(ship);
        StartRoutine(ReleaseAfter(engine::Ref<NetworkShipController>(ship), generation, fallbackHold));
        return;
    }
    // Rolls away from the side the killing shot came from.
    float side = 0.0f;
    if (shooterPosition) {
        const engine::Vector3 from = *shooterPosition - ship.GetObject().Position();
        side = engine::Vector3::Dot(from, ship.GetObject().Right()) >= 0.0f ? 1.0f : -1.0f;
    }
    bobbing->BeginSink(side);

    const std::int32_t id = ship.networkPlayerId;
    if (GetEntity(id) == &ship) {
        _entities.erase(id);
        OnEntityDespawned.Raise(id);
    }
    _sinking.emplace_back(ship);
    StartRoutine(ReleaseAfter(engine::Ref<NetworkShipController>(ship), generation, bobbing->SinkSeconds()));
}

void NetworkEntityManager::TickSinking(float dt) {
    for (std::size_t i = _sinking.size(); i-- > 0;) {
        NetworkShipController* ship = _sinking[i].Get();
        if (!ship || !ship->GetObject().ActiveSelf()) {
            _sinking.erase(_sinking.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (ShipBobbing* bobbing = ship->GetComponent<ShipBobbing>()) bobbing->Tick(dt, 0.0f, false);
    }
}

engine::Routine NetworkEntityManager::ReleaseAfter(engine::Ref<NetworkShipController> ship, std::int32_t generation,
                                                   float seconds) {
    if (seconds > 0.0f) co_await engine::WaitSeconds{seconds};
    NetworkShipController* s = ship.Get();
    const auto same = [&](const engine::Ref<NetworkShipController>& e) { return !e || e.Get() == s; };
    std::erase_if(_sinking, same);
    std::erase_if(_held, same);
    if (!s || !s->GetObject().ActiveSelf() || s->SpawnGeneration() != generation) co_return;
    const std::int32_t id = s->networkPlayerId;
    if (GetEntity(id) == s) {
        // A held ship was still in the map: it leaves it now.
        _entities.erase(id);
        ReleaseToPool(id, s);
        co_return;
    }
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

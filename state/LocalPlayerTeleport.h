#pragma once
// LocalPlayerTeleport: the one road by which the own ship is put somewhere
// else (respawns, map edges, gates, the nearest-port teleport, event and
// island-battle teleports). It tidies the world around the ship in a fixed
// order so that nothing of the old place survives into the new one. Static;
// every service it touches may be missing, and each step is then skipped.
#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/Math.h"
#include "engine/SceneGraph.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::State {

class LocalPlayerTeleport {
public:
    LocalPlayerTeleport() = delete;

    // In this order: ends a running island-battle finale; returns every remote
    // ship to the pool (also within the same map); clears the area zones when
    // the map changes; loads the map's tile (also on the same map); moves the
    // own ship (or, without one, the fallback object); shifts the damage
    // numbers by the jump; destroys the effects ships spawned; clears the
    // projectiles in flight; snaps the camera onto the ship. Callers pass
    // height 0. Returns the own ship, or nullptr when there is none. A target
    // that is not a finite position is refused with a warning before any step
    // (nullptr, nothing changed).
    static World::NetworkShipController* To(std::int32_t mapId, engine::Vector3 position,
                                            engine::Object* fallback = nullptr);

    // Test hook: called with each step's name as the step runs (steps whose
    // object is missing are not reported). Empty: nothing is reported.
    static inline std::function<void(std::string_view step)> StepObserver;
};

}  // namespace QELT::State

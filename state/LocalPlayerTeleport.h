#pragma once
// LocalPlayerTeleport: the one road by which the own ship is put somewhere
// else (respawns, map edges, gates, the nearest-port teleport, event and
// island-battle teleports). It tidies the world around the ship in a fixed
// order so that nothing of the old place survives into the new one. Static;
// every service it touches may be missing, and each step is then skipped.
#include <cstdint>

#include "engine/Math.h"
#include "engine/SceneGraph.h"

namespace QELT::World {
class NetworkShipController;
}

namespace QELT::State {

class LocalPlayerTeleport {
public:
    LocalPlayerTeleport() = delete;

    // Ends a running island-battle finale, returns every remote ship to the
    // pool, clears the area zones when the map changes, loads the map's tile
    // (also on the same map), and moves the own ship there (or, without one, the fallback object). Callers pass height 0.
    // Returns the own ship, or nullptr when there is none.
    static World::NetworkShipController* To(std::int32_t mapId, engine::Vector3 position,
                                            engine::Object* fallback = nullptr);
};

}  // namespace QELT::State

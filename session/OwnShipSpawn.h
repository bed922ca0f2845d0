#pragma once
// The own ship's entry into the world: spawned at the server's position under
// the login's player id, then, a frame later, given the ship data and the seed
// of its live condition (death, combat tag, boost, movement), less the age of
// the data. Used by the login flow and by the return from the first-battle replay.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "protocol/SessionPackets.h"

namespace QELT::World {
class NetworkShipController;
class NetworkEntityManager;
}  // namespace QELT::World

namespace QELT::Network {

class NetworkClient;

class OwnShipSpawn {
public:
    // A death with less than this left of its respawn time is not shown.
    static constexpr std::int32_t DeathSeedMarginMs = 500;

    // Two frames: spawns the own ship in the entity manager (nothing without
    // one), then applies the ship data and the live seed. The client gives the
    // own player id and the death screen; both are read when they are used.
    // A member routine (the object holds nothing and must outlive the routine:
    // the coordinator keeps one), because clang 14 with coverage instrumentation
    // cannot build a routine that is a free or static function.
    engine::Routine Spawn(engine::Ref<NetworkClient> client, engine::Ref<World::NetworkEntityManager> entities,
                          Packets::PlayerShipDataResponse data) const;
    // The live condition from the ship data (client may be nullptr: no death screen, own id -1).
    static void ApplyLiveSeed(const NetworkClient* client, World::NetworkShipController& ship,
                              const Packets::PlayerShipDataResponse& data, bool serverMoving,
                              engine::Vector3 serverDestination);
};

}  // namespace QELT::Network

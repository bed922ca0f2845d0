/*
 * Brings the player's own ship into the world in two steps and aligns it with a server record that
 * has already aged. Spawn creates the ship, waits a frame, applies the ship data and hands over to
 * ApplyLiveSeed, which sets up death, combat tag, boost and movement from that record. Remaining
 * times are shortened by the record's age, which counts as zero while the network clock is not
 * synced.
 */
#include "session/OwnShipSpawn.h"

#include <algorithm>
#include <limits>

#include "engine/SaturatingMath.h"
#include "hud/DeathScreenController.h"
#include "maps/MapTransition.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "handlers/OwnShipEffectApply.h"
#include "protocol/WorldPackets.h"
#include "session/LocalPlayerSetup.h"
#include "state/SelfStatusClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Network {

namespace {
// A remaining time less the record's age, kept within i32 (a record can be older
// than an i32 of milliseconds when the server clock is far off).
std::int32_t RemainingLessAge(std::int32_t remainingMs, std::int64_t ageMs) {
    // Subtracting in 64 bits cannot wrap here: 5000 less an age of 1200 gives 3800, while 5000
    // less 3,000,000,000 gives -2,999,995,000, which is then held at the i32 minimum.
    const std::int64_t left = static_cast<std::int64_t>(remainingMs) - ageMs;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

engine::Routine OwnShipSpawn::Spawn(engine::Ref<NetworkClient> client,
                                    engine::Ref<World::NetworkEntityManager> entities,
                                    Packets::PlayerShipDataResponse data) const {
    // The server's planar X and Y become world X and Z; height starts at zero.
    const engine::Vector3 spawnPoint{data.InitialX, 0.0f, data.InitialY};
    const bool serverMoving = data.IsMoving;
    const engine::Vector3 destination =
        serverMoving ? engine::Vector3{data.DestinationX, 0.0f, data.DestinationY} : engine::Vector3{};
    const NetworkClient* owner = client.Get();
    const std::int32_t playerId = owner ? owner->LocalPlayerId() : -1;
    if (World::NetworkEntityManager* manager = entities.Get()) {
        // A failure leaves no own ship; the login flow sees that and returns to login.
        if (!manager->SpawnLocalPlayer(playerId, spawnPoint)) co_return;
    }
    co_await engine::NextFrame{};

    // Both the manager and the ship are looked up after the wait, because either may have gone
    // during the frame in between.
    World::NetworkEntityManager* manager = entities.Get();
    World::NetworkShipController* ship = manager ? manager->LocalPlayer() : nullptr;
    LocalPlayerSetup::Apply(ship, data);
    if (ship) ApplyLiveSeed(client.Get(), *ship, data, serverMoving, destination);
}

void OwnShipSpawn::ApplyLiveSeed(const NetworkClient* client, World::NetworkShipController& ship,
                                 const Packets::PlayerShipDataResponse& data, bool serverMoving,
                                 engine::Vector3 serverDestination) {
    // A clock estimate behind the build time would give a negative age; holding it at zero keeps a
    // remaining time from growing.
    const std::int64_t ageMs =
        NetworkTime::IsSynced()
            ? std::max<std::int64_t>(0, engine::SaturatingSub(NetworkTime::ServerNowMs(), data.BuiltAtMs))
            : 0;

    // The buff comes from the self status state, not from the ship data, so the record's age is
    // not taken off it.
    if (const std::int32_t buff = State::SelfStatusClientState::RemainingMs(State::SelfStatusId::IbSpawnBuff);
        buff != 0) {
        ship.SetIbSpawnBuff(buff);
    }
    ApplyOwnShipEffectSeed(ship);

    if (data.RespawnRemainingMs > 0) {
        const std::int32_t respawnIn = RemainingLessAge(data.RespawnRemainingMs, ageMs);
        // With 3000 ms left and an age of 2600, the result is 400, below the margin, and the ship
        // stays alive on screen. An age of 1000 leaves 2000 and shows a 2.0 second countdown.
        if (respawnIn > DeathSeedMarginMs) {
            ship.OnLocalPlayerKilled();
            ship.HideSunkHull();
            if (Hud::DeathScreenController* deathScreen = client ? client->DeathScreenController() : nullptr) {
                deathScreen->ShowDeathScreen(static_cast<float>(respawnIn) / 1000.0f);
            }
        }
    }

    if (data.CombatTagRemainingMs > 0) {
        if (Maps::MapTransition* transition = Maps::MapTransition::Instance()) {
            transition->SeedCombatTag(RemainingLessAge(data.CombatTagRemainingMs, ageMs));
        }
    }

    // The cooldown is in seconds, so the age is converted first: 12.5 less 1500 ms gives 11.0. An
    // old record can make it negative.
    ship.RestoreActiveBoostFromServer(data.BoostCooldownRemainingS - static_cast<float>(ageMs) / 1000.0f);

    if (!serverMoving) return;
    ship.ResumeMovementFromServer(serverDestination);
    // The positive build time also guards the cast to an unsigned timestamp below. The update
    // starts from the record's position at the record's time, not from the present.
    if (data.TrajectorySpeed > 0.0f && data.BuiltAtMs > 0) {
        Packets::TrajectoryUpdate update;
        update.PlayerId = client ? client->LocalPlayerId() : -1;
        update.CurrentPos = engine::Vector2{data.InitialX, data.InitialY};
        update.EndPos = engine::Vector2{data.DestinationX, data.DestinationY};
        update.NewSpeed = data.TrajectorySpeed;
        update.Timestamp = static_cast<std::uint64_t>(data.BuiltAtMs);
        update.AckCommandMs = 0;
        ship.OnTrajectoryUpdate(update, false);
    }
}

}  // namespace QELT::Network

#pragma once
// The combat side of the local server: attacks on the computer-controlled
// ships (hits, kills and their respawn), the speed boost, hull regeneration,
// the slow field placed as an area zone, and the nearest-port teleport: it is
// refused for a sunk ship, in an island battle and on a safe haven, and its
// fee (a tenth of the carried silver, less the rune discount) is taken on arrival.
//
// With ReturnFire a patrol that was attacked fires back at its attacker while
// it is in range, and can sink it. A sunk ship's wait is kept on its account
// (the ship data of a later login says so); a respawn request is answered once
// the wait is over: the ship comes back healed at the port of map 1 and pays
// the same fee as the port teleport (none in an island battle).
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {

class LocalServerWorld;

class LocalServerCombat {
public:
    static constexpr std::int32_t AttackDamage = 200;
    static constexpr float AttackRange = 400.0f;
    static constexpr std::int64_t ReloadMs = 250;
    static constexpr std::int64_t NpcRespawnMs = 1500;
    static constexpr float BoostMultiplier = 1.5f;
    static constexpr float BoostSeconds = 5.0f;
    static constexpr std::int64_t BoostCooldownMs = 20000;
    static constexpr std::int32_t RegenAmount = 500;
    static constexpr std::int32_t SlowFieldMs = 6000;
    static constexpr std::int64_t SlowFieldCooldownMs = 12000;
    static constexpr float SlowFieldRadius = 12.0f;
    static constexpr std::int64_t PortChannelMs = 3000;
    static constexpr std::int64_t PortDepartMs = 1000;
    static constexpr std::int32_t PortMapId = 1;

    LocalServerCombat(LocalServerWorld& world, ServerOutput& output);

    // The patrols fire back (off unless the configuration turns it on): this
    // much damage a shot, a shot every NpcReloadMs while in range.
    bool ReturnFire = false;
    std::int32_t NpcDamage = 150;
    std::int64_t NpcReloadMs = 1500;
    // A sunk player's wait before a respawn request is answered (the client counts 15 s).
    std::int64_t RespawnWaitMs = 15000;
    // Whether the player fights in an island battle now (unset: never).
    std::function<bool(std::int32_t playerId)> InIslandBattle;
    // The port fee for the player (a tenth of the carried silver, less the rune discount), and its charge.
    std::function<std::int64_t(std::int32_t playerId)> PortFeeOf;
    std::function<void(ServerConnection& connection, std::int64_t silver)> ChargeSilver;
    // After a port fee was charged ("nearest_port" or "safe_port"), and after a player was sunk by a patrol.
    std::function<void(ServerConnection& connection, std::int64_t silver, std::string_view fee)> OnFeeCharged;
    std::function<void(ServerConnection& player, std::int32_t killerId)> OnSunk;
    // After a player sank a patrol.
    std::function<void(ServerConnection& player)> OnPatrolSunk;

    // Handles one message of the combat family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // Respawns sunk ships, ends zones and moves the port teleports on.
    void Tick();

private:
    void ChargeFee(ServerConnection& connection, std::int64_t silver, std::string_view fee);
    void HandleAttack(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleSpeedBoost(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleRegenToggle(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleHeal(ServerConnection& connection);
    void HandleSlowField(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleNearestPort(ServerConnection& connection, engine::transport::ByteReader& body);
    void TickPortTeleport(ServerConnection& connection, std::int64_t now);
    void HandleRespawnRequest(ServerConnection& connection);
    void TickReturnFire(std::int64_t now);
    void TickRespawns(std::int64_t now);
    void Sink(ServerConnection& player, std::int32_t killerId, std::int64_t now);
    void Respawn(ServerConnection& player, std::int64_t now);
    ServerConnection* PlayerInWorld(std::int32_t playerId) const;
    template <class Type, class Record>
    void ToAll(Type type, const Record& record);

    struct Zone {
        std::int32_t Id = 0;
        std::int64_t ExpiresAtMs = 0;
    };
    struct PendingRespawn {
        std::int32_t NpcId = 0;
        std::int64_t AtMs = 0;
    };
    // A patrol's answer to the player who attacked it.
    struct ReturnShot {
        std::int32_t NpcId = 0;
        std::int32_t PlayerId = 0;
        std::int64_t NextShotAtMs = 0;
    };

    LocalServerWorld& _world;
    ServerOutput& _output;
    std::vector<Zone> _zones;
    std::vector<PendingRespawn> _respawns;
    std::vector<ReturnShot> _returnFire;
    // Players who asked to respawn and wait for the end of their wait.
    std::vector<std::int32_t> _respawnRequests;
    std::int32_t _nextZoneId = 1;
};

}  // namespace QELT::Server

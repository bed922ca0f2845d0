#pragma once
// The combat side of the local server: attacks on the computer-controlled
// ships (hits, kills and their respawn), the speed boost, hull regeneration,
// the slow field placed as an area zone, and the nearest-port teleport: it is
// refused for a sunk ship, in an island battle and on a safe haven, and its
// fee (a tenth of the carried silver, less the rune discount) is taken on arrival.
#include <cstdint>
#include <functional>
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

    // Whether the player fights in an island battle now (unset: never).
    std::function<bool(std::int32_t playerId)> InIslandBattle;
    // The port fee for the player (a tenth of the carried silver, less the rune discount), and its charge.
    std::function<std::int64_t(std::int32_t playerId)> PortFeeOf;
    std::function<void(ServerConnection& connection, std::int64_t silver)> ChargeSilver;

    // Handles one message of the combat family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // Respawns sunk ships, ends zones and moves the port teleports on.
    void Tick();

private:
    void HandleAttack(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleSpeedBoost(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleRegenToggle(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleHeal(ServerConnection& connection);
    void HandleSlowField(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleNearestPort(ServerConnection& connection, engine::transport::ByteReader& body);
    void TickPortTeleport(ServerConnection& connection, std::int64_t now);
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

    LocalServerWorld& _world;
    ServerOutput& _output;
    std::vector<Zone> _zones;
    std::vector<PendingRespawn> _respawns;
    std::int32_t _nextZoneId = 1;
};

}  // namespace QELT::Server

#pragma once
// Travel between maps on the local server, by the room table of the client's
// world layout.
//
// Map edges: a pre-authorisation (54) is granted (55) when the ship stands
// within the exit zone of an edge that leads to the asked map and the map is
// open to the player's level; the crossing (53) is answered (56) by moving the
// ship to the neighbour, just inside the edge it crossed, at the same place
// along it, unless the player fought in the last 10 s (InCombat, with the time
// left), or the crossing is not allowed there.
//
// Gates: from a safe haven, a pre-authorisation (58) for the other haven (map
// 12 from map 1, map 1 from any other) is answered (59) with the level and
// zone check and the combat check; a map change (50) to a map granted in the
// last minute charges a tenth of the silver, less the rune discount, and moves
// the ship to the target haven's gate (57). The gate's distance is the
// client's to check: this server does not read the maps' props.
#include <cstdint>
#include <functional>

#include "engine/transport/ByteReader.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {

class LocalServerWorld;

class LocalServerTravel {
public:
    static constexpr std::int64_t CombatTagMs = 10000;
    static constexpr float ExitLeeway = 0.5f;
    // How far inside the new map's edge a crossing arrives.
    static constexpr float ArrivalInset = 10.0f;
    static constexpr std::int64_t GateGrantLifetimeMs = 60000;
    // Where a gate trip arrives on the target haven (its gate's side of the harbour).
    static constexpr float GateArrivalX = 0.0f;
    static constexpr float GateArrivalY = 40.0f;

    LocalServerTravel(LocalServerWorld& world, ServerOutput& output);

    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);

    // The silver a gate trip costs the player; the rune discount is the caller's.
    std::function<std::int64_t(std::int32_t playerId)> GatePriceOf;
    std::function<void(ServerConnection&, std::int64_t silver)> ChargeSilver;
    // Off: map changes (50) go unanswered (tests of a lost answer).
    bool answerMapChanges = true;

    // Milliseconds of the player's combat tag still left (0 when none).
    std::int64_t CombatLeftMs(const ServerConnection& connection) const;

private:
    struct GateGrant {
        std::int32_t PlayerId = 0;
        std::int32_t MapId = 0;
        std::int64_t ExpiresAtMs = 0;
    };

    // The neighbour the ship's exit zone leads to is the map asked for.
    bool AtExitTo(const ServerConnection& connection, std::int32_t mapId, float& x, float& y) const;
    void EdgePreAuth(ServerConnection& connection, std::int32_t toMapId);
    void EdgeTransition(ServerConnection& connection, std::int32_t toMapId);
    void GatePreAuth(ServerConnection& connection, std::int32_t toMapId);
    void MapChange(ServerConnection& connection, std::int32_t toMapId);

    LocalServerWorld& _world;
    ServerOutput& _output;
    std::vector<GateGrant> _grants;
};

}  // namespace QELT::Server

#pragma once
// The world side of the local server: the players' ships, a few
// computer-controlled ships patrolling near the origin, area-of-interest
// entries and leaves, and trajectory segments answering move commands.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {

struct LocalServerConfig;

class LocalServerWorld {
public:
    // Ship figures every player gets.
    static constexpr float ShipSpeed = 8.0f;
    static constexpr float BoostMultiplier = 1.5f;
    static constexpr float MapHalfExtent = 5000.0f;  // positions are clamped to +-this
    static constexpr std::int32_t NpcDesignId = 2;
    static constexpr std::int32_t NpcMaxHp = 500;
    static constexpr std::int32_t ShipMaxHp = 1000;

    LocalServerWorld(const LocalServerConfig& config, ServerOutput& output);

    // Places the computer-controlled ships; called when the server starts.
    void Start(std::int64_t nowMs);
    // Handles one message of the world family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // Turns patrolling ships at the ends of their segments; with an
    // area-of-interest radius, sends every player the patrols that came into
    // or went out of its view.
    void Tick();
    float NpcSpeed() const;

    // The player enters the world (after ready): entries of everything around
    // go to the player, the player's entry to the others on the map.
    void Enter(ServerConnection& connection);
    // The player leaves (logout, disconnect): the others see it go.
    void Leave(ServerConnection& connection);
    // Puts the player's ship standing at a point of a map (teleports): the
    // others on the old map see it go, the player gets the entries of the new
    // map after the teleport, and the new map's players get the player's entry.
    void MoveTo(ServerConnection& connection, std::int32_t mapId, float x, float y);
    // Resends the entries of these ids, or of everything when the list is empty.
    void Resend(ServerConnection& connection, const std::vector<std::int32_t>& ids);

    // Called after a player entered a map (the first entry and each teleport).
    std::function<void(ServerConnection&)> OnEntered;
    // Called when a move order arrives during a logout countdown.
    std::function<void(ServerConnection&)> OnMoveOrdered;

    struct Npc {
        std::int32_t Id = 0;
        std::string Name;
        float AX = 0.0f, AY = 0.0f, BX = 0.0f, BY = 0.0f;  // patrol ends
        bool TowardsB = true;
        ShipMotion Motion;
        std::int32_t Hp = NpcMaxHp;  // 0: sunk, waiting for its respawn
        bool Sunk() const { return Hp <= 0; }
    };
    const std::vector<Npc>& Npcs() const { return _npcs; }
    // The computer-controlled ship of that id, or nullptr.
    Npc* FindNpc(std::int32_t id);
    // The ship's entry to every player that has it in view (after its respawn).
    void BroadcastNpcEntry(const Npc& npc);
    // Players in the world on the map (0: every map), but for except.
    std::vector<ServerConnection*> PlayersOnMap(std::int32_t mapId, const ServerConnection* except) const;

private:
    void HandleMove(ServerConnection& connection, engine::transport::ByteReader& body);
    void SendNpcEntry(ServerConnection& connection, const Npc& npc);
    // Whether the player sees the patrol: always without an area-of-interest radius.
    bool InView(const ServerConnection& connection, const Npc& npc, std::int64_t nowMs) const;
    bool UsesAoi() const;
    void UpdateViews();
    void SendPlayerEntry(ServerConnection& to, const ServerConnection& player);
    void BroadcastTrajectory(std::int32_t entityId, const ShipMotion& motion, std::int32_t mapId,
                             const ServerConnection* except);

    const LocalServerConfig& _config;
    ServerOutput& _output;
    std::vector<Npc> _npcs;
};

}  // namespace QELT::Server

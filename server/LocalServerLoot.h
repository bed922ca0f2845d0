#pragma once
// Wrecks and a treasure chest near the start of every map: salvage (141) and
// opening (250) answered with the channel and its remaining time, its end, and
// the refusals. A refusal names the reason: Gone for an id that is no wreck or
// chest here, Moving while the ship sails, TooFar beyond the range, Busy for a
// chest that someone else opens. A ship that starts sailing during the channel
// interrupts it; the last half unit of a stop counts as standing. A finished structure leaves and comes back after a while.
// The other players on the map see a salvage as its channel line (236) and a
// chest's opening as its updates (251); when a chest opens, the opener and the
// living players of the opener's faction within the claim radius share it and
// are told the reward's tier, the others none.
#include <cstdint>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {

class LocalServerWorld;

class LocalServerLoot {
public:
    static constexpr float RangeUnits = 5.0f;
    // Leeway for the ship's stop being a little beyond the range the client measures.
    static constexpr float RangeLeeway = 0.5f;
    static constexpr std::int32_t SalvageMs = 4000;
    static constexpr std::int32_t OpenMs = 20000;
    static constexpr std::int64_t RespawnMs = 15000;
    static constexpr float ClaimRadius = 10.0f;

    struct Structure {
        std::int32_t Id = 0;
        std::int32_t DesignId = 0;
        float X = 0.0f, Y = 0.0f;
        std::int64_t BackAtMs = 0;  // 0: in the world; else gone until then
        std::int32_t ChannelBy = 0;  // the player channelling it, 0 for none
        std::int64_t ChannelEndMs = 0;
        bool Present() const { return BackAtMs == 0; }
    };

    LocalServerLoot(bool enabled, LocalServerWorld& world, ServerOutput& output);

    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // The structures' entries to a player who entered a map.
    void Enter(ServerConnection& connection);
    // Channels end or are interrupted; finished structures come back.
    void Tick();

    const std::vector<Structure>& Structures() const { return _structures; }

private:
    Structure* Find(std::int32_t id);
    ServerConnection* Player(std::int32_t playerId) const;
    void SendEntry(ServerConnection& connection, const Structure& s);
    void Finish(Structure& s);
    // 0 when the request may start; else the refusal's reason byte.
    std::uint8_t Refusal(const ServerConnection& connection, const Structure* s, bool chest) const;
    void Salvage(ServerConnection& connection, std::int32_t id);
    void Open(ServerConnection& connection, std::int32_t id);
    void SendWreck(ServerConnection& connection, std::int32_t id, std::uint8_t state, std::uint8_t reason,
                   std::int32_t remainingMs);
    void SendChest(ServerConnection& connection, std::int32_t id, std::uint8_t state, std::uint8_t reason,
                   std::int32_t remainingMs);
    // The opening's update to every player on the map; an Opened one carries
    // the tier to those who share.
    void SendChestToAll(const Structure& s, const ServerConnection& opener, std::uint8_t state, std::uint8_t reason,
                        std::int32_t remainingMs);
    bool Shares(const Structure& s, const ServerConnection& opener, const ServerConnection& player) const;
    // A salvage's line to the other players on the map.
    void SendChannelVisual(const Structure& s, const ServerConnection& looter, std::uint8_t state,
                           std::int32_t remainingMs);

    LocalServerWorld& _world;
    ServerOutput& _output;
    std::vector<Structure> _structures;
    std::uint32_t _openings = 0;
};

}  // namespace QELT::Server

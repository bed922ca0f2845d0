#pragma once
// The scheduled events of the local server: one bounty raid and one grand
// battle on the schedule of the configuration's [events] section, and the
// calendar that lists them with the island battle. While an event runs every
// player in the world sees its panel (174, 22); sinking a patrol scores the
// configured points (the own scores 175 and 23 follow); after it the panels
// show results, and 176 and 24 are answered with the ranking (177, 25). The
// raid ranks what its score mode names: players (solo), or guilds or
// factions with the points of their players summed; a sink sends the raid
// score to the scorer's team online, those who have not scored yet included.
// The calendar request (151) is answered with 152.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "protocol/EventPackets.h"

#include "engine/transport/ByteReader.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {

class LocalServerEvents {
public:
    static constexpr std::int64_t RaidEventId = 1;
    static constexpr std::int64_t GrandEventId = 2;

    LocalServerEvents(const LocalServerConfig& config, ServerOutput& output);

    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // The panels of the events that show to a player entering the world.
    void OnEnteredWorld(ServerConnection& connection);
    // A player sank a patrol: points in every running event.
    void OnShipSunk(ServerConnection& connection);
    // The same for a player by id; false when it has no session.
    bool AwardSink(std::int32_t playerId);
    // Sends the panels whose phase changed.
    void Tick();

    // The island battle's entry while one runs (unset or none: not listed).
    std::function<std::optional<Network::Packets::GameEventEntry>()> IslandBattleEntry;

private:
    enum class Phase : std::uint8_t { Before, Running, Results, Over };
    struct Score {
        std::string Nick;
        std::uint8_t FactionId = 0;
        std::string GuildTag;  // at the player's last sink
        std::int64_t Points = 0;
        std::int32_t Sinks = 0;
    };
    // A row of the raid's results: a player, or in the guild and faction modes
    // a guild or a faction with the points of its players summed.
    struct Team {
        std::uint8_t Kind = 0;  // BountyRaidTeamKind
        std::string Name;       // the nickname or the guild's tag; empty for a faction
        std::uint8_t FactionId = 0;
        std::int64_t Points = 0;
        std::int32_t PlayerId = 0;                  // the player's, for a player
        bool operator==(const Team& other) const {  // the same team, whatever its points
            return Kind == other.Kind &&
                   (Kind == 0 ? PlayerId == other.PlayerId : Name == other.Name && FactionId == other.FactionId);
        }
    };
    struct Event {
        std::int64_t Id = 0;
        std::int32_t MapId = 1;
        std::int64_t StartMs = 0, EndMs = 0, ExpireMs = 0;
        Phase Shown = Phase::Before;
        std::map<std::int32_t, Score> Scores;
    };

    void Start();
    Phase PhaseOf(const Event& e, std::int64_t now) const;
    void SendPanels(ServerConnection& connection);
    void SendRaidPanel(ServerConnection& connection);
    void SendGrandPanel(ServerConnection& connection);
    void SendRaidScore(ServerConnection& connection);
    void SendGrandScore(ServerConnection& connection);
    void SendCalendar(ServerConnection& connection);
    void SendRaidResult(ServerConnection& connection, std::int64_t eventId);
    void SendGrandResult(ServerConnection& connection, std::int64_t eventId);
    // The players of an event by points, best first (ties by player id).
    std::vector<std::pair<std::int32_t, const Score*>> Ranked(const Event& e) const;
    // The raid's team kind of its score mode: Solo 0, Guild 1, Faction 2.
    std::uint8_t RaidTeamKind() const;
    // The raid team a player's score counts for; a player without a guild (or
    // faction) in that mode counts alone.
    Team RaidTeamOf(std::int32_t playerId, const Score& score) const;
    // The player's raid score, or none yet with its account's nickname, faction and guild.
    Score RaidScoreOf(const ServerConnection& connection) const;
    // The raid's teams by points, best first (ties in the order of their first player's id).
    std::vector<Team> RankedRaidTeams() const;

    const LocalServerConfig& _config;
    ServerOutput& _output;
    bool _started = false;
    Event _raid, _grand;
};

}  // namespace QELT::Server

#pragma once
// The rankings side of the local server: every player's rank details and
// bandera, the bandera holder's port PvP skill, the guild boards and the
// island-battle season rankings, and the journal lines of sinks, battles and
// travel fees. Every request needs a logged-in session; others are ignored.
//
// Figures of this server, not a game's:
// - Rank points are five weighted parts (Weights): the level, the battle
//   points (kill points of finished island battles), island battles played,
//   battles won and raid top-three places (always 0). The 16 tier thresholds
//   cut the accounts' points into sixteenths (a threshold of 0 is skipped),
//   recomputed on every request; the next recomputation is announced on the
//   hour.
// - The bandera comes from the account's configured day figures (sinks in
//   milli units and deaths): with at least BanderaMinDeaths deaths the KDA
//   meets fixed cutoffs (Ok); with fewer but some it is FewDeaths; without
//   any, Inactive. Deaths counted since start (sinks by a patrol) are the live
//   figures.
// - The holders of the top bandera (tier 5) hold the port PvP skill: available
//   for a day after their login, one activation opens every port map to
//   fighting for the configured time (pushed to everyone online), then it is
//   used.
// - Each finished island battle (read from the island battle's results) is
//   one season day: its guilds by the summed points of their members. The
//   guild boards sum those points over every finished battle (LP: total
//   points, BP: kill points).
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "protocol/AbilityPackets.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/ProfilePackets.h"

namespace QELT::Server {

class LocalServerAccounts;
class LocalServerGuilds;
class LocalServerIslandBattle;
class LocalServerStandings;
struct LocalServerConfig;
struct ServerConnection;
class ServerOutput;

class LocalServerRankings {
public:
    static constexpr std::array<double, 5> Weights{10.0, 1.0, 25.0, 50.0, 100.0};
    static constexpr int TierCount = 16;
    static constexpr std::int64_t RecomputeEveryMs = 60 * 60 * 1000;
    static constexpr std::array<std::int64_t, 5> BanderaCutoffsMilli{0, 1000, 1500, 2500, 4000};
    static constexpr std::int64_t SkillAvailableMs = 24LL * 60 * 60 * 1000;
    static constexpr std::size_t SeasonDays = 4;

    LocalServerRankings(const LocalServerConfig& config, LocalServerAccounts& accounts, const LocalServerGuilds& guilds,
                        const LocalServerIslandBattle& islandBattle, LocalServerStandings& standings,
                        ServerOutput& output);

    // Handles one message of the family (237, 239, 95, 242); false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);
    // Pushes the skill state to a holder and a running port PvP window to anyone.
    void OnLoggedIn(ServerConnection& connection);
    // Takes newly finished island battles and ends the port PvP window on time.
    void Tick();

    // The guild board of a guild category (GuildTotalLp, GuildTotalBp); empty for the others.
    std::vector<Network::Packets::LeaderboardEntry> GuildBoard(Network::Packets::LeaderboardCategory category) const;
    Network::Packets::IslandBattleRankingResponse SeasonRankings() const;
    Network::Packets::RankDetailsResponse RankDetailsOf(std::int32_t playerId) const;
    Network::Packets::BanderaDetailsResponse BanderaDetailsOf(std::int32_t playerId) const;

    // Journal lines of what happened to a player elsewhere in the server.
    void RecordSunk(ServerConnection& player, std::string_view byName);
    void RecordFee(ServerConnection& player, std::int64_t silver, std::string_view fee);

private:
    struct BattleTotals {
        std::int64_t KillPoints = 0;
        std::int32_t Played = 0;
        std::int32_t Won = 0;
    };

    std::int64_t RankPointsOf(std::int32_t playerId) const;
    std::array<std::int64_t, 5> AmountsOf(std::int32_t playerId) const;
    std::uint8_t BanderaOf(std::int32_t playerId) const;
    void TakeFinishedBattles();
    void HandleActivate(ServerConnection& connection);
    void SendSkill(ServerConnection& connection);
    void PushPortPvp();
    ServerConnection* Online(std::int32_t playerId) const;

    const LocalServerConfig& _config;
    LocalServerAccounts& _accounts;
    const LocalServerGuilds& _guilds;
    const LocalServerIslandBattle& _islandBattle;
    LocalServerStandings& _standings;
    ServerOutput& _output;

    std::set<std::int64_t> _takenBattles;
    std::map<std::int32_t, BattleTotals> _battles;                    // by player id
    std::vector<Network::Packets::EventRanking> _seasonDays;         // newest first
    struct GuildPoints {
        std::string Tag;
        std::int64_t Total = 0;
        std::int64_t KillPoints = 0;
    };
    std::map<std::int32_t, GuildPoints> _guildPoints;                 // by guild id
    std::map<std::int32_t, std::int32_t> _liveDeaths;                 // by player id
    std::map<std::int32_t, Network::Packets::BanderaPvpSkillState> _skills;                         // holders, by player id
    Network::Packets::PortPvpState _portPvp;
};

}  // namespace QELT::Server

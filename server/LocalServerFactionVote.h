#pragma once
// The factions' population and the guilds' faction-change votes of the local
// server.
//
// Population (163, answered by 164): each faction's level points are the levels
// of its accounts; a faction other than the asker's own is closed to joining
// while its share of all level points is above the configured percent. The
// own guild's level points are its members' levels.
//
// A vote (81, its state 82, both answered by 162): an officer starts a vote for
// another faction, which counts the starter as agreeing; every member agrees;
// the captain applies the change once every member agreed and the conditions
// hold (the captain's level, the guild's change cooldown, the vote window);
// the captain or the starter may cancel it. Every change of a vote is pushed
// to the guild's online members as 162. Applying moves the guild and all its
// members to the target faction. The captain's tenure is not tracked (always
// met); whether the guild stands as a challenger comes from IsChallenger.
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "engine/transport/ByteReader.h"
#include "protocol/FactionPackets.h"
#include "protocol/GuildPackets.h"
#include "server/LocalServerConfig.h"

namespace QELT::Server {

struct ServerConnection;
class LocalServerAccounts;
class LocalServerGuilds;
class ServerOutput;

class LocalServerFactionVote {
public:
    static constexpr std::int64_t DayMs = 24LL * 60 * 60 * 1000;

    struct Vote {
        std::uint8_t TargetFactionId = 0;
        std::int32_t StartedBy = 0;
        std::int64_t StartedAtMs = 0;
        std::set<std::int32_t> Approved;
    };

    LocalServerFactionVote(const LocalFactionVoteSettings& settings, LocalServerAccounts& accounts,
                           LocalServerGuilds& guilds, ServerOutput& output);

    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);

    Network::Packets::FactionPopulationState PopulationFor(const ServerConnection& connection) const;
    Network::Packets::GuildFactionVoteState StateFor(const ServerConnection& connection) const;
    // The vote window (whole UTC hours) is open at that moment; always without a window.
    static bool WindowOpenAt(const LocalFactionVoteSettings& settings, std::int64_t nowMs);

    // Whether a guild stands as an island-battle challenger (none: never).
    std::function<bool(std::int32_t guildId)> IsChallenger;
    // After a guild moved to another faction by its vote.
    std::function<void(std::int32_t guildId, std::uint8_t factionId)> OnGuildFactionChanged;

private:
    bool ConditionsMet(std::int32_t guildId) const;
    void HandleOp(ServerConnection& connection, const Network::Packets::GuildFactionVoteRequest& request);
    // 162 to every online member of the guild.
    void PushState(std::int32_t guildId);
    std::int16_t CaptainLevel(std::int32_t guildId) const;

    LocalFactionVoteSettings _settings;
    LocalServerAccounts& _accounts;
    LocalServerGuilds& _guilds;
    ServerOutput& _output;
    std::map<std::int32_t, Vote> _votes;                     // by guild id
    std::map<std::int32_t, std::int64_t> _changeAvailableAt;  // by guild id
};

}  // namespace QELT::Server

#pragma once
// The guild and faction side of the local server: joining a faction, founding
// a guild, invitations and their answers, leaving, member lists and the roster
// push to every online member when a guild changes. Held in memory with the
// accounts; no applications, roles beyond captain and sailor, votes or islands.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "protocol/GuildPackets.h"
#include "server/LocalServerConfig.h"

namespace QELT::Server {

struct LocalAccount;
struct ServerConnection;
class LocalServerAccounts;
class ServerOutput;

class LocalServerGuilds {
public:
    static constexpr std::size_t MinTagLength = 2;
    static constexpr std::size_t MaxTagLength = 5;
    static constexpr std::size_t MaxMembers = 50;
    static constexpr std::int64_t InviteLifetimeMs = 10 * 60 * 1000;

    struct Guild {
        std::int32_t Id = 0;
        std::string Tag;
        std::uint8_t FactionId = 0;
        std::vector<std::int32_t> Members;  // player ids, the founder first
        std::int32_t CaptainId = 0;
    };
    struct Invite {
        std::int32_t GuildId = 0;
        std::int32_t PlayerId = 0;
        std::string InviterName;
        std::int64_t ExpiresAtMs = 0;
    };

    LocalServerGuilds(LocalServerAccounts& accounts, ServerOutput& output);

    // Handles one message of the guild and faction families; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);

    // Tells the online members of a guild which of their guildmates came online
    // or went offline since the last call (after every poll and tick).
    void SyncPresence();

    // Founds a configured guild: the first member seeded as its captain. A
    // member that is unknown, already in a guild or of another faction is left
    // out with a warning; a bad or taken tag founds nothing. Returns the guild's
    // id, 0 when none was founded.
    std::int32_t Seed(const LocalGuildSeed& seed);

    // The player's guild, or nullptr.
    const Guild* GuildOf(std::int32_t playerId) const;
    Network::Packets::GuildRole RoleOf(std::int32_t playerId) const;
    // Tags are unique regardless of case: 2 to 5 letters or digits.
    static bool IsValidTag(std::string_view tag);

private:
    using Reason = Network::Packets::GuildReasonCode;

    void HandleFactionJoin(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleCreate(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleInvite(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleInviteResponse(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleLeave(ServerConnection& connection);
    void HandleMemberList(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleInviteList(ServerConnection& connection);

    Reason CheckInvite(const LocalAccount& inviter, const LocalAccount* target) const;
    Reason CheckJoin(const LocalAccount& player, const Guild* guild) const;
    void SendActionResult(ServerConnection& connection, std::uint16_t action, Reason reason);
    Network::Packets::GuildMemberListResponse Roster(const Guild& guild) const;
    // The roster to every online member of the guild, and to the listed extra players.
    void PushRoster(const Guild& guild, const std::vector<std::int32_t>& alsoTo = {});
    void SendInviteList(ServerConnection& connection);
    ServerConnection* Online(std::int32_t playerId) const;
    void DropExpiredInvites();
    // A player's faction or tag changed: every online player hears of it.
    void BroadcastFactionGuild(const LocalAccount& account);

    LocalServerAccounts& _accounts;
    ServerOutput& _output;
    std::map<std::int32_t, Guild> _guilds;
    std::vector<Invite> _invites;
    std::int32_t _nextGuildId = 1;
    std::set<std::int32_t> _online;  // as last told to the guilds
};

}  // namespace QELT::Server

#pragma once
// The guild and faction side of the local server: joining a faction, founding
// a guild, invitations (by id or by a typed name) with their answers and
// withdrawal, applications by tag with their decisions, the roles of captain,
// lieutenant and sailor with promotion, hand-over and kicks, leaving, member
// lists, public guild cards and the roster push to every online member when a
// guild changes. Held in memory with the accounts; no votes or islands, and no
// founding cost or rejoin cooldown (the create info says so).
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "protocol/GuildPackets.h"
#include "protocol/PacketType.h"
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
    static constexpr std::int64_t ApplicationLifetimeMs = 24 * 60 * 60 * 1000;
    static constexpr std::int32_t CreateMinLevel = 1;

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
    struct Application {
        std::int32_t GuildId = 0;
        std::int32_t PlayerId = 0;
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
    // The guild of that id, or of that tag (regardless of case); nullptr for none.
    const Guild* Find(std::int32_t guildId) const;
    const Guild* FindByTag(std::string_view tag) const;
    Network::Packets::GuildRole RoleOf(std::int32_t playerId) const;
    // Tags are unique regardless of case: 2 to 5 letters or digits.
    static bool IsValidTag(std::string_view tag);
    static bool SameTag(std::string_view a, std::string_view b);
    // The member's connection while logged in, or nullptr.
    ServerConnection* Online(std::int32_t playerId) const;
    // Moves the guild and every member to the faction; every online player hears of each member.
    void ChangeFaction(std::int32_t guildId, std::uint8_t factionId);

private:
    using Reason = Network::Packets::GuildReasonCode;

    void HandleFactionJoin(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleCreate(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleInvite(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleInviteResponse(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleLeave(ServerConnection& connection);
    void HandleMemberList(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleInviteList(ServerConnection& connection);
    void HandleCreateInfo(ServerConnection& connection);
    void HandleInviteByKey(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleSentInviteList(ServerConnection& connection);
    void HandleInviteCancel(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleApplyByTag(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleMyApplicationList(ServerConnection& connection);
    void HandleApplicationCancel(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleApplicationList(ServerConnection& connection);
    void HandleApplicationDecision(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleRoleChange(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleTransferCaptain(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleKick(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandlePublicInfo(ServerConnection& connection, engine::transport::ByteReader& body);

    // Invites a player on the inviter's behalf; the result answers request 71.
    void InviteTarget(ServerConnection& connection, LocalAccount* target);
    // The player joins as a sailor: their invitations and applications go, everyone hears of it.
    void JoinAsSailor(LocalAccount& player, Guild& guild);
    // A member of the actor's own guild, or nullptr.
    LocalAccount* GuildMate(const LocalAccount& actor, std::int32_t targetId);
    void SendMyApplications(ServerConnection& connection);
    void SendApplicationList(ServerConnection& connection, std::int32_t guildId);
    // The guild's applications to every online officer of it.
    void PushApplicationList(const Guild& guild);
    void SendSentInvites(ServerConnection& connection);

    Reason CheckInvite(const LocalAccount& inviter, const LocalAccount* target) const;
    Reason CheckJoin(const LocalAccount& player, const Guild* guild) const;
    void SendActionResult(ServerConnection& connection, Network::PacketType action, Reason reason);
    Network::Packets::GuildMemberListResponse Roster(const Guild& guild) const;
    // The roster to every online member of the guild, and to the listed extra players.
    void PushRoster(const Guild& guild, const std::vector<std::int32_t>& alsoTo = {});
    void SendInviteList(ServerConnection& connection);
    void DropExpiredInvites();
    // A player's faction or tag changed: every online player hears of it.
    void BroadcastFactionGuild(const LocalAccount& account);

    LocalServerAccounts& _accounts;
    ServerOutput& _output;
    std::map<std::int32_t, Guild> _guilds;
    std::vector<Invite> _invites;
    std::vector<Application> _applications;
    std::int32_t _nextGuildId = 1;
    std::set<std::int32_t> _online;  // as last told to the guilds
};

}  // namespace QELT::Server

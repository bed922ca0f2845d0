/*
 * Runs the guild rules of the local server: founding, invites, joining, leaving, rosters, presence
 * and faction changes. Handle is the entry point for client messages; it picks out guild packet
 * types, requires a login, drops expired entries and then passes the body to one handler. Guild
 * records live in _guilds, while each member's account repeats the guild id, tag and role, so code
 * that changes membership has to update both sides. The Check methods decide without changing
 * anything and return a Reason, which goes back to the client through _output. Changes are then
 * pushed to guild members as rosters, or to all logged-in players as faction and guild updates.
 */
#include "server/LocalServerGuilds.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "protocol/FactionPackets.h"
#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {
namespace {

using namespace Network::Packets;
using Network::PacketType;

}  // namespace

LocalServerGuilds::LocalServerGuilds(LocalServerAccounts& accounts, ServerOutput& output)
    : _accounts(accounts), _output(output) {}

// Compares tags without regard to case, so "AbC" and "aBc" count as the same guild tag. The size
// test must come first because std::equal is given no end for b and would read past a shorter one.
bool LocalServerGuilds::SameTag(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast keeps negative char values away from tolower, whose behaviour is
               // undefined for them.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Accepts a tag only when its length lies within MinTagLength and MaxTagLength, both inclusive,
// and each byte is alphanumeric, so spaces and punctuation are refused.
bool LocalServerGuilds::IsValidTag(std::string_view tag) {
    if (tag.size() < MinTagLength || tag.size() > MaxTagLength) return false;
    return std::all_of(tag.begin(), tag.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Founds a guild from prepared data instead of a client request and returns its id, or 0 when
// nothing was founded. Unsuitable members are skipped with a warning rather than failing the whole
// seed. No packets are sent.
std::int32_t LocalServerGuilds::Seed(const LocalGuildSeed& seed) {
    const bool taken =
        std::any_of(_guilds.begin(), _guilds.end(), [&](const auto& g) { return SameTag(g.second.Tag, seed.Tag); });
    if (!IsValidTag(seed.Tag) || taken) {
        engine::Log::Warning("[LocalServer] Seeded guild \"" + engine::LogSafeText(seed.Tag) +
                             "\" not founded: bad or taken tag");
        return 0;
    }
    Guild guild;
    // The id is only borrowed here; the counter advances once at least one member has been
    // accepted, so a seed that ends up empty uses up no id.
    guild.Id = _nextGuildId;
    guild.Tag = seed.Tag;
    guild.FactionId = seed.FactionId;
    for (const std::int32_t playerId : seed.Members) {
        LocalAccount* member = _accounts.FindById(playerId);
        // A member must exist, be in no guild yet and share the guild's faction. Because GuildId
        // is set as members are accepted, a player listed twice is left out the second time.
        if (!member || member->GuildId != 0 || member->FactionId != seed.FactionId ||
            guild.Members.size() >= MaxMembers) {
            engine::Log::Warning("[LocalServer] Player " + std::to_string(playerId) + " left out of seeded guild " +
                                 guild.Tag);
            continue;
        }
        // The first accepted member becomes captain, not simply the first listed. With members 7,
        // 8, 9 and no account for 7, player 8 is captain and 9 a sailor.
        if (guild.Members.empty()) guild.CaptainId = playerId;
        guild.Members.push_back(playerId);
        member->GuildId = guild.Id;
        member->GuildTag = guild.Tag;
        const GuildRole role = guild.CaptainId == playerId ? GuildRole::Captain : GuildRole::Sailor;
        member->GuildRole = static_cast<std::uint8_t>(role);
    }
    // No account has been touched when the list is empty, so returning here leaves nothing to
    // undo.
    if (guild.Members.empty()) return 0;
    const std::int32_t id = _nextGuildId++;
    _guilds[id] = std::move(guild);
    return id;
}

// Returns true when the message type belongs to guilds, even if it was dropped or refused, and
// false when another part of the server should look at it. On false the body has not been read.
bool LocalServerGuilds::Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body) {
    // This first pass only decides ownership of the type, so that the login check and the expiry
    // sweep run for guild messages alone. A new guild message has to be added to both switches:
    // missing here it is reported as not handled, missing below it is silently swallowed.
    switch (static_cast<PacketType>(type)) {
    case PacketType::FactionJoinRequest:
        break;
    case PacketType::GuildCreateRequest:
        break;
    case PacketType::GuildInviteRequest:
        break;
    case PacketType::GuildInviteResponse:
        break;
    case PacketType::GuildLeaveRequest:
        break;
    case PacketType::GuildMemberListRequest:
        break;
    case PacketType::GuildInviteListRequest:
    case PacketType::GuildCreateInfoRequest:
    case PacketType::GuildInviteByKeyRequest:
    case PacketType::GuildSentInviteListRequest:
    case PacketType::GuildInviteCancelRequest:
    case PacketType::GuildApplyByTagRequest:
    case PacketType::GuildMyApplicationListRequest:
    case PacketType::GuildApplicationCancelRequest:
    case PacketType::GuildApplicationListRequest:
    case PacketType::GuildApplicationDecision:
    case PacketType::GuildRoleChangeRequest:
    case PacketType::GuildTransferCaptainRequest:
    case PacketType::GuildKickRequest:
    case PacketType::GuildPublicInfoRequest:
        break;
    default:
        return false;
    }
    // The handlers dereference connection.Account without a test of their own, so they rely on
    // this check.
    if (!connection.IsLoggedIn()) {
        engine::Log::Warning("[LocalServer] Guild message " + std::to_string(type) + " before login dropped");
        return true;
    }
    // Expiry is applied on demand instead of by a timer. Sweeping before dispatch means that
    // handlers can treat whatever remains in _invites and _applications as still current.
    DropExpiredInvites();
    switch (static_cast<PacketType>(type)) {
    case PacketType::FactionJoinRequest:
        HandleFactionJoin(connection, body);
        break;
    case PacketType::GuildCreateRequest:
        HandleCreate(connection, body);
        break;
    case PacketType::GuildInviteRequest:
        HandleInvite(connection, body);
        break;
    case PacketType::GuildInviteResponse:
        HandleInviteResponse(connection, body);
        break;
    case PacketType::GuildLeaveRequest:
        HandleLeave(connection);
        break;
    case PacketType::GuildMemberListRequest:
        HandleMemberList(connection, body);
        break;
    case PacketType::GuildInviteListRequest:
        HandleInviteList(connection);
        break;
    case PacketType::GuildCreateInfoRequest:
        HandleCreateInfo(connection);
        break;
    case PacketType::GuildInviteByKeyRequest:
        HandleInviteByKey(connection, body);
        break;
    case PacketType::GuildSentInviteListRequest:
        HandleSentInviteList(connection);
        break;
    case PacketType::GuildInviteCancelRequest:
        HandleInviteCancel(connection, body);
        break;
    case PacketType::GuildApplyByTagRequest:
        HandleApplyByTag(connection, body);
        break;
    case PacketType::GuildMyApplicationListRequest:
        HandleMyApplicationList(connection);
        break;
    case PacketType::GuildApplicationCancelRequest:
        HandleApplicationCancel(connection, body);
        break;
    case PacketType::GuildApplicationListRequest:
        HandleApplicationList(connection);
        break;
    case PacketType::GuildApplicationDecision:
        HandleApplicationDecision(connection, body);
        break;
    case PacketType::GuildRoleChangeRequest:
        HandleRoleChange(connection, body);
        break;
    case PacketType::GuildTransferCaptainRequest:
        HandleTransferCaptain(connection, body);
        break;
    case PacketType::GuildKickRequest:
        HandleKick(connection, body);
        break;
    case PacketType::GuildPublicInfoRequest:
        HandlePublicInfo(connection, body);
        break;
    default:
        break;
    }
    return true;
}

// Goes through the account's GuildId rather than searching member lists. Gives null for an unknown
// player, a player without a guild, or an id no longer in _guilds. The pointer refers to the
// stored guild and is invalid once that guild is erased.
const LocalServerGuilds::Guild* LocalServerGuilds::GuildOf(std::int32_t playerId) const {
    const LocalAccount* account = _accounts.FindById(playerId);
    if (!account || account->GuildId == 0) return nullptr;
    const auto it = _guilds.find(account->GuildId);
    return it == _guilds.end() ? nullptr : &it->second;
}

const LocalServerGuilds::Guild* LocalServerGuilds::Find(std::int32_t guildId) const {
    const auto it = _guilds.find(guildId);
    return it == _guilds.end() ? nullptr : &it->second;
}

// Linear search that ignores case. Seed and HandleCreate both refuse a tag already in use under
// the same comparison, so at most one guild founded by them can match.
const LocalServerGuilds::Guild* LocalServerGuilds::FindByTag(std::string_view tag) const {
    for (const auto& [id, guild] : _guilds)
        if (SameTag(guild.Tag, tag)) return &guild;
    return nullptr;
}

GuildRole LocalServerGuilds::RoleOf(std::int32_t playerId) const {
    const LocalAccount* account = _accounts.FindById(playerId);
    return account ? static_cast<GuildRole>(account->GuildRole) : GuildRole::None;
}

void LocalServerGuilds::HandleFactionJoin(ServerConnection& connection, engine::transport::ByteReader& body) {
    FactionJoinRequest request;
    request.Deserialize(body);
    LocalAccount& account = *connection.Account;
    FactionChangeResult result;
    result.FactionId = request.FactionId;
    // The first failing test names the reason, so a guild member asking for the faction they
    // already have is told InGuildCannotChangeFaction, not SameFactionAlready. Refusing guild
    // members keeps each of them in the faction of their guild.
    if (request.FactionId < 1 || request.FactionId > 3)
        result.ReasonCode = Reason::InvalidFaction;
    else if (account.GuildId != 0)
        result.ReasonCode = Reason::InGuildCannotChangeFaction;
    else if (account.FactionId == request.FactionId)
        result.ReasonCode = Reason::SameFactionAlready;
    result.Success = result.ReasonCode == Reason::Ok;
    if (result.Success) account.FactionId = request.FactionId;
    _output.Send(connection, PacketType::FactionChangeResult, result);
    // Sent after the account has changed, because the broadcast reads its values from the account.
    if (result.Success) BroadcastFactionGuild(account);
}

void LocalServerGuilds::HandleCreate(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildCreateRequest request;
    request.Deserialize(body);
    LocalAccount& account = *connection.Account;
    GuildCreateResult result;
    // Tests run from the player's own state to the tag, and the search through all guilds comes
    // last. Nothing is stored until the reason is known to be Ok.
    if (account.FactionId == 0)
        result.ReasonCode = Reason::NoFaction;
    else if (account.GuildId != 0)
        result.ReasonCode = Reason::AlreadyInGuild;
    else if (!IsValidTag(request.Tag))
        result.ReasonCode = Reason::TagInvalid;
    else if (std::any_of(_guilds.begin(), _guilds.end(),
                         [&](const auto& g) { return SameTag(g.second.Tag, request.Tag); }))
        result.ReasonCode = Reason::TagTaken;
    if (result.ReasonCode != Reason::Ok) {
        _output.Send(connection, PacketType::GuildCreateResult, result);
        return;
    }
    // The map key and guild.Id must be the same number, so the counter is advanced only in the
    // second of these two statements.
    Guild& guild = _guilds[_nextGuildId];
    guild.Id = _nextGuildId++;
    guild.Tag = request.Tag;
    guild.FactionId = account.FactionId;
    guild.CaptainId = account.PlayerId;
    guild.Members = {account.PlayerId};
    account.GuildId = guild.Id;
    account.GuildTag = guild.Tag;
    account.GuildRole = static_cast<std::uint8_t>(GuildRole::Captain);
    // The founder now belongs to a guild, so pending invites and applications could only be
    // refused from here on.
    std::erase_if(_invites, [&](const Invite& i) { return i.PlayerId == account.PlayerId; });
    std::erase_if(_applications, [&](const Application& a) { return a.PlayerId == account.PlayerId; });

    result.Success = true;
    result.GuildId = guild.Id;
    result.Tag = guild.Tag;
    _output.Send(connection, PacketType::GuildCreateResult, result);
    PushRoster(guild);
    BroadcastFactionGuild(account);
}

// Decides whether the inviter may invite the target; a null target is allowed and yields NotFound.
// Permission is tested before the target, so a player without the rank learns nothing about
// whether an id exists.
LocalServerGuilds::Reason LocalServerGuilds::CheckInvite(const LocalAccount& inviter,
                                                         const LocalAccount* target) const {
    const auto guild = _guilds.find(inviter.GuildId);
    if (guild == _guilds.end()) return Reason::NoPermission;
    // Roles are compared as numbers, so the enum values have to rise with rank: Lieutenant and
    // anything above it may invite.
    if (inviter.GuildRole < static_cast<std::uint8_t>(GuildRole::Lieutenant)) return Reason::NoPermission;
    if (!target) return Reason::NotFound;
    if (target->PlayerId == inviter.PlayerId) return Reason::CannotTargetSelf;
    if (target->GuildId != 0) return Reason::TargetAlreadyInGuild;
    if (target->FactionId != guild->second.FactionId) return Reason::NotSameFaction;
    if (guild->second.Members.size() >= MaxMembers) return Reason::GuildFull;
    // Only an invite from the same guild counts as a duplicate. A player can hold invites from
    // several guilds at once.
    const bool invited = std::any_of(_invites.begin(), _invites.end(), [&](const Invite& i) {
        return i.GuildId == inviter.GuildId && i.PlayerId == target->PlayerId;
    });
    return invited ? Reason::AlreadyInvited : Reason::Ok;
}

void LocalServerGuilds::HandleInvite(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildInviteRequest request;
    request.Deserialize(body);
    InviteTarget(connection, _accounts.FindById(request.TargetPlayerId));
}

// Takes an already looked-up target, which may be null; CheckInvite turns that into a reason, so
// the pointer is used only after Ok. An online target gets a fresh invite list at once, and the
// inviter gets a result either way.
void LocalServerGuilds::InviteTarget(ServerConnection& connection, LocalAccount* target) {
    const LocalAccount& inviter = *connection.Account;
    const Reason reason = CheckInvite(inviter, target);
    if (reason == Reason::Ok) {
        _invites.push_back({inviter.GuildId, target->PlayerId, inviter.Nickname, _output.NowMs() + InviteLifetimeMs});
        if (ServerConnection* invited = Online(target->PlayerId)) SendInviteList(*invited);
    }
    SendActionResult(connection, PacketType::GuildInviteRequest, reason);
}

// Tests whether a player can enter a guild now. It repeats conditions from CheckInvite because
// time passes between invite and answer: the guild may have filled up or been dissolved, or the
// player may have changed faction or joined another guild.
LocalServerGuilds::Reason LocalServerGuilds::CheckJoin(const LocalAccount& player, const Guild* guild) const {
    if (!guild) return Reason::NotFound;
    if (player.GuildId != 0) return Reason::AlreadyInGuild;
    if (player.FactionId != guild->FactionId) return Reason::NotSameFaction;
    if (guild->Members.size() >= MaxMembers) return Reason::GuildFull;
    return Reason::Ok;
}

void LocalServerGuilds::HandleInviteResponse(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildInviteResponse response;
    response.Deserialize(body);
    LocalAccount& player = *connection.Account;
    const auto invite = std::find_if(_invites.begin(), _invites.end(), [&](const Invite& i) {
        return i.GuildId == response.GuildId && i.PlayerId == player.PlayerId;
    });
    Reason reason = Reason::Ok;
    if (invite == _invites.end()) {
        // Expired invites were removed before dispatch, so an invite that ran out and one that
        // never existed give the same answer.
        reason = Reason::InviteExpired;
    } else {
        // The invite is used up by any answer, including an acceptance that then fails. Accepting
        // into a full guild returns GuildFull and the player needs a new invite. Declining leaves
        // the reason at Ok.
        _invites.erase(invite);
        const auto guild = _guilds.find(response.GuildId);
        Guild* target = guild == _guilds.end() ? nullptr : &guild->second;
        if (response.Accept) reason = CheckJoin(player, target);
        if (response.Accept && reason == Reason::Ok) {
            // The result goes out before JoinAsSailor, so the client has its acknowledgement ahead
            // of anything the join sends.
            SendActionResult(connection, PacketType::GuildInviteResponse, reason);
            JoinAsSailor(player, *target);
            SendInviteList(connection);
            return;
        }
    }
    SendActionResult(connection, PacketType::GuildInviteResponse, reason);
    SendInviteList(connection);
}

// A captain may leave only as the last member, which dissolves the guild. With two members the
// captain gets CannotLeaveAsCaptain; alone, the member list becomes empty and the guild is
// removed.
void LocalServerGuilds::HandleLeave(ServerConnection& connection) {
    LocalAccount& player = *connection.Account;
    const auto it = _guilds.find(player.GuildId);
    Reason reason = Reason::Ok;
    if (it == _guilds.end())
        reason = Reason::NotFound;
    else if (it->second.CaptainId == player.PlayerId && it->second.Members.size() > 1)
        reason = Reason::CannotLeaveAsCaptain;
    if (reason != Reason::Ok) {
        SendActionResult(connection, PacketType::GuildLeaveRequest, reason);
        return;
    }
    Guild& guild = it->second;
    std::erase(guild.Members, player.PlayerId);
    player.GuildId = 0;
    player.GuildTag.clear();
    player.GuildRole = 0;
    SendActionResult(connection, PacketType::GuildLeaveRequest, reason);
    // The account is cleared first so that this update carries an empty tag.
    BroadcastFactionGuild(player);
    if (guild.Members.empty()) {
        // Invites and applications go before the guild itself, since guild refers to the map entry
        // and its Id can't be read after the erase.
        std::erase_if(_invites, [&](const Invite& i) { return i.GuildId == guild.Id; });
        std::erase_if(_applications, [&](const Application& a) { return a.GuildId == guild.Id; });
        _guilds.erase(it);
        return;
    }
    PushRoster(guild);
}

void LocalServerGuilds::HandleMemberList(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildMemberListRequest request;
    request.Deserialize(body);
    const auto it = _guilds.find(request.GuildId);
    GuildMemberListResponse reply;
    // An unknown guild still gets an answer: the requested id with no roster filled in.
    reply.GuildId = request.GuildId;
    if (it != _guilds.end()) reply = Roster(it->second);
    _output.Send(connection, PacketType::GuildMemberListResponse, reply);
}

void LocalServerGuilds::HandleInviteList(ServerConnection& connection) {
    SendInviteList(connection);
}

// One result packet serves many requests; Action repeats the request's packet type so the client
// can match it. Success is derived from the reason, so the two can't disagree.
void LocalServerGuilds::SendActionResult(ServerConnection& connection, PacketType action, Reason reason) {
    GuildActionResult result;
    result.Action = static_cast<std::uint16_t>(action);
    result.Success = reason == Reason::Ok;
    result.ReasonCode = reason;
    _output.Send(connection, PacketType::GuildActionResult, result);
}

GuildMemberListResponse LocalServerGuilds::Roster(const Guild& guild) const {
    GuildMemberListResponse roster;
    roster.GuildId = guild.Id;
    roster.Tag = guild.Tag;
    roster.FactionId = guild.FactionId;
    for (std::int32_t id : guild.Members) {
        const LocalAccount* account = _accounts.FindById(id);
        // Members whose account can't be found are left out, so the roster can be shorter than
        // guild.Members.
        if (!account) continue;
        roster.Members.push_back(
            {id, account->Nickname, static_cast<GuildRole>(account->GuildRole), Online(id) != nullptr, 0});
    }
    return roster;
}

// Builds the roster once and sends it to whichever recipients are online. alsoTo reaches players
// outside the member list; ids are not deduplicated, so one present in both lists would receive it
// twice.
void LocalServerGuilds::PushRoster(const Guild& guild, const std::vector<std::int32_t>& alsoTo) {
    const GuildMemberListResponse roster = Roster(guild);
    std::vector<std::int32_t> to = guild.Members;
    to.insert(to.end(), alsoTo.begin(), alsoTo.end());
    for (std::int32_t id : to)
        if (ServerConnection* member = Online(id)) _output.Send(*member, PacketType::GuildRosterUpdate, roster);
}

// Sends the complete current list, even when empty, so the client can replace its own copy rather
// than apply changes.
void LocalServerGuilds::SendInviteList(ServerConnection& connection) {
    GuildInviteListResponse list;
    for (const Invite& invite : _invites) {
        if (invite.PlayerId != connection.PlayerId()) continue;
        const auto guild = _guilds.find(invite.GuildId);
        if (guild == _guilds.end()) continue;
        list.Invites.push_back({invite.GuildId, guild->second.Tag, invite.InviterName, invite.ExpiresAtMs});
    }
    _output.Send(connection, PacketType::GuildInviteListResponse, list);
}

// Returns the first logged-in connection for the player, or null when offline. The connection
// stays owned by _output, so the pointer should not be kept beyond the immediate use.
ServerConnection* LocalServerGuilds::Online(std::int32_t playerId) const {
    for (const auto& connection : _output.Connections())
        if (connection->IsLoggedIn() && connection->PlayerId() == playerId) return connection.get();
    return nullptr;
}

// Finds logins and logouts by comparing the current set of players with the one from the previous
// call. With _online {1, 2} and now {2, 3}, guild mates of 3 hear that 3 came online and those of
// 1 that 1 went offline. A player who drops and returns between two calls causes no message.
void LocalServerGuilds::SyncPresence() {
    std::set<std::int32_t> now;
    for (const auto& connection : _output.Connections())
        if (connection->IsLoggedIn()) now.insert(connection->PlayerId());
    if (now == _online) return;
    const auto tell = [this](std::int32_t playerId, bool online) {
        const Guild* guild = GuildOf(playerId);
        if (!guild) return;
        const GuildMemberPresence presence{guild->Id, playerId, online};
        for (std::int32_t member : guild->Members)
            if (member != playerId)
                if (ServerConnection* to = Online(member)) _output.Send(*to, PacketType::GuildMemberPresence, presence);
    };
    for (std::int32_t id : now)
        if (!_online.contains(id)) tell(id, true);
    for (std::int32_t id : _online)
        if (!now.contains(id)) tell(id, false);
    // Replaced last because both loops need the previous set.
    _online = std::move(now);
}

void LocalServerGuilds::BroadcastFactionGuild(const LocalAccount& account) {
    const FactionGuildUpdate update{account.PlayerId, account.FactionId, account.GuildTag};
    for (const auto& connection : _output.Connections())
        if (connection->IsLoggedIn()) _output.Send(*connection, PacketType::FactionGuildUpdate, update);
}

// Moves the guild and its members' accounts together, since the invite and join checks compare
// player and guild factions. Pending invites stay, but accepting one from the old faction is then
// refused with NotSameFaction.
void LocalServerGuilds::ChangeFaction(std::int32_t guildId, std::uint8_t factionId) {
    const auto it = _guilds.find(guildId);
    if (it == _guilds.end()) return;
    it->second.FactionId = factionId;
    for (std::int32_t id : it->second.Members) {
        LocalAccount* member = _accounts.FindById(id);
        if (!member) continue;
        member->FactionId = factionId;
        BroadcastFactionGuild(*member);
    }
    PushRoster(it->second);
}

void LocalServerGuilds::DropExpiredInvites() {
    const std::int64_t now = _output.NowMs();
    // The expiry time itself counts as expired: an entry with ExpiresAtMs 5000 survives at 4999
    // and is dropped at 5000.
    std::erase_if(_invites, [now](const Invite& i) { return i.ExpiresAtMs <= now; });
    std::erase_if(_applications, [now](const Application& a) { return a.ExpiresAtMs <= now; });
}

}  // namespace QELT::Server

// The local server's guild flows beyond founding and inviting by id: the
// create info, invitations by a typed name or id with their list and
// withdrawal, applications by tag with their lists and decisions, role
// changes, the captain's hand-over, kicks and the public guild card.
#include <algorithm>
#include <charconv>

#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerGuilds.h"

namespace QELT::Server {
namespace {

using namespace Network::Packets;
using Network::PacketType;

// Compares roles as numbers, so it depends on GuildRole rising from sailor through lieutenant to
// captain. The guild test comes first so that a role value alone never makes an officer of a
// player outside a guild.
bool IsOfficer(const LocalAccount& account) {
    return account.GuildId != 0 && account.GuildRole >= static_cast<std::uint8_t>(GuildRole::Lieutenant);
}

// Returns a view into the given text, not a copy, so the result must not outlive that text. Text
// made up only of blanks comes back empty.
std::string_view Trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

void LocalServerGuilds::HandleCreateInfo(ServerConnection& connection) {
    GuildCreateInfoResponse info;
    info.MinLevel = CreateMinLevel;
    _output.Send(connection, PacketType::GuildCreateInfoResponse, info);
}

// Null when the target is unknown or in another guild. The test for 0 is needed because two
// players without a guild both carry GuildId 0 and would otherwise match. The actor counts as
// their own mate, so callers must handle that case themselves.
LocalAccount* LocalServerGuilds::GuildMate(const LocalAccount& actor, std::int32_t targetId) {
    LocalAccount* target = _accounts.FindById(targetId);
    return target && actor.GuildId != 0 && target->GuildId == actor.GuildId ? target : nullptr;
}

// Makes no checks of its own: HandleApplicationDecision runs CheckJoin before it gets here.
// Membership is kept twice, in the guild's Members and in the account's guild fields, and both
// must change together.
void LocalServerGuilds::JoinAsSailor(LocalAccount& player, Guild& guild) {
    guild.Members.push_back(player.PlayerId);
    player.GuildId = guild.Id;
    player.GuildTag = guild.Tag;
    player.GuildRole = static_cast<std::uint8_t>(GuildRole::Sailor);
    // Invitations from every guild go, not just the one joined, since the player now belongs
    // somewhere.
    std::erase_if(_invites, [&](const Invite& i) { return i.PlayerId == player.PlayerId; });
    // The guild ids are collected before the erase below, because the erased entries are the only
    // record of whose lists must be refreshed. With applications to guilds 7 and 9, both ids are
    // kept, both entries go, and the officers of both get a new list.
    std::vector<std::int32_t> appliedTo;
    for (const Application& a : _applications)
        if (a.PlayerId == player.PlayerId) appliedTo.push_back(a.GuildId);
    std::erase_if(_applications, [&](const Application& a) { return a.PlayerId == player.PlayerId; });
    // The sends start only after the lists and account fields are final, so that nobody is sent a
    // half-made state.
    PushRoster(guild);
    BroadcastFactionGuild(player);
    for (std::int32_t id : appliedTo)
        if (const auto it = _guilds.find(id); it != _guilds.end()) PushApplicationList(it->second);
    if (ServerConnection* joined = Online(player.PlayerId)) SendMyApplications(*joined);
}

// --- invitations ---------------------------------------------------------------------------------

void LocalServerGuilds::HandleInviteByKey(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildInviteByKeyRequest request;
    request.Deserialize(body);
    const std::string_view query = Trimmed(request.Query);
    std::int32_t id = 0;
    // The text counts as an id only if the whole of it parses as a 32-bit number. "123" is an id;
    // "123abc" stops after three characters and is taken as a nickname, as is "99999999999", which
    // overflows. A number is looked up only as an id, with no second try as a nickname.
    const auto [end, error] = std::from_chars(query.data(), query.data() + query.size(), id);
    const bool numeric = !query.empty() && error == std::errc() && end == query.data() + query.size();
    InviteTarget(connection, numeric ? _accounts.FindById(id) : _accounts.FindByNickname(query));
}

// A player who is no officer still gets a reply, with an empty list.
void LocalServerGuilds::SendSentInvites(ServerConnection& connection) {
    GuildSentInviteListResponse list;
    const LocalAccount& account = *connection.Account;
    if (IsOfficer(account)) {
        for (const Invite& invite : _invites) {
            if (invite.GuildId != account.GuildId) continue;
            const LocalAccount* invited = _accounts.FindById(invite.PlayerId);
            // An invitation whose account can't be found stays listed with an empty name, so
            // officers can still withdraw it by id.
            list.Invites.push_back({invite.PlayerId, invited ? invited->Nickname : std::string(), invite.ExpiresAtMs});
        }
    }
    _output.Send(connection, PacketType::GuildSentInviteListResponse, list);
}

void LocalServerGuilds::HandleSentInviteList(ServerConnection& connection) {
    SendSentInvites(connection);
}

void LocalServerGuilds::HandleInviteCancel(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildInviteCancelRequest request;
    request.Deserialize(body);
    const LocalAccount& actor = *connection.Account;
    Reason reason = Reason::Ok;
    // Matching on the actor's own guild keeps officers from withdrawing another guild's
    // invitation. Who sent it plays no part, so one officer can withdraw what another sent.
    const auto invite = std::find_if(_invites.begin(), _invites.end(), [&](const Invite& i) {
        return i.GuildId == actor.GuildId && i.PlayerId == request.TargetPlayerId;
    });
    // Permission is tested before existence, so a sailor gets NoPermission whether or not the
    // invitation exists.
    if (!IsOfficer(actor))
        reason = Reason::NoPermission;
    else if (invite == _invites.end())
        reason = Reason::NotFound;
    else
        _invites.erase(invite);
    SendActionResult(connection, PacketType::GuildInviteCancelRequest, reason);
    if (reason == Reason::Ok)
        if (ServerConnection* invited = Online(request.TargetPlayerId)) SendInviteList(*invited);
}

// --- applications --------------------------------------------------------------------------------

void LocalServerGuilds::HandleApplyByTag(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildApplyByTagRequest request;
    request.Deserialize(body);
    const LocalAccount& player = *connection.Account;
    // The guilds are keyed by id, so a tag needs a walk through all of them; SameTag decides what
    // counts as equal.
    const auto guild = std::find_if(_guilds.begin(), _guilds.end(),
                                    [&](const auto& g) { return SameTag(g.second.Tag, Trimmed(request.Tag)); });
    Reason reason = Reason::Ok;
    // The tests build on each other: CheckJoin may take the guild's address only once the search
    // is known to have found one.
    if (player.FactionId == 0)
        reason = Reason::NoFaction;
    else if (guild == _guilds.end())
        reason = Reason::NotFound;
    else
        reason = CheckJoin(player, &guild->second);
    // Reads the guild only while the reason is Ok, which implies that the search found one. Just a
    // second application to the same guild is refused here; applications to several guilds may
    // wait side by side.
    if (reason == Reason::Ok && std::any_of(_applications.begin(), _applications.end(), [&](const Application& a) {
            return a.PlayerId == player.PlayerId && a.GuildId == guild->second.Id;
        }))
        reason = Reason::AlreadyApplied;
    if (reason == Reason::Ok)
        _applications.push_back({guild->second.Id, player.PlayerId, _output.NowMs() + ApplicationLifetimeMs});
    SendActionResult(connection, PacketType::GuildApplyByTagRequest, reason);
    if (reason != Reason::Ok) return;
    SendMyApplications(connection);
    const GuildApplicationNotify notify{guild->second.Id, player.PlayerId, player.Nickname};
    // The notice goes to the online officers only, as they are the ones who can decide on it.
    for (std::int32_t id : guild->second.Members) {
        const LocalAccount* member = _accounts.FindById(id);
        ServerConnection* online = Online(id);
        if (member && online && IsOfficer(*member)) _output.Send(*online, PacketType::GuildApplicationNotify, notify);
    }
}

void LocalServerGuilds::SendMyApplications(ServerConnection& connection) {
    GuildMyApplicationListResponse list;
    for (const Application& a : _applications) {
        if (a.PlayerId != connection.PlayerId()) continue;
        const auto guild = _guilds.find(a.GuildId);
        // The tag is read from the guild itself, so an application to a guild that no longer
        // exists is left out.
        if (guild != _guilds.end()) list.Applications.push_back({a.GuildId, guild->second.Tag, a.ExpiresAtMs});
    }
    _output.Send(connection, PacketType::GuildMyApplicationListResponse, list);
}

void LocalServerGuilds::HandleMyApplicationList(ServerConnection& connection) {
    SendMyApplications(connection);
}

void LocalServerGuilds::HandleApplicationCancel(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildApplicationCancelRequest request;
    request.Deserialize(body);
    const std::int32_t playerId = connection.PlayerId();
    const std::size_t before = _applications.size();
    // The player id comes from the connection, not from the request, so players can withdraw only
    // their own applications. The change in size tells whether anything matched.
    std::erase_if(_applications,
                  [&](const Application& a) { return a.PlayerId == playerId && a.GuildId == request.GuildId; });
    const bool removed = _applications.size() != before;
    SendActionResult(connection, PacketType::GuildApplicationCancelRequest,
                     removed ? Reason::Ok : Reason::NotFound);
    if (!removed) return;
    SendMyApplications(connection);
    if (const auto guild = _guilds.find(request.GuildId); guild != _guilds.end()) PushApplicationList(guild->second);
}

// Does not check who is asking. Both callers, PushApplicationList and HandleApplicationList, test
// for an officer first, and a new caller must do the same.
void LocalServerGuilds::SendApplicationList(ServerConnection& connection, std::int32_t guildId) {
    GuildApplicationListResponse list;
    list.GuildId = guildId;
    for (const Application& a : _applications) {
        if (a.GuildId != guildId) continue;
        const LocalAccount* applicant = _accounts.FindById(a.PlayerId);
        if (applicant) list.Applications.push_back({a.PlayerId, applicant->Nickname});
    }
    _output.Send(connection, PacketType::GuildApplicationListResponse, list);
}

void LocalServerGuilds::PushApplicationList(const Guild& guild) {
    for (std::int32_t id : guild.Members) {
        const LocalAccount* member = _accounts.FindById(id);
        if (ServerConnection* online = Online(id); online && member && IsOfficer(*member))
            SendApplicationList(*online, guild.Id);
    }
}

void LocalServerGuilds::HandleApplicationList(ServerConnection& connection) {
    const LocalAccount& account = *connection.Account;
    if (IsOfficer(account)) {
        SendApplicationList(connection, account.GuildId);
    } else {
        // The empty reply still names the player's own guild, or 0 without one.
        GuildApplicationListResponse none;
        none.GuildId = account.GuildId;
        _output.Send(connection, PacketType::GuildApplicationListResponse, none);
    }
}

void LocalServerGuilds::HandleApplicationDecision(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildApplicationDecision decision;
    decision.Deserialize(body);
    const LocalAccount& actor = *connection.Account;
    const auto guild = _guilds.find(decision.GuildId);
    const auto application = std::find_if(_applications.begin(), _applications.end(), [&](const Application& a) {
        return a.GuildId == decision.GuildId && a.PlayerId == decision.ApplicantPlayerId;
    });
    LocalAccount* applicant = _accounts.FindById(decision.ApplicantPlayerId);
    Reason reason = Reason::Ok;
    // Being an officer is not enough: the actor must belong to the very guild named in the
    // decision. Past this test the guild entry is known to exist. CheckJoin runs only for an
    // acceptance, so a rejection goes through even if the applicant could no longer join.
    if (!IsOfficer(actor) || actor.GuildId != decision.GuildId || guild == _guilds.end())
        reason = Reason::NoPermission;
    else if (application == _applications.end() || !applicant)
        reason = Reason::NotFound;
    else if (decision.Accept)
        reason = CheckJoin(*applicant, &guild->second);
    // When CheckJoin refuses, the application stays pending and can be decided again later.
    if (reason == Reason::Ok) _applications.erase(application);
    SendActionResult(connection, PacketType::GuildApplicationDecision, reason);
    if (reason != Reason::Ok) return;
    if (decision.Accept) {
        JoinAsSailor(*applicant, guild->second);
    } else {
        // A rejection changes two views, the officers' list and the applicant's own, and both are
        // sent again.
        PushApplicationList(guild->second);
        if (ServerConnection* online = Online(applicant->PlayerId)) SendMyApplications(*online);
    }
}

// --- roles, hand-over, kicks ---------------------------------------------------------------------

void LocalServerGuilds::HandleRoleChange(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildRoleChangeRequest request;
    request.Deserialize(body);
    const LocalAccount& actor = *connection.Account;
    LocalAccount* target = GuildMate(actor, request.TargetPlayerId);
    const bool captain = actor.GuildRole == static_cast<std::uint8_t>(GuildRole::Captain);
    // Captain is left out on purpose, as the captaincy moves only through HandleTransferCaptain,
    // which also updates the guild's CaptainId. Unknown role values from the request fail here
    // too.
    const bool toOfficerOrSailor = request.NewRole == GuildRole::Lieutenant || request.NewRole == GuildRole::Sailor;
    // The self case must come before the captain test, or a lieutenant could not step down to
    // sailor. That is the one change players can make to themselves; a captain has to hand over
    // first.
    Reason reason = Reason::Ok;
    if (!target)
        reason = Reason::TargetNotInGuild;
    else if (target->PlayerId == actor.PlayerId)
        reason = actor.GuildRole == static_cast<std::uint8_t>(GuildRole::Lieutenant) && request.NewRole == GuildRole::Sailor
                     ? Reason::Ok
                     : Reason::NoPermission;
    else if (!captain || !toOfficerOrSailor)
        reason = Reason::NoPermission;
    if (reason == Reason::Ok) target->GuildRole = static_cast<std::uint8_t>(request.NewRole);
    SendActionResult(connection, PacketType::GuildRoleChangeRequest, reason);
    // GuildOf is dereferenced unchecked, relying on Ok meaning that GuildMate found the actor in a
    // guild.
    if (reason == Reason::Ok) PushRoster(*GuildOf(actor.PlayerId));
}

void LocalServerGuilds::HandleTransferCaptain(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildTransferCaptainRequest request;
    request.Deserialize(body);
    LocalAccount& actor = *connection.Account;
    LocalAccount* target = GuildMate(actor, request.TargetPlayerId);
    Reason reason = Reason::Ok;
    if (actor.GuildRole != static_cast<std::uint8_t>(GuildRole::Captain))
        reason = Reason::NoPermission;
    else if (!target)
        reason = Reason::TargetNotInGuild;
    else if (target->PlayerId == actor.PlayerId)
        reason = Reason::CannotTargetSelf;
    // Self as target is ruled out before these writes; otherwise the second one would demote the
    // captain just set. Both roles and CaptainId must change together, since permission checks
    // read the role while the public card reads CaptainId.
    if (reason == Reason::Ok) {
        target->GuildRole = static_cast<std::uint8_t>(GuildRole::Captain);
        actor.GuildRole = static_cast<std::uint8_t>(GuildRole::Lieutenant);
        _guilds[actor.GuildId].CaptainId = target->PlayerId;
    }
    SendActionResult(connection, PacketType::GuildTransferCaptainRequest, reason);
    if (reason == Reason::Ok) PushRoster(*GuildOf(actor.PlayerId));
}

void LocalServerGuilds::HandleKick(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildKickRequest request;
    request.Deserialize(body);
    const LocalAccount& actor = *connection.Account;
    LocalAccount* target = GuildMate(actor, request.TargetPlayerId);
    // The target's role must be strictly below the actor's: a captain can kick lieutenants and
    // sailors, a lieutenant only sailors, and nobody the captain.
    Reason reason = Reason::Ok;
    if (!target)
        reason = Reason::TargetNotInGuild;
    else if (target->PlayerId == actor.PlayerId)
        reason = Reason::CannotTargetSelf;
    else if (!IsOfficer(actor) || target->GuildRole >= actor.GuildRole)
        reason = Reason::NoPermission;
    SendActionResult(connection, PacketType::GuildKickRequest, reason);
    if (reason != Reason::Ok) return;
    // Indexing would create an empty guild for an unknown id, so this relies on the actor's
    // GuildId naming an existing one.
    Guild& guild = _guilds[actor.GuildId];
    std::erase(guild.Members, target->PlayerId);
    // The account's three guild fields are cleared together, before the broadcast below is handed
    // the account.
    target->GuildId = 0;
    target->GuildTag.clear();
    target->GuildRole = 0;
    // The kicked player's roster no longer lists them, which tells their client.
    PushRoster(guild, {target->PlayerId});
    BroadcastFactionGuild(*target);
}

// --- the public card -----------------------------------------------------------------------------

void LocalServerGuilds::HandlePublicInfo(ServerConnection& connection, engine::transport::ByteReader& body) {
    GuildPublicInfoRequest request;
    request.Deserialize(body);
    GuildPublicInfoResponse info;
    info.GuildId = request.GuildId;
    // Open to players of any guild or none. For an unknown id the reply carries just the requested
    // id, and the other fields keep their defaults.
    if (const auto it = _guilds.find(request.GuildId); it != _guilds.end()) {
        const Guild& guild = it->second;
        info.Found = true;
        info.Tag = guild.Tag;
        info.FactionId = guild.FactionId;
        info.MemberCount = static_cast<std::int32_t>(guild.Members.size());
        info.CaptainPlayerId = guild.CaptainId;
        if (const LocalAccount* captain = _accounts.FindById(guild.CaptainId)) info.CaptainName = captain->Nickname;
    }
    _output.Send(connection, PacketType::GuildPublicInfoResponse, info);
}

}  // namespace QELT::Server

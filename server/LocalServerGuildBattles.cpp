/*
 * Runs guild island battles from registration to outcome, without playing them out. Events come
 * from two sources: Tick keeps a scheduled event going, whose registered guilds are ranked by
 * Choose, and an accepted challenge becomes an event with its sides already set. Both then share
 * sign-up, rosters and the end, where Tick removes the event and Decide compares guild scores.
 * Handle runs Tick before it routes a request, so the handlers work on current events. Side 0 is
 * the attacker and side 1 the defender, and a guild id of 0 means an empty side.
 */
#include "server/LocalServerGuildBattles.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/Log.h"
#include "protocol/GuildPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerGuilds.h"
#include "state/IslandBattleRules.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;
using Packets::IbChallengeAction;
using Packets::RosterEditMode;
using Reason = Packets::IslandBattleReasonCode;

namespace {

std::uint8_t Code(Reason reason) {
    return static_cast<std::uint8_t>(reason);
}

// The event id a sign-up or roster message begins with; none for a body too short.
std::optional<std::int64_t> PeekEventId(const ByteReader& body) {
    if (body.Remaining() < sizeof(std::int64_t)) return std::nullopt;
    // Reads from a copy, so the caller's reader still stands at the start when the handler
    // deserializes the whole message.
    ByteReader copy = body;
    return copy.ReadI64();
}

bool IsOfficerRole(std::uint8_t role) {
    return role == static_cast<std::uint8_t>(Packets::GuildRole::Lieutenant) ||
           role == static_cast<std::uint8_t>(Packets::GuildRole::Captain);
}

}  // namespace

LocalServerGuildBattles::LocalServerGuildBattles(const LocalServerConfig& config, LocalServerAccounts& accounts,
                                                 const LocalServerGuilds& guilds, ServerOutput& output)
    : _config(config), _accounts(accounts), _guilds(guilds), _output(output) {}

// --- routing ----------------------------------------------------------------------------------

bool LocalServerGuildBattles::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    if (!connection.InWorld || connection.Account == nullptr) return false;
    // Must come before the lookups below: events that have started are removed, so their ids are
    // no longer found, and sides that are due are chosen first.
    Tick();
    const bool inGuild = connection.Account->GuildId != 0;
    switch (static_cast<PacketType>(type)) {
    case PacketType::IslandBattleStateRequest: {
        if (!inGuild) return false;
        Packets::IslandBattleStateRequest request;
        request.Deserialize(body);
        HandleState(connection);
        return true;
    }
    case PacketType::IslandBattleRegisterRequest: {
        // A guild's officer registers for a guild event; the open event of
        // the island-battle family keeps its own registration.
        const std::optional<std::int64_t> id = PeekEventId(body);
        // The id is only peeked at and false returned before the body is read, so a request for an
        // event that is not held here can still be read in full elsewhere.
        if (!inGuild || !id || !FindEvent(*id)) return false;
        HandleRegister(connection, body);
        return true;
    }
    case PacketType::IslandBattleSignupRequest:
    case PacketType::IslandBattleRosterRequest:
    case PacketType::IslandBattleRosterSetRequest: {
        // No guild is asked for, since guests without one may sign up; the roster handlers check
        // membership themselves. This lookup is what lets the three handlers dereference FindEvent
        // without a null check.
        const std::optional<std::int64_t> id = PeekEventId(body);
        if (!id || !FindEvent(*id)) return false;
        if (type == static_cast<std::uint16_t>(PacketType::IslandBattleSignupRequest))
            HandleSignup(connection, body);
        else if (type == static_cast<std::uint16_t>(PacketType::IslandBattleRosterRequest))
            HandleRosterRequest(connection, body);
        else
            HandleRosterSet(connection, body);
        return true;
    }
    case PacketType::IbChallengeListRequest: {
        if (!inGuild) return false;
        Packets::IbChallengeListRequest request;
        request.Deserialize(body);
        HandleChallengeList(connection);
        return true;
    }
    case PacketType::IbChallengeCreateRequest:
        if (!inGuild) return false;
        HandleChallengeCreate(connection, body);
        return true;
    case PacketType::IbChallengeRespondRequest:
        if (!inGuild) return false;
        HandleChallengeRespond(connection, body);
        return true;
    case PacketType::IbChallengeCancelRequest:
        if (!inGuild) return false;
        HandleChallengeCancel(connection, body);
        return true;
    default:
        return false;
    }
}

// --- the schedule -----------------------------------------------------------------------------

void LocalServerGuildBattles::Schedule(std::int64_t startMs) {
    Event event;
    // Scheduled events and accepted challenges draw from the same counter, so an id names one
    // event across both kinds.
    event.Id = _nextEventId++;
    event.MapId = _config.IslandBattleMapId;
    event.StartMs = startMs;
    _events.push_back(std::move(event));
}

void LocalServerGuildBattles::Tick() {
    const std::int64_t now = _output.NowMs();
    if (now <= 0) return;
    // Choosing comes before ending, so an event that passed both moments since the last tick still
    // gets its sides and is then decided in this same call.
    for (Event& event : _events) {
        if (!event.Chosen && !event.Challenge && now >= event.StartMs - RegistrationLeadMs) Choose(event);
    }
    // Ended events leave the list before anyone is told: code run by the callback finds them gone,
    // and OnIslandWon is not called while the list is being walked.
    std::vector<Event> ended;
    for (auto it = _events.begin(); it != _events.end();) {
        if (now >= it->StartMs) {
            ended.push_back(std::move(*it));
            it = _events.erase(it);
        } else {
            ++it;
        }
    }
    for (const Event& event : ended) {
        PushStateStale(event);
        Decide(event);
    }
    // Challenge battles do not count, so however many are pending, a scheduled event is added once
    // the last one is gone. Its start is counted from now, not from the previous start.
    const bool scheduled = std::any_of(_events.begin(), _events.end(), [](const Event& e) { return !e.Challenge; });
    if (!scheduled) Schedule(now + ScheduleLeadMs);
}

// Scores are taken afresh from the guilds' members at the end, not from those stored by Choose, so
// level changes since then matter. A tie goes to the defender: 120 against 120 is the defender's
// win, 121 against 120 the attacker's. With a side empty nobody wins.
void LocalServerGuildBattles::Decide(const Event& event) {
    const std::int32_t attacker = event.Sides[0].GuildId, defender = event.Sides[1].GuildId;
    if (!OnIslandWon || attacker == 0 || defender == 0) return;
    OnIslandWon(event.MapId, GuildScore(attacker) > GuildScore(defender) ? attacker : defender);
}

// Counts open challenges the guild has sent and accepted ones where it attacks. Being picked as
// attacker of a scheduled event does not count, nor does being challenged.
bool LocalServerGuildBattles::IsChallenger(std::int32_t guildId) const {
    return std::any_of(_challenges.begin(), _challenges.end(),
                       [&](const Challenge& c) { return c.FromGuildId == guildId; }) ||
           std::any_of(_events.begin(), _events.end(),
                       [&](const Event& e) { return e.Challenge && e.Sides[0].GuildId == guildId; });
}

// Picks the sides ahead of time, whatever the clock says, which also closes registration. False
// when the event is unknown, already chosen or a challenge battle.
bool LocalServerGuildBattles::ChooseSides(std::int64_t eventId) {
    Event* event = FindEvent(eventId);
    if (!event || event->Chosen || event->Challenge) return false;
    Choose(*event);
    return true;
}

// Ranks the registered guilds and takes the best two. With guilds 40, 12 and 7 at scores 300, 250
// and 250, guild 40 attacks, guild 7 defends as the lower id of the tie, and guild 12 is left out.
// A single registered guild attacks an empty side.
void LocalServerGuildBattles::Choose(Event& event) {
    event.Chosen = true;
    std::vector<std::pair<std::int64_t, std::int32_t>> ranked;  // score, guild
    for (std::int32_t guild : event.Registered) {
        event.Scores[guild] = GuildScore(guild);
        ranked.emplace_back(event.Scores[guild], guild);
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (std::size_t i = 0; i < ranked.size() && i < 2; ++i) event.Sides[i].GuildId = ranked[i].second;
    const std::size_t picked = std::min<std::size_t>(ranked.size(), 2);
    // WinnerLpScore is the lowest score that was picked, the bar a guild had to reach; with scores
    // 300, 250 and 250 that is 250. picked is 0 only with an empty list, when this loop does not
    // run, so picked - 1 stays in range. The entry replaces the guild's earlier one.
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        Packets::IbRecentResult& recent = _recent[ranked[i].second];
        recent.WasSelected = i < picked;
        recent.WinnerLpScore = ranked[picked - 1].first;
        recent.OurLpScore = ranked[i].first;
    }
    engine::Log::Info("[LocalServer] Guild island battle " + std::to_string(event.Id) + ": attacker guild " +
                      std::to_string(event.Sides[0].GuildId) + ", defender guild " +
                      std::to_string(event.Sides[1].GuildId));
    PushStateStale(event);
}

LocalServerGuildBattles::Event* LocalServerGuildBattles::FindEvent(std::int64_t id) {
    for (Event& event : _events)
        if (event.Id == id) return &event;
    return nullptr;
}

// Ends at the very moment from which Tick chooses the sides, so no registration can slip in
// between; an early ChooseSides ends it through Chosen.
bool LocalServerGuildBattles::RegistrationOpen(const Event& event) const {
    return !event.Challenge && !event.Chosen && _output.NowMs() < event.StartMs - RegistrationLeadMs;
}

// Needs chosen sides, which challenge battles have from the start, so for them sign-up opens as
// soon as the challenge is accepted.
bool LocalServerGuildBattles::SignupOpen(const Event& event) const {
    return event.Chosen && _output.NowMs() < event.StartMs - SignupCloseLeadMs;
}

// Goes by the clock alone: Full up to the lock, Frozen from the lock until the start, Closed from
// the start on. CheckRoster accepts changes only in Full.
RosterEditMode LocalServerGuildBattles::EditMode(const Event& event) const {
    const std::int64_t now = _output.NowMs();
    if (now < event.StartMs - RosterLockLeadMs) return RosterEditMode::Full;
    if (now < event.StartMs) return RosterEditMode::Frozen;
    return RosterEditMode::Closed;
}

// --- who and what -----------------------------------------------------------------------------

bool LocalServerGuildBattles::IsOfficer(const LocalAccount& player) const {
    return player.GuildId != 0 && IsOfficerRole(player.GuildRole);
}

std::uint8_t LocalServerGuildBattles::FactionOf(std::int32_t guildId) const {
    const LocalServerGuilds::Guild* guild = _guilds.Find(guildId);
    return guild ? guild->FactionId : 0;
}

std::string LocalServerGuildBattles::TagOf(std::int32_t guildId) const {
    const LocalServerGuilds::Guild* guild = _guilds.Find(guildId);
    return guild ? guild->Tag : std::string();
}

std::int64_t LocalServerGuildBattles::GuildScore(std::int32_t guildId) const {
    std::int64_t score = 0;
    if (const LocalServerGuilds::Guild* guild = _guilds.Find(guildId)) {
        for (std::int32_t id : guild->Members)
            if (const LocalAccount* member = _accounts.FindById(id)) score += member->Level;
    }
    return score;
}

std::int16_t LocalServerGuildBattles::EligibleMembers(std::int32_t guildId) const {
    std::int16_t count = 0;
    if (const LocalServerGuilds::Guild* guild = _guilds.Find(guildId)) {
        for (std::int32_t id : guild->Members) {
            const LocalAccount* member = _accounts.FindById(id);
            if (member && member->Level >= UnlockLevel) ++count;
        }
    }
    return count;
}

// A player is on one side at most, since HandleSignup takes them off both before adding them, so
// the first match is the answer.
std::optional<std::uint8_t> LocalServerGuildBattles::SignupSide(const Event& event, std::int32_t playerId) const {
    for (std::uint8_t side = 0; side < 2; ++side)
        if (event.Sides[side].Signups.count(playerId)) return side;
    return std::nullopt;
}

// The guild's own members may join, and so may guests of its faction unless they belong to the
// opposing guild. If guilds 10 and 20 of faction 2 meet, a member of 20 cannot join the side of
// 10, but a faction 2 player of guild 30 or of none can join either.
bool LocalServerGuildBattles::CanSignup(const Event& event, std::uint8_t side, const LocalAccount& player) const {
    const std::int32_t guild = event.Sides[side].GuildId;
    if (!SignupOpen(event) || guild == 0 || player.Level < UnlockLevel) return false;
    if (player.GuildId == guild) return true;
    const std::int32_t other = event.Sides[1 - side].GuildId;
    return player.FactionId != 0 && player.FactionId == FactionOf(guild) && (other == 0 || player.GuildId != other);
}

// A guild is busy through a side or a registration, and a registration counts even after the guild
// was not picked, until the event is removed. Two battles clash when their starts lie closer than
// one duration: with 30 minutes and an event at 18:00, 18:29 clashes and 18:30 does not. The
// minimum of 1 ms makes equal starts clash even with a duration of 0.
bool LocalServerGuildBattles::BusyAt(std::int32_t guildId, std::int64_t startMs) const {
    const std::int64_t length = std::max<std::int64_t>(_config.IslandBattleDurationMs, 1);
    for (const Event& event : _events) {
        const bool involved =
            event.Sides[0].GuildId == guildId || event.Sides[1].GuildId == guildId || event.Registered.count(guildId);
        if (involved && std::abs(event.StartMs - startMs) < length) return true;
    }
    return false;
}

// Finds only players in the world; one who is logged in but has not entered it counts as offline
// for rosters and pushes.
ServerConnection* LocalServerGuildBattles::Online(std::int32_t playerId) const {
    for (const auto& connection : _output.Connections())
        if (connection->InWorld && connection->IsLoggedIn() && connection->PlayerId() == playerId)
            return connection.get();
    return nullptr;
}

// --- state, registration and sign-up ----------------------------------------------------------

Packets::IslandBattleEventEntry LocalServerGuildBattles::Entry(const Event& event, const LocalAccount& player) const {
    Packets::IslandBattleEventEntry entry;
    entry.EventId = event.Id;
    entry.MapId = event.MapId;
    entry.TeamSize = TeamSize;
    entry.StartUnixMs = event.StartMs;
    entry.Ruleset = event.Challenge ? 1 : 0;
    // An empty side also has guild id 0, so without the test for 0 a player of no guild would be
    // shown as its attacker or defender.
    const std::int32_t own = player.GuildId;
    entry.Registered = own != 0 && event.Registered.count(own) > 0;
    entry.IsAttacker = own != 0 && event.Sides[0].GuildId == own;
    entry.IsDefender = own != 0 && event.Sides[1].GuildId == own;
    const std::optional<std::uint8_t> mine = SignupSide(event, player.PlayerId);
    // Shifted by one because 0 stands for not signed up: attack is 1 and defend is 2.
    entry.MySignupSide = mine ? static_cast<std::uint8_t>(*mine + 1) : 0;
    entry.CanSignupAttack = CanSignup(event, 0, player);
    entry.CanSignupDefend = CanSignup(event, 1, player);
    entry.AttackerGuildId = event.Sides[0].GuildId;
    entry.AttackerTag = TagOf(entry.AttackerGuildId);
    entry.AttackerFaction = FactionOf(entry.AttackerGuildId);
    entry.DefenderGuildId = event.Sides[1].GuildId;
    entry.DefenderTag = TagOf(entry.DefenderGuildId);
    entry.DefenderFaction = FactionOf(entry.DefenderGuildId);
    entry.RegistrationOpen = RegistrationOpen(event);
    entry.SignupOpen = SignupOpen(event);
    return entry;
}

void LocalServerGuildBattles::HandleState(ServerConnection& connection) {
    const LocalAccount& player = *connection.Account;
    Packets::IslandBattleStateResponse response;
    // Scheduled events are shown to anyone who gets here; a challenge battle only to its two
    // guilds and to players who signed up or could do so.
    for (const Event& event : _events) {
        const bool side = event.Sides[0].GuildId == player.GuildId || event.Sides[1].GuildId == player.GuildId;
        const bool guest = CanSignup(event, 0, player) || CanSignup(event, 1, player) ||
                           SignupSide(event, player.PlayerId).has_value();
        if (!event.Challenge || side || guest) response.Events.push_back(Entry(event, player));
    }
    if (const auto it = _recent.find(player.GuildId); it != _recent.end()) response.RecentResults.push_back(it->second);
    response.Rules = {UnlockLevel, SignupCloseLeadMs, RosterLockLeadMs, ChallengerPct, HostPct, ReservePct};
    _output.Send(connection, PacketType::IslandBattleStateResponse, response);
}

// Appends the events the player has joined or could join to a state built by the caller. No guild
// is asked for, unlike in Handle's state request, so players without one are covered.
void LocalServerGuildBattles::AddGuestEvents(const ServerConnection& connection,
                                             Packets::IslandBattleStateResponse& state) const {
    if (connection.Account == nullptr) return;
    const LocalAccount& player = *connection.Account;
    for (const Event& event : _events) {
        if (CanSignup(event, 0, player) || CanSignup(event, 1, player) || SignupSide(event, player.PlayerId))
            state.Events.push_back(Entry(event, player));
    }
}

void LocalServerGuildBattles::HandleRegister(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleRegisterRequest request;
    request.Deserialize(body);
    const LocalAccount& player = *connection.Account;
    Event* event = FindEvent(request.EventId);
    Reason reason = Reason::Ok;
    // The first check to fail gives the reason. BusyAt counts this event's own registration too,
    // so a guild that is already registered is let past the overlap test and registering twice
    // simply succeeds again. Withdrawing is not held up by an overlap.
    if (!IsOfficer(player))
        reason = Reason::NoPermission;
    else if (!event || event->Challenge)
        reason = Reason::InvalidEvent;
    else if (!RegistrationOpen(*event))
        reason = Reason::DeadlinePassed;
    else if (request.Register && BusyAt(player.GuildId, event->StartMs) && !event->Registered.count(player.GuildId))
        reason = Reason::OverlapsOtherBattle;
    if (reason == Reason::Ok) {
        if (request.Register)
            event->Registered.insert(player.GuildId);
        else
            event->Registered.erase(player.GuildId);
    }
    _output.Send(connection, PacketType::IslandBattleRegisterResult,
                 Packets::IslandBattleRegisterResult{reason == Reason::Ok, request.Register, Code(reason)});
    if (reason == Reason::Ok) PushStateStale(player.GuildId, 0);
}

void LocalServerGuildBattles::HandleSignup(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleSignupRequest request;
    request.Deserialize(body);
    const LocalAccount& player = *connection.Account;
    Event& event = *FindEvent(request.EventId);
    const std::optional<std::uint8_t> mine = SignupSide(event, player.PlayerId);
    Reason reason = Reason::Ok;
    // The side is checked first because the later tests index Sides with it. When CanSignup is
    // asked, sign-up is open and the side has a guild, so a refusal can come only from the level
    // or from guild and faction, which the two reasons cover. An empty mine differs from either
    // side, so signing off without being signed up is refused.
    if (request.Side > 1)
        reason = Reason::InvalidAction;
    else if (!event.Chosen || event.Sides[request.Side].GuildId == 0)
        reason = Reason::NotResolvedYet;
    else if (!SignupOpen(event))
        reason = Reason::SignupClosed;
    else if (!request.Register && mine != request.Side)
        reason = Reason::NotInRoster;
    else if (request.Register && !CanSignup(event, request.Side, player))
        reason = player.Level < UnlockLevel ? Reason::LevelTooLow : Reason::WrongFactionForSide;
    else if (request.Register && mine && *mine != request.Side) {
        // Changing sides is allowed from the pool, but a player placed in a roster must sign off
        // first.
        const auto& roster = event.Sides[*mine].Roster;
        if (std::find(roster.begin(), roster.end(), player.PlayerId) != roster.end())
            reason = Reason::InRosterCantSwitch;
    }
    if (reason == Reason::Ok) {
        // Off every side first: out of its roster too.
        for (std::uint8_t side = 0; side < 2; ++side) {
            Side& s = event.Sides[side];
            s.Signups.erase(player.PlayerId);
            const auto at = std::find(s.Roster.begin(), s.Roster.end(), player.PlayerId);
            if (at == s.Roster.end()) continue;
            // The first ActiveCount entries are the active team, so losing one of them must shrink
            // it. With 8 entries of which 5 are active, removing index 2 leaves 4 active;
            // otherwise the first reserve would slide into the team.
            if (at - s.Roster.begin() < s.ActiveCount) --s.ActiveCount;
            s.Roster.erase(at);
        }
        if (request.Register) {
            Side& s = event.Sides[request.Side];
            // True marks a guest from outside the side's guild. It is fixed at sign-up, and
            // CheckRoster later counts the guild's share by it.
            s.Signups[player.PlayerId] = player.GuildId != s.GuildId;
        }
    }
    _output.Send(connection, PacketType::IslandBattleSignupResult,
                 Packets::IslandBattleSignupResult{reason == Reason::Ok, request.Register, Code(reason)});
    if (reason != Reason::Ok) return;
    engine::Log::Info("[LocalServer] player " + std::to_string(player.PlayerId) +
                      (request.Register ? " signed up for guild island battle " : " signed off guild island battle ") +
                      std::to_string(event.Id) + " on side " + std::to_string(request.Side));
    PushStateStale(event);
    // A guest who has just signed off is no longer in Signups, so the push above would miss them.
    if (ServerConnection* self = Online(player.PlayerId)) _output.SendEmpty(*self, PacketType::IslandBattleStateStale);
    for (std::uint8_t side = 0; side < 2; ++side) PushRoster(event, side);
}

// --- rosters ----------------------------------------------------------------------------------

Packets::IslandBattleRosterResponse LocalServerGuildBattles::RosterOf(const Event& event, std::uint8_t side) const {
    const Side& s = event.Sides[side];
    Packets::IslandBattleRosterResponse response;
    response.Ok = true;
    response.EventId = event.Id;
    response.Side = side;
    response.TeamSize = TeamSize;
    response.MinOwnGuild = 1;
    // The challenger's own share is the larger: the attacker fields 3 of 5, the host 2 of 5.
    response.OwnShareNum = side == Network::IslandBattleRules::SideAttack ? 3 : 2;
    response.OwnShareDen = 5;
    response.EditMode = static_cast<std::uint8_t>(EditMode(event));
    const auto member = [&](std::int32_t id, std::int16_t priority) {
        Packets::IbRosterMember m;
        m.PlayerId = id;
        m.Priority = priority;
        if (const LocalAccount* account = _accounts.FindById(id)) {
            m.Name = account->Nickname;
            m.Tag = account->GuildTag;
            m.Role = account->GuildRole;
            m.IsOwnGuild = account->GuildId == s.GuildId;
            m.LevelPoints = account->Level;
        }
        m.Online = Online(id) != nullptr;
        return m;
    };
    // If the team size were 10, a roster of 6 with 4 active would get priorities 0 to 3 and then
    // 10 and 11, so the gap shows where the reserve begins.
    for (std::size_t i = 0; i < s.Roster.size(); ++i) {
        // Reserve priorities start at the team size, so that only the active team lies below it.
        const std::size_t priority = i < s.ActiveCount ? i : TeamSize + (i - s.ActiveCount);
        response.Roster.push_back(member(s.Roster[i], static_cast<std::int16_t>(priority)));
    }
    for (const auto& [id, guest] : s.Signups) {
        if (std::find(s.Roster.begin(), s.Roster.end(), id) == s.Roster.end())
            response.Pool.push_back(member(id, static_cast<std::int16_t>(-1)));
    }
    return response;
}

void LocalServerGuildBattles::HandleRosterRequest(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleRosterRequest request;
    request.Deserialize(body);
    const Event& event = *FindEvent(request.EventId);
    Reason reason = Reason::Ok;
    if (request.Side > 1)
        reason = Reason::InvalidAction;
    else if (event.Sides[request.Side].GuildId == 0)
        reason = Reason::NotResolvedYet;
    else if (!IsOfficer(*connection.Account) || connection.Account->GuildId != event.Sides[request.Side].GuildId)
        reason = Reason::NoPermission;
    if (reason == Reason::Ok) {
        _output.Send(connection, PacketType::IslandBattleRosterResponse, RosterOf(event, request.Side));
        return;
    }
    Packets::IslandBattleRosterResponse refused;
    refused.EventId = request.EventId;
    refused.Side = request.Side;
    refused.TeamSize = TeamSize;
    refused.ReasonCode = Code(reason);
    refused.EditMode = static_cast<std::uint8_t>(RosterEditMode::Closed);
    _output.Send(connection, PacketType::IslandBattleRosterResponse, refused);
}

// Tests a proposed roster without changing anything. An empty list passes in Full mode, which lets
// an officer clear the roster.
Reason LocalServerGuildBattles::CheckRoster(const Event& event, std::uint8_t side,
                                            const Packets::IslandBattleRosterSetRequest& set) const {
    const Side& s = event.Sides[side];
    switch (EditMode(event)) {
    case RosterEditMode::Full:
        break;
    case RosterEditMode::Frozen:
        return Reason::RosterFrozen;
    default:
        return Reason::RosterClosed;
    }
    const std::size_t count = set.OrderedPlayerIds.size();
    const std::size_t reserveMax =
        static_cast<std::size_t>(Network::IslandBattleRules::MaxRoster(TeamSize) - TeamSize);
    // Must precede the next line: count - ActiveCount is unsigned and would wrap to a huge number
    // if more active players were claimed than listed.
    if (set.ActiveCount > count) return Reason::InvalidAction;
    if (set.ActiveCount > TeamSize || count - set.ActiveCount > reserveMax) return Reason::RosterTooLarge;
    std::set<std::int32_t> seen;
    int ownActive = 0;
    int ownReserve = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t id = set.OrderedPlayerIds[i];
        if (!seen.insert(id).second) return Reason::InvalidAction;
        const auto signup = s.Signups.find(id);
        if (signup == s.Signups.end()) return Reason::PlayerNotEligible;
        const bool own = !signup->second;
        (i < set.ActiveCount ? ownActive : ownReserve) += own ? 1 : 0;
    }
    // The share is taken from the same response that the officers receive, so the rule shown to
    // them and the one enforced are the same.
    const Packets::IslandBattleRosterResponse rules = RosterOf(event, side);
    const int active = set.ActiveCount;
    const int reserve = static_cast<int>(count) - active;
    // Compares fractions by multiplying across. An attacker with 10 active needs 6 of its own: 6 *
    // 5 = 30 meets 10 * 3 = 30, while 5 gives 25 and is refused. A defender needs 4, as 4 * 5 = 20
    // meets 10 * 2 = 20.
    if (active > 0 && ownActive * rules.OwnShareDen < active * rules.OwnShareNum) return Reason::CompositionViolation;
    // At least half of the reserve must be own members, rounded up: of 3, one gives 2 < 3 and
    // fails, while two pass.
    if (reserve > 0 && 2 * ownReserve < reserve) return Reason::CompositionViolation;
    return Reason::Ok;
}

void LocalServerGuildBattles::HandleRosterSet(ServerConnection& connection, ByteReader& body) {
    Packets::IslandBattleRosterSetRequest request;
    request.Deserialize(body);
    Event& event = *FindEvent(request.EventId);
    Reason reason = Reason::Ok;
    if (request.Side > 1)
        reason = Reason::InvalidAction;
    else if (!IsOfficer(*connection.Account) || connection.Account->GuildId != event.Sides[request.Side].GuildId ||
             event.Sides[request.Side].GuildId == 0)
        reason = Reason::NoPermission;
    else
        reason = CheckRoster(event, request.Side, request);
    if (reason == Reason::Ok) {
        Side& s = event.Sides[request.Side];
        s.Roster = request.OrderedPlayerIds;
        s.ActiveCount = request.ActiveCount;
    }
    _output.Send(connection, PacketType::IslandBattleRosterResult,
                 Packets::IslandBattleRosterResult{reason == Reason::Ok, Code(reason)});
    if (reason == Reason::Ok) PushRoster(event, request.Side);
}

// Goes to officers of the side's guild alone, the same people HandleRosterRequest would answer.
// The roster does not depend on the reader, so it is built once.
void LocalServerGuildBattles::PushRoster(const Event& event, std::uint8_t side) {
    const std::int32_t guild = event.Sides[side].GuildId;
    if (guild == 0) return;
    const Packets::IslandBattleRosterResponse roster = RosterOf(event, side);
    for (const auto& connection : _output.Connections()) {
        const LocalAccount* account = connection->Account;
        if (connection->InWorld && account && account->GuildId == guild && IsOfficer(*account))
            _output.Send(*connection, PacketType::IslandBattleRosterResponse, roster);
    }
}

// --- pushes -----------------------------------------------------------------------------------

void LocalServerGuildBattles::PushToGuild(std::int32_t guildId, PacketType type, std::set<std::int32_t>& sent) {
    // Accounts without a guild carry 0 as well, so without this return an empty side would signal
    // the guildless players in the world.
    if (guildId == 0) return;
    for (const auto& connection : _output.Connections()) {
        const LocalAccount* account = connection->Account;
        if (!connection->InWorld || !account || account->GuildId != guildId) continue;
        // The caller's set is shared between calls, so a player reached through several groups is
        // signalled once.
        if (sent.insert(account->PlayerId).second) _output.SendEmpty(*connection, type);
    }
}

void LocalServerGuildBattles::PushStateStale(const Event& event) {
    std::set<std::int32_t> sent;
    // Registered guilds are told even when they were not picked. Guests are reached through
    // Signups, because their own guild, if any, need not take part.
    for (std::int32_t guild : event.Registered) PushToGuild(guild, PacketType::IslandBattleStateStale, sent);
    for (const Side& side : event.Sides) {
        PushToGuild(side.GuildId, PacketType::IslandBattleStateStale, sent);
        for (const auto& [id, guest] : side.Signups) {
            ServerConnection* connection = Online(id);
            if (connection && sent.insert(id).second) _output.SendEmpty(*connection, PacketType::IslandBattleStateStale);
        }
    }
}

void LocalServerGuildBattles::PushStateStale(std::int32_t guildA, std::int32_t guildB) {
    std::set<std::int32_t> sent;
    PushToGuild(guildA, PacketType::IslandBattleStateStale, sent);
    PushToGuild(guildB, PacketType::IslandBattleStateStale, sent);
}

void LocalServerGuildBattles::PushChallengesStale(std::int32_t guildA, std::int32_t guildB) {
    std::set<std::int32_t> sent;
    PushToGuild(guildA, PacketType::IbChallengeNotify, sent);
    PushToGuild(guildB, PacketType::IbChallengeNotify, sent);
}

// --- challenges -------------------------------------------------------------------------------

Packets::IbChallengeRules LocalServerGuildBattles::ChallengeRules(std::int32_t guildId) const {
    // Apart from the guild's own member count, the values come from the constants and settings
    // that the challenge checks and BusyAt use, so the limits a client is told follow the enforced
    // ones.
    Packets::IbChallengeRules rules;
    rules.SlotStepMinutes = SlotStepMinutes;
    rules.MinEligibleMembers = MinEligibleMembers;
    rules.UnlockLevel = UnlockLevel;
    rules.EligibleMembers = EligibleMembers(guildId);
    rules.SignupCloseLeadMs = SignupCloseLeadMs;
    rules.MaxAheadMs = MaxAheadMs;
    rules.DurationMs = _config.IslandBattleDurationMs;
    rules.Maps = {{_config.IslandBattleMapId, TeamSize}};
    return rules;
}

Packets::IbChallengeListResponse LocalServerGuildBattles::ChallengeList(std::int32_t guildId) const {
    Packets::IbChallengeListResponse list;
    list.Rules = ChallengeRules(guildId);
    const auto entry = [this](const Challenge& c, std::int32_t other) {
        return Packets::IbChallengeEntry{c.Id, other, TagOf(other), FactionOf(other), c.MapId, TeamSize, c.StartMs};
    };
    for (const Challenge& c : _challenges) {
        if (c.ToGuildId == guildId) list.Incoming.push_back(entry(c, c.FromGuildId));
        if (c.FromGuildId == guildId) list.Outgoing.push_back(entry(c, c.ToGuildId));
    }
    for (const Event& event : _events) {
        if (!event.Challenge) continue;
        const bool attacker = event.Sides[0].GuildId == guildId;
        if (!attacker && event.Sides[1].GuildId != guildId) continue;
        const std::int32_t opponent = event.Sides[attacker ? 1 : 0].GuildId;
        // The last value is the test HandleChallengeCancel applies, so it also tells whether the
        // battle can still be called off.
        list.Scheduled.push_back({event.Id, opponent, TagOf(opponent), FactionOf(opponent), attacker, event.MapId,
                                  TeamSize, event.StartMs, SignupOpen(event)});
    }
    return list;
}

void LocalServerGuildBattles::HandleChallengeList(ServerConnection& connection) {
    const LocalAccount& player = *connection.Account;
    Packets::IbChallengeListResponse list = ChallengeList(player.GuildId);
    if (!IsOfficer(player)) {
        list = {};
        list.ReasonCode = Code(Reason::NoPermission);
        list.Rules = ChallengeRules(player.GuildId);
    }
    _output.Send(connection, PacketType::IbChallengeListResponse, list);
}

void LocalServerGuildBattles::ChallengeResult(ServerConnection& connection, IbChallengeAction action, Reason reason) {
    _output.Send(connection, PacketType::IbChallengeResult,
                 Packets::IbChallengeResult{static_cast<std::uint8_t>(action), Code(reason)});
}

// Runs when a challenge is created and again when it is accepted, since time has passed and either
// guild may have gained a battle meanwhile. Open challenges reserve nothing: BusyAt looks at
// events, so a guild may have several for the same time, and the first one accepted takes the
// slot.
LocalServerGuildBattles::Reason LocalServerGuildBattles::CheckSlot(std::int32_t fromGuild, std::int32_t toGuild,
                                                                   std::int32_t mapId, std::int64_t startMs) const {
    const std::int64_t now = _output.NowMs();
    if (mapId != _config.IslandBattleMapId) return Reason::ChallengeMapNotAllowed;
    // The grid counts from the Unix epoch: with a step of 30 minutes, 18:00 and 18:30 UTC fit and
    // 18:10 does not.
    if (startMs % (SlotStepMinutes * MinuteMs) != 0) return Reason::ChallengeSlotOffGrid;
    // A start exactly at the limit is refused, because SignupOpen would already be false for it.
    if (startMs <= now + SignupCloseLeadMs) return Reason::ChallengeTooSoon;
    if (startMs > now + MaxAheadMs) return Reason::ChallengeTooFar;
    if (BusyAt(fromGuild, startMs)) return Reason::ChallengeSlotTaken;
    if (BusyAt(toGuild, startMs)) return Reason::ChallengeGuildBusy;
    return Reason::Ok;
}

void LocalServerGuildBattles::HandleChallengeCreate(ServerConnection& connection, ByteReader& body) {
    Packets::IbChallengeCreateRequest request;
    request.Deserialize(body);
    const LocalAccount& player = *connection.Account;
    const std::int32_t own = player.GuildId;
    const LocalServerGuilds::Guild* target = _guilds.FindByTag(request.TargetTag);
    const auto outgoing = std::count_if(_challenges.begin(), _challenges.end(),
                                        [own](const Challenge& c) { return c.FromGuildId == own; });
    Reason reason = Reason::Ok;
    // The null test on target must stay ahead of the branches that read its id. A duplicate is the
    // same guild at the same start, so one guild may be challenged for several different times.
    if (!IsOfficer(player))
        reason = Reason::NoPermission;
    else if (!target)
        reason = Reason::ChallengeTargetNotFound;
    else if (target->Id == own)
        reason = Reason::ChallengeSelf;
    else if (EligibleMembers(own) < MinEligibleMembers)
        reason = Reason::ChallengeNotEnoughEligible;
    else if (static_cast<std::size_t>(outgoing) >= MaxOutgoingChallenges)
        reason = Reason::ChallengeTooMany;
    else if (std::any_of(_challenges.begin(), _challenges.end(), [&](const Challenge& c) {
                 return c.FromGuildId == own && c.ToGuildId == target->Id && c.StartMs == request.StartUnixMs;
             }))
        reason = Reason::ChallengeDuplicate;
    else
        reason = CheckSlot(own, target->Id, request.MapId, request.StartUnixMs);
    if (reason == Reason::Ok)
        _challenges.push_back({_nextChallengeId++, own, target->Id, request.MapId, request.StartUnixMs});
    ChallengeResult(connection, IbChallengeAction::Create, reason);
    if (reason == Reason::Ok) PushChallengesStale(own, target->Id);
}

void LocalServerGuildBattles::HandleChallengeRespond(ServerConnection& connection, ByteReader& body) {
    Packets::IbChallengeRespondRequest request;
    request.Deserialize(body);
    const LocalAccount& player = *connection.Account;
    const IbChallengeAction action = request.Accept ? IbChallengeAction::Accept : IbChallengeAction::Decline;
    // Matching on the receiving guild as well makes a challenge meant for another guild look the
    // same as one that is gone.
    const auto it = std::find_if(_challenges.begin(), _challenges.end(), [&](const Challenge& c) {
        return c.Id == request.ChallengeId && c.ToGuildId == player.GuildId;
    });
    Reason reason = Reason::Ok;
    // Declining needs just an officer and an open challenge; member count and slot are tested for
    // acceptance alone.
    if (!IsOfficer(player))
        reason = Reason::NoPermission;
    else if (it == _challenges.end())
        reason = Reason::ChallengeGone;
    else if (request.Accept && EligibleMembers(player.GuildId) < MinEligibleMembers)
        reason = Reason::ChallengeNotEnoughEligible;
    else if (request.Accept)
        reason = CheckSlot(it->FromGuildId, it->ToGuildId, it->MapId, it->StartMs);
    // A refused acceptance leaves the challenge in the list, so it can be tried again or declined.
    if (reason != Reason::Ok) {
        ChallengeResult(connection, action, reason);
        return;
    }
    // Copied because erasing ends the iterator, while the ids are still needed for the event and
    // the pushes.
    const Challenge challenge = *it;
    _challenges.erase(it);
    if (request.Accept) {
        Event event;
        event.Id = _nextEventId++;
        event.MapId = challenge.MapId;
        event.StartMs = challenge.StartMs;
        event.Challenge = true;
        // Set at once, so Tick does not rank guilds for this event and sign-up can begin; the
        // challenger takes the attacking side below.
        event.Chosen = true;
        event.Sides[0].GuildId = challenge.FromGuildId;
        event.Sides[1].GuildId = challenge.ToGuildId;
        _events.push_back(std::move(event));
        engine::Log::Info("[LocalServer] Guild " + std::to_string(challenge.ToGuildId) + " accepted the challenge of guild " +
                          std::to_string(challenge.FromGuildId) + ": island battle " + std::to_string(_events.back().Id));
    }
    ChallengeResult(connection, action, Reason::Ok);
    PushChallengesStale(challenge.FromGuildId, challenge.ToGuildId);
    if (request.Accept) PushStateStale(challenge.FromGuildId, challenge.ToGuildId);
}

void LocalServerGuildBattles::HandleChallengeCancel(ServerConnection& connection, ByteReader& body) {
    Packets::IbChallengeCancelRequest request;
    request.Deserialize(body);
    const LocalAccount& player = *connection.Account;
    const std::int32_t own = player.GuildId;
    const IbChallengeAction action = request.IsEvent ? IbChallengeAction::CancelBattle : IbChallengeAction::Withdraw;
    if (!IsOfficer(player)) {
        ChallengeResult(connection, action, Reason::NoPermission);
        return;
    }
    // Challenges and events have separate counters, so the same number can name one of each and
    // IsEvent decides which is meant.
    if (!request.IsEvent) {
        const auto it = std::find_if(_challenges.begin(), _challenges.end(),
                                     [&](const Challenge& c) { return c.Id == request.Id && c.FromGuildId == own; });
        if (it == _challenges.end()) {
            ChallengeResult(connection, action, Reason::ChallengeGone);
            return;
        }
        const std::int32_t other = it->ToGuildId;
        _challenges.erase(it);
        ChallengeResult(connection, action, Reason::Ok);
        PushChallengesStale(own, other);
        return;
    }
    // Either side may cancel, but only a challenge battle: scheduled events do not match and are
    // reported as gone.
    const auto it = std::find_if(_events.begin(), _events.end(), [&](const Event& e) {
        return e.Id == request.Id && e.Challenge && (e.Sides[0].GuildId == own || e.Sides[1].GuildId == own);
    });
    if (it == _events.end()) {
        ChallengeResult(connection, action, Reason::ChallengeGone);
        return;
    }
    if (!SignupOpen(*it)) {
        ChallengeResult(connection, action, Reason::ChallengeNotCancellable);
        return;
    }
    // The whole event is kept, since PushStateStale needs its Signups to reach the guests after it
    // has left the list.
    const Event cancelled = *it;
    _events.erase(it);
    ChallengeResult(connection, action, Reason::Ok);
    PushChallengesStale(cancelled.Sides[0].GuildId, cancelled.Sides[1].GuildId);
    PushStateStale(cancelled);
}

}  // namespace QELT::Server

/*
 * Answers questions about the factions' strength and runs at most one faction-change vote per
 * guild, kept in a map by guild id. StateFor works out what the asking player may do right now,
 * and HandleOp acts on those same flags, so what a client is shown and what is accepted agree. A
 * vote goes from its start through approvals to apply or cancel; applying drops it, starts the
 * guild's cooldown and then moves the guild. A request that changes a vote pushes the state to the
 * guild, and any other answers the asker alone.
 */
#include "server/LocalServerFactionVote.h"

#include <algorithm>

#include "engine/SaturatingMath.h"
#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerGuilds.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;
using Packets::GuildFactionVoteRequest;
using Packets::GuildRole;

LocalServerFactionVote::LocalServerFactionVote(const LocalFactionVoteSettings& settings, LocalServerAccounts& accounts,
                                               LocalServerGuilds& guilds, ServerOutput& output)
    : _settings(settings), _accounts(accounts), _guilds(guilds), _output(output) {}

// The result says whether the type belongs here, not whether it was answered: a request from a
// connection that is not logged in is consumed in silence.
bool LocalServerFactionVote::Handle(ServerConnection& connection, std::uint16_t type, ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::FactionPopulationRequest:
        if (connection.IsLoggedIn())
            _output.Send(connection, PacketType::FactionPopulationState, PopulationFor(connection));
        return true;
    case PacketType::GuildFactionVoteStateRequest:
        if (connection.IsLoggedIn()) _output.Send(connection, PacketType::GuildFactionVoteState, StateFor(connection));
        return true;
    case PacketType::GuildFactionVoteRequest: {
        GuildFactionVoteRequest request;
        request.Deserialize(body);
        if (connection.IsLoggedIn()) HandleOp(connection, request);
        return true;
    }
    default:
        return false;
    }
}

Packets::FactionPopulationState LocalServerFactionVote::PopulationFor(const ServerConnection& connection) const {
    // Indexed by faction id directly, so slot 0 stays unused; accounts with an id outside 1 to 3
    // are left out of the total as well.
    std::int64_t lp[4] = {0, 0, 0, 0};
    for (const auto& account : _accounts.All())
        if (account->FactionId >= 1 && account->FactionId <= 3)
            lp[account->FactionId] = engine::SaturatingAdd(lp[account->FactionId], std::int64_t{account->Level});
    const std::int64_t total = engine::SaturatingAdd(engine::SaturatingAdd(lp[1], lp[2]), lp[3]);
    const std::uint8_t own = connection.Account ? connection.Account->FactionId : 0;
    // Multiplies instead of dividing, and a share exactly at the limit is still open. With level
    // points 60, 30 and 10 and a limit of 50, faction 1 gives 6000 against 5000 and is closed,
    // while faction 2 gives 3000 and is open. The asker's own faction and a total of 0 skip the
    // test.
    const auto reachable = [&](std::uint8_t f) {
        if (f == own || total <= 0) return true;
        return static_cast<double>(lp[f]) * 100.0 <= static_cast<double>(total) * _settings.PopulationLockPct;
    };
    Packets::FactionPopulationState state;
    state.Faction1Lp = lp[1];
    state.Faction2Lp = lp[2];
    state.Faction3Lp = lp[3];
    state.Faction1Reachable = reachable(1);
    state.Faction2Reachable = reachable(2);
    state.Faction3Reachable = reachable(3);
    if (connection.Account)
        if (const LocalServerGuilds::Guild* guild = _guilds.GuildOf(connection.Account->PlayerId))
            for (std::int32_t id : guild->Members)
                if (const LocalAccount* member = _accounts.FindById(id))
                    state.OwnGuildLp = engine::SaturatingAdd(state.OwnGuildLp, std::int64_t{member->Level});
    return state;
}

bool LocalServerFactionVote::WindowOpenAt(const LocalFactionVoteSettings& settings, std::int64_t nowMs) {
    if (!settings.WindowEnabled) return true;
    // The second modulo brings times before 1970 into the day as well: -1 ms becomes DayMs - 1,
    // which is hour 23.
    const int hour = static_cast<int>((nowMs % DayMs + DayMs) % DayMs / (60 * 60 * 1000));
    const int open = settings.WindowOpenHourUtc, close = settings.WindowCloseHourUtc;
    // The closing hour is outside the window. An opening hour above the closing one wraps over
    // midnight: 22 to 2 covers hours 22, 23, 0 and 1. Equal hours leave no open hour.
    return open <= close ? hour >= open && hour < close : hour >= open || hour < close;
}

std::int16_t LocalServerFactionVote::CaptainLevel(std::int32_t guildId) const {
    const LocalServerGuilds::Guild* guild = _guilds.Find(guildId);
    // An offline captain counts as level 0, so a required level above 0 also demands that the
    // captain is online.
    if (!guild || !_guilds.Online(guild->CaptainId)) return 0;
    const LocalAccount* captain = _accounts.FindById(guild->CaptainId);
    return captain ? static_cast<std::int16_t>(std::clamp(captain->Level, 0, 32767)) : 0;
}

// Shared by start and apply, so a vote begun under good conditions can still be held up at the
// end, for instance once the window has closed. The cooldown is over at the very millisecond
// stored.
bool LocalServerFactionVote::ConditionsMet(std::int32_t guildId) const {
    const std::int64_t now = _output.NowMs();
    const auto cooldown = _changeAvailableAt.find(guildId);
    if (cooldown != _changeAvailableAt.end() && now < cooldown->second) return false;
    if (CaptainLevel(guildId) < _settings.RequiredCaptainLevel) return false;
    if (IsChallenger && IsChallenger(guildId)) return false;
    return WindowOpenAt(_settings, now);
}

Packets::GuildFactionVoteState LocalServerFactionVote::StateFor(const ServerConnection& connection) const {
    Packets::GuildFactionVoteState state;
    const LocalAccount* player = connection.Account;
    const LocalServerGuilds::Guild* guild = player ? _guilds.GuildOf(player->PlayerId) : nullptr;
    if (!guild) return state;
    const std::int64_t now = _output.NowMs();
    state.GuildId = guild->Id;
    state.CurrentFactionId = guild->FactionId;
    const auto vote = _votes.find(guild->Id);
    const bool active = vote != _votes.end();
    state.VoteActive = active;
    if (active) {
        state.TargetFactionId = vote->second.TargetFactionId;
        state.StartedByPlayerId = vote->second.StartedBy;
        state.StartedAtUnixMs = vote->second.StartedAtMs;
    }
    state.WindowEnabled = _settings.WindowEnabled;
    state.WindowOpen = WindowOpenAt(_settings, now);
    if (_settings.WindowEnabled) {
        const std::int64_t dayStart = now - (now % DayMs + DayMs) % DayMs;
        // Gives the next time the hour comes round, strictly after now. At 21:00 with a window
        // from 20 to 22, the opening is tomorrow's 20:00 and the closing is today's 22:00.
        const auto at = [&](int hour, bool after) {
            std::int64_t t = dayStart + std::int64_t{hour} * 60 * 60 * 1000;
            if (after && t <= now) t += DayMs;
            return t;
        };
        state.WindowOpensAtUnixMs = at(_settings.WindowOpenHourUtc, true);
        state.WindowClosesAtUnixMs = at(_settings.WindowCloseHourUtc, true);
    }
    const auto cooldown = _changeAvailableAt.find(guild->Id);
    state.GuildChangeAvailableAtUnixMs = cooldown == _changeAvailableAt.end() ? 0 : cooldown->second;
    state.RequiredCaptainLevel = _settings.RequiredCaptainLevel;
    state.CaptainLevel = CaptainLevel(guild->Id);
    state.IsBattleChallenger = IsChallenger && IsChallenger(guild->Id);
    const GuildRole role = _guilds.RoleOf(player->PlayerId);
    const bool officer = role == GuildRole::Captain || role == GuildRole::Lieutenant;
    const bool captain = role == GuildRole::Captain;
    bool allApproved = true;
    // Agreement is measured against the guild's present members: one who joined after the start
    // must still approve, and the approval of one who left no longer matters. Ids without an
    // account are skipped and cannot block the vote.
    for (std::int32_t id : guild->Members) {
        const LocalAccount* member = _accounts.FindById(id);
        if (!member) continue;
        const bool approved = active && vote->second.Approved.contains(id);
        allApproved = allApproved && approved;
        state.Members.push_back({id, member->Nickname, _guilds.RoleOf(id), _guilds.Online(id) != nullptr, approved});
    }
    const bool met = ConditionsMet(guild->Id);
    state.CanStart = !active && officer && met;
    // Approving and cancelling do not depend on the conditions, so a vote can collect approvals
    // outside the window and be applied when it opens.
    state.CanApprove = active && !vote->second.Approved.contains(player->PlayerId);
    state.CanCancel = active && (captain || vote->second.StartedBy == player->PlayerId);
    state.CanApply = active && captain && allApproved && met;
    return state;
}

void LocalServerFactionVote::HandleOp(ServerConnection& connection, const GuildFactionVoteRequest& request) {
    const std::int32_t self = connection.Account->PlayerId;
    const LocalServerGuilds::Guild* guild = _guilds.GuildOf(self);
    if (!guild) {
        _output.Send(connection, PacketType::GuildFactionVoteState, StateFor(connection));
        return;
    }
    const std::int32_t guildId = guild->Id;
    // Whatever the player may do now is what the state offers; anything else changes nothing.
    const Packets::GuildFactionVoteState now = StateFor(connection);
    bool changed = false;
    switch (request.Op) {
    case GuildFactionVoteRequest::OpStart: {
        const std::uint8_t target = request.TargetFactionId;
        const Packets::FactionPopulationState population = PopulationFor(connection);
        const bool reachable = target == 1   ? population.Faction1Reachable
                               : target == 2 ? population.Faction2Reachable
                               : target == 3 ? population.Faction3Reachable
                                             : false;
        // CanStart already implies that no vote is running, so the assignment below never
        // overwrites one. The player's own faction always passes as reachable, hence the separate
        // comparison with the guild's faction.
        if (now.CanStart && reachable && target != guild->FactionId) {
            _votes[guildId] = {target, self, _output.NowMs(), {self}};
            changed = true;
        }
        break;
    }
    case GuildFactionVoteRequest::OpApprove:
        if (now.CanApprove) changed = _votes[guildId].Approved.insert(self).second;
        break;
    case GuildFactionVoteRequest::OpCancel:
        if (now.CanCancel) changed = _votes.erase(guildId) > 0;
        break;
    case GuildFactionVoteRequest::OpApply:
        if (now.CanApply) {
            // The target is copied before the entry goes. Vote and cooldown are settled before the
            // guild moves, so code called from ChangeFaction or the callback already finds no vote
            // and the cooldown running.
            const std::uint8_t target = _votes[guildId].TargetFactionId;
            _votes.erase(guildId);
            _changeAvailableAt[guildId] = engine::SaturatingAdd(_output.NowMs(), _settings.GuildChangeCooldownMs);
            _guilds.ChangeFaction(guildId, target);
            if (OnGuildFactionChanged) OnGuildFactionChanged(guildId, target);
            changed = true;
        }
        break;
    default:
        break;
    }
    if (changed)
        PushState(guildId);
    else
        _output.Send(connection, PacketType::GuildFactionVoteState, StateFor(connection));
}

void LocalServerFactionVote::PushState(std::int32_t guildId) {
    const LocalServerGuilds::Guild* guild = _guilds.Find(guildId);
    if (!guild) return;
    // The state is built anew for each member because the Can flags depend on who asks.
    for (std::int32_t id : guild->Members)
        if (ServerConnection* member = _guilds.Online(id))
            _output.Send(*member, PacketType::GuildFactionVoteState, StateFor(*member));
}

}  // namespace QELT::Server

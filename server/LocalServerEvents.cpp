/*
 * Carries a bounty raid and a grand battle through waiting, running, results and over, and turns
 * patrol sinkings into scores, rankings and packets. Start fixes the times once, and the phase is
 * worked out from them and the clock at each use. OnShipSunk writes the scores per player; team
 * sums and ranks are built from those whenever a packet needs them. Tick tells the players in the
 * world of a change of phase, while OnEnteredWorld brings a newcomer up to date.
 */
#include "server/LocalServerEvents.h"

#include <algorithm>

#include "engine/SaturatingMath.h"
#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"

namespace QELT::Server {

using Network::PacketType;
namespace Packets = Network::Packets;

// The configuration is held by reference and read again later for the score mode and the points
// per sink, so it must outlive this object.
LocalServerEvents::LocalServerEvents(const LocalServerConfig& config, ServerOutput& output)
    : _config(config), _output(output) {
    _raid.Id = RaidEventId;
    _raid.MapId = config.Events.RaidMapId;
    _grand.Id = GrandEventId;
    _grand.MapId = config.Events.GrandMapId;
}

// The schedule counts from the server's first tick.
void LocalServerEvents::Start() {
    // Tick and OnEnteredWorld both call this, so a second call must leave the times alone, or the
    // schedule would move on with every tick.
    if (_started) return;
    _started = true;
    const std::int64_t now = _output.NowMs();
    const LocalEventSchedule& s = _config.Events;
    // With a start after 60000 ms, a duration of 300000 and results for 30000, the raid starts at
    // now + 60000, ends at now + 360000 and expires at now + 390000.
    _raid.StartMs = now + s.RaidStartsAfterMs;
    _raid.EndMs = _raid.StartMs + s.RaidDurationMs;
    _raid.ExpireMs = _raid.EndMs + s.RaidResultsMs;
    _grand.StartMs = now + s.GrandStartsAfterMs;
    _grand.EndMs = _grand.StartMs + s.GrandDurationMs;
    _grand.ExpireMs = _grand.EndMs + s.GrandResultsMs;
}

// The bounds belong to the later phase: at StartMs the event is already running, and at EndMs it
// already shows results.
LocalServerEvents::Phase LocalServerEvents::PhaseOf(const Event& e, std::int64_t now) const {
    // A duration of 0 or less switches an event off: it scores nothing and is left out of the
    // calendar.
    if (!_started || e.EndMs <= e.StartMs) return Phase::Over;  // no such event
    if (now < e.StartMs) return Phase::Before;
    if (now < e.EndMs) return Phase::Running;
    if (now < e.ExpireMs) return Phase::Results;
    return Phase::Over;
}

// Compares each phase with the one last sent, so a panel goes out once per change and not on every
// tick. If a whole phase passes between two ticks, its panel is skipped and the later one is sent.
void LocalServerEvents::Tick() {
    Start();
    const std::int64_t now = _output.NowMs();
    for (Event* e : {&_raid, &_grand}) {
        const Phase phase = PhaseOf(*e, now);
        if (phase == e->Shown) continue;
        e->Shown = phase;
        for (const auto& c : _output.Connections()) {
            if (!c || !c->IsLoggedIn() || !c->InWorld) continue;
            if (e == &_raid)
                SendRaidPanel(*c);
            else
                SendGrandPanel(*c);
        }
    }
}

// A player may enter before the first tick; without the schedule set here, PhaseOf would answer
// Over for both events.
void LocalServerEvents::OnEnteredWorld(ServerConnection& connection) {
    Start();
    SendPanels(connection);
}

void LocalServerEvents::SendPanels(ServerConnection& connection) {
    const std::int64_t now = _output.NowMs();
    const Phase raid = PhaseOf(_raid, now);
    if (raid == Phase::Running || raid == Phase::Results) SendRaidPanel(connection);
    const Phase grand = PhaseOf(_grand, now);
    if (grand == Phase::Running || grand == Phase::Results) SendGrandPanel(connection);
}

void LocalServerEvents::SendRaidPanel(ServerConnection& connection) {
    const Phase phase = PhaseOf(_raid, _output.NowMs());
    Packets::BountyRaidPanelState p;
    p.Mode = phase == Phase::Running ? 1 : phase == Phase::Results ? 2 : 0;
    p.ScoreMode = _config.Events.RaidScoreMode;
    p.MapId = _raid.MapId;
    p.EventId = _raid.Id;
    p.EndsAtMs = _raid.EndMs;
    p.ResultsExpireAtMs = _raid.ExpireMs;
    _output.Send(connection, PacketType::BountyRaidPanelState, p);
}

void LocalServerEvents::SendGrandPanel(ServerConnection& connection) {
    const Phase phase = PhaseOf(_grand, _output.NowMs());
    Packets::GrandBattlePanelState p;
    p.Mode = phase == Phase::Running ? 1 : phase == Phase::Results ? 2 : 0;
    p.MapId = _grand.MapId;
    p.EventId = _grand.Id;
    p.EndsAtMs = _grand.EndMs;
    p.ResultsExpireAtMs = _grand.ExpireMs;
    _output.Send(connection, PacketType::GrandBattlePanelState, p);
}

void LocalServerEvents::OnShipSunk(ServerConnection& connection) {
    if (!connection.Account) return;
    const std::int64_t now = _output.NowMs();
    const std::int32_t id = connection.PlayerId();
    const std::int64_t points = _config.Events.PointsPerSink;
    for (Event* e : {&_raid, &_grand}) {
        if (PhaseOf(*e, now) != Phase::Running) continue;
        // The first sinking creates the entry. The guild and faction are refreshed on every
        // sinking and the teams are summed from them, so earlier points move along: 30 points
        // earned under one tag count for the new tag after the next sinking.
        Score& score = e->Scores[id];
        score.Nick = connection.Account->Nickname;
        score.FactionId = connection.Account->FactionId;
        score.GuildTag = connection.Account->GuildTag;
        score.Points = engine::SaturatingAdd(score.Points, points);
        ++score.Sinks;
        if (e != &_raid) {
            SendGrandScore(connection);
            continue;
        }
        // The team's points moved for every player of the team online.
        const Team team = RaidTeamOf(id, score);
        // Teammates without a score are matched through RaidScoreOf by their account's guild or
        // faction. The scorer's session is skipped here and served once after the loop, whether or
        // not it is in the world.
        for (const auto& c : _output.Connections()) {
            if (!c || !c->IsLoggedIn() || !c->InWorld || c.get() == &connection) continue;
            if (RaidTeamOf(c->PlayerId(), RaidScoreOf(*c)) == team) SendRaidScore(*c);
        }
        SendRaidScore(connection);
    }
}

// Score modes and team kinds are numbered differently: mode 0 gives kind 2, mode 1 gives kind 1,
// and any other mode is solo.
std::uint8_t LocalServerEvents::RaidTeamKind() const {
    switch (_config.Events.RaidScoreMode) {
    case 0:
        return 2;  // factions
    case 1:
        return 1;  // guilds
    default:
        return 0;
    }
}

// Points stay 0 for RankedRaidTeams to fill in. Guilds are compared by tag and faction together,
// so the same tag in two factions makes two teams; lone players are told apart by their id.
LocalServerEvents::Team LocalServerEvents::RaidTeamOf(std::int32_t playerId, const Score& score) const {
    const std::uint8_t kind = RaidTeamKind();
    if (kind == 1 && !score.GuildTag.empty()) return {1, score.GuildTag, score.FactionId, 0, 0};
    if (kind == 2 && score.FactionId != 0) return {2, std::string(), score.FactionId, 0, 0};
    return {0, score.Nick, score.FactionId, 0, playerId};
}

// Scores are visited by rising player id and the sort is stable, so ties keep that order. If
// players 3 and 9 of one guild have 20 and 30 points and player 5 alone has 50, both teams hold 50
// and the guild comes first through player 3.
std::vector<LocalServerEvents::Team> LocalServerEvents::RankedRaidTeams() const {
    std::vector<Team> teams;
    for (const auto& [id, score] : _raid.Scores) {
        Team team = RaidTeamOf(id, score);
        const auto it = std::find(teams.begin(), teams.end(), team);
        if (it == teams.end()) {
            team.Points = score.Points;
            teams.push_back(std::move(team));
        } else {
            it->Points = engine::SaturatingAdd(it->Points, score.Points);
        }
    }
    std::stable_sort(teams.begin(), teams.end(), [](const Team& a, const Team& b) { return a.Points > b.Points; });
    return teams;
}

// Stops at the player's first session, so two sessions do not score one sinking twice. True means
// that a session was found, not that an event was running.
bool LocalServerEvents::AwardSink(std::int32_t playerId) {
    for (const auto& c : _output.Connections()) {
        if (c && c->IsLoggedIn() && c->PlayerId() == playerId) {
            OnShipSunk(*c);
            return true;
        }
    }
    return false;
}

std::vector<std::pair<std::int32_t, const LocalServerEvents::Score*>> LocalServerEvents::Ranked(const Event& e) const {
    std::vector<std::pair<std::int32_t, const Score*>> out;
    for (const auto& [id, score] : e.Scores) out.emplace_back(id, &score);
    std::stable_sort(out.begin(), out.end(),
                     [](const auto& a, const auto& b) { return a.second->Points > b.second->Points; });
    return out;
}

// Looks the player up without inserting, because an entry with 0 points would appear in the
// rankings. Once a player has scored, the guild recorded at the last sinking counts, not the
// account's present one.
LocalServerEvents::Score LocalServerEvents::RaidScoreOf(const ServerConnection& connection) const {
    const auto it = _raid.Scores.find(connection.PlayerId());
    if (it != _raid.Scores.end()) return it->second;
    Score none;
    if (const LocalAccount* account = connection.Account) {
        none.Nick = account->Nickname;
        none.FactionId = account->FactionId;
        none.GuildTag = account->GuildTag;
    }
    return none;
}

void LocalServerEvents::SendRaidScore(ServerConnection& connection) {
    const Score mine = RaidScoreOf(connection);
    const Team team = RaidTeamOf(connection.PlayerId(), mine);
    Packets::BountyRaidMyScore s;
    s.EventId = _raid.Id;
    s.MyPoints = mine.Points;
    s.TeamPoints = mine.Points;  // alone, the team is the player
    s.TeamKind = team.Kind;
    s.FactionId = connection.Account ? connection.Account->FactionId : 0;
    if (team.Kind == 1) s.GuildTag = team.Name;
    if (team.Kind != 0) {
        // Cleared first because a team in which nobody has scored is missing from the ranking and
        // must show 0. With 30 own points and 50 from a guildmate, MyPoints is 30 and TeamPoints
        // is 80.
        s.TeamPoints = 0;
        for (const Team& t : RankedRaidTeams())
            if (t == team) s.TeamPoints = t.Points;
    }
    _output.Send(connection, PacketType::BountyRaidMyScore, s);
}

void LocalServerEvents::SendGrandScore(ServerConnection& connection) {
    const std::int32_t id = connection.PlayerId();
    Packets::GrandBattleMyScore s;
    s.EventId = _grand.Id;
    const auto ranked = Ranked(_grand);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (ranked[i].first != id) continue;
        s.KillPoints = ranked[i].second->Points;
        s.Sinks = ranked[i].second->Sinks;
        s.Rank = static_cast<std::int32_t>(i + 1);
    }
    _output.Send(connection, PacketType::GrandBattleMyScore, s);
}

// An answer goes out in every case; for another id or outside the results phase it carries the
// asked id without a result.
void LocalServerEvents::SendRaidResult(ServerConnection& connection, std::int64_t eventId) {
    Packets::BountyRaidResultResponse r;
    r.EventId = eventId;
    const Phase phase = PhaseOf(_raid, _output.NowMs());
    if (eventId == _raid.Id && (phase == Phase::Results)) {
        r.HasResult = true;
        r.ScoreMode = _config.Events.RaidScoreMode;
        r.MapId = _raid.MapId;
        r.ResultsExpireAtMs = _raid.ExpireMs;
        const auto mine = _raid.Scores.find(connection.PlayerId());
        // Empty for a player without a score, who then sees the rows, even the own guild's, but no
        // rank or reward.
        const std::optional<Team> myTeam =
            mine == _raid.Scores.end() ? std::nullopt : std::optional<Team>(RaidTeamOf(mine->first, mine->second));
        const auto teams = RankedRaidTeams();
        for (std::size_t i = 0; i < teams.size(); ++i) {
            const Team& t = teams[i];
            const auto rank = static_cast<std::int32_t>(i + 1);
            r.Rows.push_back({rank, t.Kind, t.Name, t.FactionId, t.Points});
            if (myTeam && t == *myTeam) {
                r.MyRank = rank;
                r.MyTeamKind = t.Kind;
                r.MyPoints = mine->second.Points;
                r.MyTeamPoints = t.Points;
                // Rewards go by the player's own points, not the team's: 37 points show 3 LP,
                // rounded down, and 370 silver. They are figures in the answer; no wallet changes
                // here.
                r.MyLp = r.MyPoints / 10;
                // Above INT64_MAX / 10 the product would overflow, so the maximum is shown
                // instead.
                r.MySilver = r.MyPoints > INT64_MAX / 10 ? INT64_MAX : r.MyPoints * 10;
            }
        }
    }
    _output.Send(connection, PacketType::BountyRaidResultResponse, r);
}

void LocalServerEvents::SendGrandResult(ServerConnection& connection, std::int64_t eventId) {
    Packets::GrandBattleResultResponse r;
    r.EventId = eventId;
    if (eventId == _grand.Id && PhaseOf(_grand, _output.NowMs()) == Phase::Results) {
        r.HasResult = true;
        r.MapId = _grand.MapId;
        r.FinishedAtMs = _grand.EndMs;
        r.ResultsExpireAtMs = _grand.ExpireMs;
        const auto ranked = Ranked(_grand);
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            const Score& s = *ranked[i].second;
            Packets::GrandBattleResultRow row;
            row.Rank = static_cast<std::int32_t>(i + 1);
            row.PlayerId = ranked[i].first;
            row.Nick = s.Nick;
            row.FactionId = s.FactionId;
            row.KillPoints = s.Points;
            row.TotalPoints = s.Points;
            row.Sinks = s.Sinks;
            r.Rows.push_back(row);
            if (row.PlayerId == connection.PlayerId()) {
                r.HasMine = true;
                r.Mine = row;
                r.MyLp = s.Points / 10;
                r.MySilver = s.Points * 10;
                r.MyShards = s.Sinks;
            }
        }
    }
    _output.Send(connection, PacketType::GrandBattleResultResponse, r);
}

void LocalServerEvents::SendCalendar(ServerConnection& connection) {
    Packets::GameEventCalendarResponse response;
    const std::int64_t now = _output.NowMs();
    // The callback may be unset, and calling an empty std::function throws.
    if (IslandBattleEntry)
        if (const auto battle = IslandBattleEntry()) response.Events.push_back(*battle);
    const auto add = [&](const Event& e, std::uint8_t type, std::uint8_t bountyMode) {
        const Phase phase = PhaseOf(e, now);
        if (phase != Phase::Before && phase != Phase::Running) return;
        Packets::GameEventEntry entry;
        entry.Type = type;
        entry.StartMs = e.StartMs;
        entry.DurationMs = e.EndMs - e.StartMs;
        entry.MapId = e.MapId;
        entry.Live = phase == Phase::Running;
        entry.BountyMode = bountyMode;
        response.Events.push_back(entry);
    };
    add(_raid, 2, _config.Events.RaidScoreMode);
    add(_grand, 5, 0);
    // With equal start times the stable sort keeps the order of adding: island battle, raid, grand
    // battle.
    std::stable_sort(response.Events.begin(), response.Events.end(),
                     [](const auto& a, const auto& b) { return a.StartMs < b.StartMs; });
    _output.Send(connection, PacketType::GameEventCalendarResponse, response);
}

// True means that the type belongs to the events, even when a session that is not logged in gets
// no answer.
bool LocalServerEvents::Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::GameEventCalendarRequest:
        if (connection.IsLoggedIn()) SendCalendar(connection);
        return true;
    case PacketType::BountyRaidResultRequest: {
        Packets::BountyRaidResultRequest request;
        request.Deserialize(body);
        if (connection.IsLoggedIn()) SendRaidResult(connection, request.EventId);
        return true;
    }
    case PacketType::GrandBattleResultRequest: {
        Packets::GrandBattleResultRequest request;
        request.Deserialize(body);
        if (connection.IsLoggedIn()) SendGrandResult(connection, request.EventId);
        return true;
    }
    default:
        return false;
    }
}

}  // namespace QELT::Server

/*
 * Answers ranking, bandera, season and skill requests from figures kept in memory here and on the
 * accounts. TakeFinishedBattles reads each finished island battle once and adds it to player
 * totals, guild totals, the journal and the season days; it runs on Tick and again before a
 * request is answered. The bandera, by contrast, comes from the account's day figures and decides
 * who gets the port PvP skill at login. HandleActivate then opens the shared window _portPvp, and
 * Tick closes it.
 */
#include "server/LocalServerRankings.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Rounding.h"
#include "maps/ClusterConfig.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerConnection.h"
#include "server/LocalServerGuilds.h"
#include "server/LocalServerIslandBattle.h"
#include "server/LocalServerStandings.h"

namespace QELT::Server {

namespace Packets = Network::Packets;
using engine::transport::ByteReader;
using Network::PacketType;

LocalServerRankings::LocalServerRankings(const LocalServerConfig& config, LocalServerAccounts& accounts,
                                         const LocalServerGuilds& guilds, const LocalServerIslandBattle& islandBattle,
                                         LocalServerStandings& standings, ServerOutput& output)
    : _config(config),
      _accounts(accounts),
      _guilds(guilds),
      _islandBattle(islandBattle),
      _standings(standings),
      _output(output) {}

bool LocalServerRankings::Handle(ServerConnection& connection, std::uint16_t type, ByteReader&) {
    // The first switch only decides whether the type belongs here, so an unknown type returns
    // false before the session is looked at; a known type without a session still counts as
    // handled.
    switch (static_cast<PacketType>(type)) {
    case PacketType::RankDetailsRequest:
    case PacketType::BanderaDetailsRequest:
    case PacketType::IslandBattleRankingRequest:
    case PacketType::BanderaPvpActivateRequest:
        break;
    default:
        return false;
    }
    if (!connection.HasSessionFor(type)) return true;
    TakeFinishedBattles();
    switch (static_cast<PacketType>(type)) {
    case PacketType::RankDetailsRequest:
        _output.Send(connection, PacketType::RankDetailsResponse, RankDetailsOf(connection.PlayerId()));
        break;
    case PacketType::BanderaDetailsRequest:
        _output.Send(connection, PacketType::BanderaDetailsResponse, BanderaDetailsOf(connection.PlayerId()));
        break;
    case PacketType::IslandBattleRankingRequest:
        _output.Send(connection, PacketType::IslandBattleRankingResponse, SeasonRankings());
        break;
    default:
        HandleActivate(connection);
        break;
    }
    return true;
}

// --- rank ---------------------------------------------------------------------------------------

std::array<std::int64_t, 5> LocalServerRankings::AmountsOf(std::int32_t playerId) const {
    // The order of the parts must match Weights: level, kill points, battles played, battles won,
    // and a last part fixed at 0. An unknown account gives level 0, and a player without a
    // finished battle gives zero totals.
    const LocalAccount* account = _accounts.FindById(playerId);
    const auto it = _battles.find(playerId);
    const BattleTotals totals = it != _battles.end() ? it->second : BattleTotals{};
    return {account ? account->Level : 0, totals.KillPoints, totals.Played, totals.Won, 0};
}

std::int64_t LocalServerRankings::RankPointsOf(std::int32_t playerId) const {
    const auto amounts = AmountsOf(playerId);
    std::int64_t points = 0;
    // Each part is rounded on its own, the same way RankDetailsOf fills Parts, so the parts add up
    // to RankPoints. Level 7 with 40 kill points, 2 battles and 1 win gives 70 + 40 + 50 + 50 =
    // 210.
    for (std::size_t i = 0; i < amounts.size(); ++i)
        points += engine::Rounding::HalfToEvenToInt64(static_cast<double>(amounts[i]) * Weights[i]);
    return points;
}

Packets::RankDetailsResponse LocalServerRankings::RankDetailsOf(std::int32_t playerId) const {
    Packets::RankDetailsResponse d;
    std::vector<std::int64_t> all;
    for (const auto& account : _accounts.All()) all.push_back(RankPointsOf(account->PlayerId));
    std::sort(all.begin(), all.end());
    d.Population = static_cast<std::int32_t>(all.size());
    d.Cutoffs.assign(TierCount, 0);
    // The cutoff of tier t is the value (t - 1)/16 of the way up the sorted points. With four
    // accounts, tiers 2 to 4 read index 0, 5 to 8 index 1, 9 to 12 index 2 and 13 to 16 index 3.
    // Slot 0 stays 0, as tier 1 has no threshold.
    for (int t = 2; t <= TierCount && !all.empty(); ++t) {
        const std::size_t at = all.size() * static_cast<std::size_t>(t - 1) / TierCount;
        d.Cutoffs[static_cast<std::size_t>(t - 1)] = all[std::min(at, all.size() - 1)];
    }
    // A threshold at or below the one beneath it would never be reached first: it is skipped (0).
    std::int64_t below = 0;
    // Sorted points 0, 10, 10, 20 leave a cutoff of 10 at tier 5 and 20 at tier 13; the repeats at
    // 6 to 12 and 14 to 16 become 0.
    for (int t = 2; t <= TierCount; ++t) {
        std::int64_t& c = d.Cutoffs[static_cast<std::size_t>(t - 1)];
        if (c <= below) {
            c = 0;
        } else {
            below = c;
        }
    }
    // Searches from the top tier down, so the highest threshold reached wins; with the cutoffs
    // above, 10 points give tier 5 and 20 give tier 13. Points below every threshold give tier 1.
    const auto tierOf = [&d](std::int64_t points) {
        for (int t = TierCount; t >= 2; --t) {
            const std::int64_t c = d.Cutoffs[static_cast<std::size_t>(t - 1)];
            if (c > 0 && c <= points) return t;
        }
        return 1;
    };
    d.TierCounts.assign(TierCount, 0);
    // Accounts with 0 points are counted too, under tier 1, though their own details say Unranked
    // with tier 0.
    for (std::int64_t points : all) ++d.TierCounts[static_cast<std::size_t>(tierOf(points) - 1)];
    const auto amounts = AmountsOf(playerId);
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        d.Amounts.push_back(amounts[i]);
        d.Weights.push_back(Weights[i]);
        d.Parts.push_back(engine::Rounding::HalfToEvenToInt64(static_cast<double>(amounts[i]) * Weights[i]));
    }
    d.RankPoints = RankPointsOf(playerId);
    d.Status = d.RankPoints > 0 ? Packets::RankDetailsStatus::Ok : Packets::RankDetailsStatus::Unranked;
    d.Tier = d.Status == Packets::RankDetailsStatus::Ok ? static_cast<std::uint8_t>(tierOf(d.RankPoints)) : 0;
    const std::int64_t now = _output.NowMs();
    d.ComputedAtMs = now;
    // The next full hour after now: 5,400,000 ms gives 7,200,000, and a time exactly on the hour
    // gives the following one.
    d.NextRecomputeAtMs = (now / RecomputeEveryMs + 1) * RecomputeEveryMs;
    return d;
}

// --- bandera ------------------------------------------------------------------------------------

std::uint8_t LocalServerRankings::BanderaOf(std::int32_t playerId) const {
    // Returns 0 for no bandera, else 1 to 5. Sinks are in thousandths, so 9000 over 4 deaths gives
    // 2250, which meets the cutoffs 0, 1000 and 1500: tier 3.
    const LocalAccount* account = _accounts.FindById(playerId);
    if (!account || account->BanderaDayDeaths < _config.BanderaMinDeaths) return 0;
    // The max keeps the divisor at 1 or more when BanderaMinDeaths lets an account with no deaths
    // through.
    const std::int64_t kda = account->BanderaDaySinksMilli / std::max(1, account->BanderaDayDeaths);
    std::uint8_t tier = 1;
    for (std::size_t t = 2; t <= BanderaCutoffsMilli.size(); ++t)
        if (kda >= BanderaCutoffsMilli[t - 1]) tier = static_cast<std::uint8_t>(t);
    return tier;
}

Packets::BanderaDetailsResponse LocalServerRankings::BanderaDetailsOf(std::int32_t playerId) const {
    Packets::BanderaDetailsResponse d;
    d.MinDeaths = _config.BanderaMinDeaths;
    d.Cutoffs.assign(BanderaCutoffsMilli.begin(), BanderaCutoffsMilli.end());
    d.Counts.assign(BanderaCutoffsMilli.size(), 0);
    for (const auto& account : _accounts.All()) {
        if (const std::uint8_t tier = BanderaOf(account->PlayerId); tier > 0) {
            ++d.Counts[tier - 1u];
            ++d.Population;
        }
    }
    if (const LocalAccount* account = _accounts.FindById(playerId)) {
        d.DaySinksMilli = account->BanderaDaySinksMilli;
        d.DayDeaths = account->BanderaDayDeaths;
    }
    d.Bandera = BanderaOf(playerId);
    d.Status = d.Bandera > 0         ? Packets::BanderaDetailsStatus::Ok
               : d.DayDeaths > 0     ? Packets::BanderaDetailsStatus::FewDeaths
                                     : Packets::BanderaDetailsStatus::Inactive;
    // Live deaths are reported beside the day figures and take no part in the tier.
    const auto live = _liveDeaths.find(playerId);
    d.LiveDeaths = live != _liveDeaths.end() ? live->second : 0;
    const std::int64_t now = _output.NowMs();
    d.ComputedAtMs = now;
    d.NextRecomputeAtMs = (now / RecomputeEveryMs + 1) * RecomputeEveryMs;
    return d;
}

// --- the port PvP skill -------------------------------------------------------------------------

void LocalServerRankings::OnLoggedIn(ServerConnection& connection) {
    const std::int32_t id = connection.PlayerId();
    if (BanderaOf(id) == BanderaCutoffsMilli.size()) {
        // try_emplace leaves an existing entry alone, so logging in again neither extends an
        // available skill nor gives back one that is active or used.
        auto [it, made] = _skills.try_emplace(id);
        if (made || it->second.Status == Packets::BanderaPvpSkillStatus::Expired) {
            it->second.Status = Packets::BanderaPvpSkillStatus::Available;
            it->second.ExpiresAtMs = _output.NowMs() + SkillAvailableMs;
            it->second.DurationMs = _config.BanderaPvpDurationMs;
        }
    }
    // Sent for any stored entry, so a player whose bandera has since dropped still learns the
    // state of the skill.
    if (_skills.count(id)) SendSkill(connection);
    if (_portPvp.EndsAtMs > _output.NowMs()) _output.Send(connection, PacketType::PortPvpState, _portPvp);
}

void LocalServerRankings::SendSkill(ServerConnection& connection) {
    const auto it = _skills.find(connection.PlayerId());
    if (it != _skills.end()) _output.Send(connection, PacketType::BanderaPvpSkillState, it->second);
}

void LocalServerRankings::PushPortPvp() {
    for (const auto& c : _output.Connections())
        if (c->IsLoggedIn()) _output.Send(*c, PacketType::PortPvpState, _portPvp);
}

void LocalServerRankings::HandleActivate(ServerConnection& connection) {
    using Reason = Packets::BanderaPvpActivateReason;
    const std::int64_t now = _output.NowMs();
    const auto it = _skills.find(connection.PlayerId());
    Reason reason = Reason::Ok;
    // The checks go from the player to the shared state: no skill, a skill already spent or past
    // its day, then a window that someone else still has open. The expiry is compared here because
    // Tick does not change the stored status when the day is over.
    if (it == _skills.end()) {
        reason = Reason::NotHolder;
    } else if (it->second.Status != Packets::BanderaPvpSkillStatus::Available || now >= it->second.ExpiresAtMs) {
        reason = Reason::AlreadyUsed;
    } else if (_portPvp.EndsAtMs > now) {
        reason = Reason::WindowOpen;
    }
    if (reason == Reason::Ok) {
        it->second.Status = Packets::BanderaPvpSkillStatus::Active;
        it->second.EndsAtMs = now + it->second.DurationMs;
        _portPvp.MapIds.assign(Maps::ClusterConfig::SafeHavenMapIds.begin(), Maps::ClusterConfig::SafeHavenMapIds.end());
        _portPvp.EndsAtMs = it->second.EndsAtMs;
        _portPvp.ActivatorId = connection.PlayerId();
        _portPvp.ActivatorName = connection.Account->Nickname;
    }
    _output.Send(connection, PacketType::BanderaPvpActivateResponse, Packets::BanderaPvpActivateResponse{reason});
    if (reason != Reason::Ok) return;
    SendSkill(connection);
    PushPortPvp();
}

void LocalServerRankings::Tick() {
    const std::int64_t now = _output.NowMs();
    if (_portPvp.ActivatorId != 0 && now >= _portPvp.EndsAtMs) {
        // The holder is looked up before the reset below clears ActivatorId; the emptied state is
        // then pushed so that clients learn of the end.
        const auto it = _skills.find(_portPvp.ActivatorId);
        _portPvp = {};
        PushPortPvp();
        if (it != _skills.end()) {
            it->second.Status = Packets::BanderaPvpSkillStatus::Used;
            // An offline holder gets the Used state from OnLoggedIn at the next login.
            if (ServerConnection* holder = Online(it->first)) SendSkill(*holder);
        }
    }
    TakeFinishedBattles();
}

ServerConnection* LocalServerRankings::Online(std::int32_t playerId) const {
    for (const auto& c : _output.Connections())
        if (c->IsLoggedIn() && c->PlayerId() == playerId) return c.get();
    return nullptr;
}

// --- island battles -----------------------------------------------------------------------------

void LocalServerRankings::TakeFinishedBattles() {
    for (const auto& [eventId, board] : _islandBattle.Results()) {
        // insert reports whether the id is new, so a battle that stays in Results is counted once
        // however often this runs.
        if (!_takenBattles.insert(eventId).second) continue;
        // A WinnerSide above 1 means no winner; then every journal line of the battle says Void
        // and no win is counted, though Played and the points still go up.
        const bool decided = !board.Void && board.WinnerSide <= 1;
        std::map<std::int32_t, Packets::RankingEntry> byGuild;
        for (const Packets::IbResultRow& row : board.Rows) {
            BattleTotals& totals = _battles[row.PlayerId];
            totals.KillPoints += row.KillPoints;
            ++totals.Played;
            const bool won = decided && row.Side == board.WinnerSide;
            if (won) ++totals.Won;
            Packets::JournalEntry line;
            line.Kind = Packets::JournalKind::IslandBattle;
            line.MapId = board.MapId;
            line.RefId = eventId;
            line.Result = static_cast<std::int16_t>(!decided ? Packets::JournalBattleResult::Void
                                                    : won    ? Packets::JournalBattleResult::Won
                                                             : Packets::JournalBattleResult::Lost);
            line.Points = row.TotalPoints;
            line.Bp = row.KillPoints;
            _standings.AddJournal(row.PlayerId, Packets::JournalCategory::Activity, line);
            const LocalServerGuilds::Guild* guild = _guilds.GuildOf(row.PlayerId);
            // Without a guild the player's own totals and journal line still stand; only the guild
            // sums are skipped.
            if (!guild) continue;
            Packets::RankingEntry& entry = byGuild[guild->Id];
            entry.GuildId = guild->Id;
            entry.Tag = guild->Tag;
            entry.Score += row.TotalPoints;
            GuildPoints& points = _guildPoints[guild->Id];
            points.Tag = guild->Tag;
            points.Total += row.TotalPoints;
            points.KillPoints += row.KillPoints;
        }
        Packets::EventRanking day;
        for (auto& [id, entry] : byGuild) day.Entries.push_back(entry);
        // byGuild runs in id order and the sort is stable, so guilds with equal scores rank by
        // lower id. Ranks are positions: two guilds tied at the top get 1 and 2.
        std::stable_sort(day.Entries.begin(), day.Entries.end(),
                         [](const auto& a, const auto& b) { return a.Score > b.Score; });
        for (std::size_t i = 0; i < day.Entries.size(); ++i) day.Entries[i].Rank = static_cast<std::int32_t>(i + 1);
        day.SeasonDay = static_cast<std::uint8_t>(std::min<std::size_t>(_takenBattles.size(), 255));
        _seasonDays.insert(_seasonDays.begin(), std::move(day));
        // The list is newest first, so cutting it to SeasonDays drops the oldest: a fifth battle
        // pushes out the first.
        if (_seasonDays.size() > SeasonDays) _seasonDays.resize(SeasonDays);
    }
}

Packets::IslandBattleRankingResponse LocalServerRankings::SeasonRankings() const {
    return Packets::IslandBattleRankingResponse{_seasonDays};
}

std::vector<Packets::LeaderboardEntry> LocalServerRankings::GuildBoard(Packets::LeaderboardCategory category) const {
    // Reads the sums as the last TakeFinishedBattles left them; being const, it does not take in
    // new battles itself.
    const bool lp = category == Packets::LeaderboardCategory::GuildTotalLp;
    if (!lp && category != Packets::LeaderboardCategory::GuildTotalBp) return {};
    std::vector<Packets::LeaderboardEntry> board;
    for (const auto& [id, points] : _guildPoints)
        board.push_back({0, id, points.Tag, lp ? points.Total : points.KillPoints, 0});
    std::stable_sort(board.begin(), board.end(), [](const auto& a, const auto& b) { return a.Score > b.Score; });
    for (std::size_t i = 0; i < board.size(); ++i) board[i].Rank = static_cast<std::int32_t>(i + 1);
    return board;
}

// --- journal ------------------------------------------------------------------------------------

void LocalServerRankings::RecordSunk(ServerConnection& player, std::string_view byName) {
    if (!player.IsLoggedIn()) return;
    // Counted apart from BanderaDayDeaths, so a sinking here does not change the bandera tier.
    ++_liveDeaths[player.PlayerId()];
    Packets::JournalEntry line;
    line.Kind = Packets::JournalKind::SunkByNpc;
    line.OtherName = std::string(byName);
    line.MapId = player.Account->MapId;
    _standings.AddJournal(player.PlayerId(), Packets::JournalCategory::Combat, line);
}

void LocalServerRankings::RecordFee(ServerConnection& player, std::int64_t silver, std::string_view fee) {
    if (!player.IsLoggedIn() || silver <= 0) return;
    Packets::JournalEntry line;
    line.Kind = Packets::JournalKind::TravelFee;
    line.Ref = std::string(fee);
    line.RefId = player.Account->MapId;
    // Stored as a loss: a fee of 50 gives -50. Zero or negative fees were turned away above.
    line.Silver = -silver;
    _standings.AddJournal(player.PlayerId(), Packets::JournalCategory::Economy, line);
}

}  // namespace QELT::Server

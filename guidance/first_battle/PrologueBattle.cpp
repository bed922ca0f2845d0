// The stage-2 match: teams, towers, the start zones' spawn buff, scoring,
// publishing to the island-battle store and the end.
#include "guidance/first_battle/PrologueBattle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Rounding.h"
#include "guidance/first_battle/PrologueConfig.h"
#include "guidance/first_battle/PrologueSimulator.h"
#include "hud/IslandBattleHudController.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/battle/IslandBattleZone.h"
#include "net/NetworkClient.h"
#include "state/CosmeticShopCatalog.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/SelfStatusClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Prologue {

namespace Packets = Network::Packets;
using Network::IslandBattleMatchClientState;

namespace {
constexpr std::uint8_t SideAttack = PrologueSimulator::SideAttack;
constexpr std::uint8_t SideDefend = PrologueSimulator::SideDefend;
constexpr float DegToRad = std::numbers::pi_v<float> / 180.0f;

// Gives null while there is no network client, so callers test the result before asking it for a
// ship's view.
World::NetworkEntityManager* Entities() {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client ? client->EntityManager() : nullptr;
}
}  // namespace

// --- the design deck ------------------------------------------------------------------------------

PrologueBattle::ShopDesigns::ShopDesigns(std::span<const std::int32_t> ids, std::mt19937& random)
    : _deck(ids.begin(), ids.end()), _random(random) {
    Shuffle();
}

// The loop test compares before it decrements, so a deck of 3 swaps at positions 2 and 1, and a
// deck of 0 or 1 never enters the body.
void PrologueBattle::ShopDesigns::Shuffle() {
    // Fisher-Yates from the last position down to 1, each swapped with a position from 0 to itself.
    for (std::size_t i = _deck.size(); i-- > 1;) {
        // The modulo by i + 1 keeps j within 0 to i, so a card may also stay where it is.
        const std::size_t j = static_cast<std::size_t>(_random() % static_cast<std::uint32_t>(i + 1));
        std::swap(_deck[i], _deck[j]);
    }
    _next = 0;
}

// Deals the whole deck before any position repeats, then reshuffles: with 3 designs the fourth
// call starts a new round. The last card of one round can be the first of the next. The fallback
// is used only when the deck is empty.
std::int32_t PrologueBattle::ShopDesigns::Next(std::int32_t fallback) {
    if (_deck.empty()) return fallback;
    if (_next >= _deck.size()) Shuffle();
    return _deck[_next++];
}

// --- the match ----------------------------------------------------------------------------------

PrologueBattle::PrologueBattle(PrologueSimulator& sim, std::string playerName, std::string playerTag,
                               std::uint32_t seed)
    : _sim(sim), _random(seed) {
    Stats player;
    player.Name = std::move(playerName);
    player.Tag = std::move(playerTag);
    player.Side = SideAttack;
    // The player's row has to be the first one added, because Publish reads its own-score fields
    // from _stats.front().
    _stats.emplace_back(sim.LocalId(), std::move(player));
}

// Null means the id has no row and so cannot score; the scoring code uses this to filter
// attackers.
const PrologueBattle::Stats* PrologueBattle::Find(std::int32_t id) const {
    for (const auto& [key, stats] : _stats) {
        if (key == id) return &stats;
    }
    return nullptr;
}

PrologueBattle::Stats* PrologueBattle::FindMutable(std::int32_t id) {
    // Casting const away is legal here because this method is not const, so the row it finds
    // belongs to a modifiable object.
    return const_cast<Stats*>(Find(id));
}

std::int64_t PrologueBattle::SideScore(std::uint8_t side) const {
    std::int64_t sum = 0;
    for (const auto& entry : _stats) {
        if (entry.second.Side == side) sum += entry.second.Total();
    }
    return sum;
}

// Places a slot on an arc around the side's lower corner, (h, -h) for attack and (-h, -h) for
// defend. Slots sit at the middle of equal parts of the span from 10 to 80 degrees, so a fraction
// of 0.5 gives 45 degrees. Slots outside the range are clamped to the ends of the arc.
engine::Vector2 PrologueBattle::SpawnPosition(std::uint8_t side, std::int32_t slot) {
    const float fraction =
        std::clamp((static_cast<float>(slot) + 0.5f) / static_cast<float>(PrologueConfig::SpawnSlots), 0.0f, 1.0f);
    const float a = (10.0f + 70.0f * fraction) * DegToRad;
    const float c = side == SideAttack ? 1.0f : -1.0f;
    const float r = PrologueConfig::SpawnArcRadius;
    const float h = PrologueConfig::MapHalfSize;
    return {c * h - c * r * std::cos(a), r * std::sin(a) - h};
}

// Index 0 stands straight along +y from the ring's centre and the rest follow counterclockwise at
// equal steps. With five towers the step is 72 degrees, so index 1 stands at 162 degrees.
engine::Vector2 PrologueBattle::TowerPosition(std::int32_t index) {
    const float angle = static_cast<float>(index) * 2.0f * std::numbers::pi_v<float> /
                            static_cast<float>(PrologueConfig::RingSize) +
                        std::numbers::pi_v<float> / 2.0f;
    return PrologueConfig::RingCenter + engine::Vector2{std::cos(angle), std::sin(angle)} * PrologueConfig::RingRadius;
}

engine::Vector2 PrologueBattle::Corner(std::uint8_t side) {
    const float h = PrologueConfig::MapHalfSize;
    // The side's corner comes from the zone's own rule, while SpawnPosition picks its sign itself.
    // The two must agree, or ships would spawn away from the zone that gives them the buff.
    return {Maps::IslandBattleZone::SpawnsOnRight(side) ? h : -h, -h};
}

// Moves p along the ray from the side's corner until it is ZoneEdgeRadius away from that corner.
engine::Vector2 PrologueBattle::ZoneEdge(std::uint8_t side, engine::Vector2 p) {
    const engine::Vector2 corner = Corner(side);
    engine::Vector2 d = p - corner;
    // Within 0.1 of the corner the direction means little, and at zero length there is none, so
    // the diagonal into the map is used instead.
    if (d.SqrMagnitude() <= 0.01f) d = side == SideAttack ? engine::Vector2{-1.0f, 1.0f} : engine::Vector2{1.0f, 1.0f};
    return corner + d.Normalized() * ZoneEdgeRadius;
}

// Fills the match state with a teleport packet built locally, then makes sure the HUD exists, so
// the HUD finds the match data already there.
void PrologueBattle::EnterMatch(std::int64_t combatStartsAtMs) {
    const engine::Vector2 entry = SpawnPosition(SideAttack, PrologueConfig::PlayerSpawnSlot);
    Packets::IslandBattleMatchTeleport teleport;
    teleport.MapId = PrologueConfig::MapId;
    teleport.EntryX = entry.x;
    teleport.EntryZ = entry.y;
    teleport.Side = SideAttack;
    teleport.CombatStartsAtMs = combatStartsAtMs;
    // This is the planned end. StartCombat sets the real one from the moment combat begins and
    // reports it again.
    teleport.EndsAtMs = combatStartsAtMs + MatchMs;
    teleport.CombatStarted = false;
    // A start time already in the past gives 0 rather than a negative freeze.
    teleport.FreezeRemainingMs = static_cast<std::int32_t>(std::max<std::int64_t>(0, combatStartsAtMs - _sim.Now()));
    IslandBattleMatchClientState::OnTeleport(teleport);
    Hud::IslandBattleHudController::EnsureExists();
}

void PrologueBattle::AddBot(std::int32_t id, std::string_view name, std::int32_t designId, std::uint8_t side,
                            std::int32_t slot) {
    SimShip* bot = _sim.AddBot(id, std::string(name), designId, side, SpawnPosition(side, slot));
    // Spreads the bots' approach angles: a Uniform() of 0 gives -ApproachSpreadDeg, 0.5 gives 0
    // and 1 gives +ApproachSpreadDeg.
    bot->ApproachBias = -ApproachSpreadDeg + 2.0f * ApproachSpreadDeg * Uniform();
    Stats stats;
    stats.Name = std::string(name);
    if (side == SideDefend) stats.Tag = std::string(PrologueConfig::EnemyTag);
    stats.Side = side;
    // The row uses the ship's id as its key, which is how damage and sinkings reported by the
    // simulator reach the right score.
    _stats.emplace_back(id, std::move(stats));
}

void PrologueBattle::SpawnTeams() {
    // Both teams draw from one deck, so a catalogue with enough designs gives no two bots the same
    // position in it.
    ShopDesigns deck(Network::CosmeticShopCatalog::ShipIds(), _random);
    // Slot 2 is left free on the attacking side. EnterMatch places the player at PlayerSpawnSlot,
    // which must not be one of these four if nobody is to share a spot. The list also needs one
    // entry for each allied seat.
    constexpr std::array<std::int32_t, 4> allySlots{0, 1, 3, 4};
    for (std::size_t j = 0; j < PrologueConfig::AllyBots.size(); ++j) {
        const BotSeat& seat = PrologueConfig::AllyBots[j];
        AddBot(PrologueConfig::BotIdBase + static_cast<std::int32_t>(j), seat.Name, deck.Next(seat.FallbackDesignId),
               SideAttack, allySlots[j]);
    }
    for (std::size_t j = 0; j < PrologueConfig::EnemyBots.size(); ++j) {
        const BotSeat& seat = PrologueConfig::EnemyBots[j];
        // Enemy ids start 100 above the allied ones, which keeps the two ranges apart while there
        // are fewer than 100 allies.
        AddBot(PrologueConfig::BotIdBase + 100 + static_cast<std::int32_t>(j), seat.Name,
               deck.Next(seat.FallbackDesignId), SideDefend, static_cast<std::int32_t>(j));
    }
}

std::int32_t PrologueBattle::SpawnTower(std::int32_t index) {
    // Tower ids count down from the base: index 0 gets BastionIdBase - 1 and index 4 gets
    // BastionIdBase - 5. The displayed name counts up from 1.
    const std::int32_t id = PrologueConfig::BastionIdBase - 1 - index;
    _sim.AddBastion(id, engine::Format("Bastion {0} T1", index + 1), TowerPosition(index));
    // A zero in this table means the tower was not spawned. Publish and the win check in OnSunk
    // skip such entries, so the towers belong in place before combat starts.
    _towerIds[static_cast<std::size_t>(index)] = id;
    return id;
}

void PrologueBattle::BeginFreeze(std::int64_t nowMs) {
    EnterMatch(nowMs + FreezeMs);
    Maps::IslandBattleZone::Activate(PrologueConfig::MapId, SideAttack, static_cast<std::int32_t>(FreezeMs));
    Maps::IslandBattleZone::ShowRespawnMarkers(PrologueConfig::MapId, SideAttack);
    for (std::size_t i = 0; i < _sim.SlotCount(); ++i) {
        SimShip* ship = _sim.SlotAt(i);
        if (!ship || !ship->Alive || ship->Kind != ShipKind::Bot) continue;
        // Each bot heads for the zone edge on the line from its corner through its own home, so
        // the team fans out during the freeze instead of meeting at one point.
        _sim.SetCourse(*ship, ZoneEdge(ship->Side, ship->Home), nowMs);
    }
}

// Opens scoring: until _running is set, OnDamage and OnSunk ignore what they are told. The end is
// counted from this call, and the first Publish shows the standings at once.
void PrologueBattle::StartCombat(std::int64_t nowMs) {
    _endsAtMs = nowMs + MatchMs;
    _running = true;
    Maps::IslandBattleZone::Deactivate();
    IslandBattleMatchClientState::OnCombatStart(_endsAtMs);
    Publish(nowMs);
}

void PrologueBattle::Tick(std::int64_t nowMs, engine::Vector2 playerPos) {
    // Runs before the _running test because the buff already applies during the freeze.
    SpawnBuffStep(nowMs, playerPos);
    if (!_running) return;
    _scratch.clear();
    // The loop tests _running on each pass, so if a sinking reported during a step ends the match,
    // the remaining ships no longer act.
    for (std::size_t i = 0; i < _sim.SlotCount() && _running; ++i) {
        SimShip* ship = _sim.SlotAt(i);
        if (!ship || ship->Kind == ShipKind::Pirate) continue;
        if (!ship->Alive) {
            // A RespawnAtMs of 0 means no return is booked, so such a bot stays sunk.
            if (ship->Kind == ShipKind::Bot && ship->RespawnAtMs > 0 && nowMs >= ship->RespawnAtMs) {
                // Due bots are only collected here and return after the loop, so the ships still
                // to act in this pass see them as sunk.
                _scratch.push_back(ship);
            }
            continue;
        }
        if (ship->Kind == ShipKind::Bastion) AimTower(*ship, nowMs, playerPos);
        else Pilot(*ship, nowMs, playerPos);
    }
    for (SimShip* bot : _scratch) {
        // Damage dealt to the previous life must not earn points again at the next sinking. The
        // death count is kept, so later sinkings are worth more.
        Book(bot->Id).Shares.clear();
        _sim.Respawn(*bot);
    }
    _scratch.clear();
    // The match may have ended inside the loop; without this test a timeout in the same tick would
    // run Finish a second time.
    if (!_running) return;
    if (nowMs >= _endsAtMs) {
        // Finish does not publish, so the last scores have to go out before it.
        Publish(nowMs);
        Finish(Packets::IbFinaleReason::Timeout);
    } else if (_dirty || nowMs >= _nextPublishMs) {
        Publish(nowMs);
    }
}

// --- the spawn buff ---------------------------------------------------------------------------------

void PrologueBattle::SetPlayerBuff(std::int32_t remainingMs) {
    // The value -1 shows the buff without a countdown, 0 clears it and a positive value is the
    // time left. The status store is updated even when the player has no ship view.
    State::SelfStatusClientState::Set(State::SelfStatusId::IbSpawnBuff, remainingMs, 0.0f);
    World::NetworkEntityManager* entities = Entities();
    if (World::NetworkShipController* own = entities ? entities->LocalPlayer() : nullptr) {
        own->SetIbSpawnBuff(remainingMs);
    }
}

void PrologueBattle::ClearSpawnBuff() {
    SetPlayerBuff(0);
}

// Changes only what the bot's view shows; the buff's state itself lives in InOwnZone and
// SpawnBuffEndsMs on the simulated ship.
void PrologueBattle::ShowBotBuff(const SimShip& bot, std::int32_t remainingMs) const {
    World::NetworkEntityManager* entities = Entities();
    if (World::NetworkShipController* view = entities ? entities->GetEntity(bot.Id) : nullptr) {
        view->SetIbSpawnBuff(remainingMs);
    }
}

void PrologueBattle::SpawnBuffStep(std::int64_t now, engine::Vector2 playerPos) {
    // Finish has cleared the buff, and a player still inside the zone must not get it back.
    if (_finished) return;
    constexpr float zone2 = StartZoneRadius * StartZoneRadius;
    // Comparing squared distances avoids a square root; a ship exactly on the radius counts as
    // inside.
    const bool inside = (playerPos - Corner(SideAttack)).SqrMagnitude() <= zone2;
    if (inside && !_inOwnZone) {
        _inOwnZone = true;
        SetPlayerBuff(-1);
    } else if (!inside && _inOwnZone) {
        _inOwnZone = false;
        // Leaving starts the full countdown, and coming back and leaving again restarts it. If
        // SpawnBuffMs were 5000, leaving at 20000 would keep the buff through 24999 and end it at
        // 25000.
        _buffEndsMs = now + PrologueConfig::SpawnBuffMs;
        SetPlayerBuff(PrologueConfig::SpawnBuffMs);
    }
    // Recomputed on each call because nothing else here marks the moment the countdown runs out.
    _sim.SpawnBuffActive = _inOwnZone || now < _buffEndsMs;

    for (std::size_t i = 0; i < _sim.SlotCount(); ++i) {
        SimShip* bot = _sim.SlotAt(i);
        if (!bot || !bot->Alive || bot->Kind != ShipKind::Bot) continue;
        const bool in = (bot->PosAt(now) - Corner(bot->Side)).SqrMagnitude() <= zone2;
        // Only a crossing of the edge changes anything, so the view is not told again on each
        // tick.
        if (in == bot->InOwnZone) continue;
        bot->InOwnZone = in;
        if (in) {
            ShowBotBuff(*bot, -1);
        } else {
            bot->SpawnBuffEndsMs = now + PrologueConfig::SpawnBuffMs;
            ShowBotBuff(*bot, PrologueConfig::SpawnBuffMs);
        }
    }
}

// --- scoring ------------------------------------------------------------------------------------------

PrologueBattle::ShareBook& PrologueBattle::Book(std::int32_t botId) {
    for (ShareBook& book : _shares) {
        if (book.BotId == botId) return book;
    }
    // Callers use the returned reference at once, before another book can be added.
    _shares.push_back({botId, {}});
    return _shares.back();
}

void PrologueBattle::OnDamage(std::int32_t attackerId, std::int32_t targetId, std::int32_t applied) {
    if (applied <= 0 || !_running) return;
    if (const SimShip* target = _sim.TryGetShip(targetId)) {
        if (target->Kind == ShipKind::Bot) {
            auto& shares = Book(targetId).Shares;
            auto it = std::find_if(shares.begin(), shares.end(), [&](const auto& s) { return s.first == attackerId; });
            // Shares are recorded for any attacker, even one on the same side or without a row;
            // Award sorts out who may be paid.
            if (it == shares.end()) shares.emplace_back(attackerId, applied);
            else it->second += applied;
        } else if (target->Kind == ShipKind::Bastion) {
            // Tower damage pays at once, one point for each hit point taken, and only to attackers
            // with a row.
            if (Stats* stats = FindMutable(attackerId)) stats->BastionPoints += applied;
        }
    }
    // Only marks the scores as changed, so many hits within one tick lead to a single Publish.
    _dirty = true;
}

void PrologueBattle::OnSunk(const SimShip& ship, std::int32_t killerId) {
    if (!_running) return;
    if (ship.Kind == ShipKind::Bot) {
        // The record is the simulator's, handed over read-only; the battle owns its respawn time.
        const_cast<SimShip&>(ship).RespawnAtMs =
            _sim.Now() + static_cast<std::int64_t>(PrologueConfig::BotRespawnSeconds * 1000.0f);
        if (Stats* stats = FindMutable(ship.Id)) ++stats->Deaths;
        auto it = std::find_if(_deathCount.begin(), _deathCount.end(), [&](const auto& d) { return d.first == ship.Id; });
        if (it == _deathCount.end()) {
            _deathCount.emplace_back(ship.Id, 0);
            it = _deathCount.end() - 1;
        }
        // The count includes this sinking, so the first death passes 1 to Award and the second
        // passes 2.
        const std::int64_t n = ++it->second;
        // A killer without a row means nobody is paid for this sinking, not even others who
        // damaged the bot.
        if (Find(killerId)) Award(ship, killerId, n);
        _dirty = true;
    } else if (ship.Kind == ShipKind::Bastion) {
        _dirty = true;
        // Relies on TryGetShip no longer returning a sunk tower, including the one being reported
        // now.
        const bool anyLeft = std::any_of(_towerIds.begin(), _towerIds.end(),
                                         [&](std::int32_t id) { return id != 0 && _sim.TryGetShip(id); });
        if (!anyLeft) {
            // Must be set before Finish, which reads it to choose the finale's target.
            _lastTower = ship.Id;
            Publish(_sim.Now());
            Finish(Packets::IbFinaleReason::BastionsDown);
        }
    }
}

// Splits a pool that grows with the victim's deaths. If the pool were 100 and LastHitFraction
// 0.25, the killer's bonus would be 25 and the other 75 would be shared by damage: shares of 30
// and 20 earn 45 and 30. A killer holding the 30 share ends with 70.
void PrologueBattle::Award(const SimShip& victim, std::int32_t killerId, std::int64_t n) {
    const ShareBook* book = nullptr;
    for (const ShareBook& b : _shares) {
        if (b.BotId == victim.Id) book = &b;
    }
    if (!book || book->Shares.empty()) return;
    // Only attackers with a row on the other side count, so damage from the victim's own team does
    // not shrink the others' parts.
    const auto scores = [&](std::int32_t attacker) {
        const Stats* stats = Find(attacker);
        return stats && stats->Side != victim.Side;
    };
    std::int64_t sum = 0;
    for (const auto& [attacker, share] : book->Shares) {
        if (share > 0 && scores(attacker)) sum += share;
    }
    // Prevents a division by zero below and also withholds the bonus when no opponent did damage.
    if (sum <= 0) return;
    const std::int64_t pool = n * DeathPoolPerDeath;
    const std::int64_t bonus =
        scores(killerId) ? engine::Rounding::HalfToEvenToInt64(static_cast<double>(pool) * LastHitFraction) : 0;
    for (const auto& [attacker, share] : book->Shares) {
        if (share <= 0 || !scores(attacker)) continue;
        const double part =
            static_cast<double>(pool - bonus) * static_cast<double>(share) / static_cast<double>(sum);
        // Each part is rounded on its own, so the paid total can differ slightly from the pool:
        // 100 over three equal shares pays 33 each, 99 in all. The lookup cannot fail because
        // scores() has already found the row.
        FindMutable(attacker)->KillPoints += engine::Rounding::HalfToEvenToInt64(part);
    }
    if (bonus > 0) {
        Stats* killer = FindMutable(killerId);
        killer->KillPoints += bonus;
        ++killer->Sinks;
    }
}

// --- publishing and the end ------------------------------------------------------------------------------

void PrologueBattle::Publish(std::int64_t now) {
    _dirty = false;
    // Counted from this call, so a publish caused by a score change also pushes back the next
    // regular one.
    _nextPublishMs = now + PublishIntervalMs;
    const std::int64_t a = SideScore(SideAttack);
    const std::int64_t b = SideScore(SideDefend);
    const Stats& player = _stats.front().second;

    Packets::IslandBattleScoreUpdate score;
    score.AttackerScore = a;
    score.DefenderScore = b;
    score.MyKillPoints = player.KillPoints;
    score.MyBastionPoints = player.BastionPoints;
    IslandBattleMatchClientState::OnScore(score);

    _bastions.clear();
    for (std::size_t i = 0; i < _towerIds.size(); ++i) {
        const SimShip* tower = _towerIds[i] != 0 ? _sim.TryGetShip(_towerIds[i]) : nullptr;
        // The list carries the tower's index rather than its ship id, and towers that are not
        // found are left out.
        if (tower) _bastions.push_back({static_cast<std::uint8_t>(i), tower->Hp, tower->MaxHp});
    }
    IslandBattleMatchClientState::OnBastions(_bastions);

    _standings.AttackerScore = a;
    _standings.DefenderScore = b;
    _standings.AttackerTag = player.Tag;
    _standings.DefenderTag = PrologueConfig::EnemyTag;
    _standings.ValidMinScore = 0;
    // The rows are reused and still lie in the order of the last sort, so the loop must write each
    // field again or a row would mix two ships' values.
    _standings.Rows.resize(_stats.size());
    for (std::size_t i = 0; i < _stats.size(); ++i) {
        const auto& [id, stats] = _stats[i];
        Packets::IbResultRow& row = _standings.Rows[i];
        row.PlayerId = id;
        row.Nick = stats.Name;
        row.Side = stats.Side;
        row.KillPoints = stats.KillPoints;
        row.BastionPoints = stats.BastionPoints;
        row.TotalPoints = stats.Total();
        row.Deaths = stats.Deaths;
        row.Sinks = stats.Sinks;
        row.InBattle = true;
        row.Tag = stats.Tag;
    }
    // More points come first, then more sinks, then fewer deaths. The distinct ids settle full
    // ties, so equal rows do not swap places between publishes.
    std::sort(_standings.Rows.begin(), _standings.Rows.end(),
              [](const Packets::IbResultRow& l, const Packets::IbResultRow& r) {
                  if (l.TotalPoints != r.TotalPoints) return l.TotalPoints > r.TotalPoints;
                  if (l.Sinks != r.Sinks) return l.Sinks > r.Sinks;
                  if (l.Deaths != r.Deaths) return l.Deaths < r.Deaths;
                  return l.PlayerId < r.PlayerId;
              });
    IslandBattleMatchClientState::OnStandings(_standings);
}

void PrologueBattle::Finish(Packets::IbFinaleReason reason) {
    const std::int64_t a = SideScore(SideAttack);
    const std::int64_t b = SideScore(SideDefend);
    _running = false;
    _finished = true;
    // The winner is decided by points, whatever the reason for the end, and a tie such as 500 to
    // 500 goes to the defenders.
    _winnerSide = b >= a ? SideDefend : SideAttack;

    _sim.SpawnBuffActive = false;
    _inOwnZone = false;
    _buffEndsMs = 0;
    SetPlayerBuff(0);
    const std::int64_t now = _sim.Now();
    Packets::IslandBattleFinale finale;
    for (std::size_t i = 0; i < _sim.SlotCount(); ++i) {
        SimShip* ship = _sim.SlotAt(i);
        if (!ship) continue;
        if (ship->Kind == ShipKind::Bot) {
            ship->InOwnZone = false;
            ship->SpawnBuffEndsMs = 0;
            if (!ship->Alive) continue;
            ShowBotBuff(*ship, 0);
            // A course to the bot's own current position brings it to a stop for the finale.
            _sim.SetCourse(*ship, ship->PosAt(now), now);
        } else if (ship->Kind == ShipKind::Bastion && ship->Alive && reason != Packets::IbFinaleReason::BastionsDown) {
            // On a timeout each tower still standing becomes a target of the finale.
            finale.Targets.push_back({ship->Id, ship->DesignId, ship->Home.x, ship->Home.y});
        }
    }
    if (reason == Packets::IbFinaleReason::BastionsDown && _lastTower != 0) {
        // The last tower has already sunk, so it is searched for by slot, without testing Alive.
        for (std::size_t i = 0; i < _sim.SlotCount(); ++i) {
            const SimShip* ship = _sim.SlotAt(i);
            if (ship && ship->Id == _lastTower) finale.Targets.push_back({ship->Id, ship->DesignId, ship->Home.x, ship->Home.y});
        }
    }
    finale.Reason = reason;
    finale.DurationMs = PrologueConfig::FinaleDurationMs;
    finale.CenterX = PrologueConfig::RingCenter.x;
    finale.CenterZ = PrologueConfig::RingCenter.y;
    finale.WinnerSide = _winnerSide;
    finale.Void = false;
    Maps::IslandBattleFinaleSequence::Play(finale);
    engine::Log::Info(engine::Format(
        "[Prologue] Mecz o pierścień — koniec ({0}, wygrywa strona {1}, drużyna gracza {2} : załoga pirata {3})",
        Packets::EnumName(reason), static_cast<int>(_winnerSide), a, b));
}

}  // namespace QELT::Prologue

// The simulated ships: the registry, their segments and how they are shown,
// slow zones, the damage model, sinking, the pirate and its wreck, the bots'
// abilities and the clean-up.
#include <algorithm>
#include <cmath>

#include "engine/Rounding.h"
#include "engine/SceneGraph.h"
#include "guidance/TutorialAnchor.h"
#include "guidance/first_battle/PrologueBattle.h"
#include "guidance/first_battle/PrologueSimulator.h"
#include "input/ShipTargetingSystem.h"
#include "net/NetworkClient.h"
#include "protocol/CombatPackets.h"
#include "protocol/WorldPackets.h"
#include "state/SkillTreeCatalog.h"
#include "world/AoeZoneManager.h"
#include "world/GameConstants.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace QELT::Prologue {

namespace Packets = Network::Packets;
using State::SkillTreeCatalog;

namespace {
// Passed to each SkillTreeCatalog lookup below, so zone size, duration, heal and cooldowns are
// those of a tree with nothing unlocked, whatever the player has learned.
constexpr std::uint64_t NoNodes = 0;
constexpr float WreckAnchorRadius = 2.0f;

// Clamps before the cast to unsigned: a time of -5 becomes 0 instead of wrapping to a number near
// 2^64.
std::uint64_t Stamp(std::int64_t ms) {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(ms, 0));
}
// Seconds to whole milliseconds, cut off rather than rounded. The share shortens the wait: 8.0 s
// with share 0.5 gives 4000.
std::int64_t ReloadMs(float seconds, float share = 1.0f) {
    return static_cast<std::int64_t>(seconds * 1000.0f * share);
}
// Looked up again on each use and never cached, so a client that goes away leaves no stale pointer
// here. Callers must handle nullptr.
World::AoeZoneManager* ZoneView() {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    return client ? client->AoeZoneManager() : nullptr;
}
}  // namespace

// --- the registry ------------------------------------------------------------------------------

SimShip& PrologueSimulator::Store(std::unique_ptr<SimShip> ship) {
    // Ids are unique in the registry. A record with the same id is replaced in its slot and the
    // old one destroyed, so pointers to the old record dangle from here on.
    for (auto& slot : _ships) {
        if (slot && slot->Id == ship->Id) {
            slot = std::move(ship);
            return *slot;
        }
    }
    if (_freeSlots.empty()) {
        _ships.push_back(std::move(ship));
        return *_ships.back();
    }
    // Last freed, first reused: after slots 2 and then 5 were freed, the next new ship lands in
    // slot 5. The records live on the heap, so a SimShip reference stays valid when the vector
    // grows, until that record is removed or replaced.
    const std::size_t slot = _freeSlots.back();
    _freeSlots.pop_back();
    _ships[slot] = std::move(ship);
    return *_ships[slot];
}

// Hands ownership to the caller; a caller that ignores the result destroys the record at once.
std::unique_ptr<SimShip> PrologueSimulator::Remove(std::int32_t id) {
    for (std::size_t i = 0; i < _ships.size(); ++i) {
        if (_ships[i] && _ships[i]->Id == id) {
            _freeSlots.push_back(i);
            // Moving out of the unique_ptr leaves the slot null, which is what marks it as free
            // for Find, Ships and SlotAt. The vector never shrinks here, so the indexes of the
            // other ships hold.
            return std::move(_ships[i]);
        }
    }
    return nullptr;
}

// Also finds sunk ships, which keep their record after Sink. Use TryGetShip where the ship must be
// afloat.
SimShip* PrologueSimulator::Find(std::int32_t id) const {
    for (const auto& ship : _ships) {
        if (ship && ship->Id == id) return ship.get();
    }
    return nullptr;
}

SimShip* PrologueSimulator::TryGetShip(std::int32_t id) const {
    SimShip* ship = Find(id);
    return ship && ship->Alive ? ship : nullptr;
}

// Builds a new vector on each call. The pointers in it are borrowed and last only until the record
// is removed or replaced.
std::vector<const SimShip*> PrologueSimulator::Ships() const {
    std::vector<const SimShip*> out;
    for (const auto& ship : _ships) {
        if (ship) out.push_back(ship.get());
    }
    return out;
}

std::size_t PrologueSimulator::ShipCount() const {
    // The size of _ships would count free slots too, so the filled ones are counted.
    return static_cast<std::size_t>(
        std::count_if(_ships.begin(), _ships.end(), [](const auto& ship) { return ship != nullptr; }));
}

namespace {
// A new record, alive with full hit points.
std::unique_ptr<SimShip> NewShip(std::int32_t id, ShipKind kind, std::uint8_t side, std::string name,
                                 std::int32_t designId, std::int32_t maxHp, std::int32_t damage, float range,
                                 float reload, float cruiseSpeed) {
    auto ship = std::make_unique<SimShip>();
    ship->Id = id;
    ship->Kind = kind;
    ship->Side = side;
    ship->Name = std::move(name);
    ship->DesignId = designId;
    ship->Hp = maxHp;
    ship->MaxHp = maxHp;
    ship->Damage = damage;
    ship->Range = range;
    ship->Reload = reload;
    ship->CruiseSpeed = cruiseSpeed;
    return ship;
}
}  // namespace

SimShip* PrologueSimulator::Spawn(std::int32_t id, std::int32_t designId, std::string name, std::int32_t maxHp,
                                  std::int32_t damage, float range, float reload, float cruiseSpeed,
                                  std::vector<engine::Vector2> patrol, std::int32_t startIndex) {
    // Must come before the index arithmetic below, which would divide by zero on an empty patrol.
    if (patrol.empty()) return nullptr;
    const std::int64_t now = Now();
    auto made = NewShip(id, ShipKind::Pirate, NoSide, std::move(name), designId, maxHp, damage, range, reload,
                        cruiseSpeed);
    made->Loop = std::move(patrol);
    const auto count = static_cast<std::int32_t>(made->Loop.size());
    // Wraps any start index into the loop, negative ones too, since % keeps the sign in C++. With
    // 4 points, -1 gives (-1 + 4) % 4 = 3 and the ship heads for point 0; 5 gives 1 and it heads
    // for point 2.
    const std::int32_t start = ((startIndex % count) + count) % count;
    made->LoopIndex = (start + 1) % count;
    made->SegStart = made->Loop[static_cast<std::size_t>(start)];
    made->SegEnd = made->Loop[static_cast<std::size_t>(made->LoopIndex)];
    made->SegSpeed = cruiseSpeed;
    made->SegStartMs = now;
    // The pirate waits a full reload before its first shot; ships that go through Place wait half
    // of one.
    made->NextShotMs = now + ReloadMs(reload);
    SimShip& ship = Store(std::move(made));
    Materialize(ship, now);
    return &ship;
}

SimShip* PrologueSimulator::AddBot(std::int32_t id, std::string name, std::int32_t designId, std::uint8_t side,
                                   engine::Vector2 home) {
    auto made = NewShip(id, ShipKind::Bot, side, std::move(name), designId, BotMaxHp, BotDamage, BotRange, BotReload,
                        BotCruiseSpeed);
    made->Home = home;
    SimShip& ship = Store(std::move(made));
    // Place completes the record with its segment and timers and shows the ship, so it has to
    // follow Store. Respawn takes the same path.
    Place(ship, home, Now());
    return &ship;
}

SimShip* PrologueSimulator::AddBastion(std::int32_t id, std::string name, engine::Vector2 position) {
    // Towers have NoSide and a cruise speed of 0. With NoSide they are shown as attackable, and
    // any course given to them has speed 0.
    auto made = NewShip(id, ShipKind::Bastion, NoSide, std::move(name), PrologueConfig::BastionDesignId,
                        PrologueConfig::BastionMaxHp, PrologueConfig::BastionDamage, PrologueConfig::BastionRange,
                        PrologueConfig::BastionReload, 0.0f);
    made->Home = position;
    SimShip& ship = Store(std::move(made));
    Place(ship, position, Now());
    return &ship;
}

// Puts the ship at rest: a segment of zero length with speed 0. Thinking is due at once and the
// first shot after half a reload, so 4 s for a bot with its reload of 8 s. The reload must already
// be set in the record.
void PrologueSimulator::Place(SimShip& ship, engine::Vector2 position, std::int64_t now) {
    ship.SegStart = position;
    ship.SegEnd = position;
    ship.SegSpeed = 0.0f;
    ship.SegStartMs = now;
    ship.NextThinkMs = now;
    ship.NextShotMs = now + ReloadMs(ship.Reload, 0.5f);
    Materialize(ship, now);
}

// Reuses the record that Sink left in the registry. Hit points are restored before Place because
// Place sends them to the client. The self-heal and slow-field ready times are not touched, so
// those cooldowns run on through a sinking.
void PrologueSimulator::Respawn(SimShip& ship) {
    ship.TargetId = 0;
    ship.Alive = true;
    ship.Hp = ship.MaxHp;
    ship.RespawnAtMs = 0;
    ship.LastClickMs = 0;
    ship.JitterOffset = {};
    ship.SwayOut = false;
    ship.LastThreatDist = std::numeric_limits<float>::max();
    ship.NextSwayMs = 0;
    ship.ApproachTargetId = 0;
    ship.InOwnZone = false;
    ship.SpawnBuffEndsMs = 0;
    Place(ship, ship.Home, Now());
}

void PrologueSimulator::ForgetPirate() {
    // The returned record is dropped and so destroyed; pointers to the pirate must not be used
    // afterwards. PirateBroadside and PatchHull then find no pirate and do nothing.
    Remove(PrologueConfig::PirateId);
}

// Sends SegStart as the position at the time now, so callers set SegStartMs to the same now first.
// Otherwise the shown ship and the simulated one would start out of step.
void PrologueSimulator::Materialize(const SimShip& ship, std::int64_t now) {
    World::NetworkEntityManager* entities = Entities();
    if (!entities) return;
    Packets::EntityEnterAOI enter;
    enter.EntityId = ship.Id;
    enter.Position = ship.SegStart;
    enter.Destination = ship.SegEnd;
    enter.Speed = ship.SegSpeed;
    enter.DesignId = ship.DesignId;
    enter.Timestamp = Stamp(now);
    enter.BaseSpeed = ship.CruiseSpeed;
    enter.CurrentHp = ship.Hp;
    enter.MaxHp = ship.MaxHp;
    enter.DisplayName = ship.Name;
    const bool bot = ship.Kind == ShipKind::Bot;
    if (bot && ship.Side == SideDefend) enter.GuildTag = std::string(PrologueConfig::EnemyTag);
    // Only ally bots are protected. Enemy bots, the pirate and the towers can be targeted, the
    // last two because NoSide differs from SideAttack.
    enter.Attackable = ship.Side != SideAttack;
    enter.IbSide = bot ? ship.Side : NoSide;
    enter.ProjectileDesignId = ship.Kind == ShipKind::Pirate ? 1 : (bot ? PrologueConfig::ProjectileDesignId : 0);
    entities->SpawnRemotePlayer(enter);
}

// --- movement -------------------------------------------------------------------------------------

void PrologueSimulator::SendTrajectory(const SimShip& ship, std::int64_t now) {
    World::NetworkEntityManager* entities = Entities();
    if (!entities) return;
    Packets::TrajectoryUpdate update;
    update.PlayerId = ship.Id;
    update.CurrentPos = ship.SegStart;
    update.EndPos = ship.SegEnd;
    update.NewSpeed = ship.SegSpeed;
    update.Timestamp = Stamp(now);
    update.AckCommandMs = 0;
    entities->UpdateEntityTrajectory(update);
}

// Keeps the pirate on its loop. It sends a new segment only when a leg is finished or when the
// wanted speed changes, through fleeing or through entering or leaving a slow zone.
void PrologueSimulator::Steer(SimShip& pirate, std::int64_t now) {
    if (pirate.Loop.empty()) return;
    const engine::Vector2 p = pirate.PosAt(now);
    const float speed = PirateFleeing ? PrologueConfig::PirateFleeSpeed : pirate.CruiseSpeed;
    const float wanted = speed * SlowAt(p, now, NoSide);
    if (pirate.SegmentDone(now)) {
        pirate.SegStart = p;
        pirate.LoopIndex = (pirate.LoopIndex + 1) % static_cast<std::int32_t>(pirate.Loop.size());
        pirate.SegEnd = pirate.Loop[static_cast<std::size_t>(pirate.LoopIndex)];
    } else if (std::fabs(wanted - pirate.SegSpeed) < 0.01f) {
        return;
    } else {
        // The leg keeps its end but restarts from the present position. With the old start, the
        // new speed would also apply to the distance already sailed and the ship would jump.
        pirate.SegStart = p;
    }
    pirate.SegSpeed = wanted;
    pirate.SegStartMs = now;
    SendTrajectory(pirate, now);
}

// Applies slow zones to a bot already under way without changing its destination: a cruise speed
// of 4.6 drops to 2.3 inside a hostile zone and returns to 4.6 outside. Bots at rest or at the end
// of their course are left alone.
void PrologueSimulator::RefreshBotSpeed(SimShip& bot, std::int64_t now) {
    if (bot.SegSpeed <= 0.0f || bot.SegmentDone(now)) return;
    const engine::Vector2 p = bot.PosAt(now);
    const float speed = bot.CruiseSpeed * SlowAt(p, now, bot.Side);
    if (std::fabs(speed - bot.SegSpeed) < 0.01f) return;
    bot.SegStart = p;
    bot.SegSpeed = speed;
    bot.SegStartMs = now;
    SendTrajectory(bot, now);
}

void PrologueSimulator::SetCourse(SimShip& ship, engine::Vector2 destination, std::int64_t now) {
    // Clamped first, so the arrival test below uses the reachable point. A ship lying at the limit
    // and ordered beyond it stops instead of pushing against the edge.
    destination.x = std::clamp(destination.x, -CourseLimit, CourseLimit);
    destination.y = std::clamp(destination.y, -CourseLimit, CourseLimit);
    const engine::Vector2 p = ship.PosAt(now);
    engine::Vector2 end = destination;
    float speed = ship.CruiseSpeed * SlowAt(p, now, ship.Side);
    // The limits are squared distances: 0.04 means within 0.2 units, where the ship counts as
    // arrived and stops.
    if ((destination - p).SqrMagnitude() < 0.04f) {
        end = p;
        speed = 0.0f;
    }
    // A new end less than 0.5 units from the old one at the same speed is ignored, so small shifts
    // of a moving target do not cause a stream of updates. A change of speed always gets through,
    // so a resting ship can still start on a short course.
    if ((ship.SegEnd - end).SqrMagnitude() < 0.25f && std::fabs(ship.SegSpeed - speed) < 0.01f) return;
    ship.SegStart = p;
    ship.SegEnd = end;
    ship.SegSpeed = speed;
    ship.SegStartMs = now;
    SendTrajectory(ship, now);
}

// The strongest slow wins and zones do not stack: two overlapping zones of 0.5 give 0.5, not 0.25.
// The result is 1 outside all zones.
float PrologueSimulator::SlowAt(engine::Vector2 position, std::int64_t now, std::uint8_t side) const {
    float result = 1.0f;
    for (const SlowZone& zone : _zones) {
        // Expired zones may still be in the list until ExpireZones runs, so they are skipped here.
        if (now >= zone.ExpiresAtMs) continue;
        if ((position - zone.Center).SqrMagnitude() > zone.Radius * zone.Radius) continue;
        // A zone spares ships of its owner's side. A ship with NoSide is spared by none.
        if (side != NoSide && zone.OwnerSide == side) continue;
        result = std::min(result, zone.Multiplier);
    }
    return result;
}

std::int32_t PrologueSimulator::LaySlowField(engine::Vector2 center, std::uint8_t side, std::int32_t ownerId,
                                             std::int64_t now) {
    const float duration = SkillTreeCatalog::SlowFieldDurationSec(NoNodes);
    SlowZone zone;
    // Incremented before use, so the first zone gets FirstEffectId + 1. The same id must later
    // reach OnZoneExpired to take the shown zone away.
    zone.EffectId = ++_nextEffectId;
    zone.Center = center;
    zone.Radius = SkillTreeCatalog::SlowFieldRadius(NoNodes);
    zone.Multiplier = SlowMultiplier;
    zone.ExpiresAtMs = now + static_cast<std::int64_t>(duration * 1000.0f);
    zone.OwnerSide = side;
    _zones.push_back(zone);
    // The entry in _zones does the slowing; this second one is only for display. Both share radius
    // and expiry. The y of the 2D map position is the world's Z.
    if (World::AoeZoneManager* manager = ZoneView()) {
        World::AoeZoneManager::Zone shown;
        shown.X = center.x;
        shown.Z = center.y;
        shown.Radius = zone.Radius;
        shown.ExpiresAt = zone.ExpiresAtMs;
        shown.DurationSeconds = duration;
        shown.SlowMultiplier = SlowMultiplier;
        shown.OwnerId = ownerId;
        shown.HealPerSec = 0;
        shown.AllyHeal = false;
        manager->OnZoneCreated(zone.EffectId, shown);
    }
    return zone.EffectId;
}

void PrologueSimulator::ClearZones() {
    // The world is told first, because clearing the list loses the effect ids it needs.
    if (World::AoeZoneManager* manager = ZoneView()) {
        for (const SlowZone& zone : _zones) manager->OnZoneExpired(zone.EffectId);
    }
    _zones.clear();
}

void PrologueSimulator::ExpireZones(std::int64_t now) {
    // Walks backwards so that erasing an entry does not shift one that is still to be checked. A
    // zone is gone at exactly its expiry time, matching the test in SlowAt.
    for (std::size_t i = _zones.size(); i-- > 0;) {
        if (now < _zones[i].ExpiresAtMs) continue;
        if (World::AoeZoneManager* manager = ZoneView()) manager->OnZoneExpired(_zones[i].EffectId);
        _zones.erase(_zones.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// --- combat -----------------------------------------------------------------------------------------

float PrologueSimulator::Uniform() {
    // 24 random bits: a float in [0, 1) with every value equally likely.
    return static_cast<float>(_rng() >> 8) * (1.0f / 16777216.0f);
}

PrologueSimulator::RollResult PrologueSimulator::Roll(std::int32_t baseDamage, float critChance) {
    RollResult result;
    // With a chance of 0 no random number is drawn for the crit, so such a roll uses one number of
    // the sequence and others use two. Adding or removing a draw changes all later rolls from the
    // same seed.
    result.Crit = critChance > 0.0f && Uniform() < critChance;
    const float v = Uniform();
    const float factor = result.Crit ? PrologueConfig::PlayerCritMultiplier : 1.0f;
    // Spreads the damage by up to 5 percent either way. For a base of 540 without a crit, v = 0
    // gives 513, v = 0.5 gives 540, and v close to 1 gives nearly 567.
    const float damage = factor * (1.0f + (2.0f * v - 1.0f) * 0.05f) * static_cast<float>(baseDamage);
    // A roll is never below 1, even for a base damage of 0.
    result.Damage = std::max<std::int32_t>(1, static_cast<std::int32_t>(engine::Rounding::HalfToEven(damage)));
    return result;
}

// All conditions are tested before the reload is spent, so a pirate that is held back by range or
// by the player's invisibility fires as soon as the obstacle is gone.
void PrologueSimulator::TryShootPlayer(SimShip& pirate, std::int64_t now, engine::Vector2 playerPos) {
    if (now < pirate.NextShotMs || _invisible) return;
    World::NetworkShipController* own = Local();
    if (!own || own->IsDead()) return;
    if ((pirate.PosAt(now) - playerPos).Magnitude() > pirate.Range) return;
    pirate.NextShotMs = now + ReloadMs(pirate.Reload);
    const RollResult roll = Roll(pirate.Damage, 0.0f);
    HitPlayer(pirate.Id, roll.Damage, roll.Crit, now);
}

// True means that the shot was used, not that it hit: the reload starts and the damage is rolled
// even if the target has sunk or left. Range and invisibility are not checked here, so the caller
// has to decide that the target may be shot at.
bool PrologueSimulator::TryShoot(SimShip& shooter, std::int32_t targetId, std::int64_t now) {
    if (now < shooter.NextShotMs) return false;
    shooter.NextShotMs = now + ReloadMs(shooter.Reload);
    RollResult roll = Roll(shooter.Damage, 0.0f);
    SimShip* target = TryGetShip(targetId);
    const bool atPlayer = targetId == _localId;
    // The spawn buff doubles a bot's damage against the player and other bots but not against
    // towers. A roll of 513 becomes 1026.
    if (shooter.Kind == ShipKind::Bot && (atPlayer || (target && target->Kind == ShipKind::Bot)) &&
        shooter.SpawnBuffActive(now)) {
        roll.Damage = static_cast<std::int32_t>(engine::Rounding::HalfToEven(roll.Damage * 2.0));
    }
    if (atPlayer) HitPlayer(shooter.Id, roll.Damage, roll.Crit, now);
    else if (target) ApplyHit(shooter.Id, *target, roll.Damage, roll.Crit);
    return true;
}

void PrologueSimulator::HitPlayer(std::int32_t attackerId, std::int32_t damage, bool crit, std::int64_t now) {
    // The player cannot be sunk by this: with 300 hit points left, a hit of 540 leaves 1.
    _playerHp = std::max(1, _playerHp - damage);
    _lastDamagedMs = now;
    // Each hit pushes the next regeneration back by the full delay from the real ship data.
    _nextRegenMs = now + static_cast<std::int64_t>(_realData.RegenDelay * 1000.0f);
    SendHit(attackerId, _localId, damage, _playerHp, PrologueConfig::PlayerMaxHp, crit);
}

// The target must still be afloat, since a call at 0 hit points would run Sink again. Sink raises
// an event whose handlers may remove the record, so callers should not use the target after this
// returns.
void PrologueSimulator::ApplyHit(std::int32_t attackerId, SimShip& target, std::int32_t damage, bool crit) {
    // Limits the damage to what is left, so the battle is credited only with hit points really
    // taken: a hit of 540 on a ship with 200 counts as 200 and leaves exactly 0.
    damage = std::clamp(damage, 0, std::max(target.Hp, 0));
    target.Hp -= damage;
    // The hit is shown before Sink, which takes bots and towers out of the world.
    SendHit(attackerId, target.Id, damage, target.Hp, target.MaxHp, crit);
    if (Battle) Battle->OnDamage(attackerId, target.Id, damage);
    if (target.Hp <= 0) Sink(target, attackerId);
}

void PrologueSimulator::SendHit(std::int32_t attackerId, std::int32_t targetId, std::int32_t damage,
                                std::int32_t hpAfter, std::int32_t maxHp, bool crit) {
    Network::NetworkClient* client = Network::NetworkClient::Instance();
    World::HitEventHandler* handler = client ? client->HitEventHandler() : nullptr;
    if (!handler) return;
    Packets::HitEvent hit;
    hit.AttackerId = attackerId;
    hit.TargetId = targetId;
    hit.Damage = damage;
    hit.TargetCurrentHP = hpAfter;
    hit.TargetMaxHP = maxHp;
    // Keeps the low 32 bits of the millisecond clock, which wrap around about every 49.7 days.
    hit.Timestamp = static_cast<std::uint32_t>(Stamp(Now()) & 0xFFFFFFFFu);
    hit.IsCrit = crit;
    hit.ActiveAttackers = 0;
    hit.RequiredAttackers = 0;
    handler->Handle(hit);
}

void PrologueSimulator::Sink(SimShip& ship, std::int32_t killerId) {
    // Set first, so that TryGetShip no longer returns this ship to anything called from here on.
    // The record itself stays in the registry for Respawn.
    ship.Alive = false;
    if (auto* targeting = engine::FindFirstObjectOfType<Input::ShipTargetingSystem>()) {
        targeting->ClearTargetIfMatches(ship.Id);
    }
    // The pirate's ship is not despawned and remains visible beside the wreck.
    if (ship.Kind != ShipKind::Pirate) {
        if (World::NetworkEntityManager* entities = Entities()) {
            Packets::EntityLeaveAOI leave;
            leave.EntityId = ship.Id;
            entities->DespawnRemotePlayer(leave);
        }
    }
    if (Battle) Battle->OnSunk(ship, killerId);
    // Copied before the event: a handler that calls ForgetPirate destroys the record, so the ship
    // reference must not be read after Raise.
    const std::int32_t id = ship.Id;
    const bool pirate = ship.Kind == ShipKind::Pirate;
    const engine::Vector2 at = ship.PosAt(Now());
    ShipSunk.Raise(id);
    if (pirate) SpawnWreck(at);
}

void PrologueSimulator::SpawnWreck(engine::Vector2 position) {
    // The wreck exists for the simulation even without an entity manager; only its display is
    // skipped. There is one position and one id, so a second wreck would take over from the first.
    _wreckPos = position;
    _wreckAlive = true;
    World::NetworkEntityManager* entities = Entities();
    if (!entities) return;
    Packets::EntityEnterAOI enter;
    enter.EntityId = PrologueConfig::WreckId;
    enter.Position = position;
    enter.Destination = position;
    enter.DesignId = World::GameConstants::DesignIds::Wreck;
    enter.Timestamp = Stamp(Now());
    enter.DisplayName = "Wreck";
    enter.Attackable = false;
    enter.IbSide = NoSide;
    entities->SpawnRemotePlayer(enter);
    // The anchor is attached to the spawned ship object, so this can only follow the spawn, and it
    // is skipped if no object was made.
    if (World::NetworkShipController* wreck = entities->GetEntity(PrologueConfig::WreckId)) {
        auto* anchor = Guidance::TutorialAnchor::Ensure<Guidance::TutorialWorldAnchor>(&wreck->GetObject(),
                                                                                       WreckAnchorId, true);
        if (anchor) anchor->SetRadius(WreckAnchorRadius);
    }
}

// A scripted hit: the damage is taken as given, without a roll, and range, reload and invisibility
// are ignored. It is always shown as a crit. Restarting the reload keeps an ordinary shot from
// following at once.
void PrologueSimulator::PirateBroadside(std::int32_t damage) {
    SimShip* pirate = TryGetShip(PrologueConfig::PirateId);
    if (!pirate) return;
    const std::int64_t now = Now();
    pirate->NextShotMs = now + ReloadMs(pirate->Reload);
    HitPlayer(pirate->Id, damage, true, now);
}

void PrologueSimulator::PatchHull(std::int32_t id) {
    SimShip* ship = TryGetShip(id);
    if (!ship) return;
    // Sets the hit points to a fixed share of the maximum instead of adding to them, so a second
    // call changes nothing more.
    ship->Hp = static_cast<std::int32_t>(
        engine::Rounding::HalfToEven(static_cast<double>(ship->MaxHp) * PrologueConfig::PiratePatchTo));
    World::NetworkEntityManager* entities = Entities();
    if (World::NetworkShipController* view = entities ? entities->GetEntity(id) : nullptr) {
        view->ApplyServerHeal(ship->Hp, ship->MaxHp);
    }
}

bool PrologueSimulator::BotSelfHeal(SimShip& ship, std::int64_t now) {
    // At full hit points the heal is refused before the cooldown starts, so it stays ready for
    // later.
    if (!ship.Alive || now < ship.SelfHealReadyMs || ship.Hp >= ship.MaxHp) return false;
    ship.SelfHealReadyMs = now + static_cast<std::int64_t>(SkillTreeCatalog::SelfHealCooldownSec(NoNodes) * 1000.0f);
    // Never heals past the maximum: a bot at 5900 of 6000 gains at most 100.
    ship.Hp += std::min(SkillTreeCatalog::SelfHealAmount(NoNodes), ship.MaxHp - ship.Hp);
    World::NetworkEntityManager* entities = Entities();
    if (World::NetworkShipController* view = entities ? entities->GetEntity(ship.Id) : nullptr) {
        view->ApplyServerHeal(ship.Hp, ship.MaxHp);
        view->SetShipEffect(Packets::ShipEffectKind::RepairBurst, 1, 0);
    }
    return true;
}

bool PrologueSimulator::BotSlowField(SimShip& ship, std::int64_t now) {
    if (!ship.Alive || now < ship.SlowFieldReadyMs) return false;
    ship.SlowFieldReadyMs =
        now + static_cast<std::int64_t>(SkillTreeCatalog::SlowFieldCooldownSec(NoNodes) * 1000.0f);
    // Laid where the bot is at this moment and fixed there. The bot's side goes with it, so its
    // own side sails through at full speed.
    LaySlowField(ship.PosAt(now), ship.Side, ship.Id, now);
    return true;
}

// --- clean-up -------------------------------------------------------------------------------------------

void PrologueSimulator::ClearBattleShips() {
    std::vector<std::int32_t> ids;
    for (const auto& ship : _ships) {
        if (ship && ship->Kind != ShipKind::Pirate) ids.push_back(ship->Id);
    }
    // The ids are collected beforehand because the world needs them after the records are
    // destroyed.
    for (std::int32_t id : ids) Remove(id);
    if (World::NetworkEntityManager* entities = Entities(); entities && !ids.empty()) entities->DespawnEntities(ids);
    ClearZones();
}

void PrologueSimulator::Teardown() {
    ClearZones();
    _ships.clear();
    // Must be emptied together with _ships: an index left over would make Store write past the end
    // of the empty vector.
    _freeSlots.clear();
    _pending.clear();
    _wreckAlive = false;
    _wreckLootEndsMs = 0;
    // Only the pointer is dropped; the battle belongs to someone else.
    Battle = nullptr;
}

}  // namespace QELT::Prologue

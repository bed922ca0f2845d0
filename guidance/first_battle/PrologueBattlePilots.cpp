// The stage-2 bots' pilots and the towers' targeting. A pilot picks whom to
// fight (weak enemies nearby, then any enemy in reach, then, while its side
// trails, any enemy at all, else the nearest tower), approaches it from its
// own side at its personal angle, keeps just inside gun range while the gun
// is ready and sways out while it reloads, jitters its course like a human
// clicking, and uses its self-heal and slow field. Towers shoot the nearest
// ship in range of either side.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "guidance/first_battle/PrologueBattle.h"
#include "guidance/first_battle/PrologueSimulator.h"

namespace QELT::Prologue {

namespace {
constexpr float Unbounded = std::numeric_limits<float>::infinity();

// Positive degrees turn counter-clockwise and the length is kept: {1, 0} by 90 gives about {0, 1}.
engine::Vector2 Rotate(engine::Vector2 v, float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The angle from a to b in degrees, positive counter-clockwise; 0 when either is degenerate.
float SignedAngleDeg(engine::Vector2 a, engine::Vector2 b) {
    const double la = a.SqrMagnitude();
    const double lb = b.SqrMagnitude();
    // A zero-length vector has no direction, and dividing by its length below would give NaN.
    if (la * lb < 1e-30) return 0.0f;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns NaN,
    // hence the clamp.
    const double cosine = std::clamp(static_cast<double>(engine::Vector2::Dot(a, b)) / std::sqrt(la * lb), -1.0, 1.0);
    const double degrees = std::acos(cosine) * 180.0 / std::numbers::pi;
    const float cross = a.x * b.y - a.y * b.x;
    // acos gives no direction of turn, so the cross product supplies the sign. Exactly opposite
    // vectors have cross 0 and count as +180.
    return static_cast<float>(cross >= 0.0f ? degrees : -degrees);
}
}  // namespace

float PrologueBattle::Uniform() {
    // Keeps the upper 24 of the generator's 32 bits, which a float holds exactly, so the result
    // lies in [0, 1) and never rounds up to 1.
    return static_cast<float>(_random() >> 8) * (1.0f / 16777216.0f);
}

std::int64_t PrologueBattle::SwayDelay() {
    // The upper bound is exclusive: 1200 plus a remainder of 0 to 799 gives 1200 to 1999 ms.
    return SwayMinMs + static_cast<std::int64_t>(_random() % static_cast<std::uint32_t>(SwayMaxMs - SwayMinMs));
}

bool PrologueBattle::PositionOf(std::int32_t id, std::int64_t now, engine::Vector2 playerPos,
                                engine::Vector2& out) const {
    // An invisible player has no position, so pilots and towers holding its id lose it. When the
    // result is false, out is left unwritten.
    if (id == _sim.LocalId()) {
        if (_sim.PlayerInvisible()) return false;
        out = playerPos;
        return true;
    }
    const SimShip* ship = id != 0 ? _sim.TryGetShip(id) : nullptr;
    if (!ship) return false;
    out = ship->PosAt(now);
    return true;
}

std::int32_t PrologueBattle::NearestOfSide(engine::Vector2 p, std::uint8_t side, float radius,
                                           engine::Vector2 playerPos, std::int64_t now) const {
    // Distances are compared squared, which also works for Unbounded, as infinity squared stays
    // infinite. A ship exactly on the radius counts, and on a tie the later candidate replaces the
    // earlier one. The result is 0 when nobody qualifies.
    float best = radius * radius;
    std::int32_t result = 0;
    // The player is tested apart from the slots, as a member of the attacking side.
    if (side == PrologueSimulator::SideAttack && !_sim.PlayerInvisible()) {
        const float d = (playerPos - p).SqrMagnitude();
        if (d <= best) {
            best = d;
            result = _sim.LocalId();
        }
    }
    for (std::size_t i = 0; i < _sim.SlotCount(); ++i) {
        const SimShip* ship = _sim.SlotAt(i);
        if (!ship || !ship->Alive || ship->Kind != ShipKind::Bot || ship->Side != side) continue;
        const float d = (ship->PosAt(now) - p).SqrMagnitude();
        if (d <= best) {
            best = d;
            result = ship->Id;
        }
    }
    return result;
}

std::int32_t PrologueBattle::NearestTower(engine::Vector2 p) const {
    // Returns 0 once no tower is alive, which Pilot takes as having no target.
    float best = Unbounded;
    std::int32_t result = 0;
    for (std::size_t i = 0; i < _sim.SlotCount(); ++i) {
        const SimShip* ship = _sim.SlotAt(i);
        if (!ship || !ship->Alive || ship->Kind != ShipKind::Bastion) continue;
        const float d = (ship->Home - p).SqrMagnitude();
        if (d < best) {
            best = d;
            result = ship->Id;
        }
    }
    return result;
}

void PrologueBattle::AimTower(SimShip& tower, std::int64_t now, engine::Vector2 playerPos) {
    if (now < tower.NextShotMs) return;
    const engine::Vector2 at = tower.PosAt(now);
    const std::int32_t attacker = NearestOfSide(at, PrologueSimulator::SideAttack, tower.Range, playerPos, now);
    const std::int32_t defender = NearestOfSide(at, PrologueSimulator::SideDefend, tower.Range, playerPos, now);
    engine::Vector2 pa;
    engine::Vector2 pd;
    // pa and pd are only filled when their flag is true, so the comparison below must test the
    // flags first.
    const bool hasA = attacker != 0 && PositionOf(attacker, now, playerPos, pa);
    const bool hasD = defender != 0 && PositionOf(defender, now, playerPos, pd);
    if (!hasA && !hasD) return;
    std::int32_t target = attacker;
    // The strict comparison gives a tie to the attacking side. With an attacker 8 away and a
    // defender 7 away, 49 < 64 picks the defender.
    if (!hasA || (hasD && (pd - at).SqrMagnitude() < (pa - at).SqrMagnitude())) target = defender;
    _sim.TryShoot(tower, target, now);
}

std::int32_t PrologueBattle::PickTarget(const SimShip& bot, engine::Vector2 pos, std::int64_t now,
                                        engine::Vector2 playerPos) const {
    const std::uint8_t own = bot.Side;
    const auto opponent = static_cast<std::uint8_t>(1 - own);
    const float near = NearFactor * bot.Range;
    // A weak enemy bot nearby first.
    float best = near * near;
    std::int32_t weak = 0;
    for (std::size_t i = 0; i < _sim.SlotCount(); ++i) {
        const SimShip* ship = _sim.SlotAt(i);
        if (!ship || !ship->Alive || ship->Kind != ShipKind::Bot || ship->Side != opponent) continue;
        // Exactly half is not weak: 3000 of 6000 is skipped, 2999 qualifies. This loop looks at
        // bots alone, so the player is never picked for being weak, only by the searches below.
        if (static_cast<float>(ship->Hp) >= static_cast<float>(ship->MaxHp) * WeakHpFraction) continue;
        const float d = (ship->PosAt(now) - pos).SqrMagnitude();
        if (d <= best) {
            best = d;
            weak = ship->Id;
        }
    }
    if (weak != 0) return weak;
    if (const std::int32_t inReach = NearestOfSide(pos, opponent, near, playerPos, now)) return inReach;
    // With equal scores the pilot does not chase distant enemies and goes for the nearest tower.
    if (SideScore(own) < SideScore(opponent)) {
        if (const std::int32_t any = NearestOfSide(pos, opponent, Unbounded, playerPos, now)) return any;
    }
    return NearestTower(pos);
}

bool PrologueBattle::UpdateSway(SimShip& bot, float distance, std::int64_t now) {
    const bool before = bot.SwayOut;
    bool after = before;
    // The order of the cases matters: a loaded gun brings the bot in, whatever the sway timer
    // says. While it reloads, the bot switches between in and out when the timer runs out or the
    // standoff is reached.
    if (now >= bot.NextShotMs) {
        after = false;
    } else if (now >= bot.NextSwayMs) {
        after = !before;
    } else {
        // With range 10 the bot heads for 12 when out and 9 when in, and coming within 0.5 of that
        // distance flips it early.
        const float standoff = before ? bot.Range + OutMargin : bot.Range - InMargin;
        if (std::fabs(distance - standoff) <= SwayArriveTolerance) after = !before;
    }
    if (after == before) return false;
    bot.SwayOut = after;
    // Each flip restarts the timer. The true result makes Pilot set a new course at once.
    bot.NextSwayMs = now + SwayDelay();
    return true;
}

engine::Vector2 PrologueBattle::SafePoint(const SimShip& bot, std::int64_t now, engine::Vector2 playerPos) const {
    // The mean of the side's corner, its other living bots and, for the attackers, the player. The
    // corner is counted from the start, so the divisor is at least 1 even for a lone survivor.
    engine::Vector2 sum = Corner(bot.Side);
    float count = 1.0f;
    if (bot.Side == PrologueSimulator::SideAttack) {
        sum = sum + playerPos;
        count += 1.0f;
    }
    for (std::size_t i = 0; i < _sim.SlotCount(); ++i) {
        const SimShip* ship = _sim.SlotAt(i);
        if (!ship || ship == &bot || !ship->Alive || ship->Kind != ShipKind::Bot || ship->Side != bot.Side) continue;
        sum = sum + ship->PosAt(now);
        count += 1.0f;
    }
    return sum / count;
}

void PrologueBattle::UseSkills(SimShip& bot, engine::Vector2 pos, std::int64_t now, engine::Vector2 playerPos) {
    const bool weak = static_cast<float>(bot.Hp) < static_cast<float>(bot.MaxHp) * WeakHpFraction;
    if (weak) _sim.BotSelfHeal(bot, now);
    const auto opponent = static_cast<std::uint8_t>(1 - bot.Side);
    // Without a visible opponent the distance stays at the maximum, which fails the range test
    // below. It is also stored, so an opponent that appears later counts as closing in.
    float d = std::numeric_limits<float>::max();
    engine::Vector2 threat;
    const std::int32_t nearest = NearestOfSide(pos, opponent, Unbounded, playerPos, now);
    if (nearest != 0 && PositionOf(nearest, now, playerPos, threat)) d = (threat - pos).Magnitude();
    const float previous = bot.LastThreatDist;
    bot.LastThreatDist = d;
    // The threat must have come more than 0.05 nearer since the previous decision: 6.0 to 5.9
    // counts, 6.0 to 5.98 does not.
    if (d < previous - 0.05f && d < bot.Range && (weak || bot.SwayOut)) _sim.BotSlowField(bot, now);
}

void PrologueBattle::Pilot(SimShip& bot, std::int64_t now, engine::Vector2 playerPos) {
    const engine::Vector2 pos = bot.PosAt(now);
    engine::Vector2 targetPos;
    // Shooting comes before the think gate, so a loaded gun fires at the target of the last
    // decision without waiting up to 200 ms for the next one.
    if (bot.TargetId != 0 && PositionOf(bot.TargetId, now, playerPos, targetPos) &&
        (targetPos - pos).Magnitude() <= bot.Range) {
        const bool fired = _sim.TryShoot(bot, bot.TargetId, now);
        if (!_running) return;  // that shot sank the last tower
        if (fired && !bot.SwayOut) {
            bot.SwayOut = true;
            // Opens the think gate in this same call, so the bot turns away right after firing.
            // Against a ship the goal moves from range - 1 to range + 2, far more than
            // ReclickDistance, so a new course follows.
            bot.NextThinkMs = now;
            bot.NextSwayMs = now + SwayDelay();
        }
    }
    if (now < bot.NextThinkMs) return;
    bot.NextThinkMs = now + ThinkIntervalMs;

    const std::int32_t target = PickTarget(bot, pos, now, playerPos);
    bool changed = target != bot.TargetId;
    bot.TargetId = target;
    // Without a target that has a position the bot keeps its course and uses no skills in this
    // decision.
    if (target == 0 || !PositionOf(target, now, playerPos, targetPos)) return;

    const SimShip* targetShip = _sim.TryGetShip(target);
    const bool shipTarget = target == _sim.LocalId() || (targetShip && targetShip->Kind == ShipKind::Bot);
    float standoff = bot.Range - InMargin;
    if (shipTarget) {
        if (UpdateSway(bot, (targetPos - pos).Magnitude(), now)) changed = true;
        standoff = bot.SwayOut ? bot.Range + OutMargin : bot.Range - InMargin;
    } else {
        // A tower is fought from inside range throughout. Clearing the flag also keeps an old sway
        // from triggering the slow field in UseSkills.
        bot.SwayOut = false;
    }

    // A new target restarts the approach from the side where the bot is now, rather than turning
    // on from the direction used for the old target.
    if (target != bot.ApproachTargetId) {
        bot.ApproachTargetId = target;
        engine::Vector2 v = pos - targetPos;
        // Closer than 0.1 there is no usable direction to normalize, so a fixed one stands in.
        if (v.SqrMagnitude() < 0.01f) v = {0.0f, -1.0f};
        bot.ApproachDir = Rotate(v.Normalized(), bot.ApproachBias);
    }
    const engine::Vector2 w = SafePoint(bot, now, playerPos) - targetPos;
    if (w.SqrMagnitude() > 1.0f) {
        const engine::Vector2 desired = Rotate(w.Normalized(), bot.ApproachBias);
        // The approach swings towards the bot's own side by at most 9 degrees per decision: a gap
        // of 30 is closed in steps of 9, 9, 9 and 3.
        const float turn = std::clamp(SignedAngleDeg(bot.ApproachDir, desired), -MaxTurnPerThinkDeg, MaxTurnPerThinkDeg);
        bot.ApproachDir = Rotate(bot.ApproachDir, turn).Normalized();
    }

    UseSkills(bot, pos, now, playerPos);

    const engine::Vector2 goal = targetPos + bot.ApproachDir * standoff;
    if (changed || now - bot.LastClickMs >= ReclickMs) {
        // Draws points in a square until one falls in the unit circle, which spreads the jitter
        // evenly over all directions.
        engine::Vector2 j;
        do {
            j = {2.0f * Uniform() - 1.0f, 2.0f * Uniform() - 1.0f};
        } while (j.SqrMagnitude() > 1.0f);
        j = j * Jitter;
        bot.LastClickMs = now;
        const float along = engine::Vector2::Dot(j, bot.ApproachDir);
        // While the bot is to stay in range, the outward part of the jitter is removed. At range
        // 10 and standoff 9, a full unit outward would put it right on the limit.
        if (along > 0.0f && !bot.SwayOut) j = j - bot.ApproachDir * along;
        bot.JitterOffset = j;
    } else if ((goal - bot.ClickIdeal).SqrMagnitude() <= ReclickDistance * ReclickDistance) {
        return;
    }
    // The goal is stored without jitter, so the ReclickDistance test measures how far the goal
    // itself moved. Between rerolls the same offset is reused.
    bot.ClickIdeal = goal;
    _sim.SetCourse(bot, goal + bot.JitterOffset, now);
}

}  // namespace QELT::Prologue

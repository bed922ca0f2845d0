/*
 * Derives the wheel's angle from the game clock and drives the gear and the spark rate from the
 * same eased progress. Update turns both parts from the rest rotations that Awake stored, not from
 * their current ones, so rounding errors don't build up.
 */
#include "effects/WorkshopGearTrain.h"

#include <algorithm>

#include "engine/Time.h"

namespace QELT::Effects {

void WorkshopGearTrain::Awake() {
    if (engine::Object* w = wheel.Get()) _wheelBase = w->LocalRotation();
    if (engine::Object* g = gear.Get()) _gearBase = g->LocalRotation();
    if (engine::ParticleSystem* sparks = meshSparks.Get()) _emission = &sparks->Emission();
}

void WorkshopGearTrain::OnEnable() {
    _cycleStart = engine::Time::TimeAsDouble();
}

void WorkshopGearTrain::Update() {
    const double now = engine::Time::TimeAsDouble();
    const double period = static_cast<double>(turnSeconds) + static_cast<double>(pauseSeconds);
    double t = now - _cycleStart;
    // The end of one swing becomes the start of the next: after 0 to 120 degrees, _from is 120 and
    // _dir is -1, which leads back to 0.
    if (t >= period) {
        _from += turnDegrees * _dir;
        _dir = -_dir;
        _cycleStart += period;
        t = now - _cycleStart;
    }
    const float u = turnSeconds > 0.0f ? std::clamp(static_cast<float>(t) / turnSeconds, 0.0f, 1.0f) : 1.0f;
    const float eased = u * u * (3.0f - 2.0f * u);
    _angle = _from + turnDegrees * _dir * eased;
    if (engine::Object* w = wheel.Get())
        w->SetLocalRotation(_wheelBase * engine::Quaternion::AngleAxis(_angle, {0.0f, 0.0f, 1.0f}));
    if (engine::Object* g = gear.Get())
        g->SetLocalRotation(_gearBase * engine::Quaternion::AngleAxis(gearPhase - _angle * ratio, {0.0f, 0.0f, 1.0f}));
    // The slope of the ease is 6u(1 - u), which peaks at 1.5 when u = 0.5; dividing by 1.5 makes
    // that peak equal sparksPerSecondAtPeak.
    _rate = u < 1.0f ? sparksPerSecondAtPeak * (6.0f * u * (1.0f - u) / 1.5f) : 0.0f;
    if (_emission && meshSparks.Get()) _emission->rateOverTime = engine::MinMaxCurve(_rate);
}

}  // namespace QELT::Effects

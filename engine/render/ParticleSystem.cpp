/*
 * Simulates particles on the CPU: ages, moves and turns the live ones, then emits new ones by
 * time, distance and bursts. LateUpdate scales the frame time and passes it through Step to
 * Advance, while prewarming and Simulate reach Advance through InSteps. A particle is split over
 * two parallel arrays, _motion and _look, which must grow, shrink and keep their order together,
 * since index i names the same particle in both. Reading the joined list rebuilds it when
 * _listStale is set. Emission draws from _rng, but the per-step modules hash the particle's own
 * seed.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/render/WorldMatrix.h"

namespace engine {

namespace {
// Bounds the steps of prewarming and Simulate; a frame's time goes from Step to Advance undivided.
constexpr float kMaxSimulateStep = 1.0f / 30.0f;
constexpr float kGravity = 9.81f;

// A fraction in 0..1 from a particle's seed and a salt (stable per particle).
float SeedFraction(std::uint32_t seed, std::uint32_t salt) {
    // The salt separates the modules: Advance uses 11 for velocity and 23 for rotation, so one
    // particle gets unrelated fractions for the two.
    std::uint32_t x = seed ^ (salt * 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and 1 is not reached.
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

// Runs t seconds as equal steps of at most kMaxSimulateStep.
template <typename Fn>
void InSteps(float t, Fn&& step) {
    if (t <= 0.0f) return;
    // The small slack stops a rounding error from adding a step: 0.1 s gives 3 steps even if the
    // quotient lands just above 3. A tiny t can then come out as 0 steps, hence the minimum of 1.
    int n = static_cast<int>(std::ceil(t / kMaxSimulateStep - 1e-4f));
    if (n < 1) n = 1;
    float dt = t / static_cast<float>(n);
    for (int i = 0; i < n; ++i) step(dt);
}

// Whether a step changes the particle's rotation with the rotation module off:
// it has an angular velocity, or a rotation that adding a zero turns (a
// negative zero becomes a positive one, a NaN is quieted).
bool RotationMoves(const Particle& p) {
    auto moves = [](float rotation, float angular) {
        return angular != 0.0f || std::isnan(rotation) || (rotation == 0.0f && std::signbit(rotation));
    };
    return moves(p.rotation3D.x, p.angularVelocity3D.x) || moves(p.rotation3D.y, p.angularVelocity3D.y) ||
           moves(p.rotation3D.z, p.angularVelocity3D.z);
}

// The axis runs through the origin, so the caller passes a position relative to the orbit's
// centre.
Vector3 RotateAbout(Vector3 p, Vector3 axis, float radians) {
    return Quaternion::AngleAxis(radians * Mathf::Rad2Deg, axis) * p;
}

// Copies up to `store.size()` keys, times clamped, sorted stably by time; returns how many.
template <typename Key, std::size_t N>
int TakeKeys(std::span<const Key> from, std::array<Key, N>& store) {
    // Keys beyond the store's size are cut in the order given, before sorting, whatever their
    // times.
    const int n = static_cast<int>(std::min(from.size(), N));
    for (int i = 0; i < n; ++i) {
        Key k = from[static_cast<std::size_t>(i)];
        k.time = Mathf::Clamp01(k.time);
        int j = i;
        // Insertion sort; the strict comparison keeps equal times in the order given. Times 0.7,
        // 0.2, 0.2 end with the second key first, then the third, then the first.
        for (; j > 0 && store[static_cast<std::size_t>(j - 1)].time > k.time; --j) {
            store[static_cast<std::size_t>(j)] = store[static_cast<std::size_t>(j - 1)];
        }
        store[static_cast<std::size_t>(j)] = k;
    }
    return n;
}

// The value of sorted keys at t: held before the first and after the last,
// linear between neighbours. value(key) reads what a key holds.
template <typename Key, typename Value, typename Read>
Value KeyValue(const Key* keys, int count, float t, Read value) {
    // Needs at least one key; Gradient::Evaluate checks the counts before it calls.
    if (t <= keys[0].time) return value(keys[0]);
    for (int i = 1; i < count; ++i) {
        const Key& b = keys[i];
        // Stops at the first key not before t. Keys at 0.2 and 0.6 with t = 0.3 give f = 0.25. Two
        // keys at one time make a jump: the first holds at that time, the second just after it.
        if (t > b.time) continue;
        const Key& a = keys[i - 1];
        const float span = b.time - a.time;
        const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
        return value(a) + (value(b) - value(a)) * f;
    }
    return value(keys[count - 1]);
}
}  // namespace

void Gradient::SetKeys(std::span<const GradientColorKey> colors, std::span<const GradientAlphaKey> alphas) {
    _colorCount = TakeKeys(colors, _colors);
    _alphaCount = TakeKeys(alphas, _alphas);
}

Color Gradient::Evaluate(float t) const {
    Color c = Color::White();
    if (_colorCount > 0) {
        c = KeyValue<GradientColorKey, Color>(_colors.data(), _colorCount, t,
                                              [](const GradientColorKey& k) { return k.color; });
    }
    // Alpha has its own keys, so the alpha carried by the colour keys is overwritten here.
    c.a = _alphaCount > 0 ? KeyValue<GradientAlphaKey, float>(_alphas.data(), _alphaCount, t,
                                                              [](const GradientAlphaKey& k) { return k.alpha; })
                          : 1.0f;
    return c;
}

ParticleSystem::ParticleSystem() : _rng(0) {
    SetRandomSeed(GlobalRandom::Instance().NextUInt());
}

// Restarts the random sequence, but live particles keep their own seeds. Play and Simulate do not
// reseed, so a repeatable run needs this call before it starts.
void ParticleSystem::SetRandomSeed(std::uint32_t seed) {
    _seed = seed;
    _rng.InitState(seed);
}

ParticleSystemRenderer* ParticleSystem::Renderer() const {
    return GetComponent<ParticleSystemRenderer>();
}

std::vector<ParticleSystem*> ParticleSystem::WithChildren() const {
    return GetObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::OnEnable() {
    // Play is left to the next LateUpdate, so a Play, Stop or Simulate called before then clears
    // the flag and takes precedence over playOnAwake.
    _playOnEnablePending = true;
}

// Rewinds the cycle and draws a new start delay, but leaves live particles alone; Simulate clears
// them itself, and Play lets them live on.
void ParticleSystem::Restart() {
    _time = 0.0f;
    _delayLeft = Mathf::Max(_main.startDelay.Evaluate(_rng.Value()), 0.0f);
    _emitCarry = 0.0;
    _burstNext.assign(_emission.bursts.size(), 0);
    // The next interval then just records the position, so a move made before the restart emits
    // nothing by distance.
    _hasLastPosition = false;
}

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        // Passing false keeps each listed system from searching its own children again.
        for (ParticleSystem* ps : WithChildren()) ps->Play(false);
        return;
    }
    _playOnEnablePending = false;
    // Resuming keeps the time, delay, burst counts and emission carry where the pause left them.
    if (_paused) {
        _paused = false;
        _playing = true;
        return;
    }
    // A system that has stopped emitting but still has particles gets past this test and begins a
    // new cycle beside them.
    if (_playing && _emitting) return;
    Restart();
    _playing = true;
    _emitting = true;
    // The whole cycle runs inside this call: a duration of 5 s costs 150 calls of Advance.
    if (_main.loop && _main.prewarm) {
        // A looping system shows as if it had run a whole cycle already.
        InSteps(_main.duration, [this](float dt) { Advance(dt); });
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    if (withChildren) {
        for (ParticleSystem* ps : WithChildren()) ps->Stop(false, behavior);
        return;
    }
    _playOnEnablePending = false;
    _emitting = false;
    _paused = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) {
        ClearParticles();
        _playing = false;
    } else if (_motion.empty()) {
        // While particles remain, _playing stays set so that Step goes on ageing them and calls
        // Finish after the last one dies.
        _playing = false;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* ps : WithChildren()) ps->Pause(false);
        return;
    }
    _paused = true;
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* ps : WithChildren()) ps->Clear(false);
        return;
    }
    ClearParticles();
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    if (withChildren) {
        for (ParticleSystem* ps : WithChildren()) ps->Simulate(t, false, restart);
        return;
    }
    if (restart) {
        ClearParticles();
        Restart();
        // Set on a restart alone: continuing a system that has stopped emitting just ages what is
        // left.
        _emitting = true;
    }
    _playing = true;
    _playOnEnablePending = false;
    InSteps(t, [this](float dt) { Advance(dt); });
    // Left paused so that LateUpdate does not move the result on; a later Play resumes from this
    // state.
    _paused = true;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (!withChildren) return (_playing && _emitting) || !_motion.empty();
    for (ParticleSystem* ps : WithChildren()) {
        if (ps->IsAlive(false)) return true;
    }
    return false;
}

void ParticleSystem::LateUpdate() {
    // Handled before the step, so a system that starts here also advances in the same frame.
    if (_playOnEnablePending) {
        _playOnEnablePending = false;
        if (_main.playOnAwake) Play(false);
    }
    float dt = _main.useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    Step(dt * _main.simulationSpeed);
}

void ParticleSystem::Step(float dt) {
    if (!_playing || _paused || dt <= 0.0f) return;
    Advance(dt);
    if (!_emitting && _motion.empty()) Finish();
}

void ParticleSystem::Finish() {
    // Cleared first so that the stop action runs once: Step returns early until something sets
    // _playing again.
    _playing = false;
    switch (_main.stopAction) {
    case ParticleStopAction::Disable:
        GetObject().SetActive(false);
        break;
    case ParticleStopAction::Destroy:
        Destroy(&GetObject());
        break;
    default:
        break;
    }
}

void ParticleSystem::Advance(float dt) {
    // 1. Age and move what lives (a system without particles reads nothing here).
    if (!_motion.empty()) {
        _listStale = true;
        const bool world = _main.simulationSpace == ParticleSimulationSpace::World;
        Vector3 gravity{0.0f, -kGravity * _main.gravityModifier, 0.0f};
        // Gravity points down in the world, but these particles move in the object's space, so the
        // direction is converted once per step.
        if (!world && _main.gravityModifier != 0.0f) gravity = GetObject().InverseTransformDirection(gravity);
        const bool vol = _velocity.enabled;
        const Vector3 centre = world && vol ? GetObject().Position() : Vector3::Zero();  // only orbits need it
        const bool rol = _rotation.enabled;
        // Without a turn to add, a finite step leaves every rotation as it is.
        const bool turn = rol || _rotationsMove || !std::isfinite(dt);
        ParticleMotion* motion = _motion.data();
        ParticleLook* look = _look.data();
        const size_t count = _motion.size();
        size_t kept = 0;
        // In place: a particle is only moved down when an earlier one has died.
        for (size_t i = 0; i < count; ++i) {
            ParticleMotion& p = motion[i];
            p.remainingLifetime -= dt;
            if (p.remainingLifetime <= 0.0f) continue;
            p.velocity += gravity * dt;
            // Gravity builds up in p.velocity, while the module works on this copy. Its velocity
            // and speed factor therefore act for one step and do not accumulate, and the
            // particle's own velocity is intact when the module is turned off.
            Vector3 v = p.velocity;
            if (vol) {
                // One fraction serves all of the module's ranges. It comes from the seed, so the
                // particle keeps its place in each range from step to step instead of jittering.
                float r = SeedFraction(look[i].randomSeed, 11);
                v += Vector3{_velocity.x.Evaluate(r), _velocity.y.Evaluate(r), _velocity.z.Evaluate(r)};
                v *= _velocity.speedModifier.Evaluate(r);
                Vector3 c = centre + _velocity.orbitalOffset;
                Vector3 rel = p.position - c;
                float ox = _velocity.orbitalX.Evaluate(r), oy = _velocity.orbitalY.Evaluate(r),
                      oz = _velocity.orbitalZ.Evaluate(r);
                // The turns go x, y, then z, each on the result of the one before; another order
                // would give other paths when several are set.
                if (ox != 0.0f) rel = RotateAbout(rel, Vector3::Right(), ox * dt);
                if (oy != 0.0f) rel = RotateAbout(rel, Vector3::Up(), oy * dt);
                if (oz != 0.0f) rel = RotateAbout(rel, Vector3::Forward(), oz * dt);
                float radial = _velocity.radial.Evaluate(r);
                if (radial != 0.0f) rel += rel.Normalized() * (radial * dt);
                p.position = c + rel;
            }
            p.position += v * dt;
            if (turn) {
                ParticleLook& l = look[i];
                Vector3 spin = l.angularVelocity3D;
                if (rol) {
                    float r = SeedFraction(l.randomSeed, 23);
                    if (_rotation.separateAxes) {
                        spin += Vector3{_rotation.x.Evaluate(r), _rotation.y.Evaluate(r), _rotation.z.Evaluate(r)};
                    } else {
                        spin.z += _rotation.z.Evaluate(r);
                    }
                }
                l.rotation3D += spin * dt;
            }
            // If the second of three particles dies, the third moves from slot 2 to slot 1 in both
            // arrays, and the resize below cuts the tail. Survivors keep their order.
            if (kept != i) {
                motion[kept] = p;
                look[kept] = look[i];
            }
            ++kept;
        }
        _motion.resize(kept);
        _look.resize(kept);
        // The flag covers the whole system, so it stays set while any particle is left, even if
        // the one that turned has died.
        if (kept == 0) _rotationsMove = false;
    }

    // 2. Emission over the step, split at the end of each cycle.
    if (!_emitting) return;
    float left = dt;
    if (_delayLeft > 0.0f) {
        // A delay of 0.05 s inside a step of 0.1 s uses half of it; the other 0.05 s still emits.
        float used = Mathf::Min(_delayLeft, left);
        _delayLeft -= used;
        left -= used;
    }
    // The minimum keeps the loop below moving: with a duration of zero each step would be zero and
    // the time left would not shrink.
    const float duration = Mathf::Max(_main.duration, 0.0001f);
    while (left > 0.0f && _emitting) {
        // With a duration of 1, a time of 0.9 and 0.3 s left, this emits over 0.9 to 1.0, then
        // over 0 to 0.2 of the next cycle.
        float step = Mathf::Min(left, duration - _time);
        EmitInterval(_time, _time + step, step);
        _time += step;
        left -= step;
        if (_time >= duration) {
            if (_main.loop) {
                _time = 0.0f;
                // Lets every burst fire again in the new cycle.
                std::fill(_burstNext.begin(), _burstNext.end(), 0);
            } else {
                _time = duration;
                _emitting = false;
            }
        }
    }
}

void ParticleSystem::EmitInterval(float from, float to, float dt) {
    if (!_emission.enabled) return;
    // The burst list can change size after Restart; added bursts start with no cycles fired.
    if (_burstNext.size() != _emission.bursts.size()) _burstNext.resize(_emission.bursts.size(), 0);
    double n = static_cast<double>(_emission.rateOverTime.Evaluate(_rng.Value())) * dt;
    if (_emission.rateOverDistance.MaxValue() > 0.0f) {
        // Distance is measured in the world, whatever space the particles are simulated in.
        Vector3 now = GetObject().Position();
        if (_hasLastPosition) {
            n += static_cast<double>(_emission.rateOverDistance.Evaluate(_rng.Value())) *
                 Vector3::Distance(now, _lastWorldPosition);
        }
        _lastWorldPosition = now;
        _hasLastPosition = true;
    }
    // Carries the fraction between steps: a rate of 10 over 1/60 s adds about 0.167, so a particle
    // appears every sixth step.
    _emitCarry += n;
    // A hair of slack so that 10 per second over 60 frames of 1/60 s makes 10.
    int whole = static_cast<int>(std::floor(_emitCarry + 1e-6));
    if (whole > 0) {
        // The slack can round a carry of 0.9999995 up to 1, which would leave a tiny negative rest
        // without the max.
        _emitCarry = std::max(0.0, _emitCarry - whole);
        for (int i = 0; i < whole; ++i) EmitOne(nullptr);
    }
    for (size_t b = 0; b < _emission.bursts.size(); ++b) {
        const ParticleBurst& burst = _emission.bursts[b];
        int& next = _burstNext[b];
        while (burst.cycleCount == 0 || next < burst.cycleCount) {
            // Time 0.5 and interval 0.25 put the cycles at 0.5, 0.75, 1.0 and so on. The minimum
            // interval makes the times grow, so a burst with cycleCount 0, which has no limit,
            // still reaches the end of the interval.
            float at = burst.time + static_cast<float>(next) * Mathf::Max(burst.repeatInterval, 0.0001f);
            if (at >= to || at < from - 1e-6f) {
                if (at < from - 1e-6f) {
                    ++next;  // a cycle that lies before the interval (time set by hand) is skipped
                    continue;
                }
                break;
            }
            ++next;
            // The cycle is already counted, so one that fails its chance is lost, not tried again.
            // A probability of 1 draws no random number.
            if (burst.probability < 1.0f && _rng.Value() >= burst.probability) continue;
            int count = static_cast<int>(std::lround(burst.count.Evaluate(_rng.Value())));
            for (int i = 0; i < count; ++i) EmitOne(nullptr);
        }
    }
}

void ParticleSystem::SampleShape(Vector3& position, Vector3& direction) {
    position = Vector3::Zero();
    direction = Vector3::Forward();
    if (!_shape.enabled) return;
    const float radius = _shape.radius;
    const float thickness = Mathf::Clamp01(_shape.radiusThickness);
    switch (_shape.shapeType) {
    case ParticleShapeType::Sphere:
    case ParticleShapeType::Hemisphere: {
        direction = _rng.OnUnitSphere();
        // Mirrors the back half onto the front, so the spread stays even.
        if (_shape.shapeType == ParticleShapeType::Hemisphere) direction.z = std::fabs(direction.z);
        // The cube root spreads particles evenly through the volume at thickness 1; thickness 0
        // puts them on the surface. A draw of 0.125 with thickness 0.5 gives 0.75 of the radius.
        float r = radius * Mathf::LerpUnclamped(1.0f, std::cbrt(_rng.Value()), thickness);
        position = direction * r;
        break;
    }
    case ParticleShapeType::Cone: {
        Vector2 d = _rng.InsideUnitCircle();
        float len = d.Magnitude();
        // A sample at the very centre has no direction to normalise, so +x stands in for it.
        Vector2 rim = len > 1e-6f ? d / len : Vector2{1.0f, 0.0f};
        Vector2 p = rim * (radius * Mathf::LerpUnclamped(1.0f, len, thickness));
        position = {p.x, p.y, 0.0f};
        // The tilt grows from the axis to the rim. With an angle of 30 degrees, a particle at half
        // the radius leaves at about 14.5 degrees.
        float spread = radius > 0.0f ? p.Magnitude() / radius : 0.0f;
        float s = std::sin(_shape.angle * Mathf::Deg2Rad) * spread;
        direction = Vector3{rim.x * s, rim.y * s, std::cos(_shape.angle * Mathf::Deg2Rad * spread)}.Normalized();
        break;
    }
    case ParticleShapeType::Box:
        // A unit cube, sized by the shape's scale below; the direction stays forward.
        position = {_rng.Range(-0.5f, 0.5f), _rng.Range(-0.5f, 0.5f), _rng.Range(-0.5f, 0.5f)};
        break;
    case ParticleShapeType::Circle: {
        float a = _rng.Value() * 2.0f * Mathf::PI;
        Vector3 rim{std::cos(a), std::sin(a), 0.0f};
        // The square root does for the disc's area what the cube root does for the sphere's
        // volume.
        position = rim * (radius * Mathf::LerpUnclamped(1.0f, std::sqrt(_rng.Value()), thickness));
        direction = rim;
        break;
    }
    case ParticleShapeType::Edge:
        position = {_rng.Range(-radius, radius), 0.0f, 0.0f};
        direction = Vector3::Up();
        break;
    }
    Quaternion rot = Quaternion::Euler(_shape.rotation);
    // Scale comes first, then rotation, then offset, so the scale acts along the shape's own axes.
    // The direction is only rotated: an uneven scale moves the starting points but does not bend
    // the headings.
    position = rot * Vector3::Scale(_shape.scale, position) + _shape.position;
    direction = rot * direction;
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne(nullptr);
}

void ParticleSystem::Emit(const EmitParams& params, int count) {
    // The same params serve every particle, but what they leave unset is drawn anew for each.
    for (int i = 0; i < count; ++i) EmitOne(&params);
}

void ParticleSystem::EmitOne(const EmitParams* e) {
    // At the limit the particle is dropped before any random draw, and EmitInterval has already
    // spent its carry, so it is not made up later.
    if (static_cast<int>(_motion.size()) >= _main.maxParticles) return;
    Particle p;
    Vector3 pos, dir;
    bool shape = !e || !e->position || e->applyShapeToPosition;
    if (shape) SampleShape(pos, dir);
    const bool world = _main.simulationSpace == ParticleSimulationSpace::World;
    // Only the sampled values are converted; a position or velocity given in the params is taken
    // as already in simulation space.
    if (shape && world) {
        pos = GetObject().TransformPoint(pos);
        dir = GetObject().TransformDirection(dir);
    }
    // A given position replaces the sampled one, or is added to it when applyShapeToPosition is
    // set.
    if (e && e->position) pos = shape ? pos + *e->position : *e->position;
    p.position = pos;
    // Values given in the params skip their draw, so which fields are set also shifts the random
    // numbers that later particles get.
    p.velocity = e && e->velocity ? *e->velocity : dir * _main.startSpeed.Evaluate(_rng.Value());
    if (e && e->startSize3D) {
        p.startSize3D = *e->startSize3D;
    } else if (e && e->startSize) {
        p.startSize3D = {*e->startSize, *e->startSize, *e->startSize};
    } else if (_main.startSize3D) {
        p.startSize3D = {_main.startSizeX.Evaluate(_rng.Value()), _main.startSizeY.Evaluate(_rng.Value()),
                         _main.startSizeZ.Evaluate(_rng.Value())};
    } else {
        float s = _main.startSize.Evaluate(_rng.Value());
        p.startSize3D = {s, s, s};
    }
    if (e && e->rotation3D) {
        p.rotation3D = *e->rotation3D;
    } else if (e && e->rotation) {
        p.rotation3D = {0.0f, 0.0f, *e->rotation};
    } else if (_main.startRotation3D) {
        p.rotation3D = {_main.startRotationX.Evaluate(_rng.Value()), _main.startRotationY.Evaluate(_rng.Value()),
                        _main.startRotation.Evaluate(_rng.Value())};
    } else {
        p.rotation3D = {0.0f, 0.0f, _main.startRotation.Evaluate(_rng.Value())};
    }
    if (e && e->angularVelocity3D) p.angularVelocity3D = *e->angularVelocity3D;
    p.startColor = e && e->startColor ? *e->startColor : Color32::FromColor(_main.startColor.Evaluate(_rng.Value()));
    p.startLifetime = e && e->startLifetime ? *e->startLifetime : _main.startLifetime.Evaluate(_rng.Value());
    p.remainingLifetime = p.startLifetime;
    p.randomSeed = e && e->randomSeed ? *e->randomSeed : _rng.NextUInt();
    // Tested after the draws, so a particle refused for its lifetime still advances the random
    // sequence.
    if (p.startLifetime <= 0.0f) return;
    AddParticle(p);
}

void ParticleSystem::AddParticle(const Particle& p) {
    // The braces fill both structs by position, so the order here must match their fields.
    _motion.push_back({p.position, p.velocity, p.remainingLifetime});
    _look.push_back({p.startSize3D, p.rotation3D, p.angularVelocity3D, p.startColor, p.startLifetime, p.randomSeed});
    // Advance skips turning while this flag is clear and the rotation module is off, so particles
    // must be added through here.
    if (RotationMoves(p)) _rotationsMove = true;
    _listStale = true;
}

void ParticleSystem::ClearParticles() {
    _motion.clear();
    _look.clear();
    _rotationsMove = false;
    _listStale = true;
}

const std::vector<Particle>& ParticleSystem::Particles() const {
    // The joined list is rebuilt on the first read after a change; the returned reference shows
    // new values only after another call.
    if (_listStale) {
        _list.resize(_motion.size());
        for (size_t i = 0; i < _list.size(); ++i) _list[i] = ParticleAt(static_cast<int>(i));
        _listStale = false;
    }
    return _list;
}

int ParticleSystem::GetParticles(std::span<Particle> out) const {
    size_t n = std::min(out.size(), _motion.size());
    for (size_t i = 0; i < n; ++i) out[i] = ParticleAt(static_cast<int>(i));
    return static_cast<int>(n);
}

void ParticleSystem::SetParticles(std::span<const Particle> particles) {
    // A negative limit becomes 0 before the cast, which would otherwise turn it into a huge count.
    size_t n = std::min(particles.size(), static_cast<size_t>(std::max(_main.maxParticles, 0)));
    // This leaves _list untouched, so a span over the result of Particles() can still be read in
    // the loop below.
    ClearParticles();
    for (size_t i = 0; i < n; ++i) AddParticle(particles[i]);
}

Color ParticleSystem::CurrentColor(const Particle& particle) const {
    const Color start = particle.startColor.ToColor();
    if (!_colorOverLifetime.enabled) return start;
    // A particle of 4 s at age 1 reads the gradient at 0.25; one without a lifetime reads its end.
    const float age = particle.startLifetime > 0.0f ? particle.Age() / particle.startLifetime : 1.0f;
    return start * _colorOverLifetime.color.Evaluate(Mathf::Clamp01(age));
}

Bounds ParticleSystem::ParticleBounds() const {
    if (_motion.empty()) return {};
    Vector3 lo = _motion[0].position, hi = lo;
    float size = 0.0f;
    for (size_t i = 0; i < _motion.size(); ++i) {
        const Vector3 at = _motion[i].position, s = _look[i].startSize3D;
        lo = Vector3::Min(lo, at);
        hi = Vector3::Max(hi, at);
        // A single amount, the largest start size on any axis of any particle, widens the box of
        // centres. Signs are dropped because a size may be negative.
        size = std::max({size, std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    }
    Bounds b;
    b.SetMinMax(lo, hi);
    b.Expand(size);
    return b;
}

Bounds ParticleSystemRenderer::LocalBounds() const {
    auto* ps = GetComponent<ParticleSystem>();
    return ps ? ps->ParticleBounds() : Bounds();
}

Bounds ParticleSystemRenderer::WorldBounds() const {
    auto* ps = GetComponent<ParticleSystem>();
    // Without particles the box shrinks to the object's position instead of the world origin.
    if (!ps || ps->ParticleCount() == 0) return Bounds(GetObject().Position(), Vector3::Zero());
    // These positions are already in world space; applying the object's matrix would move them a
    // second time.
    if (ps->Main().simulationSpace == ParticleSimulationSpace::World) return ps->ParticleBounds();
    return TransformBounds(LocalToWorldMatrix(), ps->ParticleBounds());
}

ParticleSystem* AddParticleSystem(Object& object) {
    auto* ps = object.AddComponent<ParticleSystem>();
    // A renderer already on the object is kept, so no second one is added.
    if (ps && !object.GetComponent<ParticleSystemRenderer>()) object.AddComponent<ParticleSystemRenderer>();
    return ps;
}

}  // namespace engine

/*
 * Spins a rune disc and its flames while the aura's particle system plays, and removes a detached
 * aura with a timed wipe. The disc advances its angle in Update, and both LateUpdate methods read
 * it afterwards, so disc and flames share one angle per frame. RuneAuraVanish freezes that angle,
 * moves the wipe through shader properties, shortens the flames it has passed and finally destroys
 * its object. ShipRuneAura keeps the live instance under the ship and hands it over for the
 * vanish.
 */
#include "world/ShipRuneAura.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "world/EntityRingView.h"

namespace QELT::World {

namespace {
int ClockWipeId() {
    static const int id = engine::Shader::PropertyToID("_ClockWipe");
    return id;
}
int ClockWipeStartId() {
    static const int id = engine::Shader::PropertyToID("_ClockWipeStart");
    return id;
}
// The result is in 0..1 for negative input too: -0.25 gives 0.75.
float Frac(float x) {
    return x - std::floor(x);
}
}  // namespace

engine::Quaternion RuneCircleDisc::WorldRotation(float angle) {
    return engine::Quaternion::Euler(90.0f, angle, 0.0f);
}

// The disc stays off until Update has seen the aura play. _frozen and _hidden are not reset, so a
// disc hidden by a vanish stays hidden when enabled again.
void RuneCircleDisc::OnEnable() {
    if (engine::MeshRenderer* r = disc.Get()) r->SetEnabled(false);
    _wasPlaying = false;
}

void RuneCircleDisc::Update() {
    engine::ParticleSystem* ps = aura.Get();
    if (ps && ps->IsPlaying()) {
        // A fresh start of the aura begins its turn at angle 0.
        if (!_wasPlaying) _angle = 0.0f;
        _wasPlaying = true;
        if (!_frozen) _angle = engine::Mathf::Repeat(_angle + degreesPerSecond * engine::Time::DeltaTime(), 360.0f);
    } else {
        _wasPlaying = false;
    }
}

void RuneCircleDisc::LateUpdate() {
    engine::MeshRenderer* r = disc.Get();
    if (!r) return;
    const bool show = _wasPlaying && !_hidden;
    if (r->Enabled() != show) r->SetEnabled(show);
    // Setting the world rotation here keeps the ship's own turning out of the disc's angle.
    r->GetObject().SetRotation(WorldRotation(_angle));
}

void RuneCircleFlames::LateUpdate() {
    RuneCircleDisc* disc = circle.Get();
    engine::Object* target = flames.Get();
    if (!disc || !target) return;
    target->SetRotation(engine::Quaternion::AngleAxis(disc->Angle() + YawOffsetDegrees, engine::Vector3::Up()));
}

// Cancels the disc's own turn: at 90 degrees the wipe starts at 0.75 of the disc, at 0 degrees it
// starts at 0.
float RuneAuraVanish::WipeStartFor(float discAngle) {
    return engine::Mathf::Clamp01(Frac(discAngle / -360.0f));
}

void RuneAuraVanish::Play() {
    if (_playing) return;
    _playing = true;
    StartRoutine(Run());
}

bool RuneAuraVanish::AnyAlive() const {
    if (const engine::ParticleSystem* f = runeFlames.Get(); f && f->IsAlive(false)) return true;
    for (const auto& ps : fadeOut) {
        if (ps && ps->IsAlive(false)) return true;
    }
    return false;
}

void RuneAuraVanish::EraseFlamesBehind(float wipe) {
    engine::ParticleSystem* flames = runeFlames.Get();
    RuneCircleDisc* disc = circle.Get();
    if (!flames || !disc) return;
    const size_t capacity = static_cast<size_t>(std::max(flames->Main().maxParticles, flames->ParticleCount()));
    if (_flameBuffer.size() < capacity) _flameBuffer.resize(capacity);
    const int n = flames->GetParticles(std::span<engine::Particle>(_flameBuffer.data(), _flameBuffer.size()));
    const engine::Vector3 centre = disc->GetObject().Position();
    const engine::Object& space = flames->GetObject();
    const bool world = flames->Main().simulationSpace == engine::ParticleSimulationSpace::World;
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        engine::Particle& p = _flameBuffer[static_cast<size_t>(i)];
        // Headings are measured in world space, so particles simulated in another space are
        // transformed first.
        const engine::Vector3 at = world ? p.position : space.TransformPoint(p.position);
        // A turn fraction measured from +Z towards +X: a flame on the +X side gets 0.25, one on
        // the -X side -0.25 and so 0.75. A wipe of 0.3 has passed the first but not the second.
        const float heading = Frac(std::atan2(at.x - centre.x, at.z - centre.z) * engine::Mathf::Rad2Deg / 360.0f);
        // Lifetimes are just ever shortened. Flames already below the limit are left alone, so
        // later calls do not hold them at 0.08 s.
        if (heading < wipe && p.remainingLifetime > FlameEraseSeconds) {
            p.remainingLifetime = FlameEraseSeconds;
            changed = true;
        }
    }
    if (changed) flames->SetParticles(std::span<const engine::Particle>(_flameBuffer.data(), static_cast<size_t>(n)));
}

engine::Routine RuneAuraVanish::Run() {
    RuneCircleDisc* disc = circle.Get();
    engine::MeshRenderer* discRenderer = nullptr;
    if (disc) {
        // The angle must stand still before the wipe start is computed from it, or the wipe would
        // drift with the disc.
        disc->Freeze();
        discRenderer = disc->Renderer();
    }
    for (const auto& ps : fadeOut) {
        if (ps) ps->Stop(false, engine::ParticleStopBehavior::StopEmitting);
    }
    if (engine::ParticleSystem* flames = runeFlames.Get())
        flames->Stop(false, engine::ParticleStopBehavior::StopEmitting);
    if (discRenderer) {
        // Reading the current block first keeps the other properties set on the renderer.
        discRenderer->GetPropertyBlock(_block);
        _block.SetFloat(ClockWipeStartId(), WipeStartFor(disc->Angle()));
        // A wipeSeconds of 0 skips the loop and with it the division. The loop ends before the
        // fraction reaches 1, so the full wipe is set afterwards.
        for (float t = 0.0f; t < wipeSeconds; t += engine::Time::DeltaTime()) {
            _block.SetFloat(ClockWipeId(), t / wipeSeconds);
            discRenderer->SetPropertyBlock(_block);
            EraseFlamesBehind(t / wipeSeconds);
            co_await engine::NextFrame{};
        }
        _block.SetFloat(ClockWipeId(), 1.0f);
        discRenderer->SetPropertyBlock(_block);
        disc->Hide();
        if (engine::ParticleSystem* flames = runeFlames.Get()) flames->Clear(true);
    }
    // Both phases share maxLifetimeSeconds: 4.0 less a wipe of 0.7 leaves at most 3.3 s for the
    // remaining particles to die.
    const float deadline = engine::Time::ScaledTime() + engine::Mathf::Max(maxLifetimeSeconds - wipeSeconds, 0.0f);
    while (engine::Time::ScaledTime() < deadline && AnyAlive()) co_await engine::NextFrame{};
    engine::Destroy(GetObject());
}

void ShipRuneAura::SetCarrier(bool carrier) {
    if (carrier)
        Play();
    else
        StopAndClear();
}

void ShipRuneAura::Vanish() {
    engine::Object* detached = DetachInstance();
    if (!detached) return;
    if (RuneAuraVanish* vanish = detached->GetComponent<RuneAuraVanish>())
        vanish->Play();
    else
        engine::Destroy(detached);
}

void ShipRuneAura::LateUpdate() {
    engine::Object* instance = Instance();
    if (!instance) {
        SleepUpdates();
        return;
    }
    const engine::Vector3 ship = GetObject().Position();
    const engine::Vector3 shift = EntityRingView::ViewLiftShift(ModelScale() * 0.6f);
    // The ship steers x and z, while the height stays as the instance has it.
    instance->SetPosition({ship.x + shift.x, instance->Position().y, ship.z + shift.z});
}

}  // namespace QELT::World

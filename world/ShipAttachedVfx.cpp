/*
 * Keeps one particle effect attached to a ship, made on first use and fitted to the ship's
 * collider and model scale. Play goes through EnsureInstance, which instantiates the template,
 * subscribes to the appearance manager's scale event and places the effect; each later scale
 * change places it again. The subscription belongs to the component, not to the instance: swapping
 * or detaching the effect forgets the instance only, and OnVfxDestroyed ends the subscription.
 */
#include "world/ShipAttachedVfx.h"

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "world/ShipAppearanceManager.h"

namespace QELT::World {

void ShipVfxAnchor::Apply(engine::Object* effect, const engine::BoxCollider* hitbox, float scale, bool onWater) {
    if (!effect) return;
    // Without a hitbox the anchor height grows with the model, e.g. 3 at scale 2. A hitbox centre
    // is used as it stands, since the appearance manager has already fitted it.
    engine::Vector3 centre = hitbox ? hitbox->Center() : engine::Vector3{0.0f, 1.5f * scale, 0.0f};
    if (onWater) centre.y = 0.0f;
    effect->SetLocalPosition(centre);
    // The floor keeps a zero or negative scale from collapsing or mirroring the effect.
    const float s = engine::Mathf::Max(scale, 0.0001f);
    effect->SetLocalScale({s, s, s});
}

ShipAttachedVfx::~ShipAttachedVfx() = default;

void ShipAttachedVfx::Awake() {
    if (!appearanceManager) appearanceManager = GetComponent<ShipAppearanceManager>();
}

void ShipAttachedVfx::OnDestroy() {
    OnVfxDestroyed();
}

void ShipAttachedVfx::OnVfxDestroyed() {
    // Unsubscribes from the manager that was subscribed to, as appearanceManager may point
    // elsewhere by now. The callback holds this, so it must not outlive the component. The flag
    // turns a second call into a no-op.
    if (_subscribed) {
        if (ShipAppearanceManager* appearance = _subscribedTo.Get())
            appearance->OnModelScaleChanged.Unsubscribe(_scaleToken);
    }
    _subscribed = false;
}

engine::ParticleSystem* ShipAttachedVfx::Particles() const {
    return _ps.Get();
}

engine::BoxCollider* ShipAttachedVfx::Hitbox() const {
    // The flag remembers a failed search too, so a collider added after the first call is not
    // picked up.
    if (!_hitboxResolved) {
        _hitbox = GetComponent<engine::BoxCollider>();
        _hitboxResolved = true;
    }
    return _hitbox.Get();
}

float ShipAttachedVfx::ModelScale() const {
    const ShipAppearanceManager* appearance = appearanceManager.Get();
    return appearance ? appearance->CurrentModelScale() : 1.0f;
}

bool ShipAttachedVfx::IsPlaying() const {
    const engine::ParticleSystem* ps = _ps.Get();
    return ps && ps->IsPlaying();
}

void ShipAttachedVfx::EnsureInstance() {
    if (_instance) return;
    if (!effectPrefab) {
        engine::Log::Warning(std::string("[") + std::string(TypeName()) + "] Brak przypisanego effectPrefab na " +
                             GetObject().Name());
        return;
    }
    engine::Object* instance = engine::Instantiate(*effectPrefab, &GetObject());
    if (!instance) return;
    instance->SetLocalRotation(engine::Quaternion::Identity());
    _instance = instance;
    // Looks on the instance's root only; without a particle system there, Play and Stop do
    // nothing.
    _ps = instance->GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* main = _ps.Get()) {
        if (AbruptStartStop() && main->Main().loop) main->Main().prewarm = true;
        main->Main().cullingMode = engine::ParticleCullingMode::AlwaysSimulate;
    }
    // Includes inactive children, so that one switched on later waits for Play as well.
    for (engine::ParticleSystem* ps : instance->GetComponentsInChildren<engine::ParticleSystem>(true))
        ps->Main().playOnAwake = false;
    // One subscription serves each later instance, because the callback reads _instance when it
    // runs. Without the _subscribed check, every effect swap would add another.
    if (ShipAppearanceManager* appearance = appearanceManager.Get(); appearance && !_subscribed) {
        _scaleToken = appearance->OnModelScaleChanged.Subscribe([this](float) { ApplyTransform(); });
        _subscribedTo = appearance;
        _subscribed = true;
    }
    // Runs before the placement, so changes made by this hook count in the first ApplyTransform.
    OnInstanceCreated();
    ApplyTransform();
}

void ShipAttachedVfx::ApplyTransform() {
    engine::Object* instance = _instance.Get();
    if (!instance) return;
    ShipVfxAnchor::Apply(instance, Hitbox(), ModelScale(), AnchorOnWater());
    // Apply has just set the uniform scale afresh, so repeated calls do not accumulate: scale 2
    // with extra (1, 1, 3) gives (2, 2, 6) each time.
    instance->SetLocalScale(engine::Vector3::Scale(instance->LocalScale(), ExtraScale()));
}

void ShipAttachedVfx::ReapplyTransform() {
    ApplyTransform();
}

void ShipAttachedVfx::Play() {
    EnsureInstance();
    engine::ParticleSystem* ps = _ps.Get();
    if (!ps) return;
    // Placed again on each start, since the collider may have changed without a scale event.
    ApplyTransform();
    ps->Play(true);
}

void ShipAttachedVfx::Stop() {
    engine::ParticleSystem* ps = _ps.Get();
    if (!ps) return;
    // An abrupt effect vanishes at once; others stop emitting and let their living particles run
    // out.
    ps->Stop(true, AbruptStartStop() ? engine::ParticleStopBehavior::StopEmittingAndClear
                                     : engine::ParticleStopBehavior::StopEmitting);
}

void ShipAttachedVfx::StopAndClear() {
    engine::ParticleSystem* ps = _ps.Get();
    if (!ps) return;
    ps->Stop(true, engine::ParticleStopBehavior::StopEmittingAndClear);
    OnInstanceCleared();
}

// Destroys nothing; the caller has to destroy the object or pass it on first.
void ShipAttachedVfx::ForgetInstance() {
    _instance.Reset();
    _ps.Reset();
}

void ShipAttachedVfx::SetEffectPrefab(std::shared_ptr<const engine::Template> prefab) {
    if (prefab == effectPrefab) return;
    const engine::ParticleSystem* ps = _ps.Get();
    // Read before the old instance goes, so that a running effect resumes with the new template.
    const bool wasEmitting = ps && ps->IsEmitting();
    effectPrefab = std::move(prefab);
    if (engine::Object* old = _instance.Get()) {
        // Hides the old effect at once, whenever the destruction itself takes place.
        old->SetActive(false);
        engine::Destroy(old);
    }
    ForgetInstance();
    // A null template just removes the effect; calling Play would only log the warning.
    if (wasEmitting && effectPrefab) Play();
}

void ShipAttachedVfx::OnTeleported() {
    engine::ParticleSystem* ps = _ps.Get();
    if (!ps) return;
    // Read before clearing. Particles left at the old place are dropped, then the effect restarts
    // only if it was emitting.
    const bool wasEmitting = ps->IsEmitting();
    ps->Clear(true);
    OnInstanceCleared();
    ApplyTransform();
    if (wasEmitting) ps->Play(true);
}

engine::Object* ShipAttachedVfx::DetachInstance() {
    engine::Object* instance = _instance.Get();
    const engine::ParticleSystem* ps = _ps.Get();
    // An effect that is not playing stays attached, and the caller gets nullptr.
    if (!instance || !ps || !ps->IsPlaying()) return nullptr;
    instance->SetParent(nullptr, true);
    // From here the caller looks after the object; the next Play makes a new instance.
    ForgetInstance();
    return instance;
}

}  // namespace QELT::World

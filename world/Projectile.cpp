/*
 * Hands out shots from per-template pools, launches them, moves them frame by frame, plays the
 * impact and puts them back. A shot from Get stays idle until Initialize fills its state and
 * Launch enters it in the shared in-flight list; ApplySalvoSpread may then bend the path just
 * launched. Update drives one of two flights, and both end in DoImpact and ReturnToPool, while
 * ClearInFlight cuts flights short. Awake captures the template's looks, and each launch restores
 * from them, so that tint, sorting and hiding do not carry over to the next use. The pools, the
 * list and the epoch have no lock, so the calls belong on one thread.
 */
#include "world/Projectile.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "hud/DamagePopup.h"
#include "input/audio/GameAudioEvents.h"
#include "input/audio/Sfx.h"
#include "net/NetworkClient.h"
#include "world/ExplosionSpawnSettings.h"
#include "world/GameConstants.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipController.h"
#include "world/ShipDamageGate.h"

namespace QELT::World {

using engine::Vector3;

// Holds bare pointers; each listed shot stores its own slot in _inFlightIndex, which makes removal
// a constant-time step.
std::vector<Projectile*> Projectile::_inFlight;

namespace {

// A caller that kept an earlier value can tell from a difference that the flights were cleared in
// between.
std::int32_t g_flightEpoch = 0;

// The map key is the template's bare address. While source holds the template, no other one can
// take that address and inherit these shots.
struct Pool {
    std::shared_ptr<const engine::Template> source;  // keeps the key alive
    std::vector<engine::Ref<Projectile>> shots;
};

std::unordered_map<const engine::Template*, Pool>& Pools() {
    static std::unordered_map<const engine::Template*, Pool> pools;
    return pools;
}

float Now() {
    return engine::Time::ScaledTime();
}

// The climb starts at the parent, so a particle system on the object itself does not count.
bool HasParticleAncestor(const engine::Object& object) {
    for (const engine::Object* o = object.Parent(); o; o = o->Parent()) {
        if (o->GetComponent<engine::ParticleSystem>()) return true;
    }
    return false;
}

// A null ship gives false, since the cast of a null pointer is null.
bool IsOwnShip(const ShipController* ship) {
    const auto* networked = dynamic_cast<const NetworkShipController*>(ship);
    return networked && networked->isLocalPlayer;
}

}  // namespace

// --- pool ----------------------------------------------------------------------------

Projectile* Projectile::Get(const std::shared_ptr<const engine::Template>& source, Vector3 position,
                            engine::Quaternion rotation) {
    if (!source) return nullptr;
    // Looks up without inserting, so asking for a template never returned before leaves no empty
    // pool behind.
    auto it = Pools().find(source.get());
    if (it != Pools().end()) {
        std::vector<engine::Ref<Projectile>>& shots = it->second.shots;
        while (!shots.empty()) {
            Projectile* shot = shots.back().Get();
            shots.pop_back();
            if (!shot) continue;  // destroyed while pooled (a scene load)
            // Placed before it is activated, so nothing that runs on activation sees the old
            // position. The state of the last launch remains until Initialize.
            shot->GetObject().SetPositionAndRotation(position, rotation);
            shot->GetObject().SetActive(true);
            return shot;
        }
    }
    engine::Object* made = engine::Instantiate(*source, position, rotation);
    if (!made) return nullptr;
    Projectile* shot = made->GetComponent<Projectile>();
    if (!shot) {
        // The instance was already made, so it must be destroyed or it would stay in the scene
        // unused.
        engine::Destroy(made);
        return nullptr;
    }
    // ReturnToPool finds the pool through this.
    shot->_originPrefab = source;
    return shot;
}

std::size_t Projectile::PooledCount(const engine::Template& source) {
    auto it = Pools().find(&source);
    if (it == Pools().end()) return 0;
    return static_cast<std::size_t>(
        std::count_if(it->second.shots.begin(), it->second.shots.end(), [](const auto& s) { return bool(s); }));
}

void Projectile::ResetForTests() {
    Pools().clear();
    _inFlight.clear();
    g_flightEpoch = 0;
}

// Call it once per launch: each call adds a pool entry, and two entries would let Get hand out the
// same shot twice.
void Projectile::ReturnToPool() {
    _isInitialized = false;
    DropFromFlight();
    GetObject().SetActive(false);
    if (!_originPrefab) return;  // placed in a scene: only deactivated
    Pool& pool = Pools()[_originPrefab.get()];
    if (!pool.source) pool.source = _originPrefab;
    pool.shots.emplace_back(this);
}

// Moves the last shot into the freed slot. With A, B, C in flight, dropping A leaves C, B, and C's
// index becomes 0. A shot that is itself last is written over itself, which is why its index is
// reset at the end. The first test makes the call harmless for a shot that is not listed: an index
// of -1 is the largest size_t, and a stale index finds another shot or none.
void Projectile::DropFromFlight() {
    if (_inFlightIndex >= _inFlight.size() || _inFlight[_inFlightIndex] != this) return;
    Projectile* last = _inFlight.back();
    _inFlight[_inFlightIndex] = last;
    last->_inFlightIndex = _inFlightIndex;
    _inFlight.pop_back();
    _inFlightIndex = static_cast<std::size_t>(-1);
}

// --- template capture ----------------------------------------------------------------

std::optional<engine::Color> Projectile::StartColor() const {
    if (_particleSystems.empty()) return std::nullopt;
    return _particleSystems.front()->Main().startColor.Evaluate(0.0f);
}

// The base lists run parallel to the component lists, index by index, and must be taken before a
// launch changes anything, because Initialize and SetHidden restore from them.
void Projectile::Awake() {
    engine::Object& self = GetObject();
    _particleSystems = self.GetComponentsInChildren<engine::ParticleSystem>(true);
    _streamPs = _particleSystems.empty() ? nullptr : _particleSystems.front();
    for (engine::ParticleSystem* ps : _particleSystems) {
        _baseStartColors.push_back(ps->Main().startColor);
        // Initialize restarts just these topmost systems, with their children included, so nested
        // ones are not restarted twice.
        if (!HasParticleAncestor(ps->GetObject())) _rootSystems.push_back(ps);
    }
    _renderers = self.GetComponentsInChildren<engine::ParticleSystemRenderer>(true);
    for (auto* r : _renderers) _baseSortingOrders.push_back(r->SortingOrder());
    _allRenderers = self.GetComponentsInChildren<engine::Renderer>(true);
    for (auto* r : _allRenderers) _baseRendererEnabled.push_back(r->Enabled());
    _inFlightIndex = static_cast<std::size_t>(-1);
}

void Projectile::OnDestroy() {
    // The list holds bare pointers, so a shot destroyed in flight must leave it or ClearInFlight
    // would follow a dead pointer.
    DropFromFlight();
}

// --- launch --------------------------------------------------------------------------

void Projectile::Initialize(ShipController* shooter, ShipController* target, std::int32_t damage,
                            std::int32_t serverDamage, std::shared_ptr<const engine::Template> explosionPrefab,
                            bool destroyTargetOnImpact, std::optional<engine::Color> tint, float speed_,
                            float minFlightTime_, float gravity_, float maxArc_, float arcMul, bool serverCrit) {
    _shooter = shooter;
    _target = target;
    _originAnchor.Reset();
    _pendingAnchor.Reset();
    _damage = damage;
    _hullOffset = Vector3{};
    _aimFrozen = false;
    // A shot hidden by ClearInFlight goes back to the pool still hidden and is shown again here.
    if (_ghost) SetHidden(false);

    // A shot fired by or at a bastion draws over the tower.
    const bool overBastion = (shooter && shooter->IsBastionVisual()) || (target && target->IsBastionVisual());
    for (std::size_t i = 0; i < _renderers.size(); ++i) {
        // Computed from the captured order, not the current one, so repeated bastion shots do not
        // climb higher each time.
        _renderers[i]->SetSortingOrder(_baseSortingOrders[i] +
                                       (overBastion ? GameConstants::SortingOrders::ProjectileOverBastion : 0));
    }

    _explosionPrefab = std::move(explosionPrefab);
    speed = speed_;
    minFlightTime = minFlightTime_;
    gravity = gravity_;
    maxArc = maxArc_;
    _arcMul = arcMul;
    _serverDamage = serverDamage;
    _serverCrit = serverCrit;
    _destroyTargetOnImpact = destroyTargetOnImpact;
    const auto* networked = dynamic_cast<const NetworkShipController*>(target);
    // Remembers which life of the target the shot was fired at; DoImpact hands it on with the
    // sinking.
    _targetGeneration = networked ? networked->SpawnGeneration() : 0;

    _startPosition = GetObject().Position();
    // Without a target the aim point keeps its value, which InitializeVisual relies on. It must be
    // set before Launch measures the journey.
    if (target) _targetPosition = target->AimPoint();
    Launch();

    // Walks all systems, not just the roots, because the base colours share this index. An
    // untinted launch puts the captured colour back, removing an earlier tint, and the colour is
    // set before the restart so that the first particles have it.
    for (std::size_t i = 0; i < _particleSystems.size(); ++i) {
        engine::ParticleSystem* ps = _particleSystems[i];
        if (std::find(_rootSystems.begin(), _rootSystems.end(), ps) == _rootSystems.end()) continue;
        ps->Main().startColor = tint ? engine::MinMaxGradient(*tint) : _baseStartColors[i];
        ps->Clear(true);
        ps->Play(true);
    }

    if (streamMode) {
        _impactDone = false;
        const float now = Now();
        _streamStopAt = now + streamDuration;
        _streamAimDir = GetObject().Forward();
        const float d = AimStream();
        FitStreamReach(d);
        // The jet's travel time, capped so the impact comes no later than the stop. At speed 12
        // and duration 2, a target 6 away is hit after 0.5 s; one 30 away would need 2.5 s and is
        // hit at 2 s.
        _impactAt = now + std::min(d / std::max(streamJetSpeed, 0.01f), streamDuration);
    }
}

void Projectile::Launch() {
    _journeyLength = std::max(Vector3::Distance(_startPosition, _targetPosition), 0.01f);
    // Slows short shots to the minimum time. With speed 20 and minimum 0.25 s, a distance of 3
    // gives speed 12, while a distance of 10 keeps 20 and takes 0.5 s. The arc depends on the
    // result, so it is computed afterwards.
    if (minFlightTime > 0.0f) speed = std::min(speed, _journeyLength / minFlightTime);
    _distanceTravelled = 0.0f;
    RecomputeArc();
    _startTime = Now();
    _isInitialized = true;
    // A shot launched again while in flight keeps its slot instead of being listed twice.
    if (_inFlightIndex >= _inFlight.size() || _inFlight[_inFlightIndex] != this) {
        _inFlightIndex = _inFlight.size();
        _inFlight.push_back(this);
    }
}

// The aim point goes in first, since Initialize measures the journey from it. With no target,
// number or explosion, the impact shows and plays nothing.
void Projectile::InitializeVisual(Vector3 worldTarget, engine::Object* originAnchor) {
    _targetPosition = worldTarget;
    Initialize(nullptr, nullptr, 0, NoPopup, nullptr, false, std::nullopt, speed, minFlightTime, gravity, maxArc, 1.0f,
               false);
    // Takes effect from the next frame, so the launch itself starts where the shot stands.
    _pendingAnchor = originAnchor;
}

// Call it after Initialize, which sets the start position and launch speed used here. The landing
// point is taken from the target before freezeAim releases it.
void Projectile::ApplySalvoSpread(Vector3 hullOffset, bool freezeAim, float flightTime) {
    ShipController* target = _target.Get();
    if (target) _targetPosition = HullPoint(*target, hullOffset);
    if (freezeAim) {
        _target.Reset();
        _hullOffset = Vector3{};
        _aimFrozen = true;
    } else {
        _hullOffset = hullOffset;
    }
    _journeyLength = std::max(Vector3::Distance(_startPosition, _targetPosition), 0.01f);
    if (flightTime > 0.0f) {
        const float launchSpeed = speed;
        // With launch speed 20 the range is 10 to 44: a journey of 30 in 1 s gives 30, but in 0.5
        // s it would need 60, so it flies at 44 and takes about 0.68 s.
        speed = std::clamp(_journeyLength / flightTime, launchSpeed * SalvoSpeedMulMin, launchSpeed * SalvoSpeedMulMax);
    }
    RecomputeArc();
}

float Projectile::FlightTime() const {
    return speed > 0.01f ? _journeyLength / speed : 0.0f;
}

void Projectile::RecomputeArc() {
    const float t = FlightTime();
    // The peak height of a throw that lands level after t seconds, capped by maxArc. With gravity
    // 50 and cap 3, 0.5 s gives about 1.56, and 1 s would give 6.25 and is cut to 3, before
    // _arcMul.
    _arcHeight = _arcMul * std::min(gravity * t * t / 8.0f, maxArc);
}

Vector3 Projectile::HullPoint(ShipController& ship, Vector3 hullOffset) {
    return ship.AimPoint() + ship.GetObject().Rotation() * hullOffset;
}

std::optional<Vector3> Projectile::ShooterPosition() const {
    if (const ShipController* shooter = _shooter.Get()) return shooter->GetObject().Position();
    return std::nullopt;
}

// --- flight --------------------------------------------------------------------------

void Projectile::Update() {
    if (!_isInitialized) return;
    if (_pendingAnchor) {
        _originAnchor = _pendingAnchor;
        _pendingAnchor.Reset();
    }
    if (streamMode) {
        FlyStream();
    } else {
        FlyBallistic(engine::Time::DeltaTime());
    }
}

void Projectile::FlyBallistic(float dt) {
    ShipController* target = _target.Get();
    if (target && !_aimFrozen) {
        if (target->IsDead()) {
            // Stays frozen for the rest of this flight, even if the target comes back to life;
            // DoImpact then uses the stored point too.
            _aimFrozen = true;  // lands on the last point before the death
        } else {
            _targetPosition = HullPoint(*target, _hullOffset);
        }
    }
    _distanceTravelled += speed * dt;
    const float t = _distanceTravelled / _journeyLength;
    if (t >= 1.0f) {
        // HitTarget has already pooled the shot, so nothing may move it afterwards.
        HitTarget();
        return;
    }
    engine::Object& self = GetObject();
    const Vector3 before = self.Position();
    const float c = engine::Mathf::Clamp01(t);
    // The added height is zero at both ends and reaches _arcHeight halfway; with height 3 it is
    // 2.25 at a quarter of the way.
    const Vector3 position = _startPosition + (_targetPosition - _startPosition) * c +
                             Vector3{0.0f, 4.0f * _arcHeight * t * (1.0f - t), 0.0f};
    const Vector3 motion = position - before;
    // A step this small has no usable direction, so the shot keeps its rotation.
    if (motion.SqrMagnitude() >= 1e-10f) {
        self.SetPositionAndRotation(position, engine::Quaternion::LookRotation(motion, Vector3::Up()));
    } else {
        self.SetPosition(position);
    }
}

void Projectile::FlyStream() {
    const float d = AimStream();
    FitStreamReach(d);
    const float now = Now();
    // Checked before the stop time, so an impact capped to that same moment still happens.
    if (!_impactDone && now >= _impactAt) {
        _impactDone = true;
        DoImpact();
    }
    if (now < _streamStopAt) return;
    if (_streamPs && _streamPs->IsEmitting()) _streamPs->Stop(true, engine::ParticleStopBehavior::StopEmitting);
    // After emission stops, the shot waits for its last particles to fade, still being aimed;
    // without a particle system it returns at once.
    if (!_streamPs || !_streamPs->IsAlive(true)) ReturnToPool();
}

float Projectile::AimStream() {
    engine::Object& self = GetObject();
    Vector3 origin = self.Position();
    // The muzzle of a living shooter comes first, then the anchor, then the place where the stream
    // stands, so losing the shooter leaves the origin where it was.
    if (ShipController* shooter = _shooter.Get()) {
        origin = shooter->MuzzlePoint();
    } else if (const engine::Object* anchor = _originAnchor.Get()) {
        origin = anchor->Position();
    }
    ShipController* target = _target.Get();
    if (target) _targetPosition = target->AimPoint();
    // With neither target nor anchor the direction from launch is kept, and it is also kept when
    // the aim point lies within 0.01 of the origin.
    if (target || _originAnchor) {
        const Vector3 to = _targetPosition - origin;
        if (to.SqrMagnitude() > 1e-4f) _streamAimDir = to.Normalized();
    }
    self.SetPositionAndRotation(origin, engine::Quaternion::LookRotation(_streamAimDir, Vector3::Up()));
    return std::max(Vector3::Distance(origin, _targetPosition), 0.01f);
}

void Projectile::FitStreamReach(float distance) {
    if (!_streamPs || streamJetSpeed <= 0.01f) return;
    engine::MainModule& main = _streamPs->Main();
    // Dividing by the object's scale cancels it, so the jet keeps its speed in world units.
    main.startSpeed.multiplier = streamJetSpeed / std::max(_streamPs->GetObject().LossyScale().x, 0.001f);
    // Lifetime decides the reach: at distance 12, speed 12 and overshoot 1.15, particles live 1.15
    // s and travel 13.8, a little past the target.
    main.startLifetime = engine::MinMaxCurve(std::max(streamOvershoot * distance / streamJetSpeed, 0.05f));
    _streamPs->Emission().rateOverTime.multiplier =
        std::max(streamJetSpeed / std::max(streamParticleSpacing, 0.01f), 1.0f);
}

// --- impact --------------------------------------------------------------------------

void Projectile::HitTarget() {
    DoImpact();
    ReturnToPool();
}

void Projectile::DoImpact() {
    ShipController* target = _target.Get();
    const Vector3 point = target && !_aimFrozen ? HullPoint(*target, _hullOffset) : _targetPosition;

    // Zero damage still shows a number; just a negative value hides it. An explosion without a
    // number still gets its sound.
    if (_serverDamage >= 0) {
        Hud::DamagePopup::Create(point, _serverDamage, _serverCrit, target ? &target->GetObject() : nullptr);
        PlayImpactSound(point);
    } else if (_explosionPrefab) {
        PlayImpactSound(point);
    }
    if (target && !_explosionPrefab && !streamMode) target->PlayHitEffect(point);

    float hold = 0.0f;
    if (_explosionPrefab) {
        if (const engine::Object* boom = ShipController::SpawnExplosion(_explosionPrefab.get(), point, true)) {
            if (const auto* settings = boom->GetComponent<ExplosionSpawnSettings>()) hold = settings->HoldTargetSeconds;
        }
        // Does not depend on _destroyTargetOnImpact: an explosion on the own ship is enough to
        // start its local sinking.
        if (auto* own = dynamic_cast<NetworkShipController*>(target); own && own->isLocalPlayer) {
            own->BeginLocalSink(ShooterPosition());
        }
    }

    // A target whose hit points came back while the shot flew (respawned in
    // place) is alive again: the kill it carried is stale.
    if (!_destroyTargetOnImpact || !target || !target->IsDead()) return;
    if (auto* ship = dynamic_cast<NetworkShipController*>(target)) {
        // A networked ship belongs to the entity manager: it sinks and goes back
        // to the pool there. Destroying its object here would leave the map and
        // the pool holding a dead ship.
        // The network client's manager, else the scene's (the hit handler finds it the same way).
        Network::NetworkClient* client = Network::NetworkClient::Instance();
        NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
        if (!entities) entities = engine::FindFirstObjectOfType<NetworkEntityManager>();
        if (entities) {
            entities->BeginSinking(*ship, _targetGeneration, ShooterPosition(), hold);
        }
        // Returns even when no manager was found, so a networked ship is not destroyed below.
        return;
    }
    engine::Destroy(target->GetObject());
}

void Projectile::PlayImpactSound(Vector3 at) {
    ShipController* target = _target.Get();
    // The sound counts as local when the player's ship is at either end of the shot.
    const bool isLocal = IsOwnShip(target) || IsOwnShip(_shooter.Get());
    using Audio::Sfx;
    using Audio::SfxId;
    if (!_explosionPrefab) {
        if (streamMode) return;
        const bool dragon =
            target && Audio::GameAudioEvents::IsDragonDesign(target->CurrentDesignId()) && Sfx::HasClips(SfxId::HitDragon);
        // The dragon sound wins over the critical one, and the hull sound is the fallback. A
        // shield hit is played on top of it, not instead.
        Sfx::PlayAt(dragon ? SfxId::HitDragon : _serverCrit ? SfxId::HitCrit : SfxId::HitHull, at, isLocal);
        const auto* gate = target ? target->GetComponent<ShipDamageGate>() : nullptr;
        if (gate && gate->IsShielded()) Sfx::PlayAt(SfxId::ShieldHit, at, isLocal);
        return;
    }
    if (target && target->IsBastionVisual()) {
        Sfx::PlayAt(SfxId::BastionCollapse, at, isLocal);
        return;
    }
    Sfx::PlayAt(SfxId::ExplodeShip, at, isLocal);
    Sfx::PlayAt(SfxId::SinkGurgle, at, isLocal);
}

// --- hiding and clearing -------------------------------------------------------------

void Projectile::SetHidden(bool hidden) {
    _ghost = hidden;
    if (hidden) {
        for (auto* r : _allRenderers) r->SetEnabled(false);
        for (auto* ps : _particleSystems) ps->Stop(false, engine::ParticleStopBehavior::StopEmittingAndClear);
        return;
    }
    // Restores each captured state rather than enabling everything, so renderers the template
    // keeps off stay off. Trails are cleared so no streak joins the old place to the new one.
    for (std::size_t i = 0; i < _allRenderers.size(); ++i) {
        _allRenderers[i]->SetEnabled(_baseRendererEnabled[i]);
        if (auto* trail = dynamic_cast<engine::TrailRenderer*>(_allRenderers[i])) trail->Clear();
    }
}

void Projectile::ClearInFlight(ShipController* localShip) {
    ++g_flightEpoch;
    // A copy: ending a shot takes it out of the list.
    static std::vector<Projectile*> copy;
    // The static buffer keeps its capacity between calls, so it allocates just when more shots are
    // in flight than before.
    copy.assign(_inFlight.begin(), _inFlight.end());
    for (Projectile* shot : copy) {
        if (!shot->_isInitialized) continue;
        ShipController* target = shot->_target.Get();
        // The null check matters: without it, shots with no target would match a missing local
        // ship.
        const bool atOwn = localShip && target == localShip;
        if (atOwn && !shot->_explosionPrefab) {
            // Flies on unseen and still lands with its number and sound.
            shot->_shooter.Reset();
            // The target is kept, so the shot goes on following it; the next Initialize makes the
            // shot visible again.
            shot->SetHidden(true);
            continue;
        }
        // A stream whose impact is done has already shown its number, so it is left out here to
        // avoid a second one.
        if (atOwn && !(shot->streamMode && shot->_impactDone) && shot->_serverDamage >= 0) {
            Hud::DamagePopup::Create(localShip->AimPoint(), shot->_serverDamage, shot->_serverCrit,
                                     &localShip->GetObject());
        }
        for (auto* ps : shot->_particleSystems) ps->Clear(false);
        shot->_target.Reset();
        shot->_shooter.Reset();
        // Goes straight to the pool without DoImpact, so no explosion or sinking starts from here.
        shot->ReturnToPool();
    }
    copy.clear();
}

std::int32_t Projectile::FlightEpoch() {
    return g_flightEpoch;
}

}  // namespace QELT::World

// ShipController: where shots leave and land, the salvo arithmetic, the hit
// effect's limiter and the one-shot explosions. Times are game time (the
// engine's scaled seconds).
#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/GameTimeLifetime.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "input/GameplayView.h"
#include "input/audio/GameAudioEvents.h"
#include "input/settings/SettingsData.h"
#include "world/ExplosionSpawnSettings.h"
#include "world/GameConstants.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/Projectile.h"
#include "world/ShipController.h"

namespace QELT::World {

using engine::Vector3;
using engine::Mathf::Clamp;

// Both of these are static, so the effect cap and the cleanup span all ships. The queue is a fixed
// ring of 144 expiry times, exactly the highest cap PlayHitEffect allows (setting 6 times 24).
// Push has no bounds check, so the count must be tested first.
ShipController::HitFxQueue ShipController::_hitFxAlive;
std::vector<engine::Ref<engine::Object>> ShipController::_liveEffects;

namespace {

int g_clearSpawnedEffectsCount = 0;

bool HasParticleAncestor(const engine::ParticleSystem& system) {
    for (const engine::Object* o = system.GetObject().Parent(); o; o = o->Parent()) {
        if (o->GetComponent<engine::ParticleSystem>()) return true;
    }
    return false;
}

}  // namespace

// --- salvo arithmetic ----------------------------------------------------------------

int ShipController::SalvoSetting() {
    const int s = Settings::SettingsData::SalvoCount();
    return s < 2 ? 1 : std::min(s, 6);
}

int ShipController::HitFxTargetMultiplier(int balls) {
    if (balls >= 5) return 3;
    if (balls >= 3) return 2;
    return 1;
}

int ShipController::SalvoExtraShots(int salvoSetting) {
    return Clamp(salvoSetting - 1, 0, 5);
}

// Lanes alternate sides and widen, so dividing by the widest keeps offsets within -1 to 1. Five
// tail shots reach lane -3 and give 3; a single one reaches only -1, and the floor of 2 places it
// at half the reach.
int ShipController::SalvoLaneDivisor(int extra) {
    int divisor = 2;
    for (int i = 1; i <= extra && i < 6; ++i) divisor = std::max(divisor, std::abs(SalvoLanes[i]));
    return divisor;
}

float ShipController::SalvoGap(float masterFlight, int extra) {
    // Without a tail there is nothing to divide by. A 0.4 s flight with 5 tail shots gives 0.4 *
    // 0.25 / 5 = 0.02 s; a 1 s flight would give 0.05 s and is held to 0.04 s.
    if (extra < 1) return 0.0f;
    return std::min(masterFlight * SalvoTailWindow / static_cast<float>(extra), SalvoShotDelay);
}

// Height is dropped from both hull axes, and the absolute values make either sign of side give the
// same reach. At scale 1 a target straight abeam puts side along the hull and gives 1.4; one dead
// ahead gives 0.35. Scales above 1 count as 1.
float ShipController::SalvoMuzzleReach(Vector3 side, Vector3 forward, Vector3 right, float modelScale) {
    const auto flat = [](Vector3 v) {
        v.y = 0.0f;
        return v.Normalized();
    };
    const Vector3 f = flat(forward);
    const Vector3 r = flat(right);
    return std::min(modelScale, 1.0f) *
           (std::fabs(Vector3::Dot(side, r)) * SalvoHullSpreadX + std::fabs(Vector3::Dot(side, f)) * SalvoHullSpreadZ);
}

// With a 1 s master, r = -0.22 and 0.2 s elapsed, the shot gets 0.58 s and lands 0.78 s after the
// tail began. Subtracting elapsed keeps the later shots landing around the master's impact.
float ShipController::SalvoTailFlight(float masterFlight, float r, float elapsed) {
    return std::max(masterFlight * (1.0f + r) - elapsed, SalvoMinFlight);
}

// --- master shot and salvo tail ------------------------------------------------------

bool ShipController::FireVisualProjectile(ShipController* target) {
    return FireVisualProjectile(target, Projectile::NoPopup, nullptr, false, false);
}

bool ShipController::FireVisualProjectile(ShipController* target, std::int32_t serverDamage,
                                          std::shared_ptr<const engine::Template> explosion, bool destroyTargetOnImpact,
                                          bool isCrit) {
    const ShipData* data = shipData.get();
    if (!data) {
        engine::Log::Error("Brak ShipData - nie można wystrzelić pocisku!");
        return false;
    }
    // The appearance's projectile (the player's design or the hull's own), else the asset's.
    std::shared_ptr<const engine::Template> projectile;
    std::optional<engine::Color> tint;
    ShipAppearanceManager* look = Appearance();
    if (!look || !look->TryResolveProjectile(projectile, tint) || !projectile) {
        projectile = data->projectilePrefab;
        tint.reset();
    }
    if (!projectile) {
        engine::Log::Warning("⚠️ Brak projectilePrefab w ShipData! Obrażenia będą zadane przez serwer.");
        return false;
    }
    const Vector3 muzzle = MuzzlePoint();
    Projectile* master = Projectile::Get(projectile, muzzle, engine::Quaternion{});
    if (!master) {
        engine::Log::Error("Prefab pocisku nie ma komponentu Projectile!");
        return false;
    }
    master->Initialize(this, target, data->damage, serverDamage, std::move(explosion), destroyTargetOnImpact, tint,
                       data->projectileSpeed, data->projectileMinFlightTime, data->projectileGravity,
                       data->projectileMaxArc, 1.0f, isCrit);
    const auto* networked = dynamic_cast<const NetworkShipController*>(this);
    Audio::Sfx::PlayAt(ShotSound(), muzzle, networked && networked->isLocalPlayer);
    // Comes last because the tail reads stream mode and flight time from the initialized master.
    // The result ignores the tail: true means the master was fired.
    TryFireSalvoTail(target, projectile, tint, *master, destroyTargetOnImpact);
    return true;
}

Audio::SfxId ShipController::ShotSound() {
    // Dragon designs breathe, bastions fire their own shot, everything else a cannon.
    const std::int32_t design = CurrentDesignId();
    if (Audio::GameAudioEvents::IsDragonDesign(design)) return Audio::SfxId::BreathDragon;
    return GameConstants::DesignIds::IsBastion(design) ? Audio::SfxId::ShotBastion : Audio::SfxId::ShotCannon;
}

void ShipController::TryFireSalvoTail(ShipController* target, const std::shared_ptr<const engine::Template>& projectile,
                                      std::optional<engine::Color> tint, const Projectile& master,
                                      bool destroyTargetOnImpact) {
    const int extra = SalvoExtraShots(SalvoSetting());
    if (!CanFireSalvo() || extra < 1 || master.IsStreamMode() || !target || !GetObject().ActiveInHierarchy()) return;
    Vector3 d = target->AimPoint() - MuzzlePoint();
    d.y = 0.0f;
    Vector3 side{1.0f, 0.0f, 0.0f};
    // Perpendicular to the flat aim line: d = (3, 0, 4) gives (-0.8, 0, 0.6). When the muzzle is
    // almost on the aim point there is no direction to normalize, so the world X axis stays.
    if (d.SqrMagnitude() > 0.0001f) side = Vector3{-d.z, 0.0f, d.x} * (1.0f / d.Magnitude());
    if (engine::GlobalRandom::Value() < 0.5f) side = side * -1.0f;
    const int divisor = SalvoLaneDivisor(extra);
    const float masterFlight = master.FlightTime();
    if (masterFlight < SalvoMinFlight) return;
    const float gap = SalvoGap(masterFlight, extra);
    const float reach = SalvoMuzzleReach(side, GetObject().Forward(), GetObject().Right(), ModelScale());
    StartRoutine(FireSalvoTail(extra, engine::Ref<ShipController>(target), projectile, tint, side, reach,
                               destroyTargetOnImpact, divisor, masterFlight, gap));
}

// Parameters are taken by value because the routine outlives the call that started it; references
// to the caller's locals would dangle after the first wait.
engine::Routine ShipController::FireSalvoTail(int extra, engine::Ref<ShipController> target,
                                              std::shared_ptr<const engine::Template> projectile,
                                              std::optional<engine::Color> tint, Vector3 side, float reach,
                                              bool freezeAim, int divisor, float masterFlight, float gap) {
    const float t0 = engine::Time::ScaledTime();
    const std::int32_t epoch = Projectile::FlightEpoch();
    for (int i = 1; i <= extra && i < 6; ++i) {
        // The wait precedes each shot, the first included, so the tail starts one gap behind the
        // master. Target, ship data and muzzle can change meanwhile and are read again afterwards.
        co_await engine::WaitSeconds{gap};
        ShipController* aim = target.Get();
        // A teleport cleared the sky, the target went, or the ship lost its data.
        if (!aim || !shipData || Projectile::FlightEpoch() != epoch) co_return;
        // With five tail shots k runs -1/3, 1/3, -2/3, 2/3, -1. It sets both the sideways muzzle
        // offset and the arc factor below.
        const float k = static_cast<float>(SalvoLanes[i]) / static_cast<float>(divisor);
        Projectile* shot = Projectile::Get(projectile, MuzzlePoint() + side * (k * reach), engine::Quaternion{});
        if (!shot) co_return;
        const ShipData& data = *shipData;
        // Tail shots carry no popup, explosion, sinking or crit, so one server hit is not shown
        // several times. The arc factor grows with the lane, from 1.08 at k = 1/3 to 1.24 at k =
        // -1.
        shot->Initialize(this, aim, data.damage, Projectile::NoPopup, nullptr, false, tint, data.projectileSpeed,
                         data.projectileMinFlightTime, data.projectileGravity, data.projectileMaxArc,
                         1.0f + std::fabs(k) * SalvoArcSpreadMax, false);
        const float m = std::min(aim->ModelScale(), 1.0f);
        const float x = engine::GlobalRandom::Range(-SalvoHullSpreadX, SalvoHullSpreadX) * m;
        const float z = engine::GlobalRandom::Range(-SalvoHullSpreadZ, SalvoHullSpreadZ) * m;
        const float r = engine::GlobalRandom::Range(-SalvoArriveEarly, SalvoArriveLate);
        shot->ApplySalvoSpread({x, 0.0f, z}, freezeAim,
                               SalvoTailFlight(masterFlight, r, engine::Time::ScaledTime() - t0));
    }
}

// --- hit effect ----------------------------------------------------------------------

void ShipController::PlayHitEffect(Vector3 worldPos) {
    const std::shared_ptr<const engine::Template> effect = HitEffectPrefab();
    if (!effect) return;  // structures show none
    const float now = engine::Time::ScaledTime();
    const int s = SalvoSetting();

    // The clock went back (a new game time): nothing queued can be trusted.
    if (_hitFxAlive.count > 0 && _hitFxAlive.Oldest() > now + HitFxWindow) _hitFxAlive = HitFxQueue{};
    while (_hitFxAlive.count > 0 && _hitFxAlive.Oldest() <= now) _hitFxAlive.PopOldest();
    // The cap is 24 at setting 1 and 144 at setting 6. Leaving here does not touch the bucket, so
    // the time spent refused still refills it later.
    if (_hitFxAlive.count >= static_cast<std::size_t>(s * HitFxGlobalPerBall)) return;

    const float m = static_cast<float>(HitFxTargetMultiplier(s));
    // The first hit finds a full bucket (the last refill lies at minus infinity).
    const float refill = (now - _hitFxLastRefill) * HitFxRatePerSecond * m;
    // At setting 6 the multiplier is 3: the bucket holds 18 and refills 24 per second; at setting
    // 1 it holds 6 and refills 8. Time beyond a full bucket is lost.
    _hitFxTokens = std::min(m * HitFxBurst, _hitFxTokens + refill);
    _hitFxLastRefill = now;
    if (_hitFxTokens < 1.0f) return;
    _hitFxTokens -= 1.0f;
    // Expiries are appended with a constant window, which keeps the oldest at the head while the
    // clock runs forward.
    _hitFxAlive.Push(now + HitFxWindow);
    SpawnExplosion(effect.get(), worldPos, true);
}

// --- explosions ----------------------------------------------------------------------

Vector3 ShipController::LiftAboveSea(Vector3 position, float lift) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return position;
    const Vector3 v = Input::GameplayView::Forward(camera);
    if (v.y > -0.1f) return position;
    // For a view with v.y = -0.5 and a lift of 2, this steps back 4 along the view, which raises
    // the point by exactly 2. Flatter views are refused above because the step would exceed ten
    // times the lift.
    return position - v * (lift / -v.y);
}

void ShipController::RestartAfterPrewarm(std::span<engine::ParticleSystem* const> systems) {
    for (engine::ParticleSystem* system : systems) {
        if (!system || HasParticleAncestor(*system)) continue;
        system->Clear(true);
        system->Play(true);
    }
}

engine::Object* ShipController::SpawnExplosion(const engine::Template* explosion, Vector3 position,
                                               bool liftAlongView) {
    if (!explosion) return nullptr;
    engine::Object* instance = engine::Instantiate(*explosion, position, engine::Quaternion{});
    if (!instance) return nullptr;
    const ExplosionSpawnSettings* settings = instance->GetComponent<ExplosionSpawnSettings>();
    const float lift = settings ? settings->LiftUnits : ExplosionLift;
    if (liftAlongView) instance->SetPosition(LiftAboveSea(position, lift));
    if (settings && settings->SortingOrder != 0) {
        for (auto* renderer : instance->GetComponentsInChildren<engine::ParticleSystemRenderer>(true)) {
            renderer->SetSortingOrder(settings->SortingOrder);
        }
    }

    const std::vector<engine::ParticleSystem*> systems =
        instance->GetComponentsInChildren<engine::ParticleSystem>(true);
    float life = ExplosionMinLife;
    for (engine::ParticleSystem* system : systems) {
        engine::MainModule& main = system->Main();
        // Looping and prewarm go off before the restart below, so the fresh run plays once from
        // its beginning. The life covers the slowest system: 0.5 s delay, 2 s duration and 1.5 s
        // lifetime make 4 s, so the object is due 4.5 s after spawning.
        main.loop = false;
        main.prewarm = false;
        life = std::max(life, main.startDelay.MaxValue() + main.duration + main.startLifetime.MaxValue());
    }
    RestartAfterPrewarm(systems);
    instance->AddComponent<engine::GameTimeLifetime>()->goneAt = engine::Time::ScaledTime() + life + ExplosionLinger;

    // Effects that are already gone are pruned at each spawn, so the list does not grow with every
    // explosion ever made.
    std::erase_if(_liveEffects, [](const engine::Ref<engine::Object>& e) { return !e; });
    _liveEffects.emplace_back(instance);
    return instance;
}

// The hit effect ring is left as it is, so its entries go on counting towards the cap until they
// expire.
void ShipController::ClearSpawnedEffects() {
    ++g_clearSpawnedEffectsCount;
    for (engine::Ref<engine::Object>& effect : _liveEffects) {
        if (engine::Object* o = effect.Get()) engine::Destroy(o);
    }
    _liveEffects.clear();
}

int ShipController::ClearSpawnedEffectsCount() {
    return g_clearSpawnedEffectsCount;
}

// Drops the references without destroying the objects, unlike ClearSpawnedEffects, and leaves the
// call counter as it is.
void ShipController::ResetShotsForTests() {
    _hitFxAlive = HitFxQueue{};
    _liveEffects.clear();
}

}  // namespace QELT::World

// ShipController: where shots leave and land, the salvo arithmetic, the hit
// effect's limiter and the one-shot explosions. Times are game time (the
// engine's scaled seconds).
#include <algorithm>
#include <cmath>

#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "input/SettingsData.h"
#include "world/ExplosionSpawnSettings.h"
#include "world/ShipController.h"

namespace QELT::World {

using engine::Vector3;
using engine::Mathf::Clamp;

ShipController::HitFxQueue ShipController::_hitFxAlive;
std::vector<engine::Ref<engine::Object>> ShipController::_liveEffects;

namespace {

int g_clearSpawnedEffectsCount = 0;

// Destroys its object once the game time reaches the deadline.
class ExplosionLifetime : public engine::Component {
public:
    std::string_view TypeName() const override { return "ExplosionLifetime"; }
    float dieAt = 0.0f;
    void Update() override {
        if (engine::Time::ScaledTime() >= dieAt) engine::Destroy(GetObject());
    }
};

bool HasParticleAncestor(const engine::ParticleSystem& system) {
    for (const engine::Object* o = system.GetObject().Parent(); o; o = o->Parent()) {
        if (o->GetComponent<engine::ParticleSystem>()) return true;
    }
    return false;
}

}  // namespace

// --- where shots leave and land ------------------------------------------------------

Vector3 ShipController::MuzzlePoint() const {
    if (const engine::Object* muzzle = projectileSpawnPoint.Get()) return muzzle->Position();
    return AimPoint();
}

Vector3 ShipController::AimPoint() const {
    return GetObject().Position();
}

float ShipController::ModelScale() const {
    return 1.0f;
}

// --- salvo arithmetic ----------------------------------------------------------------

int ShipController::SalvoSetting() {
    const int s = Input::SettingsData::SalvoCount();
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

int ShipController::SalvoLaneDivisor(int extra) {
    int divisor = 2;
    for (int i = 1; i <= extra && i < 6; ++i) divisor = std::max(divisor, std::abs(SalvoLanes[i]));
    return divisor;
}

float ShipController::SalvoGap(float masterFlight, int extra) {
    if (extra < 1) return 0.0f;
    return std::min(masterFlight * SalvoTailWindow / static_cast<float>(extra), SalvoShotDelay);
}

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

float ShipController::SalvoTailFlight(float masterFlight, float r, float elapsed) {
    return std::max(masterFlight * (1.0f + r) - elapsed, SalvoMinFlight);
}

// --- master shot ---------------------------------------------------------------------

bool ShipController::FireVisualProjectile(ShipController* /*target*/, std::int32_t /*serverDamage*/,
                                          std::shared_ptr<const engine::Template> /*explosion*/,
                                          bool /*destroyTargetOnImpact*/, bool /*isCrit*/) {
    engine::Log::Error("Brak ShipData - nie można wystrzelić pocisku!");
    return false;
}

// --- hit effect ----------------------------------------------------------------------

void ShipController::PlayHitEffect(Vector3 worldPos) {
    if (!_hitEffectPrefab) return;
    const float now = engine::Time::ScaledTime();
    const int s = SalvoSetting();

    // The clock went back (a new game time): nothing queued can be trusted.
    if (_hitFxAlive.count > 0 && _hitFxAlive.Oldest() > now + HitFxWindow) _hitFxAlive = HitFxQueue{};
    while (_hitFxAlive.count > 0 && _hitFxAlive.Oldest() <= now) _hitFxAlive.PopOldest();
    if (_hitFxAlive.count >= static_cast<std::size_t>(s * HitFxGlobalPerBall)) return;

    const float m = static_cast<float>(HitFxTargetMultiplier(s));
    // The first hit finds a full bucket (the last refill lies at minus infinity).
    const float refill = (now - _hitFxLastRefill) * HitFxRatePerSecond * m;
    _hitFxTokens = std::min(m * HitFxBurst, _hitFxTokens + refill);
    _hitFxLastRefill = now;
    if (_hitFxTokens < 1.0f) return;
    _hitFxTokens -= 1.0f;
    _hitFxAlive.Push(now + HitFxWindow);
    SpawnExplosion(_hitEffectPrefab.get(), worldPos, true);
}

// --- explosions ----------------------------------------------------------------------

Vector3 ShipController::LiftAboveSea(Vector3 position, float lift) {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return position;
    const Vector3 v = camera->GetObject().Forward();
    if (v.y > -0.1f) return position;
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
        main.loop = false;
        main.prewarm = false;
        life = std::max(life, main.startDelay.MaxValue() + main.duration + main.startLifetime.MaxValue());
    }
    RestartAfterPrewarm(systems);
    instance->AddComponent<ExplosionLifetime>()->dieAt = engine::Time::ScaledTime() + life + ExplosionLinger;

    std::erase_if(_liveEffects, [](const engine::Ref<engine::Object>& e) { return !e; });
    _liveEffects.emplace_back(instance);
    return instance;
}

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

void ShipController::ResetShotsForTests() {
    _hitFxAlive = HitFxQueue{};
    _liveEffects.clear();
}

}  // namespace QELT::World

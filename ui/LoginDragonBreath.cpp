/*
 * Fires a decorative projectile at random intervals of scaled game time. Enabling checks the
 * references and draws the first wait; Update polls the deadline and, once it passes, draws the
 * next wait and attempts one shot. The aim comes from a camera ray cast through an interface
 * element onto a horizontal plane.
 */
#include "ui/LoginDragonBreath.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/physics/Ray.h"
#include "world/Projectile.h"

namespace QELT::UI {

using engine::Vector3;

void LoginDragonBreath::OnEnable() {
    if (!projectilePrefab || !muzzle || !breathTargetUi) {
        SwitchOff("brak referencji (szablon pocisku, wylot lub element celu), komponent wyłącza się");
        return;
    }
    ScheduleNext();
}

void LoginDragonBreath::ScheduleNext() {
    _nextBreathAt = engine::Time::ScaledTime() + engine::GlobalRandom::Range(minDelay, maxDelay);
}

void LoginDragonBreath::SwitchOff(std::string_view why) {
    engine::Log::Warning(std::string("[LoginDragonBreath] ") + std::string(why));
    SetEnabled(false);
}

void LoginDragonBreath::Update() {
    if (engine::Time::ScaledTime() < _nextBreathAt) return;
    // The next wait is drawn before the shot, so a skipped breath costs a full new wait instead of
    // a retry every frame.
    ScheduleNext();
    Breathe();
}

std::optional<Vector3> LoginDragonBreath::AimPointBehind(const engine::Camera& camera, engine::Vector2 screenPoint,
                                                         float planeY) {
    const engine::Ray ray = camera.ScreenPointToRay(screenPoint);
    const engine::Plane plane(Vector3::Up(), Vector3{0.0f, planeY, 0.0f});
    float enter = 0.0f;
    if (!plane.Raycast(ray, enter)) return std::nullopt;
    return ray.GetPoint(enter);
}

bool LoginDragonBreath::Breathe() {
    engine::Camera* camera = stageCamera ? stageCamera.Get() : engine::Camera::Main();
    engine::Object* from = muzzle.Get();
    const engine::Object* element = breathTargetUi.Get();
    if (!camera || !from || !element) return false;
    std::optional<Vector3> aim = AimPointBehind(*camera, element->Position().XY(), targetPlaneY);
    if (!aim) return false;
    // The scatter is three-dimensional, so the target can also lie above or below the plane.
    const Vector3 target = *aim + engine::GlobalRandom::Instance().InsideUnitSphere() * aimJitter;
    const Vector3 start = from->Position();
    // This is a squared distance: 0.0001 means closer than 0.01 units, too short to give
    // LookRotation a dependable direction.
    if ((target - start).SqrMagnitude() < 0.0001f) return false;
    World::Projectile* shot = World::Projectile::Get(projectilePrefab, start,
                                                     engine::Quaternion::LookRotation(target - start, Vector3::Up()));
    if (!shot) {
        SwitchOff("szablon nie ma komponentu Projectile, komponent wyłącza się");
        return false;
    }
    shot->InitializeVisual(target, from);
    ++_breathCount;
    return true;
}

}  // namespace QELT::UI

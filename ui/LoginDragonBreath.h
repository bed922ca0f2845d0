#pragma once
// LoginDragonBreath: the creature of the login backdrop breathes fire now and
// then. While enabled it waits a random time between minDelay and maxDelay
// seconds of game time, then fires a purely visual projectile from the muzzle
// towards the spot of the 3D scene behind a chosen interface element (where
// the camera's line of sight through the element meets the horizontal plane at
// targetPlaneY, scattered by up to aimJitter), and waits again.
//
// Without its projectile template, muzzle or target element it warns and
// switches itself off when enabled; a template without a projectile switches
// it off at the first breath. A missing camera, a line of sight that misses
// the plane, or an aim point on the muzzle only skip that breath. Disabling
// the component stops the breaths; enabling it again starts one new wait.
#include <memory>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/render/Camera.h"

namespace QELT::UI {

class LoginDragonBreath : public engine::Component {
public:
    std::string_view TypeName() const override { return "LoginDragonBreath"; }

    // Template with a Projectile component.
    std::shared_ptr<const engine::Template> projectilePrefab;
    // Where the breath starts.
    engine::Ref<engine::Object> muzzle;
    // The element of an overlay canvas that the breath aims behind.
    engine::Ref<engine::Object> breathTargetUi;
    // The scene's camera; the main camera when missing.
    engine::Ref<engine::Camera> stageCamera;
    float targetPlaneY = 0.0f;
    float minDelay = 4.0f;
    float maxDelay = 9.0f;
    float aimJitter = 0.6f;

    void OnEnable() override;
    void Update() override;

    // Where the line of sight through the screen point meets the plane at
    // height planeY; none when it runs parallel or the plane lies behind.
    static std::optional<engine::Vector3> AimPointBehind(const engine::Camera& camera, engine::Vector2 screenPoint,
                                                         float planeY);
    // One breath now; false when none was fired.
    bool Breathe();

    // Game time of the next breath.
    float NextBreathAt() const { return _nextBreathAt; }
    int BreathCount() const { return _breathCount; }

private:
    void ScheduleNext();
    void SwitchOff(std::string_view why);

    float _nextBreathAt = 0.0f;
    int _breathCount = 0;
};

}  // namespace QELT::UI

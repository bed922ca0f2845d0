/*
 * Turns one finger's position into a stick value and animates a knob and arrow that chase it.
 * Pointer events go through UpdateTarget, which sets the target and the value at once and starts
 * the animation; Update then runs Animate until knob and arrow settle, and SendShaderState copies
 * the pose to the material. The value therefore never waits for the spring. Release ends every
 * hold, whether it comes from the finger, a pause, disabling or the program.
 */
#include "input/mobile/VirtualJoystick.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "input/settings/SettingsData.h"
#include "ui/UiInputPriority.h"
#include "ui/UiShaderClock.h"

namespace QELT::Mobile {

namespace {

using engine::Vector2;

// The shortest signed turn from one angle to another, in (-180, 180].
float ShortestTurn(float from, float to) {
    // fmod keeps the sign of its first argument, so the remainder is within 360 either way and one
    // correction is enough: from 170 to -170 gives -340, which becomes 20.
    float d = std::fmod(to - from, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

Vector2 ClampLength(Vector2 v, float max) {
    const float len = v.Magnitude();
    return len > max && len > 0.0f ? v * (max / len) : v;
}

}  // namespace

int VirtualJoystick::KnobId() {
    static const int id = engine::Shader::PropertyToID("_Knob");
    return id;
}
int VirtualJoystick::DirId() {
    static const int id = engine::Shader::PropertyToID("_Dir");
    return id;
}
int VirtualJoystick::PressTimeId() {
    static const int id = engine::Shader::PropertyToID("_PressTime");
    return id;
}
int VirtualJoystick::ReleaseTimeId() {
    static const int id = engine::Shader::PropertyToID("_ReleaseTime");
    return id;
}
int VirtualJoystick::BaseRadiusId() {
    static const int id = engine::Shader::PropertyToID("_BaseRadius");
    return id;
}
int VirtualJoystick::KnobRadiusId() {
    static const int id = engine::Shader::PropertyToID("_KnobRadius");
    return id;
}

void VirtualJoystick::Awake() {
    _rect = engine::ui::RectTransform::Of(GetObject());
    engine::ui::Image* image = stickImage.Get();
    if (!image || !image->GetMaterial()) return;
    const std::shared_ptr<engine::Material>& source = image->GetMaterial();
    // The stick writes its pose into this copy, so other users of the source material do not
    // receive it.
    _material = std::make_shared<engine::Material>(*source);
    _material->SetName(source->Name() + std::string(MaterialSuffix));
    image->SetMaterial(_material);
    if (_material->HasProperty(BaseRadiusId())) _baseRadius = _material->GetFloat(BaseRadiusId());
    if (_material->HasProperty(KnobRadiusId())) _knobRadius = _material->GetFloat(KnobRadiusId());
}

void VirtualJoystick::OnEnable() {
    if (!_subscribed) {
        // A settled stick sends nothing from Update, so a change of mode has to push the shader
        // state itself.
        _modeToken = Settings::SettingsData::JoystickModeChanged().Subscribe([this] { SendShaderState(); });
        _subscribed = true;
    }
    UI::UiInputPriority::Register(this);
    SendShaderState();
}

void VirtualJoystick::OnDisable() {
    if (_subscribed) {
        Settings::SettingsData::JoystickModeChanged().Unsubscribe(_modeToken);
        _subscribed = false;
    }
    UI::UiInputPriority::Unregister(this);
    // Must come before the resets below: Release switches the animation on again and raises
    // Released, and the lines after it then put the stick straight into its rest pose.
    if (_held) Release();
    _animating = false;
    _dirAngle = 90.0f;
    _knob = {};
    _knobVel = {};
    SendShaderState();
}

void VirtualJoystick::OnDestroy() {
    // Cleared only while the image still uses this copy; a material assigned by someone else
    // stays.
    if (engine::ui::Image* image = stickImage.Get(); image && image->GetMaterial() == _material) {
        image->SetMaterial(nullptr);
    }
    _material.reset();
}

void VirtualJoystick::OnApplicationPause(bool paused) {
    if (paused && _held) Release();
}

float VirtualJoystick::TravelRadius() const {
    const engine::ui::RectTransform* rect = _rect.Get();
    if (!rect) return 0.0f;
    // With the default radii, a rect 200 wide gives 200 x 0.5 x 0.875 x 0.62 = 54.25 local units.
    return rect->GetRect().width * 0.5f * _baseRadius * (1.0f - _knobRadius);
}

bool VirtualJoystick::IsRaycastLocationValid(engine::Vector2 screenPoint) const {
    const engine::ui::RectTransform* rect = _rect.Get();
    if (!rect) return false;
    const engine::ui::Rect screen = rect->ScreenRect();
    const float radius = std::min(screen.width, screen.height) * 0.5f;
    return (screenPoint - screen.Center()).SqrMagnitude() <= radius * radius;
}

void VirtualJoystick::OnPointerDown(engine::ui::PointerEventData& e) {
    if (_held) return;
    _held = true;
    _pointerId = e.pointerId;
    if (_material) _material->SetFloat(PressTimeId(), UI::UiShaderClock::Now());
    UpdateTarget(e.position);
}

void VirtualJoystick::OnDrag(engine::ui::PointerEventData& e) {
    if (!_held || e.pointerId != _pointerId) return;
    UpdateTarget(e.position);
}

void VirtualJoystick::OnPointerUp(engine::ui::PointerEventData& e) {
    if (!_held || e.pointerId != _pointerId) return;
    Release();
}

void VirtualJoystick::UpdateTarget(engine::Vector2 screenPosition) {
    const engine::ui::RectTransform* rect = _rect.Get();
    const float r = TravelRadius();
    // Written as a negation so that NaN is refused along with zero and negative radii. The stick
    // stays held with its previous target and value.
    if (!rect || !(r > 0.0f)) return;
    Vector2 local;
    if (!engine::ui::RectTransform::ScreenPointToLocalPoint(*rect, screenPosition, local)) return;
    const Vector2 offset = ClampLength((local - rect->GetRect().Center()) / r, 1.0f);
    _target = offset;
    const float g = offset.Magnitude();
    if (g <= deadZone) {
        _value = {};
    } else {
        // With a dead zone of 0.15, an offset 0.575 long gives 0.425 / 0.85 = 0.5. A dead zone of
        // 1 or more yields 0 instead of a division by zero or a negative number.
        const float s = deadZone >= 1.0f ? 0.0f : std::clamp((g - deadZone) / (1.0f - deadZone), 0.0f, 1.0f);
        _value = offset / g * s;
    }
    _animating = true;
}

// The hold, target and value are cleared before Released is raised, so a listener that reads them
// sees a stick already let go. The knob itself keeps its position and springs back over the next
// updates.
void VirtualJoystick::Release() {
    _held = false;
    _target = {};
    _value = {};
    if (_material) _material->SetFloat(ReleaseTimeId(), UI::UiShaderClock::Now());
    _animating = true;
    SendShaderState();
    Released.Raise();
}

// A held finger inside the dead zone keeps the arrow where it is, because the direction of a very
// short offset jumps about. A released stick turns back to 90 degrees, straight up.
float VirtualJoystick::WantedAngle() const {
    if (!_held) return 90.0f;
    if (_target.SqrMagnitude() > deadZone * deadZone) {
        return std::atan2(_target.y, _target.x) * engine::Mathf::Rad2Deg;
    }
    return _dirAngle;
}

void VirtualJoystick::Update() {
    if (_animating) Animate();
}

void VirtualJoystick::Animate() {
    const float frame = engine::Time::UnscaledDeltaTime();
    const float omega = _held ? HeldOmega : ReleasedOmega;
    const float zeta = _held ? HeldDamping : ReleasedDamping;
    const float stiffness = omega * omega;
    const float damping = 2.0f * zeta * omega;
    // A long stall advances the spring by 0.1 s at most, about 12 sub-steps. The arrow below uses
    // the whole frame, since its exponential follow cannot overshoot.
    float remaining = std::min(frame, 0.1f);
    while (remaining > 0.0f) {
        const float h = std::min(remaining, MaxStep);
        // Velocity is updated first and the new velocity moves the knob; together with the short
        // sub-steps this keeps the stiff held spring stable.
        _knobVel += ((_target - _knob) * stiffness - _knobVel * damping) * h;
        _knob += _knobVel * h;
        _knob = ClampLength(_knob, 1.0f);
        remaining -= h;
    }

    const float wanted = WantedAngle();
    const float rate = _held ? DirFollowRate : DirReturnRate;
    // The share of the remaining turn covered this frame, independent of frame rate: held at 60
    // frames a second it is 1 - exp(-20/60), about 28 %.
    const float follow = std::clamp(1.0f - std::exp(-rate * frame), 0.0f, 1.0f);
    _dirAngle += follow * ShortestTurn(_dirAngle, wanted);

    // Speed is tested as well as distance, since a swinging knob also passes through its target.
    // Snapping the angle brings it back into range too: turning from 170 to -170 it runs up
    // towards 190 and ends as -170.
    if ((_knob - _target).SqrMagnitude() < SettleEpsilon * SettleEpsilon && _knobVel.SqrMagnitude() < SettleEpsilon &&
        std::abs(ShortestTurn(_dirAngle, wanted)) <= 0.5f) {
        _knob = _target;
        _knobVel = {};
        _dirAngle = wanted;
        _animating = false;
    }
    SendShaderState();
}

void VirtualJoystick::SendShaderState() {
    if (!_material) return;
    const bool camera = Settings::SettingsData::JoystickMode() == Settings::SettingsData::JoystickTarget::Camera;
    _material->SetVector(KnobId(), {_knob.x, _knob.y, _held ? 1.0f : 0.0f, camera ? 1.0f : 0.0f});
    const float rad = _dirAngle * engine::Mathf::Deg2Rad;
    _material->SetVector(DirId(), {std::cos(rad), std::sin(rad), 0.0f, 0.0f});
}

}  // namespace QELT::Mobile

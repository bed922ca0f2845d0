#pragma once
// The on-screen stick. One finger inside the circle inscribed in the element's
// rect holds it; its offset from the centre, in units of the travel radius
// (rect width x 0.5 x base radius x (1 - knob radius)) and at most 1 long, is
// the target. Value is that offset after the dead zone, rescaled so that it
// grows from 0 at the dead zone's edge to 1 at the rim; it changes only on
// press, drag and release. Other fingers are ignored.
//
// The knob, the press and release flashes and the direction arrow are drawn by
// the stick image's shader from the properties "_Knob" (knob x, knob y, held,
// camera mode), "_Dir" (cos, sin of the arrow angle), "_PressTime" and
// "_ReleaseTime" (UiShaderClock stamps); "_BaseRadius" and "_KnobRadius" are read
// from the material when it has them. The knob follows the target on a damped
// spring (stiff while held, soft after release), integrated in sub-steps of at
// most 1/120 s of unscaled time, and stops animating once settled. The image
// draws through its own copy of the material, named "<source> (joystick)".
// Without a material the stick works without visuals.
//
// While enabled it claims its circle before the side panels (UiInputPriority).
// Pausing the application releases a held stick. Main thread only.
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace QELT::Mobile {

class VirtualJoystick : public engine::Component,
                        public engine::ui::IPointerDownHandler,
                        public engine::ui::IDragHandler,
                        public engine::ui::IPointerUpHandler,
                        public engine::ui::ICanvasRaycastFilter {
public:
    static constexpr float HeldOmega = 45.0f;
    static constexpr float HeldDamping = 0.9f;
    static constexpr float ReleasedOmega = 24.0f;
    static constexpr float ReleasedDamping = 0.45f;
    static constexpr float DirFollowRate = 20.0f;
    static constexpr float DirReturnRate = 8.0f;
    static constexpr float SettleEpsilon = 0.003f;
    static constexpr float MaxStep = 1.0f / 120.0f;
    static constexpr float DefaultBaseRadius = 0.875f;
    static constexpr float DefaultKnobRadius = 0.38f;
    static constexpr std::string_view MaterialSuffix = " (joystick)";

    static int KnobId();
    static int DirId();
    static int PressTimeId();
    static int ReleaseTimeId();
    static int BaseRadiusId();
    static int KnobRadiusId();

    std::string_view TypeName() const override { return "VirtualJoystick"; }

    engine::Ref<engine::ui::Image> stickImage;
    float deadZone = 0.15f;

    engine::Vector2 Value() const { return _value; }
    void SetValue(engine::Vector2 value) { _value = value; }
    bool IsHeld() const { return _held; }
    // Raised when the finger lets go or the stick is released by the program.
    engine::Event<> Released;

    // Read-outs of the animation (tests and the shader state).
    engine::Vector2 Knob() const { return _knob; }
    engine::Vector2 Target() const { return _target; }
    float DirAngle() const { return _dirAngle; }
    bool Animating() const { return _animating; }
    const std::shared_ptr<engine::Material>& MaterialInstance() const { return _material; }
    float TravelRadius() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnDrag(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    // Inside the circle inscribed in the rect.
    bool IsRaycastLocationValid(engine::Vector2 screenPoint) const override;

    // Lets go of a held stick (the program's release).
    void Release();

private:
    void UpdateTarget(engine::Vector2 screenPosition);
    void Animate();
    void SendShaderState();
    float WantedAngle() const;

    engine::Ref<engine::ui::RectTransform> _rect;
    std::shared_ptr<engine::Material> _material;
    float _baseRadius = DefaultBaseRadius;
    float _knobRadius = DefaultKnobRadius;
    bool _held = false;
    int _pointerId = 0;
    engine::Vector2 _target{};
    engine::Vector2 _knob{};
    engine::Vector2 _knobVel{};
    float _dirAngle = 90.0f;
    bool _animating = false;
    engine::Vector2 _value{};
    engine::EventToken _modeToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::Mobile

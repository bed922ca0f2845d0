#pragma once
// The compass button that locks the camera to the own ship or frees it. Its
// arrow sits at the centre while locked and turns with the ship's course; while
// free it moves towards where the ship lies on screen (on the ring's edge when
// the ship is off screen, pointing at it). Every lock change plays a ping: a
// gold ring expands on locking, a grey one collapses (with a pop of the rose)
// on unlocking.
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Camera;
}
namespace QELT::Input {
class CameraController;
}
namespace QELT::UI {
class UiGlyphScaleFx;
class UiPingGraphic;
}  // namespace QELT::UI

namespace QELT::Hud {

class CameraLockIndicator : public engine::Component,
                            public engine::ui::IPointerEnterHandler,
                            public engine::ui::IPointerExitHandler {
public:
    static constexpr engine::Color Gold{0.922f, 0.78f, 0.451f, 1.0f};
    static constexpr engine::Color Grey{0.706f, 0.741f, 0.784f, 1.0f};
    static constexpr float HoverBrighten = 1.2f;
    static constexpr float ArrowSmoothing = 18.0f;
    static constexpr float ArrowSettlePx = 0.05f;
    static constexpr float ArrowSettleDeg = 0.1f;
    static constexpr float PingDuration = 0.5f;
    static constexpr float CollapseDuration = 0.35f;
    static constexpr float PingStartPx = 14.0f;
    static constexpr float PingEndPx = 44.0f;
    static constexpr float DefaultRadius = 12.0f;

    std::string_view TypeName() const override { return "CameraLockIndicator"; }

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::RectTransform> arrow;
    engine::Ref<engine::ui::RectTransform> viewRing;
    engine::Ref<engine::ui::Image> rose;
    engine::Ref<UI::UiGlyphScaleFx> roseFx;
    engine::Ref<UI::UiPingGraphic> ping;

    void ToggleLock();
    void SetHovered(bool hovered);
    void ApplyColors();
    void StartPing(bool collapse);
    static engine::Color Brighten(engine::Color c, float factor);
    // Where the arrow heads on screen for a free camera: the ship's viewport
    // position mapped to -1..1, cut to length 1; clamped tells whether it was cut.
    static engine::Vector2 TargetOffset(engine::Vector3 viewport, bool& clamped);

    bool LastLocked() const { return _lastLocked; }
    bool HasState() const { return _hasState; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void OnPointerEnter(engine::ui::PointerEventData& e) override;
    void OnPointerExit(engine::ui::PointerEventData& e) override;

private:
    Input::CameraController* ResolveCamera();
    float ScreenCourse(const engine::Object& ship, float fallback) const;

    engine::Ref<Input::CameraController> _camera;
    engine::Ref<engine::Camera> _cam;
    engine::Ref<engine::ui::Image> _viewRingImage;
    bool _hasState = false, _hovered = false, _lastLocked = false;
    engine::EventToken _clickToken = 0;
    bool _wired = false;
};

}  // namespace QELT::Hud

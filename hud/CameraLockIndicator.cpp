/*
 * Drives a ring, a rose and an arrow on screen from the state of the camera controller. A click
 * asks the controller to flip its lock and nothing more; LateUpdate compares the controller's lock
 * with _lastLocked and starts the ping and the recolouring from there, so a change made elsewhere
 * looks the same. LateUpdate then eases the arrow towards a goal position and angle taken from the
 * ship's place on screen. Hovering brightens the rose through ApplyColors, which reads _lastLocked
 * and _hovered.
 */
#include "hud/CameraLockIndicator.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "input/CameraController.h"
#include "ui/UiHoverFx.h"
#include "ui/UiShaderEffects.h"

namespace QELT::Hud {

// Caps each channel at 1 and keeps alpha: Gold times 1.2 becomes about (1, 0.936, 0.541), the red
// being cut from 1.106.
engine::Color CameraLockIndicator::Brighten(engine::Color c, float factor) {
    return {std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor), std::min(1.0f, c.b * factor), c.a};
}

// The viewport centre (0.5, 0.5) maps to (0, 0). A ship at (1.5, 0.5) maps to (2, 0) and is cut to
// (1, 0) with clamped set; a corner at (1, 1) has length 1.41 and is cut as well.
engine::Vector2 CameraLockIndicator::TargetOffset(engine::Vector3 viewport, bool& clamped) {
    engine::Vector2 offset{(viewport.x - 0.5f) * 2.0f, (viewport.y - 0.5f) * 2.0f};
    const float length = offset.Magnitude();
    clamped = length > 1.0f;
    if (clamped) offset = length > 0.00001f ? engine::Vector2{offset.x / length, offset.y / length} : engine::Vector2{};
    return offset;
}

void CameraLockIndicator::Awake() {
    if (!button) button = GetComponent<engine::ui::Button>();
    if (engine::ui::RectTransform* ring = viewRing.Get()) _viewRingImage = ring->GetComponent<engine::ui::Image>();
    if (!roseFx && rose) roseFx = rose->GetComponent<UI::UiGlyphScaleFx>();
    if (engine::ui::Button* b = button.Get()) {
        _clickToken = b->Clicked.Subscribe([this] { ToggleLock(); });
        _wired = true;
    }
}

void CameraLockIndicator::OnDestroy() {
    if (_wired) {
        if (engine::ui::Button* b = button.Get()) b->Clicked.Unsubscribe(_clickToken);
    }
    _wired = false;
}

// Counts as the pointer leaving, so the rose does not come back brightened when the component is
// enabled again.
void CameraLockIndicator::OnDisable() {
    SetHovered(false);
}

void CameraLockIndicator::OnPointerEnter(engine::ui::PointerEventData&) {
    SetHovered(true);
}

void CameraLockIndicator::OnPointerExit(engine::ui::PointerEventData&) {
    SetHovered(false);
}

void CameraLockIndicator::SetHovered(bool hovered) {
    if (_hovered == hovered) return;
    _hovered = hovered;
    ApplyColors();
    if (UI::UiGlyphScaleFx* fx = roseFx.Get()) fx->SetHovered(hovered);
}

void CameraLockIndicator::ToggleLock() {
    if (Input::CameraController* camera = ResolveCamera()) camera->SetLockedToShip(!camera->IsLockedToShip());
}

void CameraLockIndicator::ApplyColors() {
    const engine::Color color = _lastLocked ? Gold : Grey;
    if (engine::ui::Image* ring = _viewRingImage.Get()) ring->SetColor(color);
    if (engine::ui::Image* r = rose.Get()) r->SetColor(_hovered ? Brighten(color, HoverBrighten) : color);
}

void CameraLockIndicator::StartPing(bool collapse) {
    if (collapse) {
        if (UI::UiGlyphScaleFx* fx = roseFx.Get()) fx->Pop();
    }
    if (UI::UiPingGraphic* p = ping.Get()) {
        p->Play(collapse, collapse ? Grey : Gold, PingStartPx * 0.5f, PingEndPx * 0.5f,
                collapse ? CollapseDuration : PingDuration);
    }
}

// Looks again on each call until a controller turns up, and fills _cam along the way: the
// controller's own camera first, else the main one.
Input::CameraController* CameraLockIndicator::ResolveCamera() {
    if (!_camera) _camera = Input::CameraController::Instance();
    Input::CameraController* camera = _camera.Get();
    if (camera && !_cam) {
        _cam = camera->GetComponent<engine::Camera>();
        if (!_cam) _cam = engine::Camera::Main();
    }
    return camera;
}

// Projects the ship's position and a point one unit ahead, and takes the angle between them. The
// 90 degrees come off because an unrotated arrow points up: (0, 1) gives 0, (1, 0) gives -90.
// Points that nearly coincide give no direction, so the fallback is returned.
float CameraLockIndicator::ScreenCourse(const engine::Object& ship, float fallback) const {
    const engine::Camera* cam = _cam.Get();
    if (!cam) return fallback;
    const engine::Vector3 a = cam->WorldToScreenPoint(ship.Position());
    const engine::Vector3 b = cam->WorldToScreenPoint(ship.Position() + ship.Forward());
    const float dx = b.x - a.x, dy = b.y - a.y;
    if (std::sqrt(dx * dx + dy * dy) < 0.001f) return fallback;
    return std::atan2(dy, dx) * engine::Mathf::Rad2Deg - 90.0f;
}

void CameraLockIndicator::LateUpdate() {
    Input::CameraController* camera = ResolveCamera();
    engine::Object* ship = camera ? camera->ShipTransform() : nullptr;
    engine::ui::RectTransform* arrowRect = arrow.Get();
    if (arrowRect && arrowRect->GetObject().ActiveSelf() != (ship != nullptr)) {
        arrowRect->GetObject().SetActive(ship != nullptr);
    }
    if (!ship || !camera || !arrowRect) return;

    const bool locked = camera->IsLockedToShip();
    // The first pass takes over the lock state without a ping, as nothing has changed yet.
    if (!_hasState) {
        _lastLocked = locked;
        ApplyColors();
    } else if (locked != _lastLocked) {
        _lastLocked = locked;
        StartPing(!locked);
        ApplyColors();
    }

    bool clamped = false;
    engine::Vector2 offset{};
    if (!locked && _cam) offset = TargetOffset(_cam->WorldToViewportPoint(ship->Position()), clamped);

    const engine::ui::RectTransform* ring = viewRing.Get();
    const float radius = ring ? ring->GetRect().width * 0.5f : DefaultRadius;
    // Exponential easing on unscaled time, independent of frame rate: at 60 frames a second k is 1
    // - exp(-0.3), about 0.26 of the remaining gap.
    const float k = std::clamp(1.0f - std::exp(-ArrowSmoothing * engine::Time::UnscaledDeltaTime()), 0.0f, 1.0f);
    const engine::Vector2 goal{offset.x * radius, offset.y * radius};
    const engine::Vector2 at = arrowRect->AnchoredPosition();
    const engine::Vector2 gap{goal.x - at.x, goal.y - at.y};
    if (gap.Magnitude() > ArrowSettlePx) arrowRect->SetAnchoredPosition({at.x + gap.x * k, at.y + gap.y * k});

    const float current = arrowRect->GetObject().LocalEulerAngles().z;
    const float heading =
        clamped ? std::atan2(offset.y, offset.x) * engine::Mathf::Rad2Deg - 90.0f : ScreenCourse(*ship, current);
    // Takes the short way round: from 350 to 10 degrees is +20, not -340.
    const float turn = engine::Mathf::DeltaAngle(current, heading);
    if (std::fabs(turn) > ArrowSettleDeg) arrowRect->GetObject().SetLocalEulerAngles({0.0f, 0.0f, current + turn * k});
    _hasState = true;
}

}  // namespace QELT::Hud

/*
 * Turns finished touches into world taps by remembering, per finger id, whether the touch began
 * over the interface and judging it when it ends. Update adds the entry at the start and removes
 * it on end or cancel, and IsOverUi answers for both end points, reusing _uiHits as scratch space.
 */
#include "input/mobile/TouchWorldInput.h"

#include "engine/device/Display.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/EventSystem.h"
#include "input/WorldActionInput.h"
#include "input/mobile/PlatformHud.h"

namespace QELT::Mobile {

void TouchWorldInput::Awake() {
    if (!PlatformHud::IsMobile()) SetEnabled(false);
}

void TouchWorldInput::OnEnable() {
    engine::Touchscreen::SetTracking(true);
}

void TouchWorldInput::OnDisable() {
    _startedOverUi.clear();
    engine::Touchscreen::SetTracking(false);
}

bool TouchWorldInput::IsOverUi(engine::Vector2 screenPoint) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
    if (!events) return false;
    _uiHits.clear();
    events->RaycastAll(screenPoint, _uiHits);
    return !_uiHits.empty();
}

void TouchWorldInput::Update() {
    bool published = false;
    const float dpi = engine::Display::Dpi() > 0.0f ? engine::Display::Dpi() : FallbackDpi;
    // In pixels: at the fallback 160 dpi the limit is 0.12 x 160 = 19.2.
    const float maxTravel = MaxTapTravelInches * dpi;
    for (const engine::Touch& touch : engine::Touchscreen::ActiveTouches()) {
        // Recorded before the phase is examined, so a touch that begins and ends in one frame
        // finds its entry below.
        if (touch.BeganThisFrame()) _startedOverUi[touch.Id()] = IsOverUi(touch.StartPosition());
        if (touch.Phase() == engine::TouchPhase::Canceled) {
            _startedOverUi.erase(touch.Id());
            continue;
        }
        if (touch.Phase() != engine::TouchPhase::Ended) continue;
        auto entry = _startedOverUi.find(touch.Id());
        if (entry == _startedOverUi.end()) continue;
        const bool beganOverUi = entry->second;
        // Removed before the rejecting tests, so a rejected touch leaves no stale entry behind.
        _startedOverUi.erase(entry);
        if (beganOverUi || published) continue;
        if (static_cast<float>(touch.Duration()) > MaxTapSeconds) continue;
        if (engine::Vector2::Distance(touch.StartPosition(), touch.Position()) > maxTravel) continue;
        if (IsOverUi(touch.Position())) continue;
        Input::WorldActionInput::PublishTap(touch.Position());
        published = true;
    }
}

}  // namespace QELT::Mobile

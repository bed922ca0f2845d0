/*
 * Keeps one shared interface scale and pushes it to canvases. Set stores the requested size;
 * Recompute caps it on mobile and raises Changed when the effective size moves, which makes each
 * enabled UiScaledCanvas rewrite its scaler. Those canvases also poll Refresh in LateUpdate, so a
 * rotated or resized screen leads to a new cap without a call to Set. Once a canvas's measured
 * size has stayed still long enough, its texts are marked changed.
 */
#include "ui/UiScale.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Time.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "input/mobile/PlatformHud.h"
#include "ui/ScreenInsets.h"

namespace QELT::UI {

namespace {

struct State {
    // Kept uncapped, so a size lowered by a small screen comes back when the screen allows it.
    float requested = 1.0f;
    float current = 1.0f;
    int screenW = 0;
    int screenH = 0;
    engine::ui::Rect usable{};
    engine::Event<> changed;
};

State& S() {
    static State state;
    return state;
}

void Recompute() {
    State& s = S();
    // The measurements are stored before the early return below; otherwise Refresh would see a
    // difference and recompute again every frame.
    s.screenW = engine::ui::Screen::Width();
    s.screenH = engine::ui::Screen::Height();
    s.usable = ScreenInsets::UsableRectPixels();
    const float cap = Mobile::PlatformHud::IsMobile() ? UiScale::ValueAt(UiScale::MaxIndexForScreen())
                                                     : std::numeric_limits<float>::infinity();
    const float effective = std::min(s.requested, cap);
    if (engine::ui::NearlyEqual(effective, s.current)) return;
    // Assigned before the event, because subscribers read the new value through ApplyTo.
    s.current = effective;
    s.changed.Raise();
}

}  // namespace

float UiScale::ValueAt(int index) {
    return Values[static_cast<size_t>(std::clamp(index, 0, 9))];
}

void UiScale::Set(float scale) {
    S().requested = scale;
    Recompute();
}

float UiScale::MaxForScreen() {
    const int w = engine::ui::Screen::Width();
    const int h = engine::ui::Screen::Height();
    if (!Mobile::PlatformHud::IsMobile() || w <= 0 || h <= 0) return std::numeric_limits<float>::infinity();
    const double usableHeight = ScreenInsets::UsableRectPixels().height;
    // With a match of 0.5 the scaler's factor is the geometric mean of both axis ratios, times the
    // chosen scale. On a fully usable 2400x1080 screen screenFactor is 1.118 and the result 1080 /
    // (960 x 1.118) = 1.006, so step 1.0 fits and 1.1 does not.
    const double screenFactor = std::sqrt(static_cast<double>(w) * h / (ReferenceResolution.x * ReferenceResolution.y));
    const double max = usableHeight / (MobileMinCanvasHeight * screenFactor);
    return std::max(static_cast<float>(max), Values.front());
}

int UiScale::MaxIndexForScreen() {
    const float max = MaxForScreen();
    int best = 0;
    // Values ascend, so the last one that fits is the largest; the 0.001 absorbs float rounding,
    // and an infinite maximum gives index 9.
    for (int i = 0; i < static_cast<int>(Values.size()); ++i)
        if (Values[static_cast<size_t>(i)] <= max + 0.001f) best = i;
    return best;
}

void UiScale::Refresh() {
    const State& s = S();
    if (engine::ui::Screen::Width() == s.screenW && engine::ui::Screen::Height() == s.screenH &&
        ScreenInsets::UsableRectPixels() == s.usable)
        return;
    Recompute();
}

void UiScale::ApplyTo(engine::ui::CanvasScaler* scaler) {
    if (!scaler) return;
    const float current = S().current;
    scaler->SetUiScaleMode(engine::ui::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // A smaller reference makes everything larger: scale 1.5 gives 1280x720.
    scaler->SetReferenceResolution({ReferenceResolution.x / current, ReferenceResolution.y / current});
    scaler->SetScreenMatchMode(engine::ui::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    scaler->SetMatchWidthOrHeight(MatchWidthOrHeight);
}

float UiScale::Requested() {
    return S().requested;
}
float UiScale::Current() {
    return S().current;
}
engine::Event<>& UiScale::Changed() {
    return S().changed;
}

void UiScale::ResetForTests() {
    State& s = S();
    s.requested = s.current = 1.0f;
    s.screenW = s.screenH = 0;
    s.usable = {};
    s.changed.Clear();
}

// --- UiScaledCanvas ---------------------------------------------------------------------------

void UiScaledCanvas::Awake() {
    _canvas = GetComponent<engine::ui::Canvas>();
    _scaler = GetComponent<engine::ui::CanvasScaler>();
    _rect = GetComponent<engine::ui::RectTransform>();
    ApplyScale();
}

void UiScaledCanvas::OnEnable() {
    _subscription = UiScale::Changed().Subscribe([this] { ApplyScale(); });
    // Changes raised while disabled were missed, so the current scale is applied again.
    ApplyScale();
}

void UiScaledCanvas::OnDisable() {
    UiScale::Changed().Unsubscribe(_subscription);
}

void UiScaledCanvas::ApplyScale() {
    if (!_scaler) _scaler = GetComponent<engine::ui::CanvasScaler>();
    UiScale::ApplyTo(_scaler);
}

void UiScaledCanvas::LateUpdate() {
    UiScale::Refresh();
    if (!_canvas) return;
    const float factor = _canvas->ScaleFactor();
    const engine::Vector2 size = _rect ? _rect->Size() : engine::Vector2{};
    // The first frame only sets the baseline, so appearing does not count as a change.
    if (!_measured) {
        _measured = true;
        _lastFactor = factor;
        _lastSize = size;
        return;
    }
    const engine::Vector2 d = size - _lastSize;
    if (factor == _lastFactor && d.x * d.x + d.y * d.y < 1e-10f) {
        // With changes at 10.00 and 10.10 s the later one restarts the wait, and the texts
        // regenerate once, in the first frame from 10.25 s on.
        if (_changedAt >= 0.0f && engine::Time::UnscaledTime() - _changedAt >= SettleSeconds) {
            _changedAt = -1.0f;
            RegenerateTexts();
        }
        return;
    }
    _lastFactor = factor;
    _lastSize = size;
    _changedAt = engine::Time::UnscaledTime();
}

void UiScaledCanvas::RegenerateTexts() {
    ++_regenerations;
    for (engine::ui::Text* text : GetComponentsInChildren<engine::ui::Text>(true)) text->MarkChanged();
}

}  // namespace QELT::UI

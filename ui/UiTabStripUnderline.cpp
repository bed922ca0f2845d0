/*
 * Slides and resizes one line so that it sits under the selected tab. Show turns the tab's bottom
 * edge into strip coordinates and either applies the target at once or stores a start and an end,
 * which Update blends between until _t reaches 1. The first placement, and the first one after
 * OnDisable, snaps instead of gliding.
 */
#include "ui/UiTabStripUnderline.h"

#include <algorithm>
#include <cmath>

#include "engine/Math.h"
#include "engine/Time.h"
#include "engine/ui/Layout.h"

namespace QELT::UI {

// A label 60 wide with padding 16 gives 92 under a tab 120 wide; a label 100 wide would give 132
// and is cut to 120.
float UiTabStripUnderline::WidthFor(float tabWidth, float labelWidth, float padding) {
    return std::min(tabWidth, labelWidth + 2.0f * padding);
}

void UiTabStripUnderline::Apply(engine::Vector2 position, float width) {
    engine::ui::RectTransform* line = _line.Get();
    if (!line) return;
    line->SetAnchoredPosition(position);
    line->SetSizeDelta({width, line->SizeDelta().y});
}

void UiTabStripUnderline::Show(engine::ui::RectTransform* tab, engine::ui::Text* label, bool instant) {
    engine::ui::RectTransform* line = _line.Get();
    if (!line || !tab) return;
    if (!_rect) _rect = GetComponent<engine::ui::RectTransform>();
    engine::ui::RectTransform* strip = _rect.Get();
    if (!strip) return;
    // Before the first placement the tab may not be laid out yet, and its rect is measured just
    // below.
    if (!_placed) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*strip);

    const float tabWidth = tab->GetRect().width;
    const float labelWidth = label ? label->PreferredWidth() : tabWidth;
    const float width = WidthFor(tabWidth, labelWidth, _padding);
    const auto corners = tab->WorldCorners();
    const engine::Vector3 bottomCentre = (corners[0] + corners[3]) * 0.5f;
    const engine::Vector3 local = strip->GetObject().InverseTransformPoint(bottomCentre);
    const engine::ui::Rect r = strip->GetRect();
    const engine::Vector2 target{local.x - width * 0.5f - r.XMin(), local.y - r.YMin()};

    if (instant || !_placed || _duration <= 0.0f) {
        _toPos = target;
        _toWidth = width;
        _t = 1.0f;
        _placed = true;
        Apply(target, width);
        return;
    }
    const engine::Vector2 d = target - _toPos;
    // Showing the same target again must not restart a glide that is already under way.
    if (d.x * d.x + d.y * d.y < 1e-10f && std::fabs(width - _toWidth) < 1e-5f * std::max(1.0f, std::fabs(width)))
        return;
    _fromPos = line->AnchoredPosition();
    _fromWidth = line->SizeDelta().x;
    _toPos = target;
    _toWidth = width;
    _t = 0.0f;
}

void UiTabStripUnderline::Update() {
    if (_t >= 1.0f) return;
    // The step is capped at 1/30 s so that one long frame cannot swallow the glide: 0.22 s takes
    // at least 7 frames.
    const float dt = std::min(engine::Time::UnscaledDeltaTime(), 1.0f / 30.0f);
    _t = std::min(1.0f, _t + dt / _duration);
    const float eased = 1.0f - std::pow(1.0f - _t, 3.0f);
    Apply(_fromPos + (_toPos - _fromPos) * eased, _fromWidth + (_toWidth - _fromWidth) * eased);
}

void UiTabStripUnderline::OnDisable() {
    _placed = false;
    _t = 1.0f;
}

}  // namespace QELT::UI

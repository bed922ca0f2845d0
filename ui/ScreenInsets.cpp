/*
 * Computes the usable screen rect in pixels, converts its margins to canvas units, and lets two
 * components follow it. Both apply on enable and then compare the current values with the last
 * applied ones each LateUpdate, so layout is written again only after a change. One moves anchors;
 * the other shifts offsets outward for a background and inward for its content.
 */
#include "ui/ScreenInsets.h"

#include <algorithm>

#include "engine/ui/Screen.h"
#include "input/mobile/PlatformHud.h"

namespace QELT::UI {

using engine::ui::Rect;
using engine::ui::Screen;

Rect ScreenInsets::UsableRect(int screenWidth, int screenHeight, Rect safe, bool mobile) {
    if (!mobile) return safe;
    // The margin is a minimum, not an addition to the safe area. On a 2400 x 1080 screen it is 48:
    // a safe left edge of 0 becomes 48, one of 100 stays 100, and the right edge is at most 2352.
    const float m = MobileSideMarginFraction * static_cast<float>(std::max(screenWidth, screenHeight));
    const float leftEdge = std::max(safe.XMin(), m);
    const float rightEdge = std::min(safe.XMax(), static_cast<float>(screenWidth) - m);
    // If the edges cross on a very narrow area, the width becomes 0 instead of negative.
    return Rect(leftEdge, safe.y, std::max(leftEdge, rightEdge) - leftEdge, safe.height);
}

Rect ScreenInsets::UsableRectPixels() {
    return UsableRect(Screen::Width(), Screen::Height(), Screen::SafeArea(), Mobile::PlatformHud::IsMobile());
}

CanvasInsets ScreenInsets::InsetsForScale(float s) {
    // Written as a negated comparison so that NaN also falls back to 1, as zero and negative
    // factors do.
    if (!(s > 0.0f)) s = 1.0f;
    const Rect u = UsableRectPixels();
    return CanvasInsets{u.XMin() / s, u.YMin() / s, (static_cast<float>(Screen::Width()) - u.XMax()) / s,
                        (static_cast<float>(Screen::Height()) - u.YMax()) / s};
}

CanvasInsets ScreenInsets::InsetsInCanvasUnits(const engine::ui::Canvas* canvas) {
    const engine::ui::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    return InsetsForScale(root ? root->ScaleFactor() : 1.0f);
}

void SafeAreaFitter::Apply(bool force) {
    const Rect usable = ScreenInsets::UsableRectPixels();
    const int w = Screen::Width();
    const int h = Screen::Height();
    if (!force && usable == _applied && w == _screenW && h == _screenH) return;
    // Stands before the values are stored: it prevents a division by zero and leaves the last
    // applied state untouched, so a later frame can still apply.
    if (w <= 0 || h <= 0) return;
    _applied = usable;
    _screenW = w;
    _screenH = h;
    auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) return;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Edges as fractions of the screen: 48 and 2352 of 2400 pixels give 0.02 and 0.98. The zero
    // offsets below make the rect end exactly at its anchors.
    rect->SetAnchors({usable.XMin() / fw, usable.YMin() / fh}, {usable.XMax() / fw, usable.YMax() / fh});
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
}

void SafeAreaBleed::Awake() {
    _rect = GetComponent<engine::ui::RectTransform>();
    _canvas = GetComponentInParent<engine::ui::Canvas>(true);
    if (_rect) {
        // The starting offsets are kept as the base for every Apply, so repeated calls do not add
        // up.
        _offsetMin = _rect->OffsetMin();
        _offsetMax = _rect->OffsetMax();
    }
    if (auto* c = content.Get()) {
        _contentMin = c->OffsetMin();
        _contentMax = c->OffsetMax();
    }
}

void SafeAreaBleed::Apply(bool force) {
    if (!_rect) return;
    const engine::ui::Canvas* canvas = _canvas.Get();
    const engine::ui::Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    const float scale = root ? root->ScaleFactor() : 1.0f;
    const Rect usable = ScreenInsets::UsableRectPixels();
    const int w = Screen::Width(), h = Screen::Height();
    // The scale is compared too, because the same pixel margin gives different canvas units when
    // it changes.
    if (!force && usable == _applied && w == _screenW && h == _screenH && scale == _scale) return;
    _applied = usable;
    _screenW = w;
    _screenH = h;
    _scale = scale;
    const CanvasInsets in = ScreenInsets::InsetsForScale(scale);
    // A side that is switched off contributes 0. With right on, 48 pixels at scale 2 are 24 units:
    // the background's right offset grows by 24 and the content's shrinks by 24.
    const engine::Vector2 lowerLeft{left ? in.left : 0.0f, bottom ? in.bottom : 0.0f};
    const engine::Vector2 upperRight{right ? in.right : 0.0f, top ? in.top : 0.0f};
    _rect->SetOffsetMin(_offsetMin - lowerLeft);
    _rect->SetOffsetMax(_offsetMax + upperRight);
    if (auto* c = content.Get()) {
        c->SetOffsetMin(_contentMin + lowerLeft);
        c->SetOffsetMax(_contentMax - upperRight);
    }
}

}  // namespace QELT::UI

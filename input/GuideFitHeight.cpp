/*
 * Places panels between two guides by measuring in screen space and writing back in the parent's
 * units. Both components choose their guides by platform, need a parent accepted by
 * VerticalParent, and use its vertical scale s to convert gaps and results. Fit changes pivot,
 * position and height, while GuideCenterY moves its element without resizing it.
 */
#include "input/GuideFitHeight.h"

#include <cmath>

#include "engine/SceneGraph.h"
#include "hud/HudRestriction.h"
#include "input/mobile/PlatformHud.h"

namespace QELT::Input {

namespace {

using engine::Vector2;
using engine::Vector3;

// Floor for scales used as divisors, so a panel scaled to zero does not cause a division by zero.
constexpr float MinScale = 0.0001f;

struct Guides {
    Hud::HudGuideId top;
    Hud::HudGuideId bottom;
};

Guides Choose(Hud::HudGuideId topPc, Hud::HudGuideId bottomPc, Hud::HudGuideId topMobile,
              Hud::HudGuideId bottomMobile) {
    return Mobile::PlatformHud::IsMobile() ? Guides{topMobile, bottomMobile} : Guides{topPc, bottomPc};
}

// The parent's rect, when the element hangs from one and its vertical anchors do not stretch.
engine::ui::RectTransform* VerticalParent(const engine::ui::RectTransform& rect) {
    engine::ui::RectTransform* parent = rect.ParentRect();
    if (!parent) return nullptr;
    if (!engine::Mathf::Approximately(rect.AnchorMin().y, rect.AnchorMax().y)) return nullptr;
    return parent;
}

float ParentScaleY(const engine::ui::RectTransform& parent) {
    return std::max(std::abs(parent.GetObject().LossyScale().y), MinScale);
}

}  // namespace

std::array<Vector3, 4>& GuideFitHeight::Corners() {
    static std::array<Vector3, 4> corners{};
    return corners;
}

engine::ui::Rect GuideFitHeight::ScreenRect(const engine::ui::RectTransform& rect) {
    std::array<Vector3, 4>& c = Corners();
    c = rect.WorldCorners();
    return engine::ui::Rect::MinMax(c[0].x, c[0].y, c[2].x, c[2].y);
}

bool GuideFitHeight::Fit() {
    const Guides guides = Choose(topGuidePc, bottomGuidePc, topGuideMobile, bottomGuideMobile);
    if (guides.top == Hud::HudGuideId::None && guides.bottom == Hud::HudGuideId::None) return false;
    auto* rect = engine::ui::RectTransform::Of(GetObject());
    if (!rect) return false;
    engine::ui::RectTransform* parent = VerticalParent(*rect);
    if (!parent) return false;

    const float s = ParentScaleY(*parent);
    const engine::ui::Rect r = ScreenRect(*rect);
    engine::ui::Rect guide;
    // A missing guide leaves the element's present edge as the limit. With s = 2 and a gap of 16,
    // the top sits 32 pixels below the guide.
    const float top = Hud::HudGuide::TryGetScreenRect(guides.top, guide) ? guide.YMin() - s * gap : r.YMax();
    const float bottom = Hud::HudGuide::TryGetScreenRect(guides.bottom, guide) ? guide.YMax() + s * gap : r.YMin();
    // With s = 1, top 800 and bottom 700, the default minimum gives 330, reaching down to 470. The
    // desktop maximum is applied afterwards and wins if it is the smaller.
    float height = std::max(top - bottom, s * minHeight);
    if (!Mobile::PlatformHud::IsMobile() && maxHeightPc > 0.0f) height = std::min(height, s * maxHeightPc);

    const Vector3 topLocal = parent->GetObject().InverseTransformPoint({r.x, top, 0.0f});
    const engine::ui::Rect pr = parent->GetRect();
    // Anchored positions count from the anchor. In a parent from -540 to 540 with the anchor at 1,
    // a top at local 480 gives 540 subtracted from 480, so -60.
    const float targetY = topLocal.y - (pr.YMin() + pr.height * rect->AnchorMin().y);
    // Dividing by s gives parent units, and by the element's own scale its rect units: 600 pixels
    // with s = 2 and a local scale of 0.5 need a height of 600.
    const float targetHeight = height / s / std::max(std::abs(rect->GetObject().LocalScale().y), MinScale);

    const Vector2 pivot = rect->Pivot();
    // Differences within the tolerance count as settled, so repeated calls do not keep writing the
    // layout.
    if (std::abs(pivot.y - 1.0f) <= 0.0001f && std::abs(rect->AnchoredPosition().y - targetY) <= 0.01f &&
        std::abs(rect->GetRect().height - targetHeight) <= 0.01f) {
        return false;
    }
    // With the pivot on the top edge, targetY is the top itself and a new height moves just the
    // bottom.
    rect->SetPivot({pivot.x, 1.0f});
    rect->SetAnchoredPosition({rect->AnchoredPosition().x, targetY});
    rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Vertical, targetHeight);
    return true;
}

void GuideCenterY::LateUpdate() {
    const Guides guides = Choose(topGuidePc, bottomGuidePc, topGuideMobile, bottomGuideMobile);
    engine::ui::Rect topRect, bottomRect;
    if (!Hud::HudGuide::TryGetScreenRect(guides.top, topRect)) return;
    if (!Hud::HudGuide::TryGetScreenRect(guides.bottom, bottomRect)) return;
    auto* rect = engine::ui::RectTransform::Of(GetObject());
    if (!rect) return;
    engine::ui::RectTransform* parent = VerticalParent(*rect);
    if (!parent) return;
    const float s = ParentScaleY(*parent);
    const float g = s * gap;
    const float upper = topRect.YMin() - g;
    const float lower = bottomRect.YMax() + g;
    const engine::ui::Rect own = GuideFitHeight::ScreenRect(*rect);
    // For limits 900 and 300, a height of 400 puts the top at 600 + 200 = 800; a height of 700
    // would give 950 and is held at 900.
    const float wantedTop = std::min(upper, (upper + lower) / 2.0f + own.height / 2.0f);
    const float d = (wantedTop - own.YMax()) / s;
    if (std::abs(d) >= 0.01f) rect->SetAnchoredPosition(rect->AnchoredPosition() + Vector2{0.0f, d});
}

}  // namespace QELT::Input

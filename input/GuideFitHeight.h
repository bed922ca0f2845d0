#pragma once
// Vertical fitting and centring of a panel between the HUD guide rectangles
// (Hud::HudGuide), with the guides for desktop and for mobile chosen by the
// platform. GuideFitHeight hangs the element's top gap below the top guide and
// stretches it down to gap above the bottom guide, never lower than minHeight
// (then it reaches below the bottom limit) and, on desktop, never higher than
// maxHeightPc when that is set; it has no frame routine of its own: its owner
// (SidePanel) calls Fit after all updates. GuideCenterY centres its element in
// the band between the guides every frame after all updates, holding its top at
// the upper limit when it is taller than the band. Both leave an element whose
// parent is no rect or whose vertical anchors stretch alone. They share one
// corner buffer and allocate nothing per frame.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTypes.h"

namespace QELT::Hud {
// Declared in hud/HudRestriction.h; None is 0.
enum class HudGuideId : std::int32_t;
}  // namespace QELT::Hud

namespace QELT::Input {

class GuideFitHeight : public engine::Component {
public:
    std::string_view TypeName() const override { return "GuideFitHeight"; }

    Hud::HudGuideId topGuidePc = Hud::HudGuideId{0};
    Hud::HudGuideId bottomGuidePc = Hud::HudGuideId{0};
    Hud::HudGuideId topGuideMobile = Hud::HudGuideId{0};
    Hud::HudGuideId bottomGuideMobile = Hud::HudGuideId{0};
    float gap = 16.0f;
    float minHeight = 330.0f;
    float maxHeightPc = 0.0f;  // 0: no desktop maximum

    // True only when this call changed the rect's pivot, position or height.
    bool Fit();
    // The rect's world corners as a rectangle; screen pixels on an overlay canvas.
    static engine::ui::Rect ScreenRect(const engine::ui::RectTransform& rect);

    // The shared corner buffer of the vertical layout components.
    static std::array<engine::Vector3, 4>& Corners();
};

class GuideCenterY : public engine::Component {
public:
    std::string_view TypeName() const override { return "GuideCenterY"; }

    Hud::HudGuideId topGuidePc = Hud::HudGuideId{0};
    Hud::HudGuideId bottomGuidePc = Hud::HudGuideId{0};
    Hud::HudGuideId topGuideMobile = Hud::HudGuideId{0};
    Hud::HudGuideId bottomGuideMobile = Hud::HudGuideId{0};
    float gap = 16.0f;

    void LateUpdate() override;
};

}  // namespace QELT::Input

/*
 * Limits pointer hits on a rect to a circle around its centre, tested in the rect's local space.
 */
#include "ui/CircleRaycastFilter.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace QELT::UI {

bool CircleRaycastFilter::IsRaycastLocationValid(engine::Vector2 screenPoint) const {
    const auto* rect = GetComponent<engine::ui::RectTransform>();
    if (!rect) return false;
    engine::Vector2 local{};
    if (!engine::ui::RectTransform::ScreenPointToLocalPoint(*rect, screenPoint, local)) return false;
    const engine::ui::Rect r = rect->GetRect();
    const engine::Vector2 d = local - r.Center();
    // The shorter side decides: 200 by 80 at scale 1 gives radius 40.
    const float radius = std::min(r.width, r.height) * 0.5f * radiusScale;
    return d.x * d.x + d.y * d.y <= radius * radius;
}

}  // namespace QELT::UI

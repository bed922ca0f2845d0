#pragma once
// A pointer filter for round buttons.
#include <string_view>

#include "engine/Component.h"
#include "engine/ui/Graphic.h"

namespace QELT::UI {

// Accepts pointer hits only inside the circle inscribed in its rect (scaled by radiusScale).
class CircleRaycastFilter : public engine::Component, public engine::ui::ICanvasRaycastFilter {
public:
    std::string_view TypeName() const override { return "CircleRaycastFilter"; }

    float radiusScale = 1.0f;

    bool IsRaycastLocationValid(engine::Vector2 screenPoint) const override;
};

}  // namespace QELT::UI

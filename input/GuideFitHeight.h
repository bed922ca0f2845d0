#pragma once
// Fits a panel's rect vertically between the HUD guide rectangles. Until the
// guides exist Fit changes nothing.
#include "engine/Component.h"

namespace QELT::Input {

class GuideFitHeight : public engine::Component {
public:
    std::string_view TypeName() const override { return "GuideFitHeight"; }
    float gap = 16.0f;
    float minHeight = 330.0f;
    // True only when this call changed the rect's pivot, position or height.
    bool Fit() { return false; }
};

}  // namespace QELT::Input

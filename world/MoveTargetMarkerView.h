#pragma once
// MoveTargetMarkerView: the click-to-move destination marker, shown at a sea
// point with a short pop and hidden again by its owner.
#include <limits>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/SpriteRenderer.h"

namespace QELT::World {

class MoveTargetMarkerView : public engine::Component {
public:
    std::string_view TypeName() const override { return "MoveTargetMarkerView"; }

    // Set on the template.
    engine::Ref<engine::SpriteRenderer> sprite;
    float size = 1.0f;
    float popScale = 1.8f;
    float popDuration = 0.4f;

    // Puts the marker just under the sea on the camera ray through the point
    // (so it keeps the clicked screen position), restarts the pop and shows it.
    void ShowAt(engine::Vector3 point);
    void Hide() { GetObject().SetActive(false); }
    bool IsShown() const { return GetObject().ActiveSelf(); }
    void SetColor(engine::Color colour);

    // The pop: from popScale x size down to size over popDuration, fast at first.
    void Update() override;

private:
    float _popElapsed = std::numeric_limits<float>::max();
};

}  // namespace QELT::World

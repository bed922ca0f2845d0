#pragma once
// A flat marker on the water that keeps its proportions under the camera's
// tilt: after the frame's updates it lies flat just under sea level and is
// stretched along its own vertical axis by the inverse of the gameplay view's
// foreshortening (the view frozen by a cut-scene, else the camera's).
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"

namespace QELT::Input {

class FlatWorldDecal : public engine::Component {
public:
    std::string_view TypeName() const override { return "FlatWorldDecal"; }

    static constexpr float WaterHeight = -0.03f;

    void Awake() override;
    void LateUpdate() override;

    engine::Vector3 BaseScale() const { return _baseScale; }

private:
    engine::Ref<engine::Camera> _cam;
    engine::Vector3 _baseScale{1.0f, 1.0f, 1.0f};
};

}  // namespace QELT::Input

#pragma once
// Keeps the line renderer on the same object a fixed number of screen pixels
// wide under an orthographic camera: after every frame's updates the width
// multiplier becomes Pixels x 2 x orthographic size / screen height. Under a
// perspective camera, without a camera or a line, the width is left alone.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"

namespace QELT::World {

class LineScreenWidth : public engine::Component {
public:
    std::string_view TypeName() const override { return "LineScreenWidth"; }

    float Pixels = 3.0f;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::LineRenderer> _line;
    engine::Ref<engine::Camera> _camera;
};

}  // namespace QELT::World

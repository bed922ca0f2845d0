#pragma once
// Keeps a sprite flat on the sea under its entity, turned with the camera's
// heading and stretched along its vertical axis by the inverse of the camera's
// foreshortening, so that it reads undistorted from the tilted view.
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Camera.h"

namespace QELT::World {

class GroundSpriteDecal : public engine::Component {
public:
    std::string_view TypeName() const override { return "GroundSpriteDecal"; }

    void LateUpdate() override;

private:
    engine::Ref<engine::Camera> _cam;
};

}  // namespace QELT::World

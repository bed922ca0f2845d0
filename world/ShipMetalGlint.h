#pragma once
// A glint pass over a hull mesh: after every frame's updates the hull's first
// sub-mesh is drawn once more with the glint material, while the renderer is
// on and still shows the hull material it had when this component woke (a
// dissolve or another temporary material switches the glint off).
#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/Material.h"

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace QELT::World {

class ShipMetalGlint : public engine::Component {
public:
    std::string_view TypeName() const override { return "ShipMetalGlint"; }

    std::shared_ptr<engine::Material> glintMaterial;

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::MeshRenderer> _renderer;
    std::shared_ptr<engine::Mesh> _mesh;
    std::shared_ptr<engine::Material> _hullMaterial;
};

}  // namespace QELT::World

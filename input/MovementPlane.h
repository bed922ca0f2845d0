#pragma once
// The invisible ground the click ray hits: a flat quad of `size` at world
// height `height`, with a mesh collider on the layer "Ground", an optional
// fill and a border line. The map loader scales its transform to the map.
// Needs a mesh filter, a mesh renderer, a mesh collider and a line renderer on
// its object; without any of them it does nothing.
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Material;
class Mesh;
}  // namespace engine

namespace QELT::Input {

class MovementPlane : public engine::Component {
public:
    static constexpr std::string_view MeshName = "MovementPlaneMesh";

    std::string_view TypeName() const override { return "MovementPlane"; }

    // Scene-settable.
    engine::Vector2 size{120.0f, 120.0f};
    float height = 10.0f;
    std::string movementLayerName = "Ground";
    std::shared_ptr<engine::Material> fillMaterial;
    std::shared_ptr<engine::Material> borderMaterial;
    engine::Color borderColor{1.0f, 0.85f, 0.0f, 1.0f};
    float borderWidth = 0.25f;

    // Gives the object the four companions and a plane of that size and height, configured.
    static MovementPlane* Build(engine::Object& object, engine::Vector2 size, float height);

    // Builds the quad, its collider and border from the settings (while active and enabled).
    void Configure();
    const std::shared_ptr<engine::Mesh>& GeneratedMesh() const { return generatedMesh; }

    void OnEnable() override { Configure(); }

private:
    std::shared_ptr<engine::Mesh> generatedMesh;
};

}  // namespace QELT::Input

#pragma once
// The sea: a square grid of facets around the main camera's point on the water,
// its heights and colours moved every frame by a few travelling waves (crests
// lighter than troughs), so that the lit facets glint as they turn. The grid
// moves with the camera in whole cells, so the waves stay where they are on
// the water. Beside it, the sky the sea lies under: the sun (a directional
// light), the ambient colour and a haze towards the horizon.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Mesh.h"

namespace engine {
class MeshRenderer;
}

namespace QELT::World {

class SeaSurface : public engine::Component {
public:
    static constexpr int Cells = 40;          // per side
    static constexpr float CellSize = 14.0f;  // units
    static constexpr engine::Color Deep{0.05f, 0.22f, 0.36f, 1.0f};
    static constexpr engine::Color Crest{0.16f, 0.42f, 0.55f, 1.0f};
    static constexpr engine::Color Haze{0.60f, 0.73f, 0.84f, 1.0f};

    std::string_view TypeName() const override { return "SeaSurface"; }

    // The sea, the sun and the sky's settings under parent.
    static SeaSurface* Build(engine::Object& parent);

    // The water's height at a point and time (what the grid's vertices take).
    static float HeightAt(float x, float z, float seconds);

    void Awake() override;
    void LateUpdate() override;
    const std::shared_ptr<engine::Mesh>& SurfaceMesh() const { return _mesh; }

private:
    void Rebuild(float seconds);
    std::shared_ptr<engine::Mesh> _mesh;
    std::vector<engine::Vector3> _vertices;
    std::vector<engine::Color> _colors;
    engine::Vector3 _centre;
};

}  // namespace QELT::World

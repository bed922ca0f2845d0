#include "content/MapTemplates.h"

#include <memory>
#include <string>

#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Renderer.h"
#include "input/BankStation.h"
#include "maps/MapData.h"

namespace QELT::Content {

namespace {

struct PropShape {
    std::string_view path;
    engine::Vector3 size;
    engine::Color color;
};

// Sizes in world units at scale 1; the tiles scale them.
constexpr PropShape Shapes[] = {
    {"Maps/Props/Island", {18.0f, 3.0f, 14.0f}, {0.55f, 0.62f, 0.38f, 1.0f}},
    {"Maps/Props/Rock", {4.0f, 2.5f, 3.5f}, {0.45f, 0.44f, 0.42f, 1.0f}},
    {"Maps/Props/Reef", {9.0f, 0.4f, 5.0f}, {0.36f, 0.62f, 0.60f, 1.0f}},
    {"Maps/Props/Buoy", {0.8f, 1.6f, 0.8f}, {0.86f, 0.30f, 0.22f, 1.0f}},
    {"Maps/Props/Pier", {3.0f, 0.6f, 12.0f}, {0.52f, 0.38f, 0.24f, 1.0f}},
    {"Maps/Props/Gate", {10.0f, 8.0f, 1.5f}, {0.70f, 0.62f, 0.40f, 1.0f}},
    {BankStationPropPath, {6.0f, 5.0f, 6.0f}, {0.80f, 0.70f, 0.35f, 1.0f}},
};

}  // namespace

void RegisterMapTemplates() {
    for (const PropShape& shape : Shapes) {
        if (engine::Resources::LoadTemplate(shape.path)) continue;
        // One mesh and one material per kind, shared by every instance.
        std::shared_ptr<engine::Mesh> mesh = engine::MakeBoxMesh(shape.size, std::string(shape.path));
        std::shared_ptr<engine::Material> material = Maps::MapData::ColorMaterial(shape.color, std::string(shape.path));
        const bool bank = shape.path == BankStationPropPath;
        engine::Resources::RegisterTemplate(std::string(shape.path), [mesh, material, bank](engine::Object& root) {
            root.AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
            root.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
            if (bank) root.AddComponent<Input::BankStation>();
        });
    }
}

}  // namespace QELT::Content

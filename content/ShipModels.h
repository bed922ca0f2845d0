#pragma once
// The ships' looks, made in code: low-poly hulls with masts and sails in the
// colours of their side, and sea dragons, the model templates of the hull
// designs (the player's sloop, the patrol's brig and the designs the design
// table gives hulls or dragons of their own). Each model is one mesh in vertex
// colours (one renderer, drawn in the hulls' batch) with a "Muzzle" marker at
// the bow.
//
// Model space: +z is the bow, +y up, the waterline at y = 0; a hull is about
// 10 units long at model scale 1.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"

namespace QELT::Content {

// The colours a side paints its ships in.
struct ShipLivery {
    engine::Color hull{0.36f, 0.22f, 0.12f, 1.0f};
    engine::Color trim{0.16f, 0.30f, 0.62f, 1.0f};
    engine::Color deck{0.70f, 0.56f, 0.36f, 1.0f};
    engine::Color sail{0.94f, 0.91f, 0.83f, 1.0f};
    engine::Color flag{0.16f, 0.30f, 0.62f, 1.0f};
};

// The colours of a sea dragon.
struct DragonLivery {
    engine::Color scales{0.22f, 0.42f, 0.24f, 1.0f};
    engine::Color belly{0.78f, 0.70f, 0.42f, 1.0f};
    engine::Color wing{0.50f, 0.20f, 0.16f, 1.0f};
    engine::Color horn{0.90f, 0.86f, 0.74f, 1.0f};
};

struct HullShape {
    float length = 10.0f;
    float beam = 3.2f;
    float freeboard = 1.1f;  // deck height over the waterline
    int masts = 1;
    float sailWidth = 4.4f;
    float sailHeight = 4.6f;
};

class ShipModels {
public:
    static ShipLivery PlayerLivery();
    static ShipLivery PatrolLivery();

    // A hull with its masts and sails.
    static std::shared_ptr<engine::Mesh> MakeShipMesh(const HullShape& shape, const ShipLivery& livery);
    // A sea dragon swimming in humps, its neck raised at the bow and its wings
    // half spread; about as long as a sloop.
    static std::shared_ptr<engine::Mesh> MakeDragonMesh(const DragonLivery& livery);

    // The sloop's and the brig's model templates at these paths, each when absent.
    static void RegisterHullTemplates(std::string_view sloopPath, std::string_view brigPath);
    // A hull model's template at path when absent, its muzzle at the bow.
    static void RegisterHullTemplate(std::string_view path, const HullShape& shape, const ShipLivery& livery);
    // A sea dragon's model template at path when absent, its muzzle at the jaws.
    static void RegisterDragonTemplate(std::string_view path, const DragonLivery& livery);

    // The loot structures' model templates, each when absent: a wreck (a
    // broken, listing hull), a treasure wreck (the same with a gold glint) and
    // a treasure chest on a float.
    // The bastions of tiers 1 to 5 (paths pathPrefix + tier): stone towers
    // that grow with the tier, drawn by the fortress view.
    static void RegisterBastionTemplates(std::string_view pathPrefix);
    static void RegisterLootTemplates(std::string_view wreckPath, std::string_view treasureWreckPath,
                                      std::string_view chestPath);

    // The shots' looks, sized to read from the usual height over the sea: an
    // iron ball with a smoke trail, the sparks of a hit, the fire of a kill.
    static void DressCannonball(engine::Object& ball);
    static void DressHitSpark(engine::ParticleSystem& spark);
    static void DressExplosion(engine::ParticleSystem& boom);
};

// Collects flat-coloured triangles and makes a mesh of them (every face with its
// own three vertices, so that its colour and light stay its own).
class MeshBuilder {
public:
    void Triangle(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Color color);
    // Corners in order around the quad.
    void Quad(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d, engine::Color color);
    // An axis-aligned box by its centre and size.
    void Box(engine::Vector3 centre, engine::Vector3 size, engine::Color color);
    std::shared_ptr<engine::Mesh> Build(std::string name) const;
    // The white material that draws such meshes in their own vertex colours.
    static std::shared_ptr<engine::Material> VertexColourMaterial();
    std::size_t TriangleCount() const { return _vertices.size() / 3; }

private:
    std::vector<engine::Vector3> _vertices;
    std::vector<engine::Color> _colors;
};

}  // namespace QELT::Content

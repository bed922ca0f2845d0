/*
 * Makes the game's ships, dragons, wrecks, chests and bastions out of coloured triangles and
 * registers them as templates. MeshBuilder collects loose triangles and turns them into a mesh;
 * the mesh functions shape each model with it, and RegisterModel wraps most meshes in a template
 * with a renderer and a muzzle marker, while bastions get a fortress view instead. Meshes are
 * built when a template is registered or on first use, then shared by the instances. The Dress
 * functions work differently, adding parts and particle settings to an object the caller already
 * has.
 */
#include "content/ShipModels.h"

#include <array>
#include <cmath>
#include <functional>

#include "content/LootEffectTemplates.h"
#include "engine/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "world/BastionFortressView.h"

namespace QELT::Content {

using engine::Color;
using engine::Vector3;

namespace {

// Scales the colour channels and leaves alpha alone, so a shaded face stays as opaque as its
// neighbour. With k = 0.8, a red of 0.50 becomes 0.40.
Color Darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// One model template: the mesh under a renderer, and the muzzle marker.
// dress adds the model's own effects after the mesh.
void RegisterModel(const std::string& path, std::shared_ptr<engine::Mesh> mesh, Vector3 muzzle,
                   std::function<void(engine::Object&)> dress = {}) {
    if (engine::Resources::LoadTemplate(path)) return;
    // The builder holds the mesh by shared pointer, so it outlives this call and every object made
    // from the template uses the same one. dress runs last and can rely on the mesh and the marker
    // being there.
    engine::Resources::RegisterTemplate(path, [mesh, muzzle, dress](engine::Object& model) {
        model.AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        model.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(MeshBuilder::VertexColourMaterial());
        engine::Object::Create("Muzzle", &model)->SetLocalPosition(muzzle);
        if (dress) dress(model);
    });
}

}  // namespace

// Each corner gets its own vertex, even where triangles touch, which keeps every face in one flat
// colour. Positions and colours grow together and must stay equal in number.
void MeshBuilder::Triangle(Vector3 a, Vector3 b, Vector3 c, Color color) {
    for (const Vector3& p : {a, b, c}) {
        _vertices.push_back(p);
        _colors.push_back(color);
    }
}

// The corners must go round the edge in order, since the quad is cut along the line from a to c. A
// crossed order would give a folded shape.
void MeshBuilder::Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color) {
    Triangle(a, b, c, color);
    Triangle(a, c, d, color);
}

// o is the centre and s the full size, halved here: a centre y of 1 with a height of 2 spans 0 to
// 2. Each face lists its corners so that (b - a) x (c - a) points out of the box; a new face has
// to keep that winding.
void MeshBuilder::Box(Vector3 o, Vector3 s, Color color) {
    const Vector3 h = s * 0.5f;
    auto p = [&](float x, float y, float z) { return Vector3{o.x + x * h.x, o.y + y * h.y, o.z + z * h.z}; };
    Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), color);      // front
    Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), color);  // back
    Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), color);  // left
    Quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), color);      // right
    Quad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), color);      // top
    Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), color);  // bottom
}

// Made once and handed to every caller, so a change to it shows on all models that use it. The
// white main colour leaves the vertex colours untinted.
std::shared_ptr<engine::Material> MeshBuilder::VertexColourMaterial() {
    static const auto material = [] {
        auto m = std::make_shared<engine::Material>(nullptr, "VertexColour");
        m->SetMainColor(Color::White());
        return m;
    }();
    return material;
}

std::shared_ptr<engine::Mesh> MeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<engine::Mesh>(std::move(name));
    mesh->SetVertices(_vertices);
    mesh->SetColors(_colors);
    std::vector<int> indices(_vertices.size());
    // No vertex is shared, so the indices simply count up, three per triangle. The builder keeps
    // its contents and can go on being used afterwards.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
    mesh->SetTriangles(indices);
    return mesh;
}

ShipLivery ShipModels::PlayerLivery() {
    return {};
}

ShipLivery ShipModels::PatrolLivery() {
    ShipLivery l;
    l.hull = {0.24f, 0.16f, 0.11f, 1.0f};
    l.trim = {0.08f, 0.08f, 0.09f, 1.0f};
    l.sail = {0.74f, 0.17f, 0.12f, 1.0f};
    l.flag = {0.10f, 0.10f, 0.10f, 1.0f};
    return l;
}

// Works in half sizes, with the bow towards +z: a hull 12 long and 3.6 wide gives L = 6 and B =
// 1.8, and its stem reaches z = 1.06 * 6 = 6.36.
std::shared_ptr<engine::Mesh> ShipModels::MakeShipMesh(const HullShape& shape, const ShipLivery& livery) {
    MeshBuilder b;
    const float L = shape.length * 0.5f, B = shape.beam * 0.5f, H = shape.freeboard;
    // The deck's outline from the stern's starboard corner round the bow to its port corner.
    const std::array<std::array<float, 2>, 5> starboard{
        {{0.80f, -1.0f}, {1.0f, -0.45f}, {1.0f, 0.25f}, {0.62f, 0.72f}, {0.0f, 1.06f}}};
    std::vector<Vector3> deck, band, bilge;
    auto ring = [&](float widthK, float lengthK, float y, std::vector<Vector3>& out) {
        for (const auto& p : starboard) out.push_back({p[0] * B * widthK, y, p[1] * L * lengthK});
        // Mirrors the outline back to the stern, starting at the second-last point so that the
        // bow, at x = 0, is not doubled. Five points and four mirrored ones make nine. The index
        // is signed because the loop ends below zero.
        for (int i = static_cast<int>(starboard.size()) - 2; i >= 0; --i) {
            const auto& p = starboard[static_cast<std::size_t>(i)];
            out.push_back({-p[0] * B * widthK, y, p[1] * L * lengthK});
        }
    };
    ring(1.0f, 1.0f, H, deck);
    ring(0.93f, 0.97f, H * 0.45f, band);
    ring(0.55f, 0.88f, -0.8f, bilge);
    const std::size_t n = deck.size();
    // All rings have the same points in the same order, so index i lines up from deck to bilge.
    // The modulo joins the last point to the first, which closes the flat stern.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        b.Quad(deck[i], deck[j], band[j], band[i], livery.trim);
        b.Quad(band[i], band[j], bilge[j], bilge[i], livery.hull);
    }
    // Deck and bottom as fans about their centres.
    const Vector3 deckCentre{0, H, 0}, keel{0, -0.95f, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        // The deck takes j before i and the bottom i before j, so that one fan faces up and the
        // other down.
        b.Triangle(deckCentre, deck[j], deck[i], livery.deck);
        b.Triangle(keel, bilge[i], bilge[j], Darker(livery.hull, 0.6f));
    }
    // A raised stern cabin.
    b.Box({0, H + 0.45f, -L * 0.72f}, {B * 1.5f, 0.9f, L * 0.4f}, Darker(livery.deck, 0.8f));

    // Masts with their sails, bulging forward in the wind.
    const float mastHeight = shape.sailHeight + 2.6f;
    for (int m = 0; m < shape.masts; ++m) {
        // A lone mast stands just ahead of the middle. Otherwise the first goes forward and later
        // ones aft: with L = 6, at 1.92 and -1.32. There are only these two places, so the layout
        // suits one or two masts.
        const float z = shape.masts == 1 ? L * 0.08f : (m == 0 ? L * 0.32f : -L * 0.22f);
        const float k = m == 0 ? 1.0f : 0.85f;
        b.Box({0, H + mastHeight * 0.5f * k, z}, {0.28f, mastHeight * k, 0.28f}, Darker(livery.hull, 0.8f));
        // The sail's foot is 1.4 above the deck whatever the scale. At k = 1 the mast, 2.6 taller
        // than the sail, ends 1.2 above its head.
        const float w = shape.sailWidth * 0.5f * k, y0 = H + 1.4f, y1 = H + 1.4f + shape.sailHeight * k;
        const float bulge = 0.6f * k, zs = z + 0.25f;
        const Vector3 bl{-w, y0, zs}, br{w, y0, zs}, tl{-w * 0.85f, y1, zs}, tr{w * 0.85f, y1, zs};
        const Vector3 mb{0, y0, zs + bulge}, mt{0, y1, zs + bulge * 0.6f};
        b.Quad(bl, mb, mt, tl, livery.sail);
        // The second half is slightly darker so that the fold down the middle shows.
        b.Quad(mb, br, tr, mt, Darker(livery.sail, 0.93f));
        // The yard and a pennant at the masthead.
        b.Box({0, y1 + 0.1f, zs}, {w * 1.9f, 0.18f, 0.18f}, Darker(livery.hull, 0.8f));
        if (m == 0) {
            const float top = H + mastHeight * k;
            b.Triangle({0, top, z}, {0, top - 0.7f, z}, {0, top - 0.35f, z - 1.6f}, livery.flag);
        }
    }
    return b.Build("ShipHull");
}

// The ball is a child object, so the trail stays on the object passed in. The mesh is made on the
// first call and reused for later balls.
void ShipModels::DressCannonball(engine::Object& ball) {
    static const std::shared_ptr<engine::Mesh> iron = [] {
        // An octahedron, a little flattened: a round ball from any side at this size.
        MeshBuilder b;
        const float r = 0.8f;
        const Vector3 top{0, r, 0}, bottom{0, -r, 0};
        const Vector3 ring[4] = {{r, 0, 0}, {0, 0, r}, {-r, 0, 0}, {0, 0, -r}};
        const Color metal{0.13f, 0.13f, 0.15f, 1.0f};
        for (int i = 0; i < 4; ++i) {
            b.Triangle(top, ring[(i + 1) % 4], ring[i], metal);
            b.Triangle(bottom, ring[i], ring[(i + 1) % 4], metal);
        }
        return b.Build("Cannonball");
    }();
    engine::Object* body = engine::Object::Create("Ball", &ball);
    body->AddComponent<engine::MeshFilter>()->SetSharedMesh(iron);
    body->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(MeshBuilder::VertexColourMaterial());
    // A ball without a particle system just gets no trail. Puffs have no speed and live in world
    // space, so they stay where the ball left them; 40 a second for 0.45 seconds keeps about 18
    // alive.
    if (auto* trail = ball.GetComponent<engine::ParticleSystem>()) {
        trail->Main().startLifetime = 0.45f;
        trail->Main().startSpeed = 0.0f;
        trail->Main().startSize = 1.2f;
        trail->Main().startColor = engine::MinMaxGradient{Color{0.85f, 0.85f, 0.82f, 0.55f}};
        trail->Main().simulationSpace = engine::ParticleSimulationSpace::World;
        trail->Emission().rateOverTime = 40.0f;
    }
}

void ShipModels::DressHitSpark(engine::ParticleSystem& spark) {
    spark.Main().startColor = engine::MinMaxGradient{Color{1.0f, 0.78f, 0.25f, 1.0f}};
    spark.Main().startSize = 1.6f;
    spark.Main().startSpeed = 6.0f;
    spark.Main().simulationSpace = engine::ParticleSimulationSpace::World;
}

void ShipModels::DressExplosion(engine::ParticleSystem& boom) {
    boom.Main().startColor = engine::MinMaxGradient{Color{1.0f, 0.52f, 0.14f, 0.95f}};
    boom.Main().startSize = 4.0f;
    boom.Main().startSpeed = 4.5f;
    boom.Main().simulationSpace = engine::ParticleSimulationSpace::World;
    // Foam spreading over the water where the hull goes down, outlasting the fire.
    engine::Object* foamObject = engine::Object::Create("Foam", &boom.GetObject());
    foamObject->SetLocalPosition({0, 0.3f, 0});
    auto* foam = foamObject->AddComponent<engine::ParticleSystem>();
    foam->Main().duration = 1.0f;
    foam->Main().loop = false;
    foam->Main().startLifetime = 3.0f;
    foam->Main().startSize = 1.7f;
    foam->Main().startSpeed = 1.6f;
    foam->Main().startColor = engine::MinMaxGradient{Color{0.90f, 0.95f, 1.0f, 0.85f}};
    foam->Main().simulationSpace = engine::ParticleSimulationSpace::World;
    // With no steady rate and no loop, all the foam comes from one burst of 36 at the start. The
    // squashed sphere, 2.5 wide in radius but only 0.125 high, spreads it as a disc on the water.
    foam->Emission().rateOverTime = 0.0f;
    foam->Emission().bursts.push_back({0.0f, 36.0f});
    foam->Shape().shapeType = engine::ParticleShapeType::Sphere;
    foam->Shape().radius = 2.5f;
    foam->Shape().scale = {1.0f, 0.05f, 1.0f};
    foamObject->AddComponent<engine::ParticleSystemRenderer>();
}

std::shared_ptr<engine::Mesh> ShipModels::MakeDragonMesh(const DragonLivery& livery) {
    MeshBuilder b;
    // The body: humps out of the water, thinning towards the tail, each with a fin on its spine.
    constexpr int Humps = 5;
    // Humps are 1.8 apart but 1.9 long, so they overlap and leave no gaps. The scale k falls from
    // 1 to 0.4 at the tail, and odd humps sit lower and darker.
    for (int i = 0; i < Humps; ++i) {
        const float k = 1.0f - 0.15f * static_cast<float>(i);
        const float z = 1.6f - 1.8f * static_cast<float>(i);
        const float y = (i % 2 == 0 ? 0.35f : 0.05f) * k;
        const Color scales = i % 2 == 0 ? livery.scales : Darker(livery.scales, 0.85f);
        b.Box({0, y, z}, {1.9f * k, 1.3f * k, 1.9f}, scales);
        // Half the hump's height of 1.3 * k above its centre, which puts the fin's base on the
        // surface.
        const float top = y + 0.65f * k;
        b.Triangle({0, top, z - 0.7f}, {0, top, z + 0.7f}, {0, top + 0.9f * k, z - 0.5f}, livery.horn);
    }
    // The neck rising at the bow, the head with its lighter jaw and two horns swept back.
    b.Box({0, 1.3f, 3.1f}, {1.0f, 2.2f, 1.0f}, livery.scales);
    b.Box({0, 2.6f, 4.0f}, {1.2f, 0.8f, 2.0f}, livery.scales);
    b.Box({0, 2.05f, 4.3f}, {0.9f, 0.3f, 1.6f}, livery.belly);
    for (const float side : {-0.4f, 0.4f}) {
        b.Triangle({side, 3.0f, 3.6f}, {side, 3.0f, 3.2f}, {side * 1.6f, 3.8f, 2.4f}, livery.horn);
    }
    // The wings, half spread from the first hump, a membrane in two panes each.
    for (const float side : {-1.0f, 1.0f}) {
        const Vector3 root{side * 0.8f, 0.9f, 1.9f}, rootBack{side * 0.8f, 0.9f, -0.6f};
        const Vector3 tip{side * 4.4f, 2.8f, 0.6f}, trail{side * 3.2f, 1.4f, -1.6f};
        b.Triangle(root, tip, rootBack, livery.wing);
        b.Triangle(rootBack, tip, trail, Darker(livery.wing, 0.8f));
    }
    return b.Build("DragonHull");
}

void ShipModels::RegisterHullTemplate(std::string_view path, const HullShape& shape, const ShipLivery& livery) {
    // RegisterModel checks the path too, but by then the mesh would have been built; this check
    // saves that work for a path already taken.
    if (engine::Resources::LoadTemplate(path)) return;
    RegisterModel(std::string(path), MakeShipMesh(shape, livery), {0, 1.4f, shape.length * 0.5f + 0.2f});
}

void ShipModels::RegisterDragonTemplate(std::string_view path, const DragonLivery& livery) {
    if (engine::Resources::LoadTemplate(path)) return;
    // The muzzle is at the mouth: the jaw ends at z = 5.1 and its top is at 2.2, just below the
    // marker.
    RegisterModel(std::string(path), MakeDragonMesh(livery), {0, 2.3f, 5.1f});
}

void ShipModels::RegisterHullTemplates(std::string_view sloopPath, std::string_view brigPath) {
    // The sloop uses the default shape. The brig changes only length, beam and masts, and keeps
    // the defaults for the rest.
    RegisterHullTemplate(sloopPath, {}, PlayerLivery());
    HullShape brig;
    brig.length = 12.0f;
    brig.beam = 3.6f;
    brig.masts = 2;
    RegisterHullTemplate(brigPath, brig, PatrolLivery());
}

namespace {

std::shared_ptr<engine::Mesh> WreckMesh(bool treasure) {
    MeshBuilder b;
    const Color hull{0.27f, 0.19f, 0.12f, 1.0f};
    const Color rot{0.20f, 0.16f, 0.12f, 1.0f};
    // Two broken halves of a hull, low in the water, and a snapped mast.
    b.Box({0.0f, 0.25f, 1.8f}, {2.8f, 0.9f, 3.6f}, hull);
    b.Box({0.3f, 0.15f, -2.0f}, {2.6f, 0.7f, 3.0f}, Darker(hull, 0.8f));
    b.Box({-0.2f, 1.2f, 0.6f}, {0.3f, 2.0f, 0.3f}, rot);
    b.Box({0.9f, 0.55f, -0.2f}, {1.6f, 0.2f, 0.6f}, rot);
    if (treasure) b.Box({-0.4f, 0.8f, -1.6f}, {0.9f, 0.5f, 0.7f}, {0.95f, 0.76f, 0.22f, 1.0f});
    return b.Build(treasure ? "TreasureWreck" : "Wreck");
}

std::shared_ptr<engine::Mesh> ChestMesh() {
    MeshBuilder b;
    const Color wood{0.50f, 0.30f, 0.14f, 1.0f};
    // The float and the box; the lid and its gold lock are the chest view's parts.
    b.Box({0.0f, 0.1f, 0.0f}, {2.6f, 0.3f, 2.0f}, {0.62f, 0.50f, 0.34f, 1.0f});
    b.Box({0.0f, 0.65f, 0.0f}, {1.6f, 0.8f, 1.1f}, wood);
    return b.Build("TreasureChest");
}

// A bastion tower of a tier: a rock, a keep that grows with the tier, its
// battlements and a flagpole. The fortress view colours it with one material.
std::shared_ptr<engine::Mesh> BastionMesh(int tier) {
    MeshBuilder b;
    const Color stone{0.70f, 0.66f, 0.58f, 1.0f};
    // Tier 1 gives a keep 3.3 high and 3.2 wide, tier 5 one 6.5 high and 4.0 wide.
    const float keep = 2.5f + 0.8f * static_cast<float>(tier);
    const float width = 3.0f + 0.2f * static_cast<float>(tier);
    b.Box({0.0f, 0.4f, 0.0f}, {7.0f, 0.8f, 7.0f}, stone);
    b.Box({0.0f, 0.8f + keep * 0.5f, 0.0f}, {width, keep, width}, stone);
    const float top = 0.8f + keep;
    b.Box({0.0f, top + 0.3f, 0.0f}, {width + 0.8f, 0.6f, width + 0.8f}, stone);
    // Sets the 0.7-wide corner blocks flush with the parapet's outer edge: at tier 1 the edge is
    // at 2.0 and the blocks are centred at 1.65.
    const float corner = (width + 0.8f) * 0.5f - 0.35f;
    for (const float x : {-corner, corner}) {
        for (const float z : {-corner, corner}) b.Box({x, top + 0.9f, z}, {0.7f, 0.6f, 0.7f}, stone);
    }
    b.Box({0.0f, top + 1.8f, 0.0f}, {0.15f, 2.4f, 0.15f}, stone);
    return b.Build("BastionTier" + std::to_string(tier));
}

// Returns a new material on each call, so recolouring one leaves the others as they were.
std::shared_ptr<engine::Material> Tinted(const char* name, Color color) {
    auto material = std::make_shared<engine::Material>(nullptr, name);
    material->SetMainColor(color);
    return material;
}

}  // namespace

void ShipModels::RegisterBastionTemplates(std::string_view pathPrefix) {
    // Built on the first call and shared by every fortress, whatever the prefix. Tier t is stored
    // at index t - 1, and only tier 5 gets the larger crystal and the shards.
    static const auto models = [] {
        auto set = std::make_shared<World::BastionModelSet>();
        set->modelEuler = {0.0f, 0.0f, 0.0f};
        set->grassTopFraction = 0.0f;
        for (int tier = 1; tier <= 5; ++tier) {
            auto& model = set->tiers[static_cast<std::size_t>(tier - 1)];
            model.mesh = BastionMesh(tier);
            model.solidMaterial = Tinted("BastionStone", {0.70f, 0.66f, 0.58f, 1.0f});
            model.crystalScale = tier >= 5 ? 1.6f : 1.0f;
            model.shards = tier >= 5;
        }
        return set;
    }();
    for (int tier = 1; tier <= 5; ++tier) {
        const std::string path = std::string(pathPrefix) + std::to_string(tier);
        if (engine::Resources::LoadTemplate(path)) continue;
        // The tier is captured by value because the builder outlives the loop. The three tinted
        // materials are made anew on each run, while the model set is shared.
        engine::Resources::RegisterTemplate(path, [tier](engine::Object& root) {
            auto* view = root.AddComponent<World::BastionFortressView>();
            view->tier = tier;
            view->models = models;
            view->ghostMaterial = Tinted("BastionGhost", {0.55f, 0.85f, 1.0f, 0.25f});
            view->glowMaterial = Tinted("BastionGlow", {0.45f, 1.0f, 1.0f, 0.8f});
            view->crystalMaterial = Tinted("BastionCrystal", {0.3f, 0.8f, 0.95f, 1.0f});
        });
    }
}

void ShipModels::RegisterLootTemplates(std::string_view wreckPath, std::string_view treasureWreckPath,
                                       std::string_view chestPath) {
    RegisterModel(std::string(wreckPath), WreckMesh(false), {0.0f, 0.5f, 0.0f}, AddWreckGlow);
    RegisterModel(std::string(treasureWreckPath), WreckMesh(true), {0.0f, 0.5f, 0.0f}, AddWreckGlow);
    // The chest's view needs its template path, so the callback keeps its own string; the
    // string_view passed in may be gone when the builder runs.
    RegisterModel(std::string(chestPath), ChestMesh(), {0.0f, 0.8f, 0.0f},
                  [path = std::string(chestPath)](engine::Object& model) { AddTreasureChestView(model, path); });
}

}  // namespace QELT::Content

#include "content/MapScene.h"

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "content/MapTemplates.h"
#include "input/MovementPlane.h"
#include "maps/MapData.h"
#include "maps/MapLayoutDef.h"
#include "maps/MapModeNotice.h"
#include "maps/MapTileLoader.h"
#include "world/AoiFogController.h"
#include "world/CloudBackdropController.h"

namespace QELT::Content {

using namespace Maps;

namespace {

// A 10 by 10 plane in x and z facing up, centred on the origin.
std::shared_ptr<engine::Mesh> PlaneMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>("Plane10");
        const std::vector<engine::Vector3> v = {{-5, 0, -5}, {5, 0, -5}, {-5, 0, 5}, {5, 0, 5}};
        const std::vector<engine::Vector2> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const std::vector<engine::Vector3> n(4, engine::Vector3{0, 1, 0});
        const std::vector<int> t = {0, 2, 1, 2, 3, 1};
        m->SetVertices(v);
        m->SetUVs(0, uv);
        m->SetNormals(n);
        m->SetTriangles(t);
        return m;
    }();
    return mesh;
}

// The mask draws nothing by itself (clear colour); its shader darkens outside
// "_HalfExtents" and outside a "_Zone" with a positive radius.
std::shared_ptr<engine::Material> MaskMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto shader = engine::Shader::Register("Maps/MovementMask",
                                               {{"_Color", engine::ShaderPropertyType::Color, {0, 0, 0, 0}},
                                                {"_HalfExtents", engine::ShaderPropertyType::Vector, {}},
                                                {"_Zone", engine::ShaderPropertyType::Vector, {}}});
        auto m = std::make_shared<engine::Material>(shader, "MovementBlockedMask");
        m->SetColor("_Color", {0.0f, 0.0f, 0.0f, 0.0f});
        return m;
    }();
    return material;
}

// What the fog and the cloud backdrop learn of a loaded map.
void InstallWorldSources() {
    World::AoiFogController::SetMapFrameSource([](std::int32_t mapId, World::AoiFogController::MapFrame& out) {
        const RoomDef* room = MapLayoutDef::FindRoom(mapId);
        if (!room || !(room->W > 0.0f) || !(room->H > 0.0f)) return false;
        out.halfExtents = {room->W / 2.0f, room->H / 2.0f};
        out.hasFogColor = false;
        const MapTileLoader* loader = MapTileLoader::Instance();
        if (loader && loader->mapVisualStyleRegistry) {
            const MapTileConfig* tile = loader->FindTile(mapId);
            out.hasFogColor = true;
            out.fogColor = loader->mapVisualStyleRegistry->GetFogColor(tile ? tile->biome : MapBiome::WorldBattle);
        }
        return true;
    });
    World::CloudBackdropController::SetShowCloudsSource([](std::int32_t mapId) {
        const MapTileLoader* loader = MapTileLoader::Instance();
        const MapTileConfig* tile = loader ? loader->FindTile(mapId) : nullptr;
        return tile && tile->showClouds;
    });
}

engine::Object* Plane(const char* name, engine::Object& root, bool drawn) {
    engine::Object* plane = engine::Object::Create(name, &root);
    plane->AddComponent<engine::MeshFilter>()->SetSharedMesh(PlaneMesh());
    if (drawn) plane->AddComponent<engine::MeshRenderer>();
    return plane;
}

// The ground the click ray hits: 10 by 10 at height 0, which the map loader
// scales to one tenth of the map per axis; no fill, the map's edge as border.
void BuildMovementPlane(engine::Object& root) {
    engine::Object* movement = engine::Object::Create("MovementPlane", &root);
    movement->SetLayer(GroundLayer);
    Input::MovementPlane::Build(*movement, {10.0f, 10.0f}, 0.0f);
}

}  // namespace

MapTileLoader* BuildMapScene(engine::Object& root) {
    // The prop paths stay registered for every gameplay scene (the shipped
    // tiles hold their templates from the first read).
    RegisterMapTemplates();
    const MapDataSet& data = MapData::Shipped();

    engine::Object* ocean = Plane("Ocean", root, true);
    if (data.styles && data.styles->defaultOcean)
        ocean->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(data.styles->defaultOcean);
    engine::Object::Create("MapObjects", &root);
    engine::Object* mask = Plane("MovementBlockedMask", root, true);
    mask->SetLocalPosition({0.0f, 0.02f, 0.0f});
    mask->SetLocalScale({MapTileLoader::CinematicSeaUnits / 10.0f, 1.0f, MapTileLoader::CinematicSeaUnits / 10.0f});
    mask->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(MaskMaterial());
    BuildMovementPlane(root);

    engine::Object* maps = engine::Object::Create("Maps", &root);
    maps->SetActive(false);  // wakes once its data is in place
    auto* loader = maps->AddComponent<MapTileLoader>();
    loader->allMapTiles = data.tiles;
    loader->mapRegistry = data.registry;
    loader->mapVisualStyleRegistry = data.styles;
    loader->cloudSeaMaterial = data.styles ? data.styles->defaultOcean : nullptr;
    maps->SetActive(true);

    InstallWorldSources();
    MapModeNotice::Hook();
    PortPvpStatusDriver::Hook();
    return loader;
}

}  // namespace QELT::Content

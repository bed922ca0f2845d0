// The map loader in the gameplay scene's map objects with the shipped map
// data, and on hand-made tiles: sizes, mask, props and their pools, names, the
// cinematic sea, the fog and the clouds.
#include <gtest/gtest.h>
#include "AssetsDir.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Physics.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "input/BankStation.h"
#include "maps/IslandInteraction.h"
#include "maps/MapData.h"
#include "content/MapScene.h"
#include "maps/MapTileLoader.h"
#include "ui/Loc.h"
#include "world/AoiFogController.h"
#include "world/CloudBackdropController.h"

namespace {

using QELT::Maps::GridPosition;
using QELT::Maps::MapObjectData;
using QELT::Maps::MapTileConfig;
using QELT::Maps::MapTileLoader;

// Compares each axis on its own, because scales and offsets such as -0.06 are computed floats.
bool Near(engine::Vector3 a, engine::Vector3 b) {
    return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f;
}

// Runs the loader in the scene the game builds, with the shipped tiles. Tests read the results off
// the scene objects, the captured log and the recorded load events.
class MapSceneTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    // A member, so it is already capturing when SetUp builds the scene. Warnings raised while the
    // map data is set up can then be checked in the test body.
    engine::LogCapture log;
    MapTileLoader* loader = nullptr;
    engine::Object* root = nullptr;
    // Ids reported by the load event, in order. Tests clear it when they care only about the loads
    // that follow.
    std::vector<int> loaded;
    engine::EventToken token = 0;

    void SetUp() override {
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        engine::SceneManager::RegisterScene("MapTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("MapTest");
        eng.Step(0.0);
        root = engine::Object::Create("Gameplay");
        loader = QELT::Content::BuildMapScene(*root);
        // The event is static and the handler captures this fixture, so TearDown must unsubscribe
        // it. Otherwise a load in a later test would call into a destroyed object.
        token = MapTileLoader::OnMapLoaded().Subscribe([this](std::int32_t id) { loaded.push_back(id); });
    }
    void TearDown() override {
        MapTileLoader::OnMapLoaded().Unsubscribe(token);
        engine::Engine::DestroyAllObjects();
        QELT::World::AoiFogController::ResetForTests();
        QELT::World::CloudBackdropController::ResetForTests();
        engine::Localisation::Instance().Clear();
    }

    engine::Object* Sea() const { return root->FindChild("Ocean"); }
    engine::Object* Plane() const { return root->FindChild("MovementPlane"); }
    // Reads the per-renderer property block, where the loader puts the size, and not the material.
    // Without a block the result is all zeros, so a size check fails instead of crashing.
    engine::Vector4 HalfExtents() const {
        const engine::Renderer* mask = root->FindChild("MovementBlockedMask")->GetComponent<engine::Renderer>();
        return mask->PropertyBlock() ? mask->PropertyBlock()->GetVector("_HalfExtents") : engine::Vector4{};
    }
    // Zero means either a cleared zone or no block at all. A test of clearing should therefore see
    // a set zone first.
    engine::Vector4 Zone() const {
        const engine::Renderer* mask = root->FindChild("MovementBlockedMask")->GetComponent<engine::Renderer>();
        return mask->PropertyBlock() ? mask->PropertyBlock()->GetVector("_Zone") : engine::Vector4{};
    }
};

TEST_F(MapSceneTest, TheLoaderFindsItsObjectsAndSizesThemPerRoom) {
    EXPECT_EQ(MapTileLoader::Instance(), loader);
    // The id starts at 1 although nothing is loaded, so the id alone does not prove that a map is
    // shown.
    EXPECT_EQ(loader->GetCurrentMapId(), 1);  // before any load
    EXPECT_EQ(loader->CurrentMap(), nullptr);
    EXPECT_EQ(loader->MovementCollider(), Plane());
    EXPECT_EQ(loader->AllMapTiles().size(), 16u);
    // The shipped tiles have to register without a single complaint from the loader or the data
    // classes.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "[MapTileLoader]"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "[MapData]"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "[MapTileConfig]"));

    struct Case {
        int map;
        GridPosition grid;
        engine::Vector3 sea, plane;
        engine::Vector4 half;
    };
    // Ids count through rows of five, starting at 1: map 8 is 7 = 1 * 5 + 2, so grid (2, 1).
    // Scales are in units of ten: a half extent of 120 gives a plane of 240 / 10 = 24, and a sea
    // with 200 more per axis, 440 / 10 = 44. Maps 8 and 12 are not square, so swapped axes would
    // show.
    const Case cases[] = {
        {1, {0, 0}, {44, 1, 44}, {24, 1, 24}, {120, 120, 0, 0}},
        {8, {2, 1}, {44, 1, 32}, {24, 1, 12}, {120, 60, 0, 0}},
        {12, {1, 2}, {32, 1, 44}, {12, 1, 24}, {60, 120, 0, 0}},
        {16, {0, 3}, {56, 1, 56}, {36, 1, 36}, {180, 180, 0, 0}},
    };
    // The order matters after the loop: the ray checks below rely on map 16 being the last one
    // loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        loader->LoadMapTile(c.map);
        EXPECT_EQ(loader->GetCurrentMapId(), c.map);
        EXPECT_EQ(loader->CurrentGridPosition(), c.grid);
        ASSERT_NE(loader->CurrentMap(), nullptr);
        EXPECT_EQ(loader->CurrentMap()->gridPosition, c.grid);
        EXPECT_TRUE(Near(Sea()->LocalScale(), c.sea));
        EXPECT_TRUE(Near(Sea()->LocalPosition(), {0, -0.06f, 0}));
        EXPECT_TRUE(Near(Plane()->LocalScale(), c.plane));
        EXPECT_EQ(HalfExtents(), c.half);
        EXPECT_EQ(loaded.back(), c.map);
        // A prop left over from the map before, or one that failed to spawn, would break this
        // equality.
        EXPECT_EQ(loader->SpawnedObjectCount(), loader->CurrentMap()->MapObjectCount());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[MapTileLoader] Loaded map '" +
                                                             loader->CurrentMap()->mapName + "' at (" +
                                                             std::to_string(c.grid.x) + ", " +
                                                             std::to_string(c.grid.y) + ") in "));
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[MapTileLoader] LoadMapTile(mapId=16) → grid (0, 3)"));

    // The movement plane is what click-to-move hits: on the Ground layer, the map's size.
    engine::RaycastHit hit;
    // Map 16 reaches 180 units from the centre on both axes, so a ray at 170 hits the plane and
    // one at 190 misses it. The sea reaches 280 and must not answer on the Ground layer either.
    const engine::Ray down({170.0f, 10.0f, -170.0f}, {0.0f, -1.0f, 0.0f});
    EXPECT_TRUE(engine::Physics::Raycast(down, hit, 100.0f, engine::LayerMask::GetMask({"Ground"})));
    EXPECT_EQ(hit.GetObject(), Plane());
    EXPECT_FALSE(engine::Physics::Raycast(engine::Ray({190.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}), hit, 100.0f,
                                          engine::LayerMask::GetMask({"Ground"})));
}

TEST_F(MapSceneTest, AnIdWithoutTileStillBecomesCurrentAndClearsTheOldMap) {
    // A haven goes first, so that there are props and a station which the next load has to clear
    // away.
    loader->LoadMapTile(1);
    const int props = loader->SpawnedObjectCount();
    ASSERT_GT(props, 0);
    QELT::Input::BankStation* station = nullptr;
    ASSERT_TRUE(loader->TryGetProp(station));
    loaded.clear();

    loader->LoadMapTile(50);  // the first battle's room: no tile is shipped for it
    EXPECT_EQ(loader->GetCurrentMapId(), 50);
    // 50 - 1 = 49 = 9 * 5 + 4, hence column 4 of row 9.
    EXPECT_EQ(loader->CurrentGridPosition(), (GridPosition{4, 9}));
    EXPECT_EQ(loader->CurrentMap(), nullptr);
    EXPECT_EQ(loader->SpawnedObjectCount(), 0);
    EXPECT_FALSE(loader->TryGetProp(station));
    // The sizes come from the room, which exists without a tile. A half extent of 60 gives a plane
    // of 120 / 10 = 12 and a sea of 320 / 10 = 32.
    EXPECT_TRUE(Near(Sea()->LocalScale(), {32, 1, 32}));
    EXPECT_TRUE(Near(Plane()->LocalScale(), {12, 1, 12}));
    EXPECT_EQ(HalfExtents(), (engine::Vector4{60, 60, 0, 0}));
    // Listeners are told about the load even though no tile was shown, and exactly once.
    EXPECT_EQ(loaded, std::vector<int>{50});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[MapTileLoader] Map config not found for grid position (4, 9). Dodaj tile do listy 'All "
                             "Map Tiles' w Inspektorze MapTileLoader."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[MapTileLoader] No config for mapId=50 ((4, 9)) — ID updated, brak wizualnego ładowania"));

    // No room either (map 33): the sizes stay, the id still changes.
    loader->LoadMapTile(33);
    EXPECT_EQ(loader->GetCurrentMapId(), 33);
    EXPECT_TRUE(Near(Sea()->LocalScale(), {32, 1, 32}));

    loaded.clear();
    // Ids below 1 are refused before anything changes: the current id stays 33 and no event is
    // raised.
    for (int bad : {0, -3}) {
        loader->LoadMapTile(bad);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MapTileLoader] Invalid MapId: " + std::to_string(bad)));
    }
    EXPECT_EQ(loader->GetCurrentMapId(), 33);
    EXPECT_TRUE(loaded.empty());

    // The overloads taking a position or a tile are stricter than the one taking an id. Column 5
    // lies outside the five columns. Cell (4, 9) is valid, but without a tile it is an error here,
    // while LoadMapTile(50) for the same cell made it current.
    loader->LoadMapTile(GridPosition{5, 0});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[MapTileLoader] Invalid grid position: (5, 0)"));
    loader->LoadMapTile(GridPosition{4, 9});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[MapTileLoader] No map config found for position (4, 9)"));
    loader->LoadMapTile(std::shared_ptr<const MapTileConfig>{});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[MapTileLoader] Cannot load null map config!"));
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(loader->GetCurrentMapId(), 33);
}

TEST_F(MapSceneTest, HavensCarryTheirStationAndRevisitsReuseTheSameProps) {
    loader->LoadMapTile(1);
    QELT::Input::BankStation* station = nullptr;
    ASSERT_TRUE(loader->TryGetProp(station));
    float x = 0, z = 0;
    ASSERT_TRUE(loader->TryGetPropPosition<QELT::Input::BankStation>(x, z));
    EXPECT_EQ(x, station->GetObject().Position().x);
    EXPECT_EQ(z, station->GetObject().Position().z);
    // Plain pointers are enough, because pooled props are switched off and kept rather than
    // destroyed between loads.
    std::vector<engine::Object*> first;
    for (const auto& p : loader->SpawnedObjects()) first.push_back(p.Get());
    EXPECT_EQ(first[0]->Name(), "BankStation(Clone)");

    loader->LoadMapTile(3);
    EXPECT_FALSE(loader->TryGetProp(station));
    // The instance is named "BankStation(Clone)", but its pool is looked up by the name without
    // the suffix.
    EXPECT_EQ(loader->PooledCount("BankStation"), 1);
    EXPECT_FALSE(first[0]->ActiveSelf());
    // A failed lookup sets both outputs to 0, so a caller that ignores the result does not go on
    // using the position from map 1.
    EXPECT_FALSE(loader->TryGetPropPosition<QELT::Input::BankStation>(x, z));
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(z, 0.0f);

    loader->LoadMapTile(1);
    ASSERT_EQ(loader->SpawnedObjectCount(), static_cast<int>(first.size()));
    // The same objects must come back in the same places. That holds for several props of one kind
    // only because each pool hands out the prop that was returned first.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(loader->SpawnedObjects()[i].Get(), first[i]) << i;
        EXPECT_TRUE(first[i]->ActiveInHierarchy()) << i;
    }
    EXPECT_EQ(loader->PooledCount("BankStation"), 0);

    // Map 12 is the other haven.
    loader->LoadMapTile(12);
    ASSERT_TRUE(loader->TryGetProp(station));
    EXPECT_EQ(station->GetObject().Parent(), root->FindChild("MapObjects"));
}

TEST_F(MapSceneTest, CinematicSeaAndTheMovementZone) {
    // Map 8 is wider than it is deep, so a restore that mixed up the axes would be noticed.
    loader->LoadMapTile(8);
    loader->SetCinematicSea(true);
    EXPECT_TRUE(Near(Sea()->LocalScale(), {200, 1, 200}));
    // Switching on twice must not save the enlarged scale as the one to go back to, or the sea
    // would stay at 200 after switching off.
    loader->SetCinematicSea(true);
    loader->SetCinematicSea(false);
    EXPECT_TRUE(Near(Sea()->LocalScale(), {44, 1, 32}));
    loader->SetCinematicSea(false);  // nothing saved: nothing changes
    EXPECT_TRUE(Near(Sea()->LocalScale(), {44, 1, 32}));

    // A load in between forgets the saved scale.
    loader->SetCinematicSea(true);
    // The load sizes the sea for map 1. If the scale saved on map 8 survived, switching off would
    // bring back 44 by 32.
    loader->LoadMapTile(1);
    EXPECT_TRUE(Near(Sea()->LocalScale(), {44, 1, 44}));
    loader->SetCinematicSea(false);
    EXPECT_TRUE(Near(Sea()->LocalScale(), {44, 1, 44}));

    // The zone and the half extents share one property block, so setting the zone has to keep the
    // size written by the load of map 1.
    loader->SetMovementBlockedZone(10.0f, -20.0f, 30.0f);
    EXPECT_EQ(Zone(), (engine::Vector4{10, -20, 30, 0}));
    EXPECT_EQ(HalfExtents(), (engine::Vector4{120, 120, 0, 0}));  // the block keeps both
    loader->ClearMovementBlockedZone();
    EXPECT_EQ(Zone(), (engine::Vector4{}));
    // The mask's material asset is never written.
    const auto material = root->FindChild("MovementBlockedMask")->GetComponent<engine::Renderer>()->SharedMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetVector("_Zone"), (engine::Vector4{}));
}

TEST_F(MapSceneTest, NamesComeFromTheRegistryThenTheLocalRoomThenTheLabel) {
    // A registry name is the code and the proper name joined by a blank. Map 50 is not named there
    // but by the local room, and 77 is known to neither, so it gets the plain label.
    EXPECT_EQ(MapTileLoader::GetDisplayName(1), "A1 Harbour of Dawn");
    std::string code, proper;
    MapTileLoader::GetNameParts(12, code, proper);
    EXPECT_EQ(code, "C4");
    EXPECT_EQ(proper, "Harbour of Dusk");
    EXPECT_EQ(MapTileLoader::GetDisplayName(50), "Baptism of Fire");
    EXPECT_EQ(MapTileLoader::GetDisplayName(77), "Map 77");
    // For an unknown map the whole label goes into the code. The proper name still holds "Harbour
    // of Dusk" from the call above and has to be emptied.
    MapTileLoader::GetNameParts(77, code, proper);
    EXPECT_EQ(code, "Map 77");
    EXPECT_TRUE(proper.empty());

    // The registry is reached through the loader, so without one map 1 falls back to its label.
    // The local room's name does not need the loader and stays.
    engine::Destroy(&loader->GetObject());
    eng.Step();
    EXPECT_EQ(MapTileLoader::Instance(), nullptr);
    EXPECT_EQ(MapTileLoader::GetDisplayName(1), "Map 1");  // works without a loader
    EXPECT_EQ(MapTileLoader::GetDisplayName(50), "Baptism of Fire");
}

TEST_F(MapSceneTest, TheFogTakesTheRoomAndBiomeAndTheCloudsTheTileFlag) {
    auto* fog = engine::Object::Create("Fog")->AddComponent<QELT::World::AoiFogController>();
    loader->LoadMapTile(8);
    EXPECT_EQ(QELT::World::AoiFogController::MapHalf(), (engine::Vector2{120, 60}));
    // Colours are compared with the registry and not with literals, so the shipped data can be
    // retuned. The later check that the two biomes differ keeps a fog stuck on the old colour from
    // passing.
    const engine::Color battle = loader->mapVisualStyleRegistry->GetFogColor(QELT::Maps::MapBiome::IslandBattle2);
    EXPECT_EQ(fog->FogColor(), battle);
    loader->LoadMapTile(1);
    EXPECT_EQ(QELT::World::AoiFogController::MapHalf(), (engine::Vector2{120, 120}));
    EXPECT_EQ(fog->FogColor(),
              loader->mapVisualStyleRegistry->GetFogColor(QELT::Maps::MapBiome::SafeHaven));
    EXPECT_NE(fog->FogColor(), battle);
    // Unlike the sea, which keeps its last size here, the fog must drop the rectangle of map 1.
    loader->LoadMapTile(33);  // no room: the fog has no rectangle
    EXPECT_EQ(QELT::World::AoiFogController::MapHalf(), QELT::World::AoiFogController::NoMapHalf);

    // The clouds need sprites and a material before they can generate anything. One blank texture
    // and a shader registered by the test are enough.
    auto sprites = std::make_shared<QELT::World::CloudSpriteSet>();
    sprites->sprites.push_back(std::make_shared<engine::Texture>("Cloud", 200, 200));
    auto* clouds = engine::Object::Create("Clouds")->AddComponent<QELT::World::CloudBackdropController>();
    clouds->spriteSet = sprites;
    clouds->cloudMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Test/Cloud", {}));
    // No root and a root without children both count as no clouds.
    const auto generated = [&] {
        return clouds->GeneratedRoot() && clouds->GeneratedRoot()->ChildCount() > 0;
    };
    // The maps alternate between with and without clouds, so every check starts from the opposite
    // state and cannot pass by nothing happening.
    loader->LoadMapTile(3);
    EXPECT_TRUE(generated());
    loader->LoadMapTile(13);  // a tile without clouds
    EXPECT_FALSE(generated());
    loader->LoadMapTile(7);
    EXPECT_TRUE(generated());
    loader->LoadMapTile(50);  // no tile: no clouds
    EXPECT_FALSE(generated());
}

// --- hand-made tiles --------------------------------------------------------------------------

class TileTest : public ::testing::Test {
protected:
    // A bare scene for tiles built by the tests: no shipped data, no movement plane and no mask.
    // Only the sea exists, so the loader also has to cope with missing objects.
    engine::TestEngine eng;
    engine::LogCapture log;
    MapTileLoader* loader = nullptr;

    void SetUp() override {
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Test/Rock", [](engine::Object&) {});
        // The station sits on a child that is switched off, so a search that skips inactive
        // children would not find it.
        engine::Resources::RegisterTemplate("Test/Bank", [](engine::Object& bank) {
            engine::Object* inner = engine::Object::Create("Vault", &bank);
            inner->AddComponent<QELT::Input::BankStation>();
            inner->SetActive(false);
        });
        // The sea has to exist before the loader is added, because the loader looks for its scene
        // objects right then.
        engine::Object::Create("Ocean")->AddComponent<engine::MeshRenderer>();
        loader = engine::Object::Create("Maps")->AddComponent<MapTileLoader>();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    // The template path must have been registered in SetUp. Rotation, scale and interaction keep
    // their defaults unless the test changes them.
    static MapObjectData Prop(const char* path, engine::Vector3 at = {}) {
        MapObjectData d;
        d.objectPrefab = engine::Resources::LoadTemplate(path);
        d.position = at;
        return d;
    }
    // The grid position decides which id loads the tile: (1, 0) is map 2. The tile is unknown to
    // the loader until RegisterTile is called.
    static std::shared_ptr<MapTileConfig> Tile(GridPosition g, std::vector<MapObjectData> props) {
        auto t = std::make_shared<MapTileConfig>();
        t->gridPosition = g;
        t->mapName = "Test " + std::to_string(g.x) + std::to_string(g.y);
        t->mapObjects = std::move(props);
        return t;
    }
};

TEST_F(TileTest, MissingSceneObjectsAreReportedOnceAndLoadingGoesOn) {
    // These warnings come from adding the loader in SetUp. No load has happened yet, so missing
    // objects are reported at startup.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[MapTileLoader] Movement collider 'MovementPlane' not found! Granica ruchu nie będzie "
                             "skalowana do rozmiaru mapy."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[MapTileLoader] Nie znaleziono 'MovementBlockedMask'! Brak przyciemnienia poza mapą oraz "
                             "poza strefą startową Island Battle (ruch nadal ograniczony)."));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Ocean plane not found"));
    // The props container is made under the loader.
    ASSERT_NE(loader->mapObjectsContainer.Get(), nullptr);
    EXPECT_EQ(loader->mapObjectsContainer->Parent(), &loader->GetObject());

    loader->RegisterTile(Tile({1, 0}, {Prop("Test/Rock")}));
    loader->LoadMapTile(2);
    EXPECT_EQ(loader->SpawnedObjectCount(), 1);
    // Without a mask this can only warn; the call must still return normally.
    loader->SetMovementBlockedZone(1, 2, 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[MapTileLoader] Brak renderera maski — strefa freezetime Island Battle nie zostanie "
                             "pokazana. Ruch będzie ograniczony do ćwiartki bez wizualnej granicy."));

    // A second loader gives way to the first.
    engine::Object* second = engine::Object::Create("Maps2");
    second->AddComponent<MapTileLoader>();
    eng.Step();
    EXPECT_EQ(MapTileLoader::Instance(), loader);
}

TEST_F(TileTest, PoolsAreKeyedWithoutCloneAndFirstInFirstOut) {
    // Two rocks at different positions tell the props apart later, and the empty third record has
    // no template to spawn.
    loader->RegisterTile(Tile({0, 0}, {Prop("Test/Rock", {1, 0, 0}), Prop("Test/Rock", {2, 0, 0}), MapObjectData{}}));
    loader->RegisterTile(Tile({1, 0}, {Prop("Test/Rock", {5, 0, 5})}));
    // Both rocks go back to the pool when map 2 loads, a before b. Map 2 needs one rock and takes
    // a, which leaves b as the single pooled prop.
    loader->LoadMapTile(1);
    ASSERT_EQ(loader->SpawnedObjectCount(), 2);  // the record without template is skipped
    engine::Object* a = loader->SpawnedObjects()[0].Get();
    engine::Object* b = loader->SpawnedObjects()[1].Get();
    EXPECT_EQ(a->Name(), "Rock(Clone)");
    EXPECT_EQ(a->LocalPosition(), (engine::Vector3{1, 0, 0}));

    loader->LoadMapTile(2);  // the first pooled rock comes back first
    EXPECT_EQ(loader->PooledCount("Rock"), 1);
    ASSERT_EQ(loader->SpawnedObjectCount(), 1);
    EXPECT_EQ(loader->SpawnedObjects()[0].Get(), a);
    // A reused prop takes the position of the new record and not the one it had on map 1.
    EXPECT_EQ(a->LocalPosition(), (engine::Vector3{5, 0, 5}));
    EXPECT_TRUE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());

    // A prop named with "(Clone)" and blanks goes back under the bare key.
    a->SetName("  Rock(Clone)(Clone) ");
    // Map 3 has no tile here, yet its load still returns the props of the old map: a joins b,
    // which makes two.
    loader->LoadMapTile(3);
    EXPECT_EQ(loader->PooledCount("Rock"), 2);
    EXPECT_EQ(loader->CurrentMap(), nullptr);
}

TEST_F(TileTest, WithoutPoolingPropsAreSpawnedAndDestroyed) {
    loader->useObjectPooling = false;
    MapObjectData island = Prop("Test/Rock", {3, 0, 4});
    island.rotation = {0, 90, 0};
    island.scale = {2, 2, 2};
    island.isInteractable = true;
    island.interactionId = "isle_1";
    island.interactionRadius = 12;
    loader->RegisterTile(Tile({0, 0}, {island}));
    loader->LoadMapTile(1);
    ASSERT_EQ(loader->SpawnedObjectCount(), 1);
    engine::Object* prop = loader->SpawnedObjects()[0].Get();
    // Without pooling the prop carries the bare template name, while pooled props end in
    // "(Clone)".
    EXPECT_EQ(prop->Name(), "Rock");
    EXPECT_EQ(prop->LocalScale(), (engine::Vector3{2, 2, 2}));
    EXPECT_NEAR(prop->LocalEulerAngles().y, 90.0f, 1e-3f);
    // The rock template has no such component. It is added because the record is marked
    // interactable, and it gets the record's id and radius.
    auto* interaction = prop->GetComponent<QELT::Maps::IslandInteraction>();
    ASSERT_NE(interaction, nullptr);
    EXPECT_EQ(interaction->interactionId, "isle_1");
    // The island is at z = 4 with a radius of 12, so z = 16 is exactly on the edge and still in
    // range, while 16.1 is out.
    EXPECT_TRUE(interaction->IsPlayerInRange({3, 0, 16}));
    EXPECT_FALSE(interaction->IsPlayerInRange({3, 0, 16.1f}));
    std::string heard;
    // The event is static and the handler writes to a local string, so it is unsubscribed before
    // the string goes out of scope.
    auto t = QELT::Maps::IslandInteraction::OnIslandInteracted.Subscribe(
        [&](const std::string& id, QELT::Maps::IslandInteraction*) { heard = id; });
    interaction->Interact();
    QELT::Maps::IslandInteraction::OnIslandInteracted.Unsubscribe(t);
    EXPECT_EQ(heard, "isle_1");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[IslandInteraction] Player interacting with island: isle_1"));

    // The reference turns empty when the object is destroyed, whereas the plain pointer would
    // dangle. Loading the same map again must destroy the old prop, not keep or pool it.
    engine::Ref<engine::Object> held(prop);
    loader->LoadMapTile(1);
    eng.Step();
    EXPECT_FALSE(held);
    EXPECT_EQ(loader->PooledCount("Rock"), 0);

    // A record without a template spawns nothing: the caller gets null and an error is logged.
    EXPECT_EQ(MapObjectData{}.Spawn(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[MapObjectData]"));
}

TEST_F(TileTest, PropsOfAKindSkipInactivePropsAndSeeInactiveChildren) {
    // Two banks at different places, so the results show which prop the search stopped at.
    loader->RegisterTile(Tile({0, 0}, {Prop("Test/Bank", {1, 0, 1}), Prop("Test/Bank", {7, 0, 9})}));
    loader->LoadMapTile(1);
    QELT::Input::BankStation* station = nullptr;
    ASSERT_TRUE(loader->TryGetProp(station));  // on an inactive child of an active prop
    EXPECT_EQ(station->GetObject().Parent(), loader->SpawnedObjects()[0].Get());
    // Only the prop's own active flag counts. Both vaults are inactive, but switching off the
    // first bank moves the search on to the second.
    loader->SpawnedObjects()[0]->SetActive(false);
    ASSERT_TRUE(loader->TryGetProp(station));
    EXPECT_EQ(station->GetObject().Parent(), loader->SpawnedObjects()[1].Get());
    float x = 0, z = 0;
    EXPECT_TRUE(loader->TryGetPropPosition<QELT::Input::BankStation>(x, z));
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(z, 9.0f);
}

TEST_F(TileTest, SizesFallBackToTheTileAndAmbientIsTheTilesWhenAsked) {
    // Map 18 (grid (2, 3)) has no room: the tile's ground size.
    auto tile = Tile({2, 3}, {});
    tile->useCustomAmbient = true;
    tile->ambientColor = {0.2f, 0.3f, 0.4f, 1.0f};
    loader->RegisterTile(tile);
    loader->LoadMapTile(18);
    // The default ground size fills in for the missing room: 500 units plus the 200 of extra sea,
    // divided by 10, gives 70.
    EXPECT_EQ(loader->oceanPlane->LocalScale(), (engine::Vector3{70, 1, 70}));
    EXPECT_EQ(engine::RenderSettings::AmbientLight(), (engine::Color{0.2f, 0.3f, 0.4f, 1.0f}));
    EXPECT_EQ(loader->GetCurrentMapId(), 18);

    auto other = Tile({3, 3}, {});
    // The same rule per axis: (100 + 200) / 10 = 30 and (40 + 200) / 10 = 24.
    other->groundSize = {100, 40};
    loader->RegisterTile(other);
    loader->LoadMapTile(other);
    EXPECT_EQ(loader->oceanPlane->LocalScale(), (engine::Vector3{30, 1, 24}));
    // Loading a tile directly derives the id from its position: 3 * 5 + 3 + 1 = 19.
    EXPECT_EQ(loader->GetCurrentMapId(), 19);

    // Exits are open by default and are closed one side at a time; west is -1 on x. A diagonal
    // step such as (1, 1) is refused, although the sides it lies between were not closed.
    EXPECT_TRUE(tile->CanGoDirection({0, 1}));
    tile->canGoWest = false;
    EXPECT_FALSE(tile->CanGoDirection({-1, 0}));
    EXPECT_FALSE(tile->CanGoDirection({1, 1}));
}

TEST(MapRegistryTest, NamesPartsAndFogFallbacks) {
    QELT::Maps::MapRegistry registry;
    // The entries cover an empty proper name, an empty entry and a repeated id.
    registry.SetEntries({{3, "A1", ""}, {4, "A1", "Reef"}, {5, "", ""}, {4, "B2", "Shoal"}});
    std::string name, code, proper;
    EXPECT_TRUE(registry.TryGetDisplayName(3, name));
    // With no proper name the code stands alone, without a trailing blank.
    EXPECT_EQ(name, "A1");
    EXPECT_TRUE(registry.TryGetParts(3, code, proper));
    EXPECT_EQ(code, "A1");
    EXPECT_EQ(proper, "");
    EXPECT_EQ(registry.GetDisplayName(4), "B2 Shoal");  // a later entry replaces an earlier one
    EXPECT_FALSE(registry.TryGetDisplayName(5, name));  // an empty name is no name
    // Map 5 has an entry, so its parts are found although both are empty. Map 9 has none, and only
    // there does this lookup fail.
    EXPECT_TRUE(registry.TryGetParts(5, code, proper));
    EXPECT_EQ(registry.GetDisplayName(5, "Fallback"), "Fallback");
    EXPECT_EQ(registry.GetDisplayName(9), "Map 9");
    EXPECT_FALSE(registry.TryGetParts(9, code, proper));
    EXPECT_TRUE(code.empty());
    // Setting entries again must also replace names that were already looked up, or map 3 would
    // still be "A1".
    registry.SetEntries({{3, "Z9", "Edited"}});
    EXPECT_EQ(registry.GetDisplayName(3), "Z9 Edited");

    QELT::Maps::MapVisualStyleRegistry styles;
    auto sea = QELT::Maps::MapData::ColorMaterial({0, 0, 1, 1}, "Sea");
    styles.defaultOcean = QELT::Maps::MapData::ColorMaterial({0, 1, 0, 1}, "Default");
    // Two styles for one biome: the later one wins, and its missing ocean material does not matter
    // for the fog colour.
    styles.SetStyles({{QELT::Maps::MapBiome::SafeHaven, sea, {0.1f, 0.2f, 0.3f, 0.0f}},
                      {QELT::Maps::MapBiome::SafeHaven, nullptr, {0.4f, 0.5f, 0.6f, 0.5f}}});
    // An alpha of 0.5 is enough for the colour to count, but the fog always gets it back with
    // alpha 1.
    EXPECT_EQ(styles.GetFogColor(QELT::Maps::MapBiome::SafeHaven), (engine::Color{0.4f, 0.5f, 0.6f, 1.0f}));
    // A biome without a style gets the fallback fog colour.
    EXPECT_EQ(styles.GetFogColor(QELT::Maps::MapBiome::GrandBattle), (engine::Color{0.7f, 0.75f, 0.84f, 1.0f}));
    // Alpha 0 marks the colour as not set, so the fallback is used even though red, green and blue
    // are filled in. The ocean material of the same style still applies.
    styles.SetStyles({{QELT::Maps::MapBiome::SafeHaven, sea, {0.1f, 0.2f, 0.3f, 0.0f}}});
    EXPECT_EQ(styles.GetFogColor(QELT::Maps::MapBiome::SafeHaven), (engine::Color{0.7f, 0.75f, 0.84f, 1.0f}));
    EXPECT_EQ(styles.GetOceanMaterial(QELT::Maps::MapBiome::SafeHaven), sea);
    // A biome without a style gets the default ocean, the counterpart of the fallback fog.
    EXPECT_EQ(styles.GetOceanMaterial(QELT::Maps::MapBiome::WorldBattle), styles.defaultOcean);
}

}  // namespace

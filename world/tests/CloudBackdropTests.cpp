// The cloud backdrop: one field per map seed, grouped meshes per layer and
// texture, the quad layout handed to the shader, and parallax.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "input/CameraController.h"
#include "maps/MapTileLoader.h"
#include "world/CloudBackdropController.h"

namespace {

using QELT::World::CloudBackdropController;
using QELT::World::CloudSpriteSet;

// Builds cloud fields from two small textures and inspects the generated meshes. The controller
// makes one root per layer and one mesh per layer and texture beneath it. A cloud is four vertices
// that share its centre, with the corner offsets in the second UV set for the shader to apply, so
// the helpers can read centres straight from the vertices. A field is built directly, for a map
// id, or through the static map-loaded event, which the fixture clears afterwards.
class CloudBackdropTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    CloudBackdropController* clouds = nullptr;

    void SetUp() override {
        CloudBackdropController::ResetForTests();
        engine::SceneManager::RegisterScene("CloudTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("CloudTest");
        eng.Step(0.0);
        auto set = std::make_shared<CloudSpriteSet>();
        // The two textures differ in height and in aspect, so a test can tell from a quad which
        // one it was given.
        set->sprites.push_back(std::make_shared<engine::Texture>("CloudA", 400, 200));
        set->sprites.push_back(std::make_shared<engine::Texture>("CloudB", 300, 300));
        clouds = engine::Object::Create("Clouds")->AddComponent<CloudBackdropController>();
        clouds->spriteSet = set;
        clouds->cloudMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Test/Cloud", {}));
        // Map 13 stands for a map without clouds throughout these tests.
        CloudBackdropController::SetShowCloudsSource([](std::int32_t mapId) { return mapId != 13; });
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        CloudBackdropController::ResetForTests();
        QELT::Maps::MapTileLoader::OnMapLoaded().Clear();
    }

    std::vector<engine::MeshFilter*> Filters() const {
        // After a clear there may be no generated root; an empty list lets the tests treat that as
        // zero clouds.
        return clouds->GeneratedRoot() ? clouds->GeneratedRoot()->GetComponentsInChildren<engine::MeshFilter>()
                                       : std::vector<engine::MeshFilter*>{};
    }
    // Every cloud centre of the field, in mesh order.
    std::vector<engine::Vector3> Centres() const {
        std::vector<engine::Vector3> out;
        for (engine::MeshFilter* f : Filters()) {
            const auto& v = f->SharedMesh()->Vertices();
            for (size_t i = 0; i < v.size(); i += 4) out.push_back(v[i]);
        }
        return out;
    }
};

TEST_F(CloudBackdropTest, SameMapSameFieldOtherMapOtherField) {
    clouds->BuildForMap(5);
    const auto first = Centres();
    ASSERT_EQ(first.size(), 160u);  // 60 + 100 clouds
    clouds->BuildForMap(6);
    const auto other = Centres();
    // Building another map in between shows that the field restarts from the map's own seed
    // instead of continuing one random sequence.
    clouds->BuildForMap(5);
    const auto again = Centres();
    ASSERT_EQ(again.size(), first.size());
    bool same = true, differs = false;
    for (size_t i = 0; i < first.size(); ++i) {
        same = same && first[i] == again[i];
        differs = differs || !(first[i] == other[i]);
        EXPECT_LE(std::fabs(first[i].x), 80.0f);
        EXPECT_LE(std::fabs(first[i].z), 80.0f);
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
    // Two layers, each with one mesh per texture, named by layer and group.
    ASSERT_EQ(clouds->LayerRoots().size(), 2u);
    EXPECT_EQ(clouds->LayerRoots()[0].root->Name(), "Layer0");
    EXPECT_FLOAT_EQ(clouds->LayerRoots()[1].parallax, 0.48f);
    // Two layers times two textures. The meshes come layer by layer, which is why the first centre
    // below lies at the first layer's height and the last at the second's.
    ASSERT_EQ(Filters().size(), 4u);
    EXPECT_EQ(Filters()[0]->SharedMesh()->Name(), "Clouds_L0_S0");
    EXPECT_EQ(Filters()[0]->GetObject().Name(), "Layer0_Sprite0");
    EXPECT_FLOAT_EQ(first.front().y, -16.0f);
    EXPECT_FLOAT_EQ(first.back().y, -28.0f);
}

TEST_F(CloudBackdropTest, QuadCornersTrianglesAndTint) {
    clouds->layers = {{-10.0f, 1, 0.5f, 1.0f, 0.0f, 0.0f, 0.5f}};
    // With the variation pinned to 1, the cloud's size depends only on which texture was picked.
    clouds->scaleVariation = {1.0f, 1.0f};
    clouds->Build({20.0f, 20.0f}, {1.0f, 0.8f, 0.6f, 0.9f});
    ASSERT_EQ(Filters().size(), 1u);
    const auto& mesh = *Filters()[0]->SharedMesh();
    ASSERT_EQ(mesh.VertexCount(), 4);
    const auto corners = mesh.Uvs2(1);
    const auto uvs = mesh.Uvs2(0);
    // Full height of the cloud: texture height / 40 pixels per unit (200 or 300 pixels).
    const float h = corners[2].y;
    // Corner 2 is an offset from the centre, so h is half the height: 200 / 40 = 5 units gives
    // 2.5, and 300 / 40 = 7.5 gives 3.75.
    EXPECT_TRUE(h == 2.5f || h == 3.75f) << h;
    const float w = corners[2].x;
    EXPECT_NEAR(w / h, h == 2.5f ? 2.0f : 1.0f, 1e-5f);
    EXPECT_TRUE(corners[0] == engine::Vector2(-w, -h));
    EXPECT_TRUE(uvs[1] == engine::Vector2(1, 0));  // flip chance 0: not mirrored
    // Both triangles run clockwise with x to the right and y up; another order would turn the
    // quad's face away.
    EXPECT_EQ(mesh.GetTriangles(0), (std::vector<int>{0, 2, 1, 0, 3, 2}));
    EXPECT_FLOAT_EQ(mesh.GetBounds().center.y, -10.0f);
    // The vertices sit at the centre, so bounds taken from them alone would be too small and the
    // cloud could be culled while still in view. The bounds are therefore widened by the larger
    // half side: 2 x (10 + 3.75) = 27.5 for the square texture, 2 x (10 + 5) = 30 for the wide
    // one.
    EXPECT_NEAR(mesh.GetBounds().Size().x, 2.0f * (10.0f + std::max(w, h)), 1e-4f);
    engine::MaterialPropertyBlock block;
    Filters()[0]->GetComponent<engine::MeshRenderer>()->GetPropertyBlock(block);
    // The layer's brightness of 0.5 scales red, green and blue but leaves alpha at 0.9.
    EXPECT_TRUE(block.GetColor("_Tint") == engine::Color(0.5f, 0.4f, 0.3f, 0.9f));
    EXPECT_NE(block.GetTexture(engine::Shader::PropertyToID("_MainTex")), nullptr);
}

TEST_F(CloudBackdropTest, EmptyLayerMakesNoDrawsAndMapsWithoutCloudsClear) {
    clouds->layers = {{-16.0f, 20, 0.35f, 0.65f, 0.5f, 0.0f, 1.0f}, {-28.0f, 15, 0.48f, 0.67f, 0.5f, 0.0f, 0.88f}};
    clouds->BuildForMap(2);
    const auto without = Centres();
    // The empty layer goes in front, where even one random draw would shift each cloud after it.
    // It also gets no root, so the count stays at two.
    clouds->layers.insert(clouds->layers.begin(), CloudBackdropController::CloudLayer{-5.0f, 0});
    clouds->BuildForMap(2);
    const auto with = Centres();
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i) EXPECT_TRUE(with[i] == without[i]);
    EXPECT_EQ(clouds->LayerRoots().size(), 2u);

    clouds->BuildForMap(13);  // a map that does not show clouds
    EXPECT_TRUE(Centres().empty());
    EXPECT_TRUE(clouds->LayerRoots().empty());

    // Clouds are built first so that the next call has something to remove: without a material the
    // old field is cleared and no new one appears.
    clouds->BuildForMap(2);
    clouds->cloudMaterial.reset();
    clouds->BuildForMap(2);
    EXPECT_TRUE(Centres().empty());
}

TEST_F(CloudBackdropTest, LayersFollowTheGroundFocusAtTheirParallax) {
    clouds->BuildForMap(4);
    auto* camObject = engine::Object::Create("Camera");
    auto* cameraController = camObject->AddComponent<QELT::Input::CameraController>();
    cameraController->cameraOffset = {0, 20, -15};
    cameraController->zoomMultiplier = 1.0f;
    cameraController->SetEnabled(false);  // held still: no zoom from the preference, no free movement
    camObject->SetPosition({10, 20, 5});  // ground focus (10, 0, 20)
    eng.Step();
    // The focus is the camera position minus its offset, flattened to the ground: (10, 20, 5) -
    // (0, 20, -15) gives (10, 0, 20). Parallax 0.35 turns that into (3.5, 0, 7), and 0.48 into
    // (4.8, 0, 9.6).
    EXPECT_TRUE(clouds->LayerRoots()[0].root->LocalPosition() == engine::Vector3(3.5f, 0, 7.0f));
    EXPECT_TRUE(clouds->LayerRoots()[1].root->LocalPosition() == engine::Vector3(4.8f, 0, 9.6f));
}

TEST_F(CloudBackdropTest, MapLoadBuildsThroughTheLoaderEvent) {
    auto* loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
    // Nothing here calls BuildForMap; the clouds must react to the loader's event by themselves.
    loader->LoadMapTile(3);
    EXPECT_EQ(Centres().size(), 160u);
    loader->LoadMapTile(13);
    EXPECT_TRUE(Centres().empty());
    clouds->RegenerateFromContext();  // a map is loaded: as for that map
    EXPECT_TRUE(Centres().empty());
    // No step follows, so the loader must stop counting as the current map as soon as it is
    // destroyed.
    engine::Destroy(loader->GetObject());
    clouds->RegenerateFromContext();  // no map: the preview
    EXPECT_EQ(Centres().size(), 160u);
    // With the preview off and no map loaded, regenerating leaves the field empty.
    clouds->previewInEditor = false;
    clouds->RegenerateFromContext();
    EXPECT_TRUE(Centres().empty());
}

}  // namespace

// The area-of-interest fog: where it is clear, where it is solid, the map's
// rectangle, and when it is drawn at all.
#include <memory>
#include <gtest/gtest.h>

#include <cmath>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "input/settings/SettingsData.h"
#include "maps/MapTileLoader.h"
#include "world/AoiFogController.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipData.h"

namespace {

using QELT::World::AoiFogController;
using QELT::World::NetworkEntityManager;

// Checks the fog against a test engine holding an entity manager, an orthographic camera and a fog
// quad parented to that camera. A test spawns the local player's ship, steps the engine so the
// controller updates, then reads static queries, the quad's renderer and shader values. The clear
// radius is measured from the ship, the map rectangle from the origin. The queries are static, so
// the fixture resets them around each test.
class AoiFogTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    NetworkEntityManager* manager = nullptr;
    AoiFogController* fog = nullptr;
    engine::MeshRenderer* quad = nullptr;
    engine::Camera* cam = nullptr;

    void SetUp() override {
        AoiFogController::ResetForTests();
        QELT::Settings::SettingsData::ResetForTests();
        engine::SceneManager::RegisterScene("FogTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("FogTest");
        eng.Step(0.0);
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        auto* camObject = engine::Object::Create("Camera");
        cam = camObject->AddComponent<engine::Camera>();
        cam->SetOrthographic(true);
        cam->SetOrthographicSize(10.0f);
        cam->SetAspect(2.0f);
        auto* quadObject = engine::Object::Create("Fog", camObject);
        quadObject->AddComponent<engine::MeshFilter>();
        quad = quadObject->AddComponent<engine::MeshRenderer>();
        fog = quadObject->AddComponent<AoiFogController>();
        fog->entityManager = manager;
    }
    void TearDown() override {
        // Objects go first, so that anything they write to static state while being destroyed is
        // wiped by the resets after it.
        engine::Engine::DestroyAllObjects();
        AoiFogController::ResetForTests();
        QELT::Settings::SettingsData::ResetForTests();
        QELT::Maps::MapTileLoader::OnMapLoaded().Clear();
    }
};

TEST_F(AoiFogTest, NoFogWithoutOwnShipPreferenceOrCamera) {
    eng.Step();
    EXPECT_FALSE(AoiFogController::IsActive());
    EXPECT_FALSE(quad->Enabled());
    // The point is about 141 units from the origin, far past the solid radius, so the zero comes
    // from inactive fog and not from distance.
    EXPECT_EQ(AoiFogController::Opacity({100, 0, 100}), 0.0f);

    manager->SpawnLocalPlayer(7, {0, 0, 0});
    eng.Step();
    EXPECT_TRUE(AoiFogController::IsActive());
    EXPECT_TRUE(quad->Enabled());

    QELT::Settings::SettingsData::SetAoiFogEnabled(false);
    eng.Step();
    EXPECT_FALSE(quad->Enabled());
    EXPECT_EQ(AoiFogController::Opacity({100, 0, 100}), 0.0f);
}

TEST_F(AoiFogTest, OpacityFollowsTheRadiusAndTheMapEdge) {
    // Returning false tells the controller that the map has no known frame, and the rectangle then
    // takes its default size.
    AoiFogController::SetMapFrameSource([](std::int32_t mapId, AoiFogController::MapFrame& out) {
        if (mapId != 3) return false;
        out.halfExtents = {50.0f, 40.0f};
        out.hasFogColor = true;
        out.fogColor = {0.2f, 0.3f, 0.4f, 0.5f};
        return true;
    });
    fog->ApplyMap(3);
    // The map supplies alpha 0.5, yet the stored colour is opaque; the map's alpha does not reach
    // the fog.
    EXPECT_TRUE(fog->FogColor() == engine::Color(0.2f, 0.3f, 0.4f, 1.0f));
    manager->SpawnLocalPlayer(7, {45, 0, 0});
    eng.Step();
    struct Row {
        engine::Vector3 p;
        float opacity;
    };
    // The fade runs from 23 to 30 units, so 26.5 is halfway and gives 0.42 x 0.5 = 0.21. Height is
    // ignored: the second point is 22.9 away on the ground and stays clear. The map's edge fades
    // over the same 7 units, so x = 53.5 is half fogged and x = 57 is solid, although the ship is
    // only 12 away.
    for (Row row : {Row{{45, 0, 0}, 0.0f}, Row{{45, 5, 22.9f}, 0.0f}, Row{{45, 0, -30}, 0.42f}, Row{{45, 0, 36}, 0.42f},
                    Row{{45 - 26.5f, 0, 0}, 0.21f},
                    // right next to the ship, past the map's edge at x = 50
                    Row{{57, 0, 0}, 0.42f}, Row{{53.5f, 0, 0}, 0.21f}, Row{{50, 0, 0}, 0.0f}}) {
        EXPECT_NEAR(AoiFogController::Opacity(row.p), row.opacity, 1e-4f) << engine::ToString(row.p);
    }
    // Both fade-outs multiply: (1 - 0.5 x 0.5) of the full opacity.
    EXPECT_NEAR(AoiFogController::Opacity({53.5f, 0, std::sqrt(26.5f * 26.5f - 8.5f * 8.5f)}), 0.42f * 0.75f, 1e-3f);

    // An unknown map leaves the rectangle at +-10000: only the radius matters.
    fog->ApplyMap(9);
    EXPECT_EQ(AoiFogController::MapHalf().x, 10000.0f);
    EXPECT_NEAR(AoiFogController::Opacity({57, 0, 0}), 0.0f, 1e-6f);
}

TEST_F(AoiFogTest, ZeroFadeWidthIsAThousandthNotZero) {
    fog->solidRadius = fog->clearRadius;
    manager->SpawnLocalPlayer(7, {0, 0, 0});
    eng.Step();
    // The fade is 0.001 wide, so 23.0005 is its middle; the loose tolerance absorbs rounding that
    // so narrow a fade magnifies.
    EXPECT_NEAR(AoiFogController::Opacity({23.0005f, 0, 0}), 0.21f, 0.02f);
    EXPECT_NEAR(AoiFogController::Opacity({23.002f, 0, 0}), 0.42f, 1e-4f);
}

TEST_F(AoiFogTest, QuadCoversTheViewAndCarriesTheShaderValues) {
    manager->SpawnLocalPlayer(7, {3, 0, -4});
    eng.Step();
    const engine::Vector3 scale = quad->GetObject().LocalScale();
    // The view is 2 x 10 high and twice as wide; the factor 1.1 adds a margin, which makes the
    // quad 44 by 22.
    EXPECT_NEAR(scale.x, 2.0f * 1.1f * 10.0f * 2.0f, 1e-4f);
    EXPECT_NEAR(scale.y, 2.0f * 1.1f * 10.0f, 1e-4f);
    EXPECT_NEAR(quad->GetObject().LocalPosition().z, 1.0f, 1e-6f);
    EXPECT_EQ(quad->SortingOrder(), 90);
    EXPECT_NEAR(engine::Shader::GetGlobalVector("_AoiFogCenter").x, 3.0f, 1e-6f);
    // The shader vector lies on the ground plane, so its y holds the ship's world z.
    EXPECT_NEAR(engine::Shader::GetGlobalVector("_AoiFogCenter").y, -4.0f, 1e-6f);
    engine::MaterialPropertyBlock block;
    quad->GetPropertyBlock(block);
    EXPECT_FLOAT_EQ(block.GetFloat("_FogInner"), 23.0f);
    EXPECT_FLOAT_EQ(block.GetFloat("_FogOuter"), 30.0f);
    EXPECT_FLOAT_EQ(block.GetFloat("_FogAlpha"), 0.42f);
    EXPECT_FLOAT_EQ(block.GetFloat("_FogPlaneY"), 0.4f);
    EXPECT_FLOAT_EQ(block.GetVector("_MapHalfExtents").x, 10000.0f);

    cam->SetOrthographic(false);
    cam->SetFieldOfView(90.0f);
    eng.Step();
    // In perspective the size follows from the quad's distance of 1: 2 x 1.1 x tan(45 degrees) =
    // 2.2.
    EXPECT_NEAR(quad->GetObject().LocalScale().y, 2.2f, 1e-4f);

    // No step follows, so disabling must hide the quad and clear the active state at once.
    fog->SetEnabled(false);
    EXPECT_FALSE(AoiFogController::IsActive());
    EXPECT_FALSE(quad->Enabled());
}

}  // namespace

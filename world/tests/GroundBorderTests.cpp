// The ground outline and the attack-range ring of the own ship.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "world/AttackRangeRing.h"
#include "world/GroundBorderUtil.h"
#include "world/LineScreenWidth.h"
#include "world/ShipController.h"
#include "world/ShipData.h"

namespace {

using namespace QELT::World;

class GroundBorderTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    void SetUp() override {
        // The helper keeps static state between calls, so it is reset both before and after each
        // test.
        GroundBorderUtil::ResetForTests();
        engine::SceneManager::RegisterScene("BorderTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("BorderTest");
        eng.Step(0.0);
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        GroundBorderUtil::ResetForTests();
        // The force flag is static too; left on, it would show the rings of ships in later tests.
        AttackRangeRing::SetForceVisible(false);
    }
};

TEST_F(GroundBorderTest, GroundOutlineRingPointsAndMaterial) {
    auto* o = engine::Object::Create("Border");
    engine::LineRenderer* line = GroundBorderUtil::CreateRing(*o, 2.0f, engine::Color::Red(), 4);
    // No material is registered yet. The helper logs an error but still returns a usable line,
    // which the checks below rely on.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[GroundBorderUtil] Brak materiału 'Materials/GroundBorder'"));
    EXPECT_EQ(line->PositionCount(), 8);  // 4 segments become an octagon
    EXPECT_TRUE(line->Loop());
    // The points are relative to the object, so the outline moves with it without being rebuilt.
    EXPECT_FALSE(line->UseWorldSpace());
    EXPECT_EQ(line->Style().alignment, engine::LineAlignment::TransformZ);
    EXPECT_FLOAT_EQ(o->GetComponent<LineScreenWidth>()->Pixels, 3.0f);
    GroundBorderUtil::SetRingPoints(line, 1.0f, 96);
    EXPECT_EQ(line->PositionCount(), 96);
    // A null line must be accepted without a crash.
    GroundBorderUtil::SetRingPoints(nullptr, 1.0f, 96);

    auto material = std::make_shared<engine::Material>(engine::Shader::Register("Test/Border", {}));
    engine::Resources::RegisterAsset<engine::Material>(GroundBorderUtil::MaterialPath, material);
    // The failed lookup made by CreateRing is not remembered: a material registered afterwards is
    // found.
    EXPECT_EQ(GroundBorderUtil::BorderMaterial(), material);
}

TEST_F(GroundBorderTest, AttackRangeRingShowsWhileForcedAndRebuildsOnRangeChange) {
    auto* o = engine::Object::Create("Okręt");
    auto* ship = o->AddComponent<ShipController>();
    ship->shipData = std::make_shared<ShipData>();
    // The ship gets its data before this first frame and the ring is added only after it, so the
    // ring meets a ship that has already started.
    eng.Step(0.0);
    auto* ring = o->AddComponent<AttackRangeRing>();
    ship->SetAttackRangeFromServer(9.0f);
    eng.Step();
    // The ring object is built even while it is not shown; visibility is only a matter of
    // switching it on or off.
    ASSERT_NE(ring->RingObject(), nullptr);
    EXPECT_FALSE(ring->RingObject()->ActiveSelf());  // no tutorial, not forced
    AttackRangeRing::SetForceVisible(true);
    eng.Step();
    EXPECT_TRUE(ring->RingObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(ring->DrawnRadius(), 9.0f);
    // The count is taken as a baseline. Two frames follow a single range change, yet only one
    // rebuild may be added, so the ring is redrawn when the range differs and not on every frame.
    const int built = ring->Rebuilds();
    ship->SetAttackRangeFromServer(9.5f);
    eng.Step();
    eng.Step();
    EXPECT_EQ(ring->Rebuilds(), built + 1);
    EXPECT_FLOAT_EQ(ring->DrawnRadius(), 9.5f);
    ship->SetHPFromServer(1000, 0);  // dead: hidden even when forced
    eng.Step();
    EXPECT_FALSE(ring->RingObject()->ActiveSelf());
}

}  // namespace

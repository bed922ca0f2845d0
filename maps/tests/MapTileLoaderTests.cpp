// The map loader's grid arithmetic and refusals, and the combat-tag seed.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "maps/MapPvpHint.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"

namespace {

using QELT::Maps::MapTileLoader;

class MapTileLoaderTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    MapTileLoader* loader = nullptr;

    void SetUp() override {
        eng.Step(0.0);
        loader = engine::Object::Create("Maps")->AddComponent<MapTileLoader>();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        QELT::Maps::MapPvpHint::Reset();
    }
};

TEST_F(MapTileLoaderTest, MapIdsWalkTheGridRowByRow) {
    EXPECT_EQ(MapTileLoader::Instance(), loader);
    EXPECT_EQ(loader->GetCurrentMapId(), 0);
    for (int id : {1, 4, 5, 16}) {
        loader->LoadMapTile(id);
        EXPECT_EQ(loader->GetCurrentMapId(), id);
        ASSERT_NE(loader->CurrentMap(), nullptr);
        EXPECT_EQ(loader->CurrentMap()->Name(), "Map_" + std::to_string(id));
    }
}

TEST_F(MapTileLoaderTest, InvalidIdsLoadNothingAndUnconfiguredCellsLeaveNoMap) {
    loader->LoadMapTile(6);
    loader->LoadMapTile(0);
    loader->LoadMapTile(-2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MapTileLoader] Invalid MapId: 0"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MapTileLoader] Invalid MapId: -2"));
    EXPECT_EQ(loader->GetCurrentMapId(), 6);
    // Beyond the sixteen maps: no configuration, no current map.
    loader->LoadMapTile(17);
    EXPECT_EQ(loader->GetCurrentMapId(), 0);
    EXPECT_EQ(loader->CurrentMap(), nullptr);
}

TEST(MapPvpHintTest, SafeOnlyOnHavensWithoutPortFighting) {
    QELT::Maps::MapPvpHint::SetSafeHavens({3});
    EXPECT_TRUE(QELT::Maps::MapPvpHint::IsSafeNow(3));
    EXPECT_FALSE(QELT::Maps::MapPvpHint::IsSafeNow(4));
    QELT::Maps::MapPvpHint::SetPortFightingActive(3, true);
    EXPECT_FALSE(QELT::Maps::MapPvpHint::IsSafeNow(3));
    QELT::Maps::MapPvpHint::Reset();
}

TEST_F(MapTileLoaderTest, CombatTagKeepsTheLaterEnd) {
    auto* transition = engine::Object::Create("Edge")->AddComponent<QELT::Maps::MapTransition>();
    transition->SeedCombatTag(0);
    transition->SeedCombatTag(-5);
    EXPECT_FALSE(transition->IsCombatTagConfirmed());
    const double now = engine::Time::UnscaledTimeAsDouble();
    transition->SeedCombatTag(3000);
    transition->SeedCombatTag(1000);
    EXPECT_TRUE(transition->IsCombatTagConfirmed());
    EXPECT_DOUBLE_EQ(transition->CombatTagEndsAt(), now + 3.0);
}

}  // namespace

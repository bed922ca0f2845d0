// Effects of the own ship kept before its spawn: what is stored, and what is
// left of it when the spawn applies it.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "handlers/OwnShipEffectApply.h"
#include "protocol/OwnShipEffectSeed.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Network::OwnShipEffectSeed;
using QELT::Network::Packets::ShipEffectKind;

TEST(OwnShipEffectSeedArithmetic, ElapsedGameTimeIsRoundedHalfToEven) {
    struct Case {
        std::int32_t remainingMs;
        float storedAt;
        float now;
        std::int32_t expected;
    };
    const Case cases[] = {
        {4000, 0.0f, 1.5f, 2500}, {4000, 10.0f, 10.0f, 4000},  // nothing elapsed
        {4000, 0.0f, 4.0f, 0},                                 // exactly used up: nothing left
        {4000, 0.0f, 5.0f, 0},                                 // long gone
        {100, 0.0f, 0.0025f, 98},                              // 2.5 ms elapsed: to the even 2
        {100, 0.0f, 0.0035f, 96},                              // 3.5 ms elapsed: to the even 4
        {-1, 0.0f, 1000.0f, -1},                               // no end: passed unchanged
        {-250, 3.0f, 9.0f, -250}, {500, 2.0f, 1.0f, 500},      // a clock that went back takes nothing away
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OwnShipEffectSeed::RemainingAfter(c.remainingMs, c.storedAt, c.now), c.expected)
            << c.remainingMs << " ms stored at " << c.storedAt << ", now " << c.now;
    }
}

class OwnShipEffectSeedTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    QELT::World::NetworkShipController* ship = nullptr;

    void SetUp() override {
        OwnShipEffectSeed::Reset();
        eng.Step(0.0);
        ship = engine::Object::Create("Own")->AddComponent<QELT::World::NetworkShipController>();
        ship->Initialize(42, true);
    }
    void TearDown() override {
        OwnShipEffectSeed::Reset();
        engine::Engine::DestroyAllObjects();
    }
    void Seconds(int quarters) {
        for (int i = 0; i < quarters; ++i) eng.Step(0.25);
    }
};

TEST_F(OwnShipEffectSeedTest, SpawnAppliesWhatIsLeftAndEmptiesTheSeed) {
    OwnShipEffectSeed::Store(ShipEffectKind::SlowResist, 1000, 0);
    OwnShipEffectSeed::Store(ShipEffectKind::SlowResist, 4000, 0);   // the later one replaces it
    OwnShipEffectSeed::Store(ShipEffectKind::Counter, 1000, 30);     // gone by the spawn
    OwnShipEffectSeed::Store(ShipEffectKind::Frost, -1, 0);          // frost without end
    OwnShipEffectSeed::Store(ShipEffectKind::RepairBurst, 3000, 5);  // one-shot: never kept
    EXPECT_EQ(OwnShipEffectSeed::Pending().size(), 3u);
    Seconds(6);

    QELT::Network::ApplyOwnShipEffectSeed(*ship);
    ASSERT_TRUE(ship->Effect(ShipEffectKind::SlowResist).has_value());
    EXPECT_EQ(ship->Effect(ShipEffectKind::SlowResist)->RemainingMs, 2500);
    EXPECT_FALSE(ship->Effect(ShipEffectKind::Counter).has_value());
    ASSERT_TRUE(ship->Effect(ShipEffectKind::Frost).has_value());
    EXPECT_EQ(ship->Effect(ShipEffectKind::Frost)->RemainingMs, -1);
    EXPECT_EQ(ship->RepairBurstCount(), 0);
    EXPECT_TRUE(OwnShipEffectSeed::Pending().empty());
}

TEST_F(OwnShipEffectSeedTest, ZeroCancelsAStoredEffectAndResetDropsEverything) {
    OwnShipEffectSeed::Store(ShipEffectKind::Frost, 4000, 0);
    OwnShipEffectSeed::Store(ShipEffectKind::Frost, 0, 0);
    EXPECT_TRUE(OwnShipEffectSeed::Pending().empty());
    OwnShipEffectSeed::Store(ShipEffectKind::Counter, 4000, 25);
    OwnShipEffectSeed::Reset();
    QELT::Network::ApplyOwnShipEffectSeed(*ship);
    EXPECT_FALSE(ship->Effect(ShipEffectKind::Counter).has_value());
}

}  // namespace

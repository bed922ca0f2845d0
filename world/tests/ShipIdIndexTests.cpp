// The entity manager's flat id index: it answers as a map of the same ids
// through any order of sets, replacements and removals (runs that collide,
// wrap round the table and are shifted back on removal, and the growth), and a
// destroyed ship reads as none, also once its memory is freed and its place
// taken by a new ship.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "world/NetworkShipController.h"
#include "world/ShipIdIndex.h"

namespace {

using QELT::World::NetworkShipController;
using QELT::World::ShipIdIndex;

class ShipIdIndexTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    std::vector<NetworkShipController*> ships;

    void SetUp() override {
        // Ships that never wake: only their identity and life are read.
        engine::Object* holder = engine::Object::Create("Holder");
        holder->SetActive(false);
        for (int i = 0; i < 24; ++i) {
            ships.push_back(engine::Object::Create("Ship", holder)->AddComponent<NetworkShipController>());
        }
    }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }
};

TEST_F(ShipIdIndexTest, AnswersAsAMapThroughSetsReplacementsAndRemovals) {
    // Ids from both ends of the range, zero, neighbours and a wide spread.
    std::vector<std::int32_t> ids = {0, 1, -1, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()};
    for (std::int32_t k = 0; k < 300; ++k) ids.push_back(k * 7919 - 1000000);
    for (std::int32_t k = 2; k < 120; ++k) ids.push_back(k);

    ShipIdIndex index;
    std::unordered_map<std::int32_t, NetworkShipController*> expected;
    std::uint32_t state = 12345;
    auto next = [&state](std::uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    auto check = [&](int step) {
        ASSERT_EQ(index.Count(), expected.size()) << "step " << step;
        for (std::int32_t id : ids) {
            const auto it = expected.find(id);
            ASSERT_EQ(index.Find(id), it == expected.end() ? nullptr : it->second) << "step " << step << " id " << id;
        }
    };
    // Three phases: growing (mostly sets), churning (as many removals), emptying.
    const struct {
        int steps;
        std::uint32_t setsInTen;
    } phases[] = {{1500, 8}, {3000, 5}, {1500, 1}};
    int step = 0;
    for (const auto& phase : phases) {
        for (int i = 0; i < phase.steps; ++i, ++step) {
            const std::int32_t id = ids[next(static_cast<std::uint32_t>(ids.size()))];
            if (next(10) < phase.setsInTen) {
                NetworkShipController* ship = ships[next(static_cast<std::uint32_t>(ships.size()))];
                index.Set(id, ship);
                expected[id] = ship;
            } else {
                index.Remove(id);
                expected.erase(id);
            }
            if (i % 50 == 0) check(step);
        }
        check(step);
    }
    index.Clear();
    expected.clear();
    check(step);
    index.Set(42, ships[0]);  // usable again after a clear
    EXPECT_EQ(index.Find(42), ships[0]);
}

TEST_F(ShipIdIndexTest, ADestroyedShipReadsAsNoneUntilItsIdIsSetAgain) {
    ShipIdIndex index;
    EXPECT_EQ(index.Find(5), nullptr);  // empty table
    index.Remove(5);
    index.Set(5, ships[0]);
    index.Set(6, ships[1]);
    engine::Destroy(ships[0]->GetObject());
    EXPECT_EQ(index.Find(5), nullptr);
    EXPECT_EQ(index.Find(6), ships[1]);
    EXPECT_EQ(index.Count(), 2u);  // the id stays until it is removed or set
    index.Set(5, ships[2]);
    EXPECT_EQ(index.Find(5), ships[2]);
    index.Remove(5);
    EXPECT_EQ(index.Find(5), nullptr);
    EXPECT_EQ(index.Count(), 1u);
}

TEST_F(ShipIdIndexTest, AFreedShipStaysNoneWhenANewShipTakesItsPlace) {
    ShipIdIndex index;
    engine::Object* holder = engine::Object::Create("Fleet");
    holder->SetActive(false);
    NetworkShipController* gone = engine::Object::Create("Gone", holder)->AddComponent<NetworkShipController>();
    index.Set(7, gone);
    index.Set(8, ships[3]);
    engine::Destroy(gone->GetObject());
    EXPECT_EQ(index.Find(7), nullptr);
    eng.Step();  // the frame's end frees the ship: the slot must not read it
    EXPECT_EQ(index.Find(7), nullptr);
    EXPECT_EQ(index.FindForSegment(7), nullptr);
    // New ships, the first of them in the freed ship's link.
    std::vector<NetworkShipController*> fresh;
    for (int i = 0; i < 3; ++i) {
        fresh.push_back(engine::Object::Create("Fresh", holder)->AddComponent<NetworkShipController>());
    }
    EXPECT_EQ(index.Find(7), nullptr);
    EXPECT_EQ(index.FindForSegment(7), nullptr);
    EXPECT_EQ(index.Find(8), ships[3]);
    EXPECT_EQ(index.FindForSegment(8), ships[3]);
    for (int i = 0; i < 3; ++i) index.Set(20 + i, fresh[i]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(index.FindForSegment(20 + i), fresh[i]);
    index.Set(7, fresh[0]);
    EXPECT_EQ(index.Find(7), fresh[0]);
    index.Set(9, nullptr);  // an id set to no ship reads as none
    EXPECT_EQ(index.Find(9), nullptr);
    EXPECT_EQ(index.FindForSegment(9), nullptr);
    EXPECT_EQ(index.Count(), 6u);
}

}  // namespace

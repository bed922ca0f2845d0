// The server time that ship movement reads: once per frame, and never a
// reading left over from an earlier frame or an earlier test engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "net/NetworkTime.h"
#include "world/ShipClock.h"

namespace {

using QELT::Network::NetworkTime;
using QELT::World::ShipClock;

// Reads the ship clock twice in its update, with the fake clock moved in between.
class ClockReader : public engine::Component {
public:
    std::string_view TypeName() const override { return "ClockReader"; }
    engine::FakeClock* clock = nullptr;
    std::vector<std::int64_t> first;
    std::vector<std::int64_t> second;
    void Update() override {
        first.push_back(ShipClock::ServerNowMs());
        clock->SetUtcNowMs(clock->UtcNowMs() + 7);
        second.push_back(ShipClock::ServerNowMs());
    }
};

std::vector<std::int64_t> FramesOnAFreshEngine(std::int64_t utcMs, int frames) {
    engine::TestEngine eng;
    NetworkTime::Reset();
    eng.Clock().SetUtcNowMs(utcMs);
    auto* reader = engine::Object::Create("Reader")->AddComponent<ClockReader>();
    reader->clock = &eng.Clock();
    for (int i = 0; i < frames; ++i) eng.Step(0.1);
    EXPECT_EQ(reader->first, reader->second);  // one reading per frame
    std::vector<std::int64_t> readings = reader->first;
    engine::Engine::DestroyAllObjects();
    return readings;
}

TEST(ShipClockTest, OneReadingPerFrameAndNoneCarriedIntoAnotherEngine) {
    // Two engines one after the other, at the same frame numbers and frame
    // times but at different wall-clock times: each frame reads its own clock.
    const auto early = FramesOnAFreshEngine(1'000'000, 2);
    const auto late = FramesOnAFreshEngine(5'000'000, 2);
    ASSERT_EQ(early.size(), 2u);
    ASSERT_EQ(late.size(), 2u);
    EXPECT_EQ(early[0], 1'000'000 + 100);
    EXPECT_EQ(early[1], early[0] + 7 + 100);
    EXPECT_EQ(late[0], 5'000'000 + 100);
    EXPECT_EQ(late[1], late[0] + 7 + 100);
    // Outside a frame every read is fresh.
    engine::TestEngine eng;
    NetworkTime::Reset();
    eng.Clock().SetUtcNowMs(42'000);
    EXPECT_EQ(ShipClock::ServerNowMs(), 42'000);
    eng.Clock().SetUtcNowMs(42'010);
    EXPECT_EQ(ShipClock::ServerNowMs(), 42'010);
    NetworkTime::Reset();
}

}  // namespace

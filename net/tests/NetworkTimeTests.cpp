// The server clock estimate and the packet-loss meter on the fake clock.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Engine.h"
#include "net/NetworkTime.h"
#include "net/PacketLossMeter.h"

namespace {

using QELT::Network::NetworkTime;
using QELT::Network::PacketLossMeter;

constexpr std::int64_t TicksPerMs = 10000;

class NetworkTimeTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    std::int64_t start = engine::FakeClock::DefaultUtcMs;

    void SetUp() override { NetworkTime::Reset(); }
    void TearDown() override { NetworkTime::Reset(); }

    void At(std::int64_t localMs) { eng.Clock().SetUtcNowMs(start + localMs); }
    void Sample(std::int32_t rtt, std::int64_t offsetMs) { NetworkTime::OnLatencySample(rtt, offsetMs * TicksPerMs); }
    // Three samples with the given offset: synced.
    void Sync(std::int64_t offsetMs, std::int32_t rtt = 40) {
        for (int i = 0; i < 3; ++i) Sample(rtt, offsetMs);
        ASSERT_TRUE(NetworkTime::IsSynced());
    }
};

TEST_F(NetworkTimeTest, StartStateBeforeAnySample) {
    At(0);
    EXPECT_EQ(NetworkTime::ServerNowMs(), NetworkTime::NowMs());
    EXPECT_EQ(NetworkTime::NowMs(), start);
    EXPECT_EQ(NetworkTime::SmoothedRttMs(), -1);
    EXPECT_EQ(NetworkTime::BestRttMs(), -1);
    EXPECT_FALSE(NetworkTime::IsSynced());
    EXPECT_EQ(NetworkTime::SampleCount(), 0);
}

TEST_F(NetworkTimeTest, PlausibleRoundTripLimit) {
    struct Case {
        std::int32_t rtt;
        bool accepted;
    };
    const Case cases[] = {{5000, true}, {5001, false}, {-1, false}, {0, true}};
    for (const Case& c : cases) {
        NetworkTime::Reset();
        Sample(c.rtt, 100);
        EXPECT_EQ(NetworkTime::SampleCount(), c.accepted ? 1 : 0) << "rtt " << c.rtt;
    }
}

TEST_F(NetworkTimeTest, TicksTruncateTowardZeroAndFirstSampleAppliesAtOnce) {
    NetworkTime::OnLatencySample(30, -15999);  // -1.5999 ms -> -1
    EXPECT_EQ(NetworkTime::OffsetMs(), -1);
    NetworkTime::Reset();
    NetworkTime::OnLatencySample(30, 1234 * TicksPerMs + 9999);
    EXPECT_EQ(NetworkTime::OffsetMs(), 1234);
    EXPECT_EQ(NetworkTime::ServerNowMs(), NetworkTime::NowMs() + 1234);
}

TEST_F(NetworkTimeTest, SyncsOnTheThirdSample) {
    Sample(50, 1000);
    Sample(40, 1010);
    EXPECT_FALSE(NetworkTime::IsSynced());
    // Before the sync every sample takes the best sample's offset at once.
    EXPECT_EQ(NetworkTime::OffsetMs(), 1010);
    Sample(60, 1020);
    EXPECT_TRUE(NetworkTime::IsSynced());
    EXPECT_EQ(NetworkTime::BestRttMs(), 40);
    EXPECT_EQ(NetworkTime::JitterMs(), 20);
    EXPECT_EQ(NetworkTime::OffsetMs(), 1010);
}

TEST_F(NetworkTimeTest, BestRoundTripTieKeepsTheEarliestSample) {
    Sample(40, 100);
    Sample(40, 200);
    EXPECT_EQ(NetworkTime::TargetOffsetMs(), 100);
}

TEST_F(NetworkTimeTest, OffsetJumpNeedsASecondAgreeingSample) {
    At(0);
    Sync(1000);
    // One far-off sample changes nothing.
    Sample(40, 7000);
    EXPECT_TRUE(NetworkTime::IsSynced());
    EXPECT_EQ(NetworkTime::SampleCount(), 3);
    EXPECT_EQ(NetworkTime::OffsetMs(), 1000);
    // A second far-off one that does not agree with the first is again only pending.
    Sample(40, 13000);
    EXPECT_EQ(NetworkTime::SampleCount(), 3);
    EXPECT_EQ(NetworkTime::OffsetMs(), 1000);
    // One within 5000 ms of the pending offset confirms the jump.
    Sample(40, 14000);
    EXPECT_FALSE(NetworkTime::IsSynced());
    EXPECT_EQ(NetworkTime::SampleCount(), 1);
    EXPECT_EQ(NetworkTime::OffsetMs(), 14000);
}

TEST_F(NetworkTimeTest, JumpToleranceBoundaryIsNotAJump) {
    Sync(1000);
    Sample(30, 6000);  // exactly 5000 away: an ordinary sample
    EXPECT_EQ(NetworkTime::SampleCount(), 4);
    EXPECT_EQ(NetworkTime::TargetOffsetMs(), 6000);
}

TEST_F(NetworkTimeTest, SlewStepsPerFrameInterval) {
    struct Case {
        std::int64_t frameMs;
        std::int64_t movePerFrame;
    };
    const Case cases[] = {{50, 1}, {16, 1}, {100, 2}, {1000, 20}, {1001, 21}};
    for (const Case& c : cases) {
        NetworkTime::Reset();
        At(0);
        Sync(1000);
        Sample(10, 2000);  // new best: target 2000, applied stays 1000 (synced)
        ASSERT_EQ(NetworkTime::TargetOffsetMs(), 2000);
        ASSERT_EQ(NetworkTime::OffsetMs(), 1000);
        std::int64_t t = 0;
        for (int frame = 1; frame <= 3; ++frame) {
            t += c.frameMs;
            At(t);
            NetworkTime::Tick();
            EXPECT_EQ(NetworkTime::OffsetMs(), 1000 + frame * c.movePerFrame) << c.frameMs << " ms frames";
        }
    }
}

TEST_F(NetworkTimeTest, SixtyFramesPerSecondSlewSixtyMsPerSecond) {
    At(0);
    Sync(0);
    Sample(10, 500);
    std::int64_t t = 0;
    for (int i = 0; i < 60; ++i) {
        t += 16;
        At(t);
        NetworkTime::Tick();
    }
    EXPECT_EQ(NetworkTime::OffsetMs(), 60);
}

TEST_F(NetworkTimeTest, SlewStopsAtTheTargetAndSkipsStallsAndBackwardSteps) {
    At(0);
    Sync(1000);
    Sample(10, 1003);
    At(1000);
    NetworkTime::Tick();  // step 20, gap 3
    EXPECT_EQ(NetworkTime::OffsetMs(), 1003);
    NetworkTime::Tick();  // dt 0: nothing
    EXPECT_EQ(NetworkTime::OffsetMs(), 1003);

    Sample(5, 900);
    At(7000);  // a 6 s stall moves nothing
    NetworkTime::Tick();
    EXPECT_EQ(NetworkTime::OffsetMs(), 1003);
    At(7050);
    NetworkTime::Tick();  // downwards by 1
    EXPECT_EQ(NetworkTime::OffsetMs(), 1002);
    At(6000);  // clock stepped backwards: nothing
    NetworkTime::Tick();
    EXPECT_EQ(NetworkTime::OffsetMs(), 1002);
}

TEST_F(NetworkTimeTest, TickDoesNothingUnsynced) {
    At(0);
    Sample(40, 300);
    At(100);
    NetworkTime::Tick();
    EXPECT_EQ(NetworkTime::OffsetMs(), 300);
}

TEST_F(NetworkTimeTest, StampsIncreaseWithinOneMillisecondAndAcrossABackwardSlew) {
    At(0);
    const std::int64_t t = NetworkTime::StampNowMs();
    EXPECT_EQ(t, NetworkTime::ServerNowMs());
    EXPECT_EQ(NetworkTime::StampNowMs(), t + 1);
    EXPECT_EQ(NetworkTime::StampNowMs(), t + 2);

    Sync(0);
    Sample(5, -100);  // target below: the applied offset slews down
    At(50);
    NetworkTime::Tick();
    const std::int64_t before = NetworkTime::StampNowMs();
    At(51);
    NetworkTime::Tick();  // server time stands still: +1 ms local, -1 ms offset
    EXPECT_GT(NetworkTime::StampNowMs(), before);

    NetworkTime::Reset();
    At(0);
    EXPECT_EQ(NetworkTime::StampNowMs(), NetworkTime::ServerNowMs());
}

TEST_F(NetworkTimeTest, SmoothedRoundTripIsAnExponentialAverageRoundedToNearest) {
    // With weights 0.8 / 0.2 integer samples give multiples of 1/5^n, never an
    // exact half, so the half-to-even rule itself is covered by the loss meter
    // below; here: the average and rounding to the nearest whole millisecond.
    Sample(40, 0);
    EXPECT_EQ(NetworkTime::SmoothedRttMs(), 40);
    Sample(50, 0);
    EXPECT_EQ(NetworkTime::SmoothedRttMs(), 42);  // 42.0
    Sample(45, 0);
    EXPECT_EQ(NetworkTime::SmoothedRttMs(), 43);  // 42.6
    Sample(40, 0);
    EXPECT_EQ(NetworkTime::SmoothedRttMs(), 42);  // 42.08
}

TEST_F(NetworkTimeTest, SamplesOlderThanTheWindowLeaveWhenTheNextArrives) {
    At(0);
    Sample(10, 100);  // the best, at 0
    At(5000);
    Sample(30, 200);
    At(10000);
    Sample(50, 300);
    EXPECT_EQ(NetworkTime::BestRttMs(), 10);
    At(20000);
    Sample(60, 400);
    EXPECT_EQ(NetworkTime::SampleCount(), 4);  // exactly 20000 old: stays
    At(20001);
    Sample(70, 500);
    EXPECT_EQ(NetworkTime::SampleCount(), 4);
    EXPECT_EQ(NetworkTime::BestRttMs(), 30);
    EXPECT_EQ(NetworkTime::TargetOffsetMs(), 200);
    EXPECT_EQ(NetworkTime::JitterMs(), 40);
}

TEST_F(NetworkTimeTest, TheNewestSampleAlwaysStays) {
    At(0);
    Sample(10, 100);
    At(100000);
    Sample(90, 900);
    EXPECT_EQ(NetworkTime::SampleCount(), 1);
    EXPECT_EQ(NetworkTime::BestRttMs(), 90);
}

TEST_F(NetworkTimeTest, UnsignedServerTimeIsNeverNegative) {
    At(0);
    Sample(10, -(start + 5000));
    EXPECT_LT(NetworkTime::ServerNowMs(), 0);
    EXPECT_EQ(NetworkTime::ServerNowMsUnsigned(), 0u);
}

// --- packet loss --------------------------------------------------------------------------

class PacketLossMeterTest : public ::testing::Test {
protected:
    void SetUp() override { PacketLossMeter::Reset(); }
    void TearDown() override { PacketLossMeter::Reset(); }
};

TEST_F(PacketLossMeterTest, NeedsFourResolvedPingsInTheWindow) {
    PacketLossMeter::Tick(0.0, 0, 0);
    EXPECT_EQ(PacketLossMeter::LossPercent(), -1);
    PacketLossMeter::Tick(1.0, 3, 1);
    EXPECT_EQ(PacketLossMeter::LossPercent(), -1);
    PacketLossMeter::Tick(2.0, 4, 1);
    EXPECT_EQ(PacketLossMeter::LossPercent(), 25);
}

TEST_F(PacketLossMeterTest, TwentyResolvedOneLostIsFivePercent) {
    PacketLossMeter::Tick(0.0, 0, 0);
    PacketLossMeter::Tick(1.0, 20, 1);
    EXPECT_EQ(PacketLossMeter::LossPercent(), 5);
}

TEST_F(PacketLossMeterTest, SamplesOncePerSecond) {
    PacketLossMeter::Tick(0.0, 0, 0);
    PacketLossMeter::Tick(0.5, 100, 100);  // before the next sample time: ignored
    EXPECT_EQ(PacketLossMeter::LossPercent(), -1);
    PacketLossMeter::Tick(1.0, 10, 0);
    EXPECT_EQ(PacketLossMeter::LossPercent(), 0);
}

TEST_F(PacketLossMeterTest, HalvesRoundToEven) {
    // 1 of 8 = 12.5 -> 12; 3 of 8 = 37.5 -> 38.
    PacketLossMeter::Tick(0.0, 0, 0);
    PacketLossMeter::Tick(1.0, 8, 1);
    EXPECT_EQ(PacketLossMeter::LossPercent(), 12);
    PacketLossMeter::Reset();
    PacketLossMeter::Tick(0.0, 0, 0);
    PacketLossMeter::Tick(1.0, 8, 3);
    EXPECT_EQ(PacketLossMeter::LossPercent(), 38);
}

TEST_F(PacketLossMeterTest, WindowSlidesAfterElevenSlots) {
    // Two pings per second, the first 5 s all lost, then none lost.
    std::int64_t resolved = 0;
    std::int64_t lost = 0;
    for (int s = 0; s <= 20; ++s) {
        PacketLossMeter::Tick(static_cast<double>(s), resolved, lost);
        resolved += 2;
        if (s < 5) lost += 2;
    }
    // The window (last 10 s) holds no lost ping any more.
    EXPECT_EQ(PacketLossMeter::LossPercent(), 0);
}

TEST_F(PacketLossMeterTest, TotalLossIsOneHundredNeverMore) {
    // Every ping lost: resolved grows with the lost ones (answered + lost).
    std::int64_t lost = 0;
    for (int s = 0; s <= 12; ++s) {
        PacketLossMeter::Tick(static_cast<double>(s), lost, lost);
        lost += 2;
        EXPECT_LE(PacketLossMeter::LossPercent(), 100);
    }
    EXPECT_EQ(PacketLossMeter::LossPercent(), 100);
    // A caller passing more lost than resolved is still capped.
    PacketLossMeter::Reset();
    PacketLossMeter::Tick(0.0, 0, 0);
    PacketLossMeter::Tick(1.0, 4, 9);
    EXPECT_EQ(PacketLossMeter::LossPercent(), 100);
}

TEST_F(PacketLossMeterTest, CountersGoingBackwardsRestartTheMeter) {
    PacketLossMeter::Tick(0.0, 100, 50);
    PacketLossMeter::Tick(1.0, 110, 50);
    EXPECT_EQ(PacketLossMeter::LossPercent(), 0);
    // A new peer: counters start again from small values.
    PacketLossMeter::Tick(2.0, 2, 1);
    EXPECT_EQ(PacketLossMeter::LossPercent(), -1);
    PacketLossMeter::Tick(3.0, 10, 3);
    EXPECT_EQ(PacketLossMeter::LossPercent(), 25);
}

TEST_F(PacketLossMeterTest, ResetClearsTheFigure) {
    PacketLossMeter::Tick(0.0, 0, 0);
    PacketLossMeter::Tick(1.0, 10, 5);
    ASSERT_EQ(PacketLossMeter::LossPercent(), 50);
    PacketLossMeter::Reset();
    EXPECT_EQ(PacketLossMeter::LossPercent(), -1);
}

}  // namespace

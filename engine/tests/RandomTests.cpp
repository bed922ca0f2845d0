/*
 * Checks that seeds and saved states reproduce a sequence, that draws stay within their ranges,
 * and that the global generator can be swapped. Replacing NextUInt alone is enough to script the
 * values built on it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "engine/Engine.h"
#include "engine/Random.h"

using namespace engine;

TEST(Random, SameSeedSameSequenceAndStateRoundTrips) {
    Random a(2001), b(2001), c(2002);
    std::vector<std::uint32_t> sa, sb, sc;
    for (int i = 0; i < 16; ++i) {
        sa.push_back(a.NextUInt());
        sb.push_back(b.NextUInt());
        sc.push_back(c.NextUInt());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    Random::State mid = a.GetState();
    // Drawn after the state was taken, so restoring that state has to give this value again.
    float next = a.Value();
    a.SetState(mid);
    EXPECT_EQ(next, a.Value());
    a.InitState(2001);
    EXPECT_EQ(sa[0], a.NextUInt());
    // A zero state would stick at zero for ever; it is refused.
    Random z;
    z.SetState({});
    // Two draws are combined because a single zero is a legal output.
    EXPECT_NE(0u, z.NextUInt() | z.NextUInt());
}

TEST(Random, RangesStayInsideAndCoverTheirSpan) {
    Random r(7);
    float lo = 1.0f, hi = 0.0f;
    std::set<int> faces;
    double sum = 0.0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        float u = r.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
        sum += u;
        // The float range may return its upper end; the int range below excludes it.
        float f = r.Range(-0.22f, 0.06f);
        ASSERT_GE(f, -0.22f);
        ASSERT_LE(f, 0.06f);
        int d = r.Range(0, 6);
        ASSERT_GE(d, 0);
        ASSERT_LT(d, 6);
        faces.insert(d);
        Vector2 disc = r.InsideUnitCircle();
        ASSERT_LE(disc.SqrMagnitude(), 1.0f + 1e-5f);
        ASSERT_NEAR(1.0f, r.OnUnitSphere().Magnitude(), 1e-4f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_NEAR(0.5, sum / n, 0.01);
    EXPECT_EQ(6u, faces.size());
    EXPECT_EQ(3, r.Range(3, 3));
    // An empty or reversed range gives its first argument.
    EXPECT_EQ(3, r.Range(3, -1));
}

TEST(Random, GlobalGeneratorCanBeSeededAndReplaced) {
    TestEngine eng;  // resets the global generator to seed 0
    float first = GlobalRandom::Value();
    GlobalRandom::InitState(0);
    EXPECT_EQ(first, GlobalRandom::Value());

    struct Scripted : Random {
        // 0x80000000 is half of 2^32, so Value gives 0.5 and Range(0, 10) gives 5.
        std::uint32_t NextUInt() override { return 0x80000000u; }  // always the middle
    };
    GlobalRandom::Replace(std::make_shared<Scripted>());
    EXPECT_FLOAT_EQ(0.5f, GlobalRandom::Value());
    EXPECT_EQ(5, GlobalRandom::Range(0, 10));
    // A scripted generator handed to code that takes a seeded one.
    Scripted s;
    Random& asBase = s;
    EXPECT_FLOAT_EQ(0.5f, asBase.Value());
    GlobalRandom::Replace(nullptr);
    // Passing null brings back a generator at the start of seed 0, not where the earlier one
    // stopped.
    EXPECT_EQ(first, GlobalRandom::Value());
}

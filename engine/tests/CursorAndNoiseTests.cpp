/*
 * Checks the cursor's global state and the two noise functions. The cursor test changes static
 * state step by step, so its expectations depend on the order of the calls before them. The noise
 * tests need no engine: they compare fixed points with known values, then sweep a grid for range,
 * continuity and variation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/Cursor.h"
#include "engine/Engine.h"
#include "engine/Noise.h"

namespace {

using namespace engine;

TEST(CursorTest, ImageHotspotModeVisibilityAndLockReadBack) {
    TestEngine eng;
    EXPECT_EQ(Cursor::Image(), nullptr);
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
    EXPECT_EQ(Cursor::SetCount(), 0u);

    auto arrow = std::make_shared<Texture2D>("Attack", 32, 32);
    Cursor::SetCursor(arrow, {2, 3}, CursorMode::Auto);
    EXPECT_EQ(Cursor::Image(), arrow);
    EXPECT_EQ(Cursor::Hotspot(), Vector2(2, 3));
    EXPECT_EQ(Cursor::Mode(), CursorMode::Auto);
    Cursor::SetVisible(false);
    Cursor::SetLockState(CursorLockMode::Confined);
    EXPECT_FALSE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Confined);

    Cursor::Reset();  // the platform's default
    EXPECT_EQ(Cursor::Image(), nullptr);
    EXPECT_EQ(Cursor::Hotspot(), Vector2(0, 0));
    // SetCursor and Reset count one each; SetVisible and SetLockState add nothing.
    EXPECT_EQ(Cursor::SetCount(), 2u);
    EXPECT_FALSE(Cursor::Visible());  // reset keeps visibility and lock as they are

    Engine::ResetForTests();
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_EQ(Cursor::SetCount(), 0u);
}

TEST(NoiseTest, ImprovedNoiseMatchesThePublishedReferenceValue) {
    // The value Ken Perlin's reference implementation gives at (3.14, 42, 7).
    EXPECT_NEAR(Noise::Improved(3.14, 42.0, 7.0), 0.13691995878400012, 1e-15);
    // Compared exactly, not within a tolerance: whole coordinates give a true zero, and so does
    // NaN.
    EXPECT_EQ(Noise::Improved(5.0, -7.0, 0.0), 0.0);  // lattice points
    EXPECT_EQ(Noise::Improved(NAN, 1.0, 0.0), 0.0);
}

TEST(NoiseTest, PerlinNoiseIsDeterministicSmoothAndInZeroToOne) {
    struct Case {
        float x, y, expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.5f},
        {3.0f, -2.0f, 0.5f},   // 0.5 at whole points
        {0.5f, 0.5f, 0.375f},  // (1 - 0.25) / 2
    };
    for (const auto& c : cases) EXPECT_NEAR(PerlinNoise(c.x, c.y), c.expected, 1e-6f) << c.x << "," << c.y;

    // Started at the opposite ends of the range, so that samples can only pull them apart.
    float lo = 1.0f, hi = 0.0f;
    for (int i = -200; i <= 200; ++i) {
        for (int j = -20; j <= 20; ++j) {
            // x runs from -27.4 to 27.4 and y from -5.52 to 6.12, which covers cells on both sides
            // of zero. The fractional steps land inside cells, not just on corners, where the
            // value is 0.5.
            float x = i * 0.137f, y = j * 0.291f + 0.3f;
            float n = PerlinNoise(x, y);
            // An ASSERT stops at the first bad sample instead of reporting up to 16441 of them.
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
            // Continuous: a tiny step moves the value a tiny amount.
            ASSERT_NEAR(PerlinNoise(x + 1e-3f, y), n, 5e-3f);
        }
    }
    EXPECT_LT(lo, 0.25f);  // it does vary
    EXPECT_GT(hi, 0.75f);
    // The lattice repeats every 256 cells.
    EXPECT_NEAR(PerlinNoise(1.3f, 2.7f), PerlinNoise(1.3f + 256.0f, 2.7f), 1e-4f);
}

}  // namespace

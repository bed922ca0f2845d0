// Rune stages, levels, percentages and discounts, and the workshop's step
// prices and tome deltas, against the rule tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "state/RuneCatalog.h"
#include "state/WorkshopCatalog.h"

namespace {

using QELT::State::RuneBonus;
using QELT::State::RuneCatalog;
using QELT::State::WorkshopCatalog;
using QELT::State::WorkshopLine;

// A stage end belongs to the level it completes: 299 points are level 0 and 300 are level 1. Level
// and stage part at 2500, where the level becomes 4 while the stage stays at 3, the last index of
// the four stages.
TEST(RuneCatalogTest, StagesAndLevelsFollowTheStageEnds) {
    EXPECT_EQ(RuneCatalog::StageEnd, (std::array<std::int32_t, 4>{300, 700, 1300, 2500}));
    struct Row {
        int points;
        int level;
        int stage;
    };
    for (const Row& r : {Row{-5, 0, 0}, Row{0, 0, 0}, Row{299, 0, 0}, Row{300, 1, 1}, Row{699, 1, 1}, Row{700, 2, 2},
                         Row{1299, 2, 2}, Row{1300, 3, 3}, Row{2499, 3, 3}, Row{2500, 4, 3}, Row{99999, 4, 3}}) {
        EXPECT_EQ(RuneCatalog::LevelOf(r.points), r.level) << r.points;
        EXPECT_EQ(RuneCatalog::CurrentStage(r.points), r.stage) << r.points;
    }
    // Stage 2 runs from 700 to 1300, so 1000 points fill (1000 - 700) / 600 = 0.5 of it.
    EXPECT_FLOAT_EQ(RuneCatalog::StageFill(1000, 2), 0.5f);
    EXPECT_FLOAT_EQ(RuneCatalog::StageFill(150, 0), 0.5f);
    EXPECT_FLOAT_EQ(RuneCatalog::StageFill(100, 1), 0.0f);   // before the stage: clamped
    EXPECT_FLOAT_EQ(RuneCatalog::StageFill(2600, 3), 1.0f);  // past it: clamped
    EXPECT_FLOAT_EQ(RuneCatalog::StageFill(500, 4), 0.0f);   // no such stage
    EXPECT_EQ(RuneCatalog::TotalPercentHundredths(2500), 10000);
    EXPECT_EQ(RuneCatalog::TotalPercentHundredths(3000), 10000);
    EXPECT_EQ(RuneCatalog::TotalPercentHundredths(-1), 0);
    // Hundredths of a percent of the 2500 points: 1 * 10000 / 2500 = 4, that is 0.04 %. The total
    // stops at 10000 and does not fall below 0.
    EXPECT_EQ(RuneCatalog::TotalPercentHundredths(1), 4);
}

TEST(RuneCatalogTest, PercentagesByLevelAndTheirSteps) {
    const int table[] = {0, 1, 2, 3, 5};
    for (int level = -1; level <= 6; ++level) {
        // The levels run past both ends on purpose. -1 reads the entry of level 0, and 5 and 6
        // read that of level 4.
        const int expected = table[RuneCatalog::ClampLevel(level)];
        EXPECT_EQ(RuneCatalog::LootPct(level), expected) << level;
        EXPECT_EQ(RuneCatalog::HunterPct(level), expected) << level;
        EXPECT_EQ(RuneCatalog::DiscountPct(level), expected) << level;
    }
    EXPECT_EQ(RuneCatalog::ClampLevel(-3), 0);
    EXPECT_EQ(RuneCatalog::ClampLevel(9), 4);
    EXPECT_EQ(RuneCatalog::StepDelta(RuneBonus::Loot, 0), 1);
    // The step is the gain of the next level: from 3 % at level 3 to 5 % at level 4 is 2. At level
    // 4 there is no next level, so the step is 0, as it is for an unknown bonus.
    EXPECT_EQ(RuneCatalog::StepDelta(RuneBonus::Crit, 3), 2);
    EXPECT_EQ(RuneCatalog::StepDelta(RuneBonus::Hunter, 4), 0);
    EXPECT_EQ(RuneCatalog::StepDelta(static_cast<RuneBonus>(9), 0), 0);
    EXPECT_NEAR(RuneCatalog::CritMultiplier(0, 0.0f), 1.15f, 1e-6f);
    // The base of 1.15, plus 0.05 for level 4, plus the 0.05 passed in, gives 1.25.
    EXPECT_NEAR(RuneCatalog::CritMultiplier(4, 0.05f), 1.25f, 1e-6f);
    EXPECT_EQ(RuneCatalog::BonusKeys[2], "discount");
}

TEST(RuneCatalogTest, DiscountsRoundThePriceUp) {
    struct Row {
        std::int64_t cost;
        int pct;
        std::int64_t price;
    };
    // 99 at 5 % is 94.05 and becomes 95; 1 at 99 % is 0.01 and still costs 1. A percentage is held
    // between 0 and 100, so 150 makes the price 0 and -10 changes nothing. A negative cost comes
    // back as it is.
    for (const Row& r : {Row{99, 5, 95}, Row{250, 20, 200}, Row{100, 150, 0}, Row{-5, 50, -5}, Row{0, 50, 0},
                         Row{100, -10, 100}, Row{1, 99, 1}}) {
        EXPECT_EQ(RuneCatalog::ApplyDiscountPct(r.cost, r.pct), r.price) << r.cost << " at " << r.pct;
    }
    // No overflow on the largest cost.
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    // Multiplying this cost by a percentage would overflow 64 bits. The largest value is odd, so
    // the half taken off is rounded down and the price is rounded up.
    EXPECT_EQ(RuneCatalog::ApplyDiscountPct(big, 50), big - big / 2);
    EXPECT_EQ(RuneCatalog::ApplyDiscount(1000, 4), 950);
    EXPECT_EQ(RuneCatalog::ShopGoldDiscountPct(0), 20);
    // The two discounts are added, not applied in turn: 20 % and 5 % make 25 %, and 187.5 rounds
    // up to 188. One after the other they would give 190.
    EXPECT_EQ(RuneCatalog::PriceFor(250, true, 4), 188);
    EXPECT_EQ(RuneCatalog::PriceFor(250, false, 4), 250);
}

TEST(RuneCatalogTest, PercentTextFollowsTheCulture) {
    EXPECT_EQ(RuneCatalog::FormatPercent(1250, engine::Culture::Invariant()), "12.50");
    // The Polish locale writes a decimal comma; the two decimals stay even when they are zero.
    EXPECT_EQ(RuneCatalog::FormatPercent(10000, engine::Culture::ForLocale("pl")), "100,00");
    EXPECT_EQ(RuneCatalog::FormatPercent(4, engine::Culture::Invariant()), "0.04");
}

TEST(WorkshopCatalogTest, StepPricesAndTomeDeltas) {
    EXPECT_EQ(WorkshopCatalog::TomeStepCosts,
              (std::array<std::int64_t, 8>{1500, 2000, 2500, 3000, 4000, 5000, 5500, 6500}));
    for (WorkshopLine line : {WorkshopLine::TomeDamage, WorkshopLine::TomeRange}) {
        EXPECT_EQ(WorkshopCatalog::MaxSteps(line), 8);
        for (int step = 1; step <= 8; ++step) {
            // Steps count from 1 and the array from 0. Step 0 and step 9 have no entry and cost 0.
            EXPECT_EQ(WorkshopCatalog::PriceFor(line, step, 0), WorkshopCatalog::TomeStepCosts[step - 1]) << step;
        }
        EXPECT_EQ(WorkshopCatalog::PriceFor(line, 0, 0), 0);
        EXPECT_EQ(WorkshopCatalog::PriceFor(line, 9, 0), 0);
        EXPECT_EQ(WorkshopCatalog::PriceFor(line, 1, 4), 1425);  // 5 % off 1500
    }
    EXPECT_EQ(WorkshopCatalog::MaxSteps(static_cast<WorkshopLine>(2)), 0);
    EXPECT_EQ(WorkshopCatalog::PriceFor(static_cast<WorkshopLine>(2), 1, 0), 0);

    struct Row {
        int step;
        float rangeDelta;
        float damagePct;
    };
    // A step takes 0.25 off the range penalty and one point off the damage penalty: at step 4 that
    // is -2.5 + 1.0 = -1.5 and -10 + 4 = -6. Steps outside 0 to 8 are held at the nearer end, and
    // some penalty remains even at step 8.
    for (const Row& r : {Row{-1, -2.5f, -10.0f}, Row{0, -2.5f, -10.0f}, Row{4, -1.5f, -6.0f}, Row{8, -0.5f, -2.0f},
                         Row{12, -0.5f, -2.0f}}) {
        EXPECT_FLOAT_EQ(WorkshopCatalog::TomeDamageRangeDelta(r.step), r.rangeDelta) << r.step;
        EXPECT_FLOAT_EQ(WorkshopCatalog::TomeRangeDamagePct(r.step), r.damagePct) << r.step;
    }
    EXPECT_EQ(WorkshopCatalog::LineKeys[1], "tome_range");
}

}  // namespace

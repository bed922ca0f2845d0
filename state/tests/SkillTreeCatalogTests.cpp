// The skill tree and the level-up stat bonuses against the rule tables: node
// bits and masks, point levels, validation in its check order, exclusions,
// respec price and the effective ability values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "state/SkillCatalog.h"
#include "state/SkillTreeCatalog.h"

namespace {

using QELT::State::SkillCatalog;
using QELT::State::SkillSlotKind;
using QELT::State::SkillTreeArm;
using QELT::State::SkillTreeCatalog;
using QELT::State::SkillTreeEffect;
using QELT::State::SkillTreeId;
using QELT::State::SkillTreeResult;

// Builds a node mask from bit numbers, for example {0, 1, 4} gives 0b10011. The 1ull matters: an
// int shifted by 32 or more is undefined, and the third tree starts at bit 32. Bit numbers must
// stay between 0 and 63.
constexpr std::uint64_t Bits(std::initializer_list<int> bits) {
    std::uint64_t m = 0;
    for (int b : bits) m |= 1ull << b;
    return m;
}

// A tree takes 16 bits and an arm 4 of them, with the depth as the lowest part: depth 1 of the
// second arm in the second tree is 16 + 4 + 1 = 21. Gaps in the list, such as 3 and 11, are places
// without a node.
TEST(SkillTreeCatalogTest, NodeBitsAndMasksFollowTheLayout) {
    // The bit column of the node table, in table order.
    const std::vector<int> bits{0,  1,  2,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 16, 17, 20, 21, 22, 23,
                                24, 25, 26, 28, 29, 30, 32, 33, 34, 36, 37, 38, 40, 41, 42, 44, 45, 46};
    ASSERT_EQ(SkillTreeCatalog::Nodes.size(), bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // A reference, not a copy, because NodeAt is compared with the address of the table entry.
        const auto& node = SkillTreeCatalog::Nodes[i];
        EXPECT_EQ(node.Bit(), bits[i]) << i;
        EXPECT_EQ(SkillTreeCatalog::BitOf(node.Tree, node.Arm, node.Depth), bits[i]) << i;
        EXPECT_EQ(SkillTreeCatalog::NodeAt(node.Tree, node.Arm, node.Depth), &node) << i;
    }
    // One hex digit is one arm, lowest arm first. In 77F7 the 7s are arms of three nodes and the F
    // is one of four; the 3 in 77F3 is the Invisibility up arm with its two nodes.
    EXPECT_EQ(SkillTreeCatalog::ValidMask(), 0x0000'7777'77F3'77F7ull);
    EXPECT_EQ(SkillTreeCatalog::TreeMask(SkillTreeId::SlowField), 0x77F7ull);
    EXPECT_EQ(SkillTreeCatalog::TreeMask(SkillTreeId::Invisibility), 0x77F3ull << 16);
    EXPECT_EQ(SkillTreeCatalog::TreeMask(SkillTreeId::SelfHeal), 0x7777ull << 32);
    EXPECT_EQ(SkillTreeCatalog::TreeMask(SkillTreeId::None), 0u);
    // A tree id outside the enum gets an empty mask, the same as None.
    EXPECT_EQ(SkillTreeCatalog::TreeMask(static_cast<SkillTreeId>(4)), 0u);

    EXPECT_EQ(SkillTreeCatalog::NodesOf(SkillTreeId::SlowField).size(), 13u);
    EXPECT_EQ(SkillTreeCatalog::NodesOf(SkillTreeId::Invisibility).size(), 12u);
    EXPECT_EQ(SkillTreeCatalog::NodesOf(SkillTreeId::SelfHeal).size(), 12u);
    EXPECT_TRUE(SkillTreeCatalog::NodesOf(SkillTreeId::None).empty());
    EXPECT_EQ(SkillTreeCatalog::NodesOf(SkillTreeId::SelfHeal).front().Effect, SkillTreeEffect::SelfHealAmount);

    // A place without a node, also one whose bit belongs to the next arm.
    EXPECT_EQ(SkillTreeCatalog::NodeAt(SkillTreeId::SlowField, SkillTreeArm::Up, 3), nullptr);
    // Up is the first arm, so depth 4 would work out to bit 4, which is the first node of the
    // right arm. The lookup has to refuse the depth itself and cannot rely on the bit being valid.
    EXPECT_EQ(SkillTreeCatalog::NodeAt(SkillTreeId::SlowField, SkillTreeArm::Up, 4), nullptr);

    struct Arm {
        SkillTreeId tree;
        SkillTreeArm arm;
        int depths;
    };
    for (const Arm& a :
         {Arm{SkillTreeId::SlowField, SkillTreeArm::Right, 4}, Arm{SkillTreeId::SlowField, SkillTreeArm::Up, 3},
          Arm{SkillTreeId::Invisibility, SkillTreeArm::Up, 2}, Arm{SkillTreeId::Invisibility, SkillTreeArm::Right, 4},
          Arm{SkillTreeId::SelfHeal, SkillTreeArm::Left, 3}, Arm{SkillTreeId::None, SkillTreeArm::Up, 0}}) {
        EXPECT_EQ(SkillTreeCatalog::DepthOf(a.tree, a.arm), a.depths);
    }
    // Bits 4, 5 and 7 lie in the right arm and 8 in the next one, so the count is 3. The gap at
    // bit 6 does not matter: this counts nodes and does not check that they connect.
    EXPECT_EQ(SkillTreeCatalog::TakenInArm(Bits({4, 5, 7, 8}), SkillTreeId::SlowField, SkillTreeArm::Right), 3);

    EXPECT_TRUE(SkillTreeCatalog::Has(Bits({63}), 63));
    EXPECT_TRUE(SkillTreeCatalog::Has(Bits({1}), 65));  // modulo 64
    EXPECT_FALSE(SkillTreeCatalog::Has(Bits({1}), 2));
    EXPECT_EQ(SkillTreeCatalog::TreeKeys[2], "invisibility");
    EXPECT_EQ(SkillTreeCatalog::ArmKeys[3], "left");
}

TEST(SkillTreeCatalogTest, PointLevelsGrantOnePointEach) {
    struct Row {
        int level;
        int points;
        int next;
    };
    // The points are the number of point levels reached: level 13 has passed 4, 6 and 8, which
    // makes 3, and the next one is 14. From level 38 on there is no next one, which is given as 0.
    for (const Row& r : {Row{0, 0, 4}, Row{3, 0, 4}, Row{4, 1, 6}, Row{13, 3, 14}, Row{14, 4, 16}, Row{28, 10, 32},
                         Row{37, 12, 38}, Row{38, 13, 0}, Row{100, 13, 0}}) {
        EXPECT_EQ(SkillTreeCatalog::PointsAt(r.level), r.points) << r.level;
        EXPECT_EQ(SkillTreeCatalog::NextPointLevel(r.level), r.next) << r.level;
    }
    EXPECT_EQ(SkillTreeCatalog::MaxPoints(), 13);
    EXPECT_EQ(SkillTreeCatalog::PointLevels,
              (std::array<std::int32_t, 13>{4, 6, 8, 14, 16, 18, 22, 24, 26, 28, 32, 36, 38}));
}

// Each row fails exactly one more rule than the row before it would pass, so
// the order of the checks shows: the first failing rule decides.
TEST(SkillTreeCatalogTest, ValidateRefusesEachRuleInOrder) {
    const auto SF = SkillTreeId::SlowField;
    const auto IV = SkillTreeId::Invisibility;
    const auto SH = SkillTreeId::SelfHeal;
    struct Row {
        const char* what;
        std::uint64_t nodes;
        SkillTreeId f, v;
        int points;
        SkillTreeResult expected;
    };
    // The checks run in this order: rotation, number of points, connection, exclusion. Rows that
    // break two rules pin it down. Bits 0, 2 and 4 are three nodes for 2 points and also lack bit
    // 1, and the answer is TooManyPoints. Bits 16, 17, 21, 22 and 23 lack bit 20 and also hold an
    // excluded arm, and the answer is NotConnected.
    const Row rows[] = {
        {"nothing taken", 0, SkillTreeId::None, SkillTreeId::None, 0, SkillTreeResult::Ok},
        {"a connected arm", Bits({0, 1}), SF, IV, 2, SkillTreeResult::Ok},
        {"depth 1 without depth 0", Bits({1}), SF, IV, 5, SkillTreeResult::NotConnected},
        {"a tree in neither slot", Bits({32}), SF, IV, 5, SkillTreeResult::OutOfRotation},
        {"a bit of no node", Bits({3}), SF, IV, 5, SkillTreeResult::OutOfRotation},
        {"a bit past the trees", Bits({48}), SF, SH, 64, SkillTreeResult::OutOfRotation},
        {"out of rotation before too many points", Bits({32, 33, 34}), SF, IV, 1, SkillTreeResult::OutOfRotation},
        {"too many points before the connection", Bits({0, 2, 4}), SF, IV, 2, SkillTreeResult::TooManyPoints},
        {"negative points", Bits({0}), SF, IV, -1, SkillTreeResult::TooManyPoints},
        {"not connected before excluded", Bits({16, 17, 21, 22, 23}), IV, SF, 5, SkillTreeResult::NotConnected},
        {"the no-penalty node shuts the up arm", Bits({20, 21, 22, 23, 16}), IV, SF, 5, SkillTreeResult::Excluded},
        {"the same without the up arm", Bits({20, 21, 22, 23}), IV, SF, 5, SkillTreeResult::Ok},
        {"the second slot counts too", Bits({32, 36, 0}), SH, SF, 3, SkillTreeResult::Ok},
    };
    for (const Row& r : rows) {
        // The text of the row is printed on a failure, since the masks alone would be hard to tell
        // apart.
        EXPECT_EQ(SkillTreeCatalog::Validate(r.nodes, r.f, r.v, r.points), r.expected) << r.what;
    }
}

TEST(SkillTreeCatalogTest, ExclusionShutsTheInvisibilityUpArm) {
    // The complete right arm of Invisibility. Its last node, bit 23, is the one that removes the
    // penalty.
    const std::uint64_t noPenalty = Bits({20, 21, 22, 23});
    EXPECT_EQ(SkillTreeCatalog::ExcludedMask(noPenalty), Bits({16, 17}));
    // Three of the four nodes exclude nothing; the up arm is shut only once bit 23 is taken as
    // well.
    EXPECT_EQ(SkillTreeCatalog::ExcludedMask(Bits({20, 21, 22})), 0u);
    // Normalize drops the excluded bits 16 and 17 but keeps bit 0, which belongs to another tree.
    EXPECT_EQ(SkillTreeCatalog::Normalize(noPenalty | Bits({16, 17, 0})), noPenalty | Bits({0}));
    const auto* ex = SkillTreeCatalog::ExclusionOf(noPenalty, SkillTreeId::Invisibility, SkillTreeArm::Up);
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->ExcludedArm, SkillTreeArm::Up);
    // The exclusion names one arm. The down arm of the same tree stays open.
    EXPECT_EQ(SkillTreeCatalog::ExclusionOf(noPenalty, SkillTreeId::Invisibility, SkillTreeArm::Down), nullptr);
    EXPECT_EQ(SkillTreeCatalog::ExclusionOf(Bits({20}), SkillTreeId::Invisibility, SkillTreeArm::Up), nullptr);
}

TEST(SkillTreeCatalogTest, RespecCostsGoldOnlyWhenANodeIsGivenUp) {
    EXPECT_EQ(SkillTreeCatalog::RespecCost(0b11, 0b111), 0);
    EXPECT_EQ(SkillTreeCatalog::RespecCost(0b111, 0b11), 10);
    // The number of nodes is the same before and after, but bit 0 is given up, and that is what
    // costs gold. Comparing counts would miss this case; only adding nodes is free.
    EXPECT_EQ(SkillTreeCatalog::RespecCost(0b01, 0b10), 10);
    // Counts set bits without looking at the layout, so 47 and 63 count although no node has them.
    EXPECT_EQ(SkillTreeCatalog::PointsUsed(Bits({0, 1, 47, 63})), 4);
}

// With an empty mask the functions return the bare base values. The full arms in the next test are
// measured from these.
TEST(SkillTreeCatalogTest, EffectiveValuesWithoutNodesAreTheBaseValues) {
    EXPECT_FLOAT_EQ(SkillTreeCatalog::SlowFieldRadius(0), 3.0f);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::SlowFieldDurationSec(0), 6.0f);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::SlowFieldCooldownSec(0), 60.0f);
    EXPECT_EQ(SkillTreeCatalog::SlowFieldHealPerSec(0), 0);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::SlowFieldLingerSec(0), 0.0f);
    EXPECT_FALSE(SkillTreeCatalog::SlowFieldAllyHeal(0));
    EXPECT_FLOAT_EQ(SkillTreeCatalog::InvisibilityDurationSec(0), 3.0f);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::InvisibilityCooldownSec(0), 60.0f);
    EXPECT_FALSE(SkillTreeCatalog::InvisibilityNoPenalty(0));
    EXPECT_EQ(SkillTreeCatalog::InvisibilityDebuffPercent(0), -50);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::InvisibilityDebuffSec(0), 5.0f);
    EXPECT_EQ(SkillTreeCatalog::SelfHealAmount(0), 1000);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::SelfHealCooldownSec(0), 45.0f);
    EXPECT_EQ(SkillTreeCatalog::SelfHealSlowTakenPercent(0), 50);
    EXPECT_EQ(SkillTreeCatalog::SelfHealCounterPercent(0), 0);
}

TEST(SkillTreeCatalogTest, EffectiveValuesOfFullArms) {
    // The base radius of 3.0 plus 1.2 from the whole arm. The sum of float steps need not be
    // exact, hence the tolerance.
    EXPECT_NEAR(SkillTreeCatalog::SlowFieldRadius(Bits({0, 1, 2})), 4.2f, 1e-5f);
    EXPECT_EQ(SkillTreeCatalog::SlowFieldHealPerSec(Bits({4, 5, 6, 7})), 110);
    // Bit 7 is left out here, so healing allies does not depend on the last node of the arm.
    EXPECT_TRUE(SkillTreeCatalog::SlowFieldAllyHeal(Bits({4, 5, 6})));
    EXPECT_FLOAT_EQ(SkillTreeCatalog::SlowFieldCooldownSec(Bits({8, 9, 10})), 45.0f);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::SlowFieldDurationSec(Bits({12, 13, 14})), 8.0f);
    // The same arm as in the line above feeds two effects: two more seconds of duration and 1.5 s
    // of linger.
    EXPECT_FLOAT_EQ(SkillTreeCatalog::SlowFieldLingerSec(Bits({12, 13, 14})), 1.5f);

    EXPECT_EQ(SkillTreeCatalog::InvisibilityDebuffPercent(Bits({20, 21, 22})), -20);
    // Three nodes soften the debuff from -50 to -20; the fourth does not take off another step but
    // removes it altogether.
    EXPECT_EQ(SkillTreeCatalog::InvisibilityDebuffPercent(Bits({20, 21, 22, 23})), 0);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::InvisibilityDebuffSec(Bits({16, 17})), 3.0f);
    // The up arm shortens the debuff from 5 s to 3 s, but the no-penalty node decides and the
    // result is 0. Validate would refuse this mask; the value functions still have to give a
    // sensible answer for it.
    EXPECT_FLOAT_EQ(SkillTreeCatalog::InvisibilityDebuffSec(Bits({16, 17, 20, 21, 22, 23})), 0.0f);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::InvisibilityCooldownSec(Bits({24, 25, 26})), 48.0f);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::InvisibilityDurationSec(Bits({28, 29, 30})), 5.0f);

    EXPECT_EQ(SkillTreeCatalog::SelfHealAmount(Bits({32, 33, 34})), 1500);
    EXPECT_FLOAT_EQ(SkillTreeCatalog::SelfHealCooldownSec(Bits({36, 37, 38})), 35.0f);
    // This value goes down as nodes are taken: the share of a slow that still applies falls from
    // 50 to 10 percent.
    EXPECT_EQ(SkillTreeCatalog::SelfHealSlowTakenPercent(Bits({40, 41, 42})), 10);
    EXPECT_EQ(SkillTreeCatalog::SelfHealCounterPercent(Bits({44, 45, 46})), 15);
    // Nodes of other effects add nothing.
    EXPECT_FLOAT_EQ(SkillTreeCatalog::Sum(Bits({0, 4, 8}), SkillTreeEffect::SlowFieldRadius), 0.4f);
}

// Tiers run from 1 to 4 and indexes from 0 to 5. The kind follows the index, except that index 1
// is CritDamage in tiers 1 and 2 and Speed in tiers 3 and 4.
TEST(SkillCatalogTest, DeltasKindsAndOwnedBits) {
    struct Row {
        int tier, index;
        float delta;
        SkillSlotKind kind;
    };
    const Row rows[] = {
        {1, 0, 600.0f, SkillSlotKind::Hp},        {1, 1, 0.02f, SkillSlotKind::CritDamage},
        {2, 1, 0.03f, SkillSlotKind::CritDamage}, {3, 1, 0.25f, SkillSlotKind::Speed},
        {4, 1, 0.35f, SkillSlotKind::Speed},      {2, 2, 90.0f, SkillSlotKind::Damage},
        {3, 3, 0.06f, SkillSlotKind::Crit},       {4, 4, 1.5f, SkillSlotKind::Range},
        {4, 5, 0.18f, SkillSlotKind::Reload},     {0, 0, 0.0f, SkillSlotKind::Hp},
        {5, 0, 0.0f, SkillSlotKind::Hp},          {1, 6, 0.0f, SkillSlotKind::Reload},
        {1, -1, 0.0f, SkillSlotKind::Reload},
    };
    // A tier or index out of range has a delta of 0 but still returns a kind, so the kind alone
    // does not show that a slot exists.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.tier) + "/" + std::to_string(r.index));
        EXPECT_FLOAT_EQ(SkillCatalog::Delta(r.tier, r.index), r.delta);
        EXPECT_EQ(SkillCatalog::KindOf(r.tier, r.index), r.kind);
    }
    EXPECT_EQ(SkillCatalog::BitFor(1, 0), 0);
    // Six bits per tier, with tiers counted from 1: (4 - 1) * 6 + 5 = 23.
    EXPECT_EQ(SkillCatalog::BitFor(4, 5), 23);
    // Three slots with index 1 and one with index 0, so that the sums below must separate kinds
    // that share an index.
    const std::int32_t mask = (1 << SkillCatalog::BitFor(1, 1)) | (1 << SkillCatalog::BitFor(2, 1)) |
                              (1 << SkillCatalog::BitFor(3, 1)) | (1 << SkillCatalog::BitFor(4, 0));
    EXPECT_TRUE(SkillCatalog::Owns(mask, 2, 1));
    EXPECT_FALSE(SkillCatalog::Owns(mask, 2, 0));
    // 0.02 from tier 1 and 0.03 from tier 2. The owned slot of tier 3 has the same index but is
    // Speed, so its 0.25 must stay out of this sum.
    EXPECT_NEAR(SkillCatalog::CritDamageBonus(mask), 0.05f, 1e-6f);
    EXPECT_NEAR(SkillCatalog::OwnedSum(mask, SkillSlotKind::Speed), 0.25f, 1e-6f);
    // Tier 4, index 0 is the only Hp slot in the mask, so the sum is its delta alone.
    EXPECT_FLOAT_EQ(SkillCatalog::OwnedSum(mask, SkillSlotKind::Hp), 1500.0f);
    EXPECT_FLOAT_EQ(SkillCatalog::OwnedSum(0, SkillSlotKind::Hp), 0.0f);
}

}  // namespace

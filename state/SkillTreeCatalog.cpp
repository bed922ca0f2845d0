/*
 * Describes the skill trees as one node table and works on a player's choice as a 64-bit mask with
 * one bit per node. The mask functions measure arms, price changes and check a choice against
 * slots, points, connections and exclusions. The stat functions add the values of the owned nodes
 * through Sum and combine them with a base value. They do not check the mask, so a choice should
 * pass Validate or Normalize before its stats are relied on.
 */
#include "state/SkillTreeCatalog.h"

#include <algorithm>
#include <bit>

namespace QELT::State {
namespace {

using Id = SkillTreeId;
using Arm = SkillTreeArm;
using Fx = SkillTreeEffect;

// Each tree has 16 bits of its own, starting at (value - 1) * 16, so a tree with value 2 covers
// bits 16 to 31. A value of 0 would shift by a negative count, which is why TreeMask asks IsTree
// first.
constexpr std::uint64_t TreeBits(SkillTreeId tree) {
    return 0xFFFFull << ((static_cast<int>(tree) - 1) * 16);
}

// Truncation toward zero of a float sum.
std::int32_t Truncated(float value) {
    return static_cast<std::int32_t>(value);
}

}  // namespace

// The nodes of one tree must stay together, because NodesOf returns them as one unbroken range.
// Within an arm depths run from 0 without gaps, which DepthOf and the connection check in Validate
// rely on. Values are changes to a base: negative cooldown values shorten it, and values of 1 for
// SlowFieldAllyHeal and InvisibilityNoPenalty act as switches.
const std::array<SkillTreeNode, 37> SkillTreeCatalog::Nodes{{
    {Id::SlowField, Arm::Up, 0, Fx::SlowFieldRadius, 0.4f},
    {Id::SlowField, Arm::Up, 1, Fx::SlowFieldRadius, 0.4f},
    {Id::SlowField, Arm::Up, 2, Fx::SlowFieldRadius, 0.4f},
    {Id::SlowField, Arm::Right, 0, Fx::SlowFieldHealPerSec, 40.0f},
    {Id::SlowField, Arm::Right, 1, Fx::SlowFieldHealPerSec, 30.0f},
    {Id::SlowField, Arm::Right, 2, Fx::SlowFieldAllyHeal, 1.0f},
    {Id::SlowField, Arm::Right, 3, Fx::SlowFieldHealPerSec, 40.0f},
    {Id::SlowField, Arm::Down, 0, Fx::SlowFieldCooldownMs, -5000.0f},
    {Id::SlowField, Arm::Down, 1, Fx::SlowFieldCooldownMs, -5000.0f},
    {Id::SlowField, Arm::Down, 2, Fx::SlowFieldCooldownMs, -5000.0f},
    {Id::SlowField, Arm::Left, 0, Fx::SlowFieldDurationMs, 1000.0f},
    {Id::SlowField, Arm::Left, 1, Fx::SlowFieldDurationMs, 1000.0f},
    {Id::SlowField, Arm::Left, 2, Fx::SlowFieldLingerMs, 1500.0f},
    {Id::Invisibility, Arm::Up, 0, Fx::InvisibilityDebuffMs, -1000.0f},
    {Id::Invisibility, Arm::Up, 1, Fx::InvisibilityDebuffMs, -1000.0f},
    {Id::Invisibility, Arm::Right, 0, Fx::InvisibilityDebuffPercent, 10.0f},
    {Id::Invisibility, Arm::Right, 1, Fx::InvisibilityDebuffPercent, 10.0f},
    {Id::Invisibility, Arm::Right, 2, Fx::InvisibilityDebuffPercent, 10.0f},
    {Id::Invisibility, Arm::Right, 3, Fx::InvisibilityNoPenalty, 1.0f},
    {Id::Invisibility, Arm::Down, 0, Fx::InvisibilityCooldownMs, -4000.0f},
    {Id::Invisibility, Arm::Down, 1, Fx::InvisibilityCooldownMs, -4000.0f},
    {Id::Invisibility, Arm::Down, 2, Fx::InvisibilityCooldownMs, -4000.0f},
    {Id::Invisibility, Arm::Left, 0, Fx::InvisibilityDurationMs, 500.0f},
    {Id::Invisibility, Arm::Left, 1, Fx::InvisibilityDurationMs, 500.0f},
    {Id::Invisibility, Arm::Left, 2, Fx::InvisibilityDurationMs, 1000.0f},
    {Id::SelfHeal, Arm::Up, 0, Fx::SelfHealAmount, 150.0f},
    {Id::SelfHeal, Arm::Up, 1, Fx::SelfHealAmount, 150.0f},
    {Id::SelfHeal, Arm::Up, 2, Fx::SelfHealAmount, 200.0f},
    {Id::SelfHeal, Arm::Right, 0, Fx::SelfHealCooldownMs, -3000.0f},
    {Id::SelfHeal, Arm::Right, 1, Fx::SelfHealCooldownMs, -3000.0f},
    {Id::SelfHeal, Arm::Right, 2, Fx::SelfHealCooldownMs, -4000.0f},
    {Id::SelfHeal, Arm::Down, 0, Fx::SelfHealSlowTakenPercent, -10.0f},
    {Id::SelfHeal, Arm::Down, 1, Fx::SelfHealSlowTakenPercent, -10.0f},
    {Id::SelfHeal, Arm::Down, 2, Fx::SelfHealSlowTakenPercent, -20.0f},
    {Id::SelfHeal, Arm::Left, 0, Fx::SelfHealCounterPercent, 5.0f},
    {Id::SelfHeal, Arm::Left, 1, Fx::SelfHealCounterPercent, 5.0f},
    {Id::SelfHeal, Arm::Left, 2, Fx::SelfHealCounterPercent, 5.0f},
}};

// Owning Invisibility Right 3 closes that tree's Up arm. The Up nodes only shorten the debuff, and
// Right 3 already brings the debuff to 0.
const std::array<SkillTreeCatalog::SkillTreeExclusion, 1> SkillTreeCatalog::Exclusions{{
    {Id::Invisibility, Arm::Right, 3, Arm::Up},
}};

std::uint64_t SkillTreeCatalog::ValidMask() {
    // Built on the first call and then reused; the node table is constant, so the mask can't go
    // stale.
    static const std::uint64_t mask = [] {
        std::uint64_t m = 0;
        for (const auto& node : Nodes) m |= 1ull << node.Bit();
        return m;
    }();
    return mask;
}

// Counts the entries of PointLevels at or below the level, so reaching a listed level exactly
// already grants its point.
std::int32_t SkillTreeCatalog::PointsAt(std::int32_t level) {
    return static_cast<std::int32_t>(
        std::count_if(PointLevels.begin(), PointLevels.end(), [level](std::int32_t at) { return at <= level; }));
}

// Returns the first larger entry in table order, which is the nearest one only while PointLevels
// is ascending. 0 means no further point is to come.
std::int32_t SkillTreeCatalog::NextPointLevel(std::int32_t level) {
    for (std::int32_t at : PointLevels)
        if (at > level) return at;
    return 0;
}

// The deepest node's depth plus one: 4 for Invisibility Right, 2 for Invisibility Up, and 0 for a
// pair without nodes.
std::int32_t SkillTreeCatalog::DepthOf(SkillTreeId tree, SkillTreeArm arm) {
    std::int32_t depths = 0;
    for (const auto& node : Nodes)
        if (node.Tree == tree && node.Arm == arm) depths = std::max(depths, node.Depth + 1);
    return depths;
}

std::uint64_t SkillTreeCatalog::TreeMask(SkillTreeId tree) {
    // The intersection drops those of the tree's 16 bits that belong to no node.
    return IsTree(tree) ? ValidMask() & TreeBits(tree) : 0;
}

// Counts owned nodes even when there is a gap below them; only Validate looks at connections.
std::int32_t SkillTreeCatalog::TakenInArm(std::uint64_t nodes, SkillTreeId tree, SkillTreeArm arm) {
    std::int32_t taken = 0;
    const std::int32_t depths = DepthOf(tree, arm);
    for (std::int32_t depth = 0; depth < depths; ++depth) taken += Has(nodes, BitOf(tree, arm, depth)) ? 1 : 0;
    return taken;
}

const SkillTreeNode* SkillTreeCatalog::NodeAt(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth) {
    // Matched by place, so a depth past the arm never lands on the next arm's bit.
    for (const auto& node : Nodes)
        if (node.Tree == tree && node.Arm == arm && node.Depth == depth) return &node;
    return nullptr;
}

// The second search starts at the first match and stops at the next tree. For a tree without nodes
// both searches end at the table's end and the span is empty.
std::span<const SkillTreeNode> SkillTreeCatalog::NodesOf(SkillTreeId tree) {
    const auto first = std::find_if(Nodes.begin(), Nodes.end(), [tree](const auto& n) { return n.Tree == tree; });
    const auto last = std::find_if(first, Nodes.end(), [tree](const auto& n) { return n.Tree != tree; });
    return {first, last};
}

// One point per set bit, whether or not the bit belongs to a node. Validate has already turned
// away stray bits when it calls this.
std::int32_t SkillTreeCatalog::PointsUsed(std::uint64_t nodes) {
    return std::popcount(nodes);
}

std::int32_t SkillTreeCatalog::RespecCost(std::uint64_t saved, std::uint64_t next) {
    // Only giving up a saved node costs gold, and the price is the same for one node or many.
    // Going from nodes {0, 1} to {0, 1, 2} is free; the way back costs RespecGoldCost.
    return (saved & ~next) != 0 ? RespecGoldCost : 0;
}

// Collects the bits of the arms that the owned nodes close, whether or not those bits are set in
// the mask.
std::uint64_t SkillTreeCatalog::ExcludedMask(std::uint64_t nodes) {
    std::uint64_t mask = 0;
    for (const auto& ex : Exclusions) {
        if (!Has(nodes, BitOf(ex.Tree, ex.Arm, ex.Depth))) continue;
        const std::int32_t depths = DepthOf(ex.Tree, ex.ExcludedArm);
        for (std::int32_t depth = 0; depth < depths; ++depth) mask |= 1ull << BitOf(ex.Tree, ex.ExcludedArm, depth);
    }
    return mask;
}

// The closing node wins: it stays and the nodes of the arm it closes are removed.
std::uint64_t SkillTreeCatalog::Normalize(std::uint64_t nodes) {
    return nodes & ~ExcludedMask(nodes);
}

// Gives the rule that currently closes this arm, or null while the arm is open.
const SkillTreeCatalog::SkillTreeExclusion* SkillTreeCatalog::ExclusionOf(std::uint64_t nodes, SkillTreeId tree,
                                                                          SkillTreeArm arm) {
    for (const auto& ex : Exclusions)
        if (ex.Tree == tree && ex.ExcludedArm == arm && Has(nodes, BitOf(ex.Tree, ex.Arm, ex.Depth))) return &ex;
    return nullptr;
}

// Checks run in a fixed order and the first failure is returned, so a choice that is both over
// budget and disconnected reports TooManyPoints. A slot value that is not a tree contributes an
// empty mask and so allows no nodes.
SkillTreeResult SkillTreeCatalog::Validate(std::uint64_t nodes, SkillTreeId slotF, SkillTreeId slotV,
                                           std::int32_t points) {
    if ((nodes & ~(TreeMask(slotF) | TreeMask(slotV))) != 0) return SkillTreeResult::OutOfRotation;
    if (PointsUsed(nodes) > points) return SkillTreeResult::TooManyPoints;
    // The bit just below a node's is the same arm's node one step shallower. Testing that single
    // step for each owned node is enough, since together the steps lead back to depth 0.
    for (const auto& node : Nodes)
        if (node.Depth > 0 && Has(nodes, node.Bit()) && !Has(nodes, node.Bit() - 1))
            return SkillTreeResult::NotConnected;
    if ((nodes & ExcludedMask(nodes)) != 0) return SkillTreeResult::Excluded;
    return SkillTreeResult::Ok;
}

// A node counts by its effect, not by its arm: the SlowField Right arm adds 40 + 30 + 40 = 110 to
// the heal, and its third node goes to SlowFieldAllyHeal instead.
float SkillTreeCatalog::Sum(std::uint64_t nodes, SkillTreeEffect effect) {
    float sum = 0.0f;
    for (const auto& node : Nodes)
        if (node.Effect == effect && Has(nodes, node.Bit())) sum += node.Value;
    return sum;
}

float SkillTreeCatalog::SlowFieldRadius(std::uint64_t nodes) {
    return 3.0f + Sum(nodes, Fx::SlowFieldRadius);
}
float SkillTreeCatalog::SlowFieldDurationSec(std::uint64_t nodes) {
    return 6.0f + Sum(nodes, Fx::SlowFieldDurationMs) / 1000.0f;
}
float SkillTreeCatalog::SlowFieldCooldownSec(std::uint64_t nodes) {
    // Milliseconds become seconds before they meet the base: all three Down nodes give 60 - 15 =
    // 45 seconds.
    return 60.0f + Sum(nodes, Fx::SlowFieldCooldownMs) / 1000.0f;
}
std::int32_t SkillTreeCatalog::SlowFieldHealPerSec(std::uint64_t nodes) {
    return Truncated(Sum(nodes, Fx::SlowFieldHealPerSec));
}
float SkillTreeCatalog::SlowFieldLingerSec(std::uint64_t nodes) {
    return Sum(nodes, Fx::SlowFieldLingerMs) / 1000.0f;
}
bool SkillTreeCatalog::SlowFieldAllyHeal(std::uint64_t nodes) {
    return Sum(nodes, Fx::SlowFieldAllyHeal) > 0.0f;
}
float SkillTreeCatalog::InvisibilityDurationSec(std::uint64_t nodes) {
    return (3000.0f + Sum(nodes, Fx::InvisibilityDurationMs)) / 1000.0f;
}
float SkillTreeCatalog::InvisibilityCooldownSec(std::uint64_t nodes) {
    return (60000.0f + Sum(nodes, Fx::InvisibilityCooldownMs)) / 1000.0f;
}
bool SkillTreeCatalog::InvisibilityNoPenalty(std::uint64_t nodes) {
    return Sum(nodes, Fx::InvisibilityNoPenalty) > 0.0f;
}
std::int32_t SkillTreeCatalog::InvisibilityDebuffPercent(std::uint64_t nodes) {
    if (InvisibilityNoPenalty(nodes)) return 0;
    // The base is -50 and nodes raise it towards 0: two Right nodes give 20 - 50 = -30. The cap at
    // 0 keeps the penalty from turning into a bonus.
    return std::min(Truncated(Sum(nodes, Fx::InvisibilityDebuffPercent)) - 50, 0);
}
float SkillTreeCatalog::InvisibilityDebuffSec(std::uint64_t nodes) {
    if (InvisibilityNoPenalty(nodes)) return 0.0f;
    // Starts from 5000 ms; both Up nodes give 5000 - 2000 = 3000, or 3 seconds. The floor keeps
    // the time from going negative.
    return static_cast<float>(std::max(0, Truncated(Sum(nodes, Fx::InvisibilityDebuffMs)) + 5000)) / 1000.0f;
}
std::int32_t SkillTreeCatalog::SelfHealAmount(std::uint64_t nodes) {
    return Truncated(Sum(nodes, Fx::SelfHealAmount)) + 1000;
}
float SkillTreeCatalog::SelfHealCooldownSec(std::uint64_t nodes) {
    return (45000.0f + Sum(nodes, Fx::SelfHealCooldownMs)) / 1000.0f;
}
std::int32_t SkillTreeCatalog::SelfHealSlowTakenPercent(std::uint64_t nodes) {
    // The Down nodes take up to 40 points off the base slow. The floor at 0 means they can cancel
    // the slow but not reverse it.
    return std::max(0, BaseSlowPercent() + Truncated(Sum(nodes, Fx::SelfHealSlowTakenPercent)));
}
std::int32_t SkillTreeCatalog::SelfHealCounterPercent(std::uint64_t nodes) {
    return Truncated(Sum(nodes, Fx::SelfHealCounterPercent));
}

}  // namespace QELT::State

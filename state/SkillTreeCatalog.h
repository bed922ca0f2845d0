#pragma once
// SkillTreeCatalog: the skill tree of the three ship abilities, as the server
// rules it. Each ability has four arms of up to four nodes; a node adds its
// Value to one effect of that ability.
//
// Node set: a u64 with bit (tree - 1) * 16 + arm * 4 + depth for every node
// taken: bits 0-15 slow field, 16-31 invisibility, 32-47 self heal; bits
// 48-63 and the bits without a node are never valid. Depth 0 is the node next
// to the tree's centre; a deeper node needs the one before it.
//
// Pure functions over constant tables; no state, no events.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "protocol/SkillPackets.h"

namespace QELT::State {

using Network::Packets::SkillTreeId;
using Network::Packets::SkillTreeResult;

enum class SkillTreeArm : std::uint8_t {
    Up = 0,
    Right = 1,
    Down = 2,
    Left = 3,
};

enum class SkillTreeEffect : std::uint8_t {
    SlowFieldRadius = 0,
    SlowFieldHealPerSec = 1,
    SlowFieldCooldownMs = 2,
    SlowFieldDurationMs = 3,
    SlowFieldLingerMs = 4,
    InvisibilityDebuffMs = 5,
    InvisibilityDebuffPercent = 6,
    InvisibilityNoPenalty = 7,
    InvisibilityCooldownMs = 8,
    InvisibilityDurationMs = 9,
    SelfHealAmount = 10,
    SelfHealCooldownMs = 11,
    SelfHealSlowTakenPercent = 12,
    SelfHealCounterPercent = 13,
    SlowFieldAllyHeal = 14,
};

struct SkillTreeNode {
    SkillTreeId Tree = SkillTreeId::None;
    SkillTreeArm Arm = SkillTreeArm::Up;
    std::int32_t Depth = 0;
    SkillTreeEffect Effect = SkillTreeEffect::SlowFieldRadius;
    float Value = 0.0f;

    constexpr std::int32_t Bit() const {
        return (static_cast<std::int32_t>(Tree) - 1) * 16 + static_cast<std::int32_t>(Arm) * 4 + Depth;
    }
};

class SkillTreeCatalog {
public:
    // The trigger node (Tree, Arm, Depth) shuts the whole ExcludedArm of the same tree.
    struct SkillTreeExclusion {
        SkillTreeId Tree = SkillTreeId::None;
        SkillTreeArm Arm = SkillTreeArm::Up;
        std::int32_t Depth = 0;
        SkillTreeArm ExcludedArm = SkillTreeArm::Up;
    };

    static constexpr std::int32_t TreeCount = 3;
    static constexpr std::int32_t ArmCount = 4;
    static constexpr std::int32_t MaxDepth = 4;
    static constexpr std::int32_t NodesPerTree = 16;
    static constexpr std::int32_t SelfHealCounterMs = 4000;
    static constexpr std::int32_t SelfHealResistMs = 5000;
    static constexpr std::int32_t RespecGoldCost = 10;

    // The player levels at which one skill point is earned.
    static constexpr std::array<std::int32_t, 13> PointLevels{4, 6, 8, 14, 16, 18, 22, 24, 26, 28, 32, 36, 38};
    // Key parts of the localisation texts, by SkillTreeId and by SkillTreeArm.
    static constexpr std::array<std::string_view, 4> TreeKeys{"", "slow_field", "invisibility", "self_heal"};
    static constexpr std::array<std::string_view, 4> ArmKeys{"up", "right", "down", "left"};

    // The 37 nodes, tree by tree, arm by arm, depth by depth.
    static const std::array<SkillTreeNode, 37> Nodes;
    static const std::array<SkillTreeExclusion, 1> Exclusions;
    // The union of the bits of all nodes.
    static std::uint64_t ValidMask();

    SkillTreeCatalog() = delete;

    static constexpr std::int32_t BitOf(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth) {
        return (static_cast<std::int32_t>(tree) - 1) * 16 + static_cast<std::int32_t>(arm) * 4 + depth;
    }
    // Whether the bit (taken modulo 64) is set.
    static constexpr bool Has(std::uint64_t nodes, std::int32_t bit) {
        return ((nodes >> (static_cast<std::uint32_t>(bit) & 63u)) & 1u) != 0;
    }

    static constexpr std::int32_t MaxPoints() { return static_cast<std::int32_t>(PointLevels.size()); }
    // Skill points owned at the level.
    static std::int32_t PointsAt(std::int32_t level);
    // The next level that grants a point; 0 when there is none.
    static std::int32_t NextPointLevel(std::int32_t level);

    // Number of depths of the arm (0 for an arm without nodes).
    static std::int32_t DepthOf(SkillTreeId tree, SkillTreeArm arm);
    static constexpr bool IsTree(SkillTreeId tree) {
        return tree == SkillTreeId::SlowField || tree == SkillTreeId::Invisibility || tree == SkillTreeId::SelfHeal;
    }
    // ValidMask restricted to the tree's 16 bits; 0 for a value that is not a tree.
    static std::uint64_t TreeMask(SkillTreeId tree);
    static std::int32_t TakenInArm(std::uint64_t nodes, SkillTreeId tree, SkillTreeArm arm);
    // The node with that place, or nullptr.
    static const SkillTreeNode* NodeAt(SkillTreeId tree, SkillTreeArm arm, std::int32_t depth);
    // The nodes of the tree in table order (empty for a value that is not a tree).
    static std::span<const SkillTreeNode> NodesOf(SkillTreeId tree);

    static std::int32_t PointsUsed(std::uint64_t nodes);
    // RespecGoldCost when the saved set holds a node that the next one lacks.
    static std::int32_t RespecCost(std::uint64_t saved, std::uint64_t next);
    // The bits shut by the exclusions whose trigger node is taken.
    static std::uint64_t ExcludedMask(std::uint64_t nodes);
    static std::uint64_t Normalize(std::uint64_t nodes);
    // The exclusion that shuts this arm because its trigger node is taken, or nullptr.
    static const SkillTreeExclusion* ExclusionOf(std::uint64_t nodes, SkillTreeId tree, SkillTreeArm arm);
    // Checks, the first failure deciding: rotation (OutOfRotation), points
    // (TooManyPoints), connection (NotConnected), exclusions (Excluded); else Ok.
    static SkillTreeResult Validate(std::uint64_t nodes, SkillTreeId slotF, SkillTreeId slotV, std::int32_t points);
    // Sum of the values of the taken nodes with that effect.
    static float Sum(std::uint64_t nodes, SkillTreeEffect effect);

    // --- effective ability values of a node set ----------------------------------------
    static float SlowFieldRadius(std::uint64_t nodes);
    static float SlowFieldDurationSec(std::uint64_t nodes);
    static float SlowFieldCooldownSec(std::uint64_t nodes);
    static std::int32_t SlowFieldHealPerSec(std::uint64_t nodes);
    static float SlowFieldLingerSec(std::uint64_t nodes);
    static bool SlowFieldAllyHeal(std::uint64_t nodes);
    static float InvisibilityDurationSec(std::uint64_t nodes);
    static float InvisibilityCooldownSec(std::uint64_t nodes);
    static bool InvisibilityNoPenalty(std::uint64_t nodes);
    // Signed percentage (-50 with no node; 0 with the no-penalty node).
    static std::int32_t InvisibilityDebuffPercent(std::uint64_t nodes);
    static float InvisibilityDebuffSec(std::uint64_t nodes);
    static std::int32_t SelfHealAmount(std::uint64_t nodes);
    static float SelfHealCooldownSec(std::uint64_t nodes);
    static constexpr std::int32_t BaseSlowPercent() { return 50; }
    static std::int32_t SelfHealSlowTakenPercent(std::uint64_t nodes);
    static std::int32_t SelfHealCounterPercent(std::uint64_t nodes);
};

}  // namespace QELT::State

#pragma once
// The player-facing texts of the skill trees. So far only a tree's name and an
// empty summary; the summaries of the node sets come with the skill-tree window.
#include <cstdint>
#include <string>

#include "protocol/SkillPackets.h"

namespace QELT::UI::SkillTree {

class SkillTreeText {
public:
    SkillTreeText() = delete;
    // L("skilltree.tree." + the tree's key); "" for None.
    static std::string Name(Network::Packets::SkillTreeId tree);
    static std::string Summary(Network::Packets::SkillTreeId tree, std::uint64_t nodeMask);
};

}  // namespace QELT::UI::SkillTree

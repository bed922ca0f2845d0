#include "economy/SkillTreeText.h"

#include "state/SkillTreeCatalog.h"
#include "ui/Loc.h"

namespace QELT::UI::SkillTree {

namespace {
// A tree's name key is this prefix followed by the tree's key ("skilltree.tree.slow_field").
constexpr std::string_view NamePrefix = "skilltree.tree.";
}  // namespace

std::string SkillTreeText::Name(Network::Packets::SkillTreeId tree) {
    const auto index = static_cast<std::size_t>(tree);
    const auto& keys = State::SkillTreeCatalog::TreeKeys;
    if (index == 0 || index >= keys.size()) return {};
    return Loc::L(std::string(NamePrefix) + std::string(keys[index]));
}

std::string SkillTreeText::Summary(Network::Packets::SkillTreeId, std::uint64_t) {
    return {};
}

}  // namespace QELT::UI::SkillTree

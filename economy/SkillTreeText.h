#pragma once
// SkillTreeText: the player-facing texts of the skill trees, composed from
// "skilltree." keys of the "UI" string table and the catalog's derived values:
// a tree's name, a one-paragraph summary of what a node set gives, its stat
// rows and the rows that change between two node sets. The skill tree window
// and the HUD's skill-slot tooltips use it.
//
// Numbers are written in the culture of the selected locale (the invariant
// one without a locale): "0.#", "0" and the signed "+0;−0;0" (the negative
// section uses the minus sign U+2212, zero has no sign).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/Format.h"
#include "state/SkillTreeCatalog.h"

namespace QELT::UI::SkillTree {

class SkillTreeText {
public:
    using SkillTreeId = State::SkillTreeId;
    // (stat key, value text)
    using StatRow = std::pair<std::string, std::string>;

    static constexpr const char* SignedFormat = "+0;\u22120;0";

    SkillTreeText() = delete;

    static const engine::Culture& Culture();

    // "skilltree.tree." + the tree's key.
    static std::string Name(SkillTreeId tree);
    // The text keys behind Name, Summary and the stat rows.
    static std::string NameKey(SkillTreeId tree);
    static std::string SummaryKey(SkillTreeId tree, std::uint64_t nodes);
    static std::string StatKey(std::string_view stat);
    static std::string Summary(SkillTreeId tree, std::uint64_t nodes);
    // The summary key's arguments, formatted.
    static std::vector<std::string> SummaryArgs(SkillTreeId tree, std::uint64_t nodes);
    static std::vector<StatRow> Stats(SkillTreeId tree, std::uint64_t nodes);
    // One "skilltree.stat_row" line per stat whose text differs, joined by line feeds; "" when none does.
    static std::string Changes(SkillTreeId tree, std::uint64_t before, std::uint64_t after);

    // The number formats of these texts.
    static std::string OneDecimal(double value);
    static std::string Whole(double value);
    static std::string Signed(double value);
};

}  // namespace QELT::UI::SkillTree

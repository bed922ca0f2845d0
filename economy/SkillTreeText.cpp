/*
 * Composes the texts from a tree id and a node mask: the catalog derives the values, the number
 * helpers format them in the current culture, and Loc puts them into localised strings. The
 * methods that take nodes cut the mask down to the tree's own bits, directly or through the
 * helpers they call, so bits of other trees do no harm. Changes builds on Stats and compares
 * finished text, not numbers. No state is kept here, so a text made earlier does not follow a
 * later change of language.
 */
#include "economy/SkillTreeText.h"

#include <span>

#include "ui/Loc.h"
#include "ui/LocFormat.h"

namespace QELT::UI::SkillTree {
namespace {

using State::SkillTreeCatalog;
using Catalog = State::SkillTreeCatalog;

// An id beyond the key table gives an empty string instead of a read past the end, so the keys
// built from it end at their prefix.
std::string TreeKey(State::SkillTreeId tree) {
    const auto index = static_cast<std::size_t>(tree);
    return index < Catalog::TreeKeys.size() ? std::string(Catalog::TreeKeys[index]) : std::string();
}

// For argument lists whose length is known only at run time, as it differs from tree to tree.
std::string Localize(const std::string& key, const std::vector<std::string>& args) {
    std::vector<engine::FormatArg> list;
    list.reserve(args.size());
    for (const std::string& a : args) list.emplace_back(a);
    return Loc::LArgs(key, std::span<const engine::FormatArg>(list.data(), list.size()));
}

}  // namespace

const engine::Culture& SkillTreeText::Culture() {
    return LocFormat::CurrentCulture();
}

// Drops a zero decimal: 6.0 gives "6", while 6.5 keeps its digit behind the culture's decimal
// mark.
std::string SkillTreeText::OneDecimal(double value) {
    return LocFormat::Number(value, "0.#", Culture());
}
std::string SkillTreeText::Whole(double value) {
    return LocFormat::Number(value, "0", Culture());
}
std::string SkillTreeText::Signed(double value) {
    return LocFormat::Number(value, SignedFormat, Culture());
}

std::string SkillTreeText::NameKey(SkillTreeId tree) {
    return "skilltree.tree." + TreeKey(tree);
}
std::string SkillTreeText::Name(SkillTreeId tree) {
    return Loc::L(NameKey(tree));
}
std::string SkillTreeText::StatKey(std::string_view stat) {
    return "skilltree.stat." + std::string(stat);
}
std::string SkillTreeText::SummaryKey(SkillTreeId tree, std::uint64_t nodes) {
    std::string key = "skilltree.summary." + TreeKey(tree);
    // The variant changes the key alone. SummaryArgs returns the same four arguments either way,
    // so both texts are handed the full list.
    if (tree == SkillTreeId::Invisibility && Catalog::InvisibilityNoPenalty(nodes & Catalog::TreeMask(tree)))
        key += "_no_penalty";
    return key;
}

// The order is a contract with the string table: an argument's place in the list is its
// placeholder number, so reordering here means changing the texts too.
std::vector<std::string> SkillTreeText::SummaryArgs(SkillTreeId tree, std::uint64_t nodes) {
    const std::uint64_t m = nodes & Catalog::TreeMask(tree);
    switch (tree) {
    case SkillTreeId::Invisibility:
        return {OneDecimal(Catalog::InvisibilityDurationSec(m)), OneDecimal(Catalog::InvisibilityCooldownSec(m)),
                Signed(Catalog::InvisibilityDebuffPercent(m)), OneDecimal(Catalog::InvisibilityDebuffSec(m))};
    case SkillTreeId::SlowField:
        return {OneDecimal(Catalog::SlowFieldRadius(m)), std::to_string(Catalog::BaseSlowPercent()),
                OneDecimal(Catalog::SlowFieldDurationSec(m)), OneDecimal(Catalog::SlowFieldCooldownSec(m))};
    case SkillTreeId::SelfHeal:
        return {std::to_string(Catalog::SelfHealAmount(m)), OneDecimal(Catalog::SelfHealCooldownSec(m))};
    default:
        return {};
    }
}

std::string SkillTreeText::Summary(SkillTreeId tree, std::uint64_t nodes) {
    const std::uint64_t m = nodes & Catalog::TreeMask(tree);
    // The unmasked nodes can be passed on because both helpers apply the tree mask themselves.
    std::string s = Localize(SummaryKey(tree, nodes), SummaryArgs(tree, nodes));
    if (tree == SkillTreeId::SlowField) {
        const std::int32_t heal = Catalog::SlowFieldHealPerSec(m);
        // The sentences from here on are optional and bring their own leading space; each is added
        // only when its value has something to tell. The ally sentence is nested because it only
        // extends the healing one.
        if (heal > 0) {
            s += " " + Loc::L("skilltree.summary.slow_field_heal", std::to_string(heal));
            if (Catalog::SlowFieldAllyHeal(m)) s += " " + Loc::L("skilltree.summary.slow_field_ally_heal");
        }
        const float linger = Catalog::SlowFieldLingerSec(m);
        if (linger > 0) s += " " + Loc::L("skilltree.effect.slow_field_linger", OneDecimal(linger));
    } else if (tree == SkillTreeId::SelfHeal) {
        const std::int32_t counter = Catalog::SelfHealCounterPercent(m);
        if (counter > 0) {
            // Dividing by 1000.0 keeps the fraction: 1500 ms would read 1.5, where whole-number
            // division would give 1.
            s += " " + Loc::L("skilltree.summary.self_heal_counter", std::to_string(counter),
                              OneDecimal(Catalog::SelfHealCounterMs / 1000.0));
        }
        const std::int32_t taken = Catalog::SelfHealSlowTakenPercent(m);
        // Lower is better here: this is the share of the slow still taken, so a value equal to the
        // base means there is no resistance to mention.
        if (taken < Catalog::BaseSlowPercent()) {
            s += " " + Loc::L("skilltree.summary.self_heal_slow_resist", std::to_string(taken),
                              std::to_string(Catalog::BaseSlowPercent()),
                              OneDecimal(Catalog::SelfHealResistMs / 1000.0));
        }
    }
    return s;
}

// Which rows appear, and in what order, depends on the tree and never on the nodes; zero values
// are listed too. Changes relies on this to pair rows by index.
std::vector<SkillTreeText::StatRow> SkillTreeText::Stats(SkillTreeId tree, std::uint64_t nodes) {
    const std::uint64_t m = nodes & Catalog::TreeMask(tree);
    switch (tree) {
    case SkillTreeId::Invisibility:
        return {{"duration", OneDecimal(Catalog::InvisibilityDurationSec(m))},
                {"cooldown", OneDecimal(Catalog::InvisibilityCooldownSec(m))},
                {"debuff_percent", Signed(Catalog::InvisibilityDebuffPercent(m))},
                {"debuff_time", OneDecimal(Catalog::InvisibilityDebuffSec(m))}};
    case SkillTreeId::SlowField:
        return {{"radius", OneDecimal(Catalog::SlowFieldRadius(m))},
                {"duration", OneDecimal(Catalog::SlowFieldDurationSec(m))},
                {"cooldown", OneDecimal(Catalog::SlowFieldCooldownSec(m))},
                {"heal_per_sec", std::to_string(Catalog::SlowFieldHealPerSec(m))},
                {"linger", OneDecimal(Catalog::SlowFieldLingerSec(m))}};
    case SkillTreeId::SelfHeal:
        return {{"heal_amount", std::to_string(Catalog::SelfHealAmount(m))},
                {"cooldown", OneDecimal(Catalog::SelfHealCooldownSec(m))},
                {"counter_percent", std::to_string(Catalog::SelfHealCounterPercent(m))},
                {"slow_taken_percent", std::to_string(Catalog::SelfHealSlowTakenPercent(m))}};
    default:
        return {};
    }
}

std::string SkillTreeText::Changes(SkillTreeId tree, std::uint64_t before, std::uint64_t after) {
    const std::vector<StatRow> a = Stats(tree, before);
    const std::vector<StatRow> b = Stats(tree, after);
    std::string out;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Comparing the formatted text hides differences too small to show: 6.01 and 6.04 both
        // read as 6 and give no line.
        if (a[i].second == b[i].second) continue;
        // The separator goes before every line but the first, so the result has no trailing line
        // feed.
        if (!out.empty()) out += "\n";
        out += Loc::L("skilltree.stat_row", Loc::L(StatKey(a[i].first)), a[i].second, b[i].second);
    }
    return out;
}

}  // namespace QELT::UI::SkillTree

// The skill tree's texts: summaries, stat rows and change rows in two
// cultures, node names, effect descriptions with their totals, exclusion
// texts and tab labels.
#include <gtest/gtest.h>

#include <string>

#include "economy/SkillTreeMenuController.h"
#include "economy/SkillTreeText.h"
#include "economy/tests/EconomyTestSupport.h"
#include "engine/Engine.h"
#include "protocol/SkillPackets.h"
#include "state/SkillTreeClientState.h"

namespace {

using QELT::Economy::Testing::Echo;
using QELT::Economy::Testing::SelectLocale;
using QELT::State::SkillTreeArm;
using QELT::State::SkillTreeCatalog;
using QELT::State::SkillTreeClientState;
using QELT::State::SkillTreeId;
using QELT::UI::SkillTree::SkillTreeMenuController;
using QELT::UI::SkillTree::SkillTreeText;
namespace Packets = QELT::Network::Packets;

// Checks the strings that SkillTreeText and SkillTreeMenuController build from a 64-bit node mask,
// without opening a window. The text table is filled with echoes: a key prints itself and its
// arguments, so "key[3|50]" shows both which text was chosen and which numbers went in, in order.
// Masks come from Bit and Arm and are passed straight to the functions under test. Only the tab
// label also depends on SkillTreeClientState, which its test fills with a snapshot first.
std::uint64_t Bit(SkillTreeId tree, SkillTreeArm arm, int depth) {
    return 1ull << SkillTreeCatalog::BitOf(tree, arm, depth);
}
// Joins the bits of an arm from depth 0 up to DepthOf - 1, so the mask follows the catalog if an
// arm changes length. Invisibility's Up arm has two nodes and gives the bits of depths 0 and 1.
std::uint64_t Arm(SkillTreeId tree, SkillTreeArm arm) {
    std::uint64_t m = 0;
    for (int d = 0; d < SkillTreeCatalog::DepthOf(tree, arm); ++d) m |= Bit(tree, arm, d);
    return m;
}

// The text table, the locale and the client state outlive a single test, so SetUp builds them anew
// and TearDown clears the table and the state.
class SkillTreeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        QELT::Economy::Testing::ClearTables();
        // The number is how many arguments the echo prints: 4 gives key[a|b|c|d], 0 gives the bare
        // key. Node names are not registered here, and the tests expect them as plain keys. A new
        // text with arguments needs an entry, or its numbers cannot be checked.
        for (auto [key, n] : std::initializer_list<std::pair<const char*, int>>{
                 {"skilltree.summary.slow_field", 4},
                 {"skilltree.summary.invisibility", 4},
                 {"skilltree.summary.invisibility_no_penalty", 4},
                 {"skilltree.summary.self_heal", 2},
                 {"skilltree.summary.slow_field_heal", 1},
                 {"skilltree.summary.slow_field_ally_heal", 0},
                 {"skilltree.summary.self_heal_counter", 2},
                 {"skilltree.summary.self_heal_slow_resist", 3},
                 {"skilltree.effect.slow_field_linger", 1},
                 {"skilltree.effect.slow_field_radius", 1},
                 {"skilltree.effect.cooldown", 1},
                 {"skilltree.effect.invisibility_first_shot", 0},
                 {"skilltree.effect.self_heal_slow_resist", 2},
                 {"skilltree.stat_row", 3},
                 {"skilltree.stat.radius", 0},
                 {"skilltree.stat.debuff_percent", 0},
                 {"skilltree.stat.debuff_time", 0},
                 {"skilltree.tree.invisibility", 0},
                 {"skilltree.tree.self_heal", 0},
                 {"skilltree.tab_slot", 2},
                 {"skilltree.total", 1},
                 {"skilltree.excluded", 1},
                 {"skilltree.excludes", 1},
             })
            Echo(key, n);
        SelectLocale("en");
        SkillTreeClientState::Reset();
    }
    void TearDown() override {
        SkillTreeClientState::Reset();
        QELT::Economy::Testing::ClearTables();
    }
    // As a member it exists before SetUp and until after TearDown, so both run with a live engine.
    engine::TestEngine eng;
};

// A summary is a base sentence with the tree's current numbers, followed by one sentence for each
// extra ability the mask brings, joined by a space. Rows with mask 0 give the base numbers against
// which the other rows can be read.
TEST_F(SkillTreeTextTest, SummariesInTwoCultures) {
    struct Case {
        const char* locale;
        SkillTreeId tree;
        std::uint64_t mask;
        std::string expected;
    };
    // Three nodes of 0.4 each raise the radius from 3 to 3 + 1.2 = 4.2, written 4,2 in Polish.
    const std::uint64_t sfUp = Arm(SkillTreeId::SlowField, SkillTreeArm::Up);
    const std::uint64_t sfHeal = Bit(SkillTreeId::SlowField, SkillTreeArm::Right, 0);
    // The Right arm without its node at depth 3. Compared with the first node alone, the heal
    // reads 70 instead of 40 and the ally sentence is added.
    const std::uint64_t sfAlly =
        Arm(SkillTreeId::SlowField, SkillTreeArm::Right) & ~Bit(SkillTreeId::SlowField, SkillTreeArm::Right, 3);
    // This arm shows in two places: the third number of the base sentence goes from 6 to 8, and a
    // linger sentence with 1.5 is appended.
    const std::uint64_t sfLinger = Arm(SkillTreeId::SlowField, SkillTreeArm::Left);
    const std::uint64_t invRight = Arm(SkillTreeId::Invisibility, SkillTreeArm::Right);
    // Two nodes of one arm share a single slow-resist sentence instead of getting one each.
    const std::uint64_t shDown2 =
        Bit(SkillTreeId::SelfHeal, SkillTreeArm::Down, 0) | Bit(SkillTreeId::SelfHeal, SkillTreeArm::Down, 1);
    const Case cases[] = {
        {"en", SkillTreeId::SlowField, 0, "skilltree.summary.slow_field[3|50|6|60]"},
        {"en", SkillTreeId::SlowField, sfUp, "skilltree.summary.slow_field[4.2|50|6|60]"},
        {"pl", SkillTreeId::SlowField, sfUp, "skilltree.summary.slow_field[4,2|50|6|60]"},
        // Heal per second without the ally node, then with it (it follows the heal sentence).
        {"en", SkillTreeId::SlowField, sfHeal,
         "skilltree.summary.slow_field[3|50|6|60] skilltree.summary.slow_field_heal[40]"},
        {"en", SkillTreeId::SlowField, sfAlly,
         "skilltree.summary.slow_field[3|50|6|60] skilltree.summary.slow_field_heal[70] "
         "skilltree.summary.slow_field_ally_heal"},
        {"pl", SkillTreeId::SlowField, sfLinger,
         "skilltree.summary.slow_field[3|50|8|60] skilltree.effect.slow_field_linger[1,5]"},
        // The signed penalty uses U+2212; the no-penalty node switches the key and zeroes both.
        {"en", SkillTreeId::Invisibility, 0, "skilltree.summary.invisibility[3|60|\u221250|5]"},
        {"pl", SkillTreeId::Invisibility, Bit(SkillTreeId::Invisibility, SkillTreeArm::Left, 0),
         "skilltree.summary.invisibility[3,5|60|\u221250|5]"},
        {"en", SkillTreeId::Invisibility, invRight, "skilltree.summary.invisibility_no_penalty[3|60|0|0]"},
        // Nodes of other trees in the mask are ignored.
        {"en", SkillTreeId::SelfHeal, sfUp, "skilltree.summary.self_heal[1000|45]"},
        {"en", SkillTreeId::SelfHeal, shDown2,
         "skilltree.summary.self_heal[1000|45] skilltree.summary.self_heal_slow_resist[30|50|5]"},
        {"en", SkillTreeId::SelfHeal, Bit(SkillTreeId::SelfHeal, SkillTreeArm::Left, 0),
         "skilltree.summary.self_heal[1000|45] skilltree.summary.self_heal_counter[5|4]"},
    };
    for (const Case& c : cases) {
        // Set for every row, so that a "pl" row does not leak its decimal comma into the next "en"
        // row.
        SelectLocale(c.locale);
        EXPECT_EQ(SkillTreeText::Summary(c.tree, c.mask), c.expected) << c.locale << " " << c.mask;
    }
}

// Changes compares the stats of two masks and writes a row of name, old value and new value for
// those that differ. Rows are separated by a newline with none after the last, and equal masks
// give an empty string.
TEST_F(SkillTreeTextTest, ChangeRowsListOnlyDifferingStats) {
    const std::uint64_t invUp = Arm(SkillTreeId::Invisibility, SkillTreeArm::Up);
    const std::uint64_t invRight = Arm(SkillTreeId::Invisibility, SkillTreeArm::Right);
    EXPECT_EQ(SkillTreeText::Changes(SkillTreeId::Invisibility, invUp, invUp), "");
    // The no-penalty arm changes the signed penalty and its time.
    EXPECT_EQ(SkillTreeText::Changes(SkillTreeId::Invisibility, 0, invRight),
              "skilltree.stat_row[skilltree.stat.debuff_percent|\u221250|0]\n"
              "skilltree.stat_row[skilltree.stat.debuff_time|5|0]");
    SelectLocale("pl");
    // Of the four numbers in the slow field summary only the radius moves with the Up arm, hence
    // the single row from 3 to 4,2.
    EXPECT_EQ(SkillTreeText::Changes(SkillTreeId::SlowField, 0, Arm(SkillTreeId::SlowField, SkillTreeArm::Up)),
              "skilltree.stat_row[skilltree.stat.radius|3|4,2]");
}

TEST_F(SkillTreeTextTest, EffectTotalsAndExclusions) {
    // NodeAt returns a pointer that is dereferenced at once, so the catalog must hold a node at
    // this place.
    const auto& radius = *SkillTreeCatalog::NodeAt(SkillTreeId::SlowField, SkillTreeArm::Up, 0);
    const std::uint64_t up = Arm(SkillTreeId::SlowField, SkillTreeArm::Up);
    // Only the node itself drafted: no total; all three: the total 1.2; none: no total.
    EXPECT_EQ(SkillTreeMenuController::EffectDescription(SkillTreeId::SlowField,
                                                         Bit(SkillTreeId::SlowField, SkillTreeArm::Up, 0), radius),
              "skilltree.effect.slow_field_radius[0.4]");
    // The total repeats the node's own effect text with the sum of the drafted nodes, 3 * 0.4 =
    // 1.2, wrapped in skilltree.total. It appears when the draft adds up to more than this one
    // node.
    EXPECT_EQ(SkillTreeMenuController::EffectDescription(SkillTreeId::SlowField, up, radius),
              "skilltree.effect.slow_field_radius[0.4]\n\nskilltree.total[skilltree.effect.slow_field_radius[1.2]]");
    EXPECT_EQ(SkillTreeMenuController::EffectDescription(SkillTreeId::SlowField, 0, radius),
              "skilltree.effect.slow_field_radius[0.4]");
    // Cooldown reductions are stored negative and shown as positive seconds.
    EXPECT_EQ(SkillTreeMenuController::EffectText(QELT::State::SkillTreeEffect::SlowFieldCooldownMs, -5000.0f),
              "skilltree.effect.cooldown[5]");
    // The 10 is the given value without its sign. The 5 is not passed in; it is the same number
    // that ends the slow-resist summary.
    EXPECT_EQ(SkillTreeMenuController::EffectText(QELT::State::SkillTreeEffect::SelfHealSlowTakenPercent, -10.0f),
              "skilltree.effect.self_heal_slow_resist[10|5]");

    // Taking the whole arm includes its node at depth 3, the one that excludes the Up arm.
    const std::uint64_t trigger = Arm(SkillTreeId::Invisibility, SkillTreeArm::Right);
    // Depths count from 0 but name keys from 1, so depth 3 ends in ".4".
    const std::string rightName = SkillTreeMenuController::NodeName(SkillTreeId::Invisibility, SkillTreeArm::Right, 3);
    EXPECT_EQ(rightName, "skilltree.node.invisibility.right.4");
    // Both nodes of the Up arm are shut out by the same node, so both name it as the reason.
    for (int d = 0; d < 2; ++d)
        EXPECT_EQ(SkillTreeMenuController::ExclusionText(SkillTreeId::Invisibility, trigger, SkillTreeArm::Up, d),
                  "\n\nskilltree.excluded[" + rightName + "]");
    // The excluding node lists what it shuts out whether or not it is drafted, so the player can
    // read it before taking it. The spelled-out std::uint64_t{0} gives both list elements the same
    // type, which the loop needs.
    for (std::uint64_t draft : {std::uint64_t{0}, trigger})
        EXPECT_EQ(SkillTreeMenuController::ExclusionText(SkillTreeId::Invisibility, draft, SkillTreeArm::Right, 3),
                  "\n\nskilltree.excludes[skilltree.node.invisibility.up.1, skilltree.node.invisibility.up.2]");
    // The same Up node with an empty draft: nothing excludes it yet, so there is no text at all.
    EXPECT_EQ(SkillTreeMenuController::ExclusionText(SkillTreeId::Invisibility, 0, SkillTreeArm::Up, 0), "");
    EXPECT_EQ(SkillTreeMenuController::NodeName(SkillTreeId::SlowField, SkillTreeArm::Up, 0),
              "skilltree.node.slow_field.up.1");
}

TEST_F(SkillTreeTextTest, TabLabelShowsSlotCountAndChangeMark) {
    // Self heal in slot 1 (the second rotation slot); no key manager: an empty key.
    Packets::SkillTreeSnapshot snapshot;
    snapshot.SlotF = SkillTreeId::SlowField;
    snapshot.SlotV = SkillTreeId::SelfHeal;
    snapshot.Points = 13;
    SkillTreeClientState::OnSnapshot(snapshot);
    // Checked first because the label takes its form from the slot: without one it would be the
    // bare tree name, and the comparisons below would fail for a less obvious reason.
    ASSERT_EQ(SkillTreeClientState::SlotOf(SkillTreeId::SelfHeal), 1);
    const std::uint64_t saved =
        Bit(SkillTreeId::SelfHeal, SkillTreeArm::Up, 0) | Bit(SkillTreeId::SelfHeal, SkillTreeArm::Up, 1);
    const std::uint64_t draft = saved | Bit(SkillTreeId::SelfHeal, SkillTreeArm::Right, 0);
    // The count is taken from the draft, two saved nodes plus one new, and the dot marks that
    // draft and saved differ. The key's place after the bar stays empty.
    EXPECT_EQ(SkillTreeMenuController::TabLabel(SkillTreeId::SelfHeal, draft, saved),
              "skilltree.tab_slot[skilltree.tree.self_heal|]  3 \u2022");
    // With draft and saved equal the dot goes away and the count is 2.
    EXPECT_EQ(SkillTreeMenuController::TabLabel(SkillTreeId::SelfHeal, saved, saved),
              "skilltree.tab_slot[skilltree.tree.self_heal|]  2");
    // Out of rotation: the name alone; a change in another tree leaves no mark here.
    EXPECT_EQ(SkillTreeMenuController::TabLabel(SkillTreeId::Invisibility, saved, 0), "skilltree.tree.invisibility");
}

}  // namespace

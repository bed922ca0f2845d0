// The skill tree window: the mask rules, the layout of the grid, the node
// views' animations, commit and its answers, and the close rules in and out
// of a safe haven, driven through the window's own template.
#include <gtest/gtest.h>

#include <bit>

#include "content/EconomyTemplates.h"
#include "economy/SkillTreeMenuController.h"
#include "economy/SkillTreeNodeView.h"
#include "engine/input/Key.h"
#include "maps/MapTileLoader.h"
#include "protocol/SkillPackets.h"
#include "state/LocalPlayerCache.h"
#include "state/SkillTreeClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ExclusiveWindows.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using namespace QELT::UI;
using QELT::State::SkillTreeArm;
using QELT::State::SkillTreeCatalog;
using QELT::State::SkillTreeClientState;
using QELT::State::SkillTreeId;
using QELT::UI::SkillTree::SkillTreeMenuController;
using QELT::UI::SkillTree::SkillTreeNodeView;
using State = SkillTreeNodeView::State;
namespace Packets = QELT::Network::Packets;
using Packets::SkillTreeResult;

using W = SkillTreeMenuController;
constexpr SkillTreeId SF = SkillTreeId::SlowField;
constexpr SkillTreeId INV = SkillTreeId::Invisibility;

std::uint64_t Bit(SkillTreeId tree, SkillTreeArm arm, int depth) {
    return 1ull << SkillTreeCatalog::BitOf(tree, arm, depth);
}
std::uint64_t Path(SkillTreeId tree, SkillTreeArm arm, int depth) {
    return W::PathTo(tree, arm, depth);
}

// --- the rules, one table ---

TEST(SkillTreeRules, MaskRulesAndNodeStates) {
    const std::uint64_t invUp = Path(INV, SkillTreeArm::Up, 1);
    const std::uint64_t invRight = Path(INV, SkillTreeArm::Right, 3);
    // Taking a node takes its path; the exclusion trigger drops the locked Up arm.
    EXPECT_EQ(W::AfterTake(SF, 0, SkillTreeArm::Up, 2), Path(SF, SkillTreeArm::Up, 2));
    EXPECT_EQ(W::AfterTake(INV, invUp | Path(INV, SkillTreeArm::Right, 2), SkillTreeArm::Right, 3), invRight);
    // The total decides, not the increment: 2 nodes elsewhere + a 3-node path.
    const std::uint64_t two = Path(SF, SkillTreeArm::Down, 1);
    EXPECT_FALSE(W::CanAfford(SF, two, SkillTreeArm::Up, 2, 4));
    EXPECT_TRUE(W::CanAfford(SF, two, SkillTreeArm::Up, 2, 5));
    EXPECT_EQ(W::TakeCost(SF, 0, SkillTreeArm::Up, 2), 3);
    EXPECT_EQ(W::TakeCost(SF, Bit(SF, SkillTreeArm::Up, 0), SkillTreeArm::Up, 2), 2);
    // Removing the first node of an arm removes the arm.
    EXPECT_EQ(W::AfterToggle(SF, Path(SF, SkillTreeArm::Up, 2) | two, SkillTreeArm::Up, 0, 13), two);
    EXPECT_EQ(W::AfterToggle(INV, invRight, SkillTreeArm::Up, 0, 13), invRight);  // excluded: unchanged

    struct Case {
        SkillTreeId tree;
        std::uint64_t draft, saved;
        SkillTreeArm arm;
        int depth;
        int budget;
        bool rotation;
        State expected;
    };
    const Case cases[] = {
        {SF, Bit(SF, SkillTreeArm::Up, 0), Bit(SF, SkillTreeArm::Up, 0), SkillTreeArm::Up, 0, 5, true, State::Saved},
        {SF, Bit(SF, SkillTreeArm::Up, 0), 0, SkillTreeArm::Up, 0, 5, true, State::Added},
        {SF, 0, Bit(SF, SkillTreeArm::Up, 0), SkillTreeArm::Up, 0, 5, true, State::Removed},
        {SF, 0, 0, SkillTreeArm::Up, 0, 5, true, State::Available},
        {SF, Bit(SF, SkillTreeArm::Up, 0), 0, SkillTreeArm::Up, 1, 5, true, State::Available},
        {SF, 0, 0, SkillTreeArm::Up, 2, 5, true, State::Reachable},
        {SF, 0, 0, SkillTreeArm::Up, 2, 2, true, State::NoPoints},
        {INV, invRight, 0, SkillTreeArm::Up, 0, 13, true, State::Excluded},
        {INV, invRight, invUp, SkillTreeArm::Up, 1, 13, true, State::Removed},
        {SF, Bit(SF, SkillTreeArm::Up, 0), Bit(SF, SkillTreeArm::Up, 0), SkillTreeArm::Up, 0, 5, false, State::Locked},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W::StateOf(c.tree, c.draft, c.saved, c.arm, c.depth, c.budget, c.rotation), c.expected)
            << static_cast<int>(c.expected);

    // The no-points refusal names the next point level only for an empty draft below the cap.
    EXPECT_EQ(W::NoPointsText(0, 0, 1), "skilltree.points_next");
    EXPECT_EQ(W::NoPointsText(0, 13, 40), "skilltree.no_points");
    EXPECT_EQ(W::NoPointsText(0, 12, 38), "skilltree.no_points");
    EXPECT_EQ(W::NoPointsText(Bit(SF, SkillTreeArm::Up, 0), 1, 4), "skilltree.no_points");
}

// --- the window through its template ---

class SkillTreeMenuTest : public Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        recorder.Capture<Packets::SkillTreeCommit>();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        QELT::Content::RegisterEconomyTemplates();
        SkillTreeClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
        ExclusiveWindows::ResetForTests();
        W::SetPrefab(engine::Resources::LoadTemplate(QELT::Content::SkillTreeMenuPath));
        driver.MoveMouse({5, 5});  // a mouse: hover mode
        driver.Frame();
    }
    void TearDown() override {
        W::SetPrefab(nullptr);
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        DialogFixture::TearDown();
        SkillTreeClientState::Reset();
        QELT::State::LocalPlayerCache::Reset();
        ExclusiveWindows::ResetForTests();
    }
    static void Snapshot(std::uint64_t nodes, int points, SkillTreeResult result = SkillTreeResult::None,
                         SkillTreeId slotV = INV) {
        Packets::SkillTreeSnapshot s;
        s.SlotF = SF;
        s.SlotV = slotV;
        s.Nodes = nodes;
        s.Points = static_cast<std::uint16_t>(points);
        s.Result = result;
        SkillTreeClientState::OnSnapshot(s);
    }
    static void Haven() { engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>(); }
    W& Open() {
        W::Show();
        W* w = W::Instance();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    SkillTreeNodeView* Node(const char* name) {
        engine::Object* o = W::Instance()->GetObject().FindInDescendants(name);
        return o ? o->GetComponent<SkillTreeNodeView>() : nullptr;
    }
    void ClickNode(const char* name) {
        SkillTreeNodeView* n = Node(name);
        ASSERT_NE(n, nullptr) << name;
        driver.Click(n->GetObject());
    }
    void ClickButton(const char* name) {
        engine::Object* o = W::Instance()->GetObject().FindInDescendants(name);
        ASSERT_NE(o, nullptr) << name;
        driver.Click(*o);
    }
    std::string Hint() { return W::Instance()->_hintText->GetText(); }
    std::size_t Commits() const { return recorder.Count(QELT::Network::PacketType::SkillTreeCommit); }

    statetest::SendRecorder recorder;
};

TEST_F(SkillTreeMenuTest, GridLayoutAndFit) {
    Snapshot(0, 13);
    W& w = Open();
    ASSERT_EQ(w.Nodes().size(), 17u);
    ASSERT_EQ(w.Links().size(), 16u);
    struct Place {
        const char* name;
        engine::Vector2 at;
    };
    for (const Place& p : {Place{"Node_Root", {0, 52}}, Place{"Node_c1_1", {-255, 160}}, Place{"Node_c2_2", {-85, 266}},
                           Place{"Node_c3_3", {85, 372}}, Place{"Node_c4_4", {255, 478}}}) {
        auto* rt = Node(p.name)->GetObject().GetComponent<engine::ui::RectTransform>();
        EXPECT_EQ(rt->AnchoredPosition().x, p.at.x) << p.name;
        EXPECT_EQ(rt->AnchoredPosition().y, p.at.y) << p.name;
    }
    EXPECT_EQ(Node("Node_Root")->GetObject().GetComponent<engine::ui::RectTransform>()->SizeDelta().x, 112.0f);
    // The link into depth 0 of column 1 runs from the root: centred on the midpoint.
    auto* link = w.TreeContent()->FindChild("Link_c1_1")->GetComponent<engine::ui::RectTransform>();
    EXPECT_FLOAT_EQ(link->AnchoredPosition().x, -127.5f);
    EXPECT_FLOAT_EQ(link->AnchoredPosition().y, 106.0f);

    // Invisibility shows its two-node Up arm in column 1: depths 2 and 3 there are off.
    w.SelectTree(INV);
    EXPECT_TRUE(Node("Node_c2_2")->GetObject().ActiveSelf());
    EXPECT_FALSE(Node("Node_c2_3")->GetObject().ActiveSelf());
    EXPECT_FALSE(Node("Node_c2_4")->GetObject().ActiveSelf());
    EXPECT_FALSE(w.TreeContent()->FindChild("Link_c2_3")->ActiveSelf());
    EXPECT_TRUE(w.TreeContent()->FindChild("Link_c1_3")->ActiveSelf());

    // A large area never scales above 1.35; a small one below 1.
    w._treeArea->SetSizeDelta({4000, 4000});
    w.Render(false);
    EXPECT_FLOAT_EQ(w.TreeContent()->LocalScale().x, 1.35f);
    w._treeArea->SetSizeDelta({400, 300});
    w.Render(false);
    // Badge 150 wide: 400 / (3 * 170 + 150); height 300 / (160 + 318 + 42 + 8).
    EXPECT_FLOAT_EQ(w.TreeContent()->LocalScale().x, std::min(400.0f / 660.0f, 300.0f / 528.0f));
}

TEST_F(SkillTreeMenuTest, TakingPopsThePathAndARefusalShakes) {
    Snapshot(0, 3);
    Open();
    driver.Frame();
    ClickNode("Node_c1_3");  // slow field Up, depth 2: two predecessors come with it
    W& w = *W::Instance();
    EXPECT_EQ(w.Draft(), Path(SF, SkillTreeArm::Up, 2));
    for (const char* n : {"Node_c1_1", "Node_c1_2", "Node_c1_3"}) {
        EXPECT_EQ(Node(n)->CurrentState(), State::Added) << n;
        EXPECT_TRUE(Node(n)->IsPopping()) << n;
    }
    eng.StepFrames(20);
    EXPECT_FALSE(Node("Node_c1_1")->IsPopping());
    EXPECT_EQ(Node("Node_c1_1")->GetObject().LocalScale().x, 1.0f);
    // All three points spent: the next take is refused with a shake, and the text names no level.
    SkillTreeNodeView* right = Node("Node_c2_1");
    const engine::Vector3 before = right->GetObject().LocalPosition();
    ClickNode("Node_c2_1");
    EXPECT_TRUE(right->IsShaking());
    EXPECT_EQ(Hint(), "skilltree.no_points");
    eng.Step(0.05);
    ClickNode("Node_c2_1");  // a second quick refusal shakes around the first origin
    EXPECT_EQ(right->ShakeOrigin().x, before.x);
    eng.StepFrames(30);
    EXPECT_FALSE(right->IsShaking());
    EXPECT_EQ(right->GetObject().LocalPosition().x, before.x);
    // Reset all: nothing saved, so the nodes return to Available/Reachable without a pop.
    ClickButton("ResetAll");
    EXPECT_EQ(w.Draft(), 0u);
    EXPECT_FALSE(Node("Node_c1_1")->IsPopping());
}

TEST_F(SkillTreeMenuTest, CommitFreePaidAndTheirAnswers) {
    Snapshot(Bit(SF, SkillTreeArm::Up, 0), 5);
    W& w = Open();
    // Adding only: sent at once with cost 0, then the answer ends the wait.
    ClickNode("Node_c2_1");
    ClickButton("Commit");
    ASSERT_EQ(Commits(), 1u);
    EXPECT_EQ(recorder.Last<Packets::SkillTreeCommit>().AcceptedGoldCost, 0u);
    EXPECT_TRUE(w.AwaitingResult());
    EXPECT_EQ(Hint(), "skilltree.saving");
    Snapshot(w.Draft(), 5, SkillTreeResult::Ok);
    EXPECT_FALSE(w.AwaitingResult());
    EXPECT_EQ(Hint(), "skilltree.result.ok");

    // Dropping a saved node costs 10 gold: refused in the hint without gold, asked with it.
    ClickButton("ResetAll");
    ClickButton("Commit");
    EXPECT_EQ(Commits(), 1u);
    EXPECT_EQ(Hint(), "skilltree.result.not_enough_gold");
    QELT::State::LocalPlayerCache::ApplyWallet(0, 10, 0);
    ClickButton("Commit");
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(DialogOwner(&w)));
    EXPECT_EQ(TextOf("Message"), "skilltree.confirm_paid");
    ClickPart("Confirm");
    ASSERT_EQ(Commits(), 2u);
    EXPECT_EQ(recorder.Last<Packets::SkillTreeCommit>().AcceptedGoldCost, 10u);
    // A refusal returns the draft to the saved set and names the reason.
    Snapshot(SkillTreeClientState::Nodes(), 5, SkillTreeResult::NotInSafeHaven);
    EXPECT_EQ(w.Draft(), SkillTreeClientState::Nodes());
    EXPECT_EQ(Hint(), "skilltree.result.not_in_safe_haven");
    EXPECT_TRUE(W::IsOpen());
}

TEST_F(SkillTreeMenuTest, AnAnswerThatNeverComesEndsAfterFiveSeconds) {
    Snapshot(0, 5);
    W& w = Open();
    ClickNode("Node_c1_1");
    ClickButton("Commit");
    ASSERT_TRUE(w.AwaitingResult());
    // A plain push (no result) does not end the wait.
    Snapshot(0, 5);
    EXPECT_TRUE(w.AwaitingResult());
    eng.Step(4.9);
    EXPECT_TRUE(w.AwaitingResult());
    eng.Step(0.2);
    EXPECT_FALSE(w.AwaitingResult());
    EXPECT_EQ(Hint(), "common.no_response");
    // Close works again.
    W::Close();
    EXPECT_FALSE(W::IsOpen());
}

TEST_F(SkillTreeMenuTest, ACommitThatCannotLeaveLeavesTheWindowIdle) {
    Snapshot(0, 5);
    W& w = Open();
    ClickNode("Node_c1_1");
    QELT::Network::NetworkClient::SetLocalAuthority(nullptr);  // a client without a session
    ClickButton("Commit");
    EXPECT_FALSE(w.AwaitingResult());
    EXPECT_NE(Hint(), "skilltree.saving");
    EXPECT_TRUE(w.IsDirty());
}

TEST_F(SkillTreeMenuTest, APaidCommitWhoseQuestionCannotShowSendsNothing) {
    Snapshot(Bit(SF, SkillTreeArm::Up, 0), 5);
    QELT::State::LocalPlayerCache::ApplyWallet(0, 100, 0);
    W& w = Open();
    ClickButton("ResetAll");
    WithoutTemplate();
    ClickButton("Commit");
    EXPECT_EQ(Commits(), 0u);
    EXPECT_FALSE(w.AwaitingResult());
    EXPECT_TRUE(w.IsDirty());
}

TEST_F(SkillTreeMenuTest, CloseRulesInAndOutOfAHaven) {
    Snapshot(0, 5);
    // Outside a haven (no map loader): changes are dropped without a question.
    Open();
    ClickNode("Node_c1_1");
    driver.PressKey(engine::Key::Escape);
    EXPECT_FALSE(W::IsOpen());
    EXPECT_FALSE(ConfirmDialog::IsOpen());

    // In a haven: the question; closing the dialog keeps the window and its draft.
    Haven();
    W& w = Open();
    EXPECT_EQ(w.Draft(), 0u);  // reopened: starts from the saved set
    ClickNode("Node_c1_1");
    W::Show();  // shown twice in a row keeps the draft
    EXPECT_EQ(w.Draft(), Bit(SF, SkillTreeArm::Up, 0));
    ClickButton("Close");
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(DialogOwner(&w)));
    EXPECT_EQ(TextOf("Message"), "skilltree.unsaved");
    driver.PressKey(engine::Key::Escape);  // Escape with a dialog open does not close the window
    EXPECT_TRUE(W::IsOpen());
    ClickPart("Close");
    EXPECT_FALSE(ConfirmDialog::IsOpen());
    EXPECT_TRUE(W::IsOpen());
    EXPECT_EQ(w.Draft(), Bit(SF, SkillTreeArm::Up, 0));
    // Save from the question: sent, and the Ok answer hides the window.
    ClickButton("Close");
    ClickPart("Confirm");
    ASSERT_EQ(Commits(), 1u);
    W::Close();  // ignored while awaiting in a haven
    driver.PressKey(engine::Key::Escape);
    EXPECT_TRUE(W::IsOpen());
    Snapshot(Bit(SF, SkillTreeArm::Up, 0), 5, SkillTreeResult::Ok);
    EXPECT_FALSE(W::IsOpen());

    // Discard hides and drops the draft.
    Open();
    ClickNode("Node_c1_2");
    ClickButton("Close");
    EXPECT_EQ(TextOf("Message"), "skilltree.unsaved");
    ClickPart("Cancel");
    EXPECT_FALSE(W::IsOpen());
    EXPECT_EQ(Commits(), 1u);
}

TEST_F(SkillTreeMenuTest, OutOfRotationLocksEveryNode) {
    Snapshot(0, 5);
    W& w = Open();
    w.SelectTree(SkillTreeId::SelfHeal);
    EXPECT_EQ(Node("Node_Root")->CurrentState(), State::Locked);
    EXPECT_EQ(Node("Node_c1_1")->CurrentState(), State::Locked);
    EXPECT_EQ(Hint(), "skilltree.out_of_rotation_hint");
    ClickNode("Node_c1_1");
    EXPECT_EQ(w.Draft(), 0u);
    EXPECT_EQ(Hint(), "skilltree.out_of_rotation_hint");
}

}  // namespace

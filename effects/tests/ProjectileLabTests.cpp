// The projectile lab: its grid of broadside pairs, the design list it takes
// from the database, its keys and panel buttons as one table, its label byte
// for byte and the loop's volleys on the fake clock.
#include <memory>
#include <string>
#include <vector>

#include "content/ShipTemplate.h"
#include "effects/labs/ProjectileLabPlayer.h"
#include "effects/tests/LabTestSupport.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ProjectileDesignDatabase.h"
#include "world/ShipAppearanceManager.h"

namespace {

using QELT::VFX::ProjectileLab::ProjectileLabPlayer;
using QELT::World::ProjectileDesignDatabase;

// Puts the lab component on a stage built by hand and reads back what it exposes: ids, index,
// pairs, label text, camera size and the number of projectiles in flight. A test builds a design
// list, gives it to Make, which leaves the lab one frame old, then sends keys or clicks through
// the base fixture and compares the state. The helpers share one plain pointer to the lab made
// last, so they may be called only while that lab exists; a test that destroys all objects has to
// call Make again before using them.
class ProjectileLabTest : public labtest::LabTest {
protected:
    void SetUp() override {
        // The base set-up already runs one frame, so the projectile state is reset after it.
        LabTest::SetUp();
        QELT::World::Projectile::ResetForTests();
    }
    void TearDown() override {
        // The reverse order of SetUp: the base class then destroys the objects and resets the
        // engine's static state.
        QELT::World::Projectile::ResetForTests();
        LabTest::TearDown();
    }
    // Design rows with the program's cannonball, in this order; a row of id 0 has no template.
    static std::shared_ptr<const ProjectileDesignDatabase> Database(std::vector<int> ids) {
        // Registered before the loop, which loads the cannonball by its path.
        QELT::Content::RegisterShipTemplates();
        auto db = std::make_shared<ProjectileDesignDatabase>();
        for (int id : ids) {
            // Id 3 becomes "Wygląd nr 3" with the cannonball template; id 0 gets an empty name and
            // a null template, which is how a test makes a row that Ids() must leave out.
            db->designs.push_back({id,
                                   id == 0 ? "" : "Wygląd nr " + std::to_string(id),
                                   id == 0 ? nullptr : engine::Resources::LoadTemplate(QELT::CannonballTemplatePath),
                                   nullptr,
                                   {}});
        }
        return db;
    }
    // The fields are filled after AddComponent and before the step, so the lab's first frame finds
    // the whole set-up. With the loop on, the first volley leaves within that step.
    ProjectileLabPlayer* Make(std::shared_ptr<const ProjectileDesignDatabase> db, bool loop = true) {
        const auto stage = QELT::Content::BuildLabStage("ProjectileLab");
        lab = engine::Object::Create("ProjectileLabPlayer", stage.root)->AddComponent<ProjectileLabPlayer>();
        lab->shipBasePrefab = QELT::Content::ShipTemplate();
        lab->database = std::move(db);
        lab->label = stage.label;
        lab->dayNight = stage.dayNight;
        // Before the step, or the first frame would already fire.
        if (!loop) lab->SetAuto(false);
        eng.Step(labtest::Frame);
        return lab;
    }
    std::string Label() const { return LabelText(lab->label.Get()); }
    // Cuts at the first run of three spaces, giving for example "Pociski — [7/7]  9 Wygląd nr 9";
    // the two spaces after the bracket do not match. A label without such a run comes back whole.
    std::string Head() const { return Label().substr(0, Label().find("   ")); }
    // The game times at which volleys left during the next `seconds`.
    std::vector<double> Volleys(double seconds) {
        std::vector<double> at;
        std::size_t before = QELT::World::Projectile::InFlightCount();
        // Adding 0.5 rounds to the nearest frame: 5.5 s are 352 frames, 1.7 s are 108.8 and so
        // 109.
        const int frames = static_cast<int>(seconds / labtest::Frame + 0.5);
        for (int i = 0; i < frames; ++i) {
            eng.Step(labtest::Frame);
            const std::size_t now = QELT::World::Projectile::InFlightCount();
            // A volley shows as a rise of the count between two frames, so this works only when no
            // other shot ends in the frame in which one leaves.
            if (now > before) at.push_back(engine::Time::TimeAsDouble());
            before = now;
        }
        return at;
    }
    ProjectileLabPlayer* lab = nullptr;
};

TEST_F(ProjectileLabTest, TheDesignsWithATemplateAreShownAscendingTheHighestFirst) {
    // Eight rows, out of order and one without a template, leave seven ids; index 6 is therefore
    // the last of them, design 9, and the label counts it from one.
    Make(Database({3, 1, 7, 0, 5, 2, 9, 4}), false);
    EXPECT_EQ(lab->Ids(), (std::vector<int>{1, 2, 3, 4, 5, 7, 9}));
    EXPECT_EQ(lab->Index(), 6);
    ASSERT_EQ(lab->Pairs().size(), 1u);
    EXPECT_EQ(Label(),
              "Pociski — [7/7]  9 Wygląd nr 9   DZIEŃ   zoom 12\n<size=55%>strzałki L/P wygląd · SPACJA "
              "strzał · A pętla · TAB wszystkie · N noc · +/- zoom</size>");
    // One pair broadside to broadside, 12 apart, centred on the origin.
    const auto& pair = lab->Pairs()[0];
    EXPECT_NEAR((pair.Shooter->GetObject().Position() - engine::Vector3{0, 0, -6}).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((pair.Target->GetObject().Position() - engine::Vector3{0, 0, 6}).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::Vector3::Dot(pair.Shooter->GetObject().Forward(), {1, 0, 0}), 1.0f, 1e-4f);
    EXPECT_NEAR(engine::Vector3::Dot(pair.Target->GetObject().Forward(), {-1, 0, 0}), 1.0f, 1e-4f);
    // Only the view of all designs has captions over its pairs; here the label names the design.
    EXPECT_EQ(pair.Caption.Get(), nullptr);
    // The ship controller is switched off, yet the appearance component it refers to must keep
    // running for the ship to show its look.
    EXPECT_FALSE(pair.Shooter->Enabled());
    EXPECT_TRUE(pair.Shooter->Appearance()->IsActiveAndEnabled());
}

TEST_F(ProjectileLabTest, SevenDesignsInSixColumnsMakeTwoRowsTheSecondHoldingOnePairAtTheLeft) {
    Make(Database({1, 2, 3, 4, 5, 7, 9}), false);
    Press(engine::Key::Tab);
    ASSERT_TRUE(lab->All());
    EXPECT_FLOAT_EQ(lab->orthoSize, 30.0f);
    const auto& pairs = lab->Pairs();
    ASSERT_EQ(pairs.size(), 7u);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Columns are 9 apart around x = 0: index 0 stands at -22.5, index 5 at 22.5.
        const float x = (static_cast<float>(i % 6) - 2.5f) * 9.0f;
        // Rows are 24 apart, and the 6 taken off is half a pair's distance. Row 0 has its shooters
        // at z = 6 and targets at 18, row 1 has them at -18 and -6, so the rows are centred on 12
        // and -12.
        const float z = (0.5f - static_cast<float>(i / 6)) * 24.0f - 6.0f;
        EXPECT_NEAR((pairs[i].Shooter->GetObject().Position() - engine::Vector3{x, 0, z}).Magnitude(), 0.0f, 1e-4f)
            << i;
        EXPECT_NEAR((pairs[i].Target->GetObject().Position() - engine::Vector3{x, 0, z + 12}).Magnitude(), 0.0f, 1e-4f)
            << i;
        ASSERT_NE(pairs[i].Caption.Get(), nullptr);
        EXPECT_NEAR((pairs[i].Caption->Position() - engine::Vector3{x, 1.5f, z - 3}).Magnitude(), 0.0f, 1e-4f);
        const auto* text = pairs[i].Caption->GetComponentInChildren<engine::ui::Text>(true);
        EXPECT_EQ(text->GetText(), std::to_string(lab->Ids()[i]) + " Wygląd nr " + std::to_string(lab->Ids()[i]));
    }
    // A short last row is filled from the left and not centred: index 6 gets column 0.
    EXPECT_NEAR(pairs[6].Shooter->GetObject().Position().x, -22.5f, 1e-4f);
    EXPECT_EQ(Head(), "Pociski — Wszystkie wyglądy (7)");
    // A step moves the index and shows that design alone.
    Press(engine::Key::RightArrow);
    EXPECT_FALSE(lab->All());
    // The lab stood on the highest index, 6 of 0 to 6, so a step to the right wraps to 0.
    EXPECT_EQ(lab->Index(), 0);
    EXPECT_EQ(lab->Pairs().size(), 1u);
    EXPECT_FLOAT_EQ(lab->orthoSize, 12.0f);
    EXPECT_EQ(Head(), "Pociski — [1/7]  1 Wygląd nr 1");
}

TEST_F(ProjectileLabTest, KeysAndPanelButtonsActAlike) {
    // One action and the state expected after it, starting from a new lab with three designs:
    // index 2, size 12, by day, loop off. A null caption marks a second key for the same action,
    // which has no button of its own to click.
    struct Case {
        engine::Key key;
        const char* caption;
        bool all, night, loop;
        // Steps start from 2: to the right wraps to 0, to the left gives 1.
        int index;
        float size;
    } cases[] = {
        {engine::Key::RightArrow, "Wygląd >", false, false, false, 0, 12},
        {engine::Key::LeftArrow, "< Wygląd", false, false, false, 1, 12},
        {engine::Key::Tab, "Wszystkie", true, false, false, 2, 30},
        {engine::Key::A, "Pętla: WYŁ", false, false, true, 2, 12},
        {engine::Key::N, "Noc", false, true, false, 2, 12},
        {engine::Key::Equals, "Zoom +", false, false, false, 2, 10},
        {engine::Key::NumpadPlus, nullptr, false, false, false, 2, 10},
        {engine::Key::Minus, "Zoom -", false, false, false, 2, 14},
        {engine::Key::NumpadMinus, nullptr, false, false, false, 2, 14},
    };
    for (const Case& c : cases) {
        for (bool byKey : {true, false}) {
            if (!byKey && !c.caption) continue;
            SCOPED_TRACE(std::string(engine::KeyName(c.key)) + (byKey ? " key" : " button"));
            Make(Database({1, 2, 3}), false);
            if (byKey) {
                Press(c.key);
            } else {
                ASSERT_TRUE(Click(c.caption));
            }
            EXPECT_EQ(lab->All(), c.all);
            EXPECT_EQ(lab->Night(), c.night);
            EXPECT_EQ(lab->Auto(), c.loop);
            EXPECT_EQ(lab->Index(), c.index);
            EXPECT_FLOAT_EQ(lab->orthoSize, c.size);
            // The lab's own field is not enough; the size has to reach the main camera too.
            EXPECT_FLOAT_EQ(engine::Camera::Main()->OrthographicSize(), c.size);
            // Each run gets a new stage, so a toggle or zoom from one row cannot carry over into
            // the next. The pointer to the lab must not be used from here until Make sets it
            // again.
            engine::Engine::DestroyAllObjects();
            eng.Step(labtest::Frame);
        }
    }
    // Space and "Strzał" fire one volley each.
    for (bool byKey : {true, false}) {
        Make(Database({1, 2, 3}), false);
        const std::size_t before = QELT::World::Projectile::InFlightCount();
        if (byKey) {
            // Press and Click would run a second frame before the count is read; here it is read
            // right after the frame of the press.
            engine::InputScript::Next().KeyDown(engine::Key::Space);
            eng.Step(labtest::Frame);
        } else {
            const engine::GuiControl* shot = engine::Gui::Find("Strzał");
            ASSERT_NE(shot, nullptr);
            engine::InputScript::Next()
                .MoveMouse(engine::Gui::ToMouse(shot->rect.Center()))
                .PressMouse(engine::MouseButton::Left);
            eng.Step(labtest::Frame);
        }
        EXPECT_EQ(QELT::World::Projectile::InFlightCount(), before + 1) << byKey;
        // Both are let go, whichever was pressed, so that neither is still held in the next run.
        engine::InputScript::Next().KeyUp(engine::Key::Space).ReleaseMouse(engine::MouseButton::Left);
        eng.Step(labtest::Frame);
        engine::Engine::DestroyAllObjects();
        eng.Step(labtest::Frame);
    }
}

TEST_F(ProjectileLabTest, TheLoopFiresAtOnceThenEvery1_6SecondsAndADesignChangeFiresAtOnce) {
    Make(Database({1, 2, 3}));
    // The first volley left in the lab's first frame; each next one on the first
    // frame 1.6 s or more after the one before.
    double last = engine::Time::TimeAsDouble();
    const auto volleys = Volleys(5.5);
    // 1.6 s are 102.4 frames, so a volley leaves every 103. In 352 frames that gives volleys at
    // 103, 206 and 309; the fourth would come at 412.
    ASSERT_EQ(volleys.size(), 3u);
    for (double at : volleys) {
        EXPECT_GE(at - last, 1.6 - 1e-6);
        EXPECT_LT(at - last, 1.6 + labtest::Frame);
        last = at;
    }
    // A step fires at once (here while no shot flies) and starts the interval again.
    engine::InputScript::Next().KeyDown(engine::Key::RightArrow);
    // The scripted key takes effect in the next frame, hence one frame is added to the present
    // time.
    const double stepAt = engine::Time::TimeAsDouble() + labtest::Frame;
    // The third volley left 43 frames before this run, so the old interval would end at its frame
    // 60. The step in frame 1 starts a new one, which ends at frame 104 of 109.
    const auto after = Volleys(1.7);
    ASSERT_EQ(after.size(), 2u) << ::testing::PrintToString(after) << " step at " << stepAt;
    EXPECT_NEAR(after[0], stepAt, 1e-9);
    EXPECT_GE(after[1] - after[0], 1.6 - 1e-6);
    EXPECT_LT(after[1] - after[0], 1.6 + labtest::Frame);
    // Off: no more volleys; on again: one at once.
    lab->SetAuto(false);
    // 2 s is longer than the interval, so a loop still running would show.
    EXPECT_TRUE(Volleys(2.0).empty());
    Press(engine::Key::A);
    EXPECT_TRUE(lab->Auto());
}

TEST_F(ProjectileLabTest, WithoutDesignsTheSingleViewStillBuildsAPairAndTheAllViewNothing) {
    Make(Database({0}), false);
    EXPECT_TRUE(lab->Ids().empty());
    ASSERT_EQ(lab->Pairs().size(), 1u);
    // With no id to name, even the single view heads its label with the count of all designs.
    EXPECT_EQ(Head(), "Pociski — Wszystkie wyglądy (0)");
    Press(engine::Key::RightArrow);  // nothing to step through
    EXPECT_EQ(lab->Index(), 0);
    Press(engine::Key::Tab);
    EXPECT_TRUE(lab->Pairs().empty());
    // The lab built by hand has to be gone before the scene opens, or the search below could find
    // it instead of the scene's own.
    engine::Engine::DestroyAllObjects();
    eng.Step(labtest::Frame);

    Open(QELT::Content::ProjectileLabSceneName);
    auto* opened = engine::FindFirstObjectOfType<ProjectileLabPlayer>();
    ASSERT_NE(opened, nullptr);
    // No database is handed over here: the scene has to bring its own designs.
    EXPECT_FALSE(opened->Ids().empty());
    EXPECT_EQ(opened->Pairs().size(), 1u);
}

}  // namespace

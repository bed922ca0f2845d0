// The HUD's restricted mode: what it hides and gives back, across a scene
// unload; and the guide rectangles of the mobile layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RectTransform.h"
#include "hud/HudRestriction.h"

namespace {

using QELT::Hud::HudGuide;
using QELT::Hud::HudGuideId;
using QELT::Hud::HudRestriction;

// The restriction is static state, so it is reset on both sides of each test. The counter shows
// how often Changed was raised.
class HudRestrictionTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    int changes = 0;

    void SetUp() override {
        HudRestriction::ResetForTests();
        // Subscribed after the reset, so the count starts at 0. The handler captures the fixture
        // and is valid only while that lives.
        HudRestriction::Changed().Subscribe([this] { ++changes; });
    }
    void TearDown() override { HudRestriction::ResetForTests(); }
};

TEST_F(HudRestrictionTest, HidesRegisteredPartsAndGivesBackTheStateEachHad) {
    engine::Object* shown = engine::Object::Create("Shown");
    engine::Object* hiddenByLayout = engine::Object::Create("HiddenByLayout");
    engine::Object* other = engine::Object::Create("Other");
    // Inactive before it registers: leaving the mode must give back this state, not simply switch
    // every part on.
    hiddenByLayout->SetActive(false);
    HudRestriction::Register(shown);
    HudRestriction::Register(hiddenByLayout);
    HudRestriction::Register(shown);  // once only
    HudRestriction::Register(nullptr);
    // Two, because the repeated and the null registration add nothing.
    EXPECT_EQ(HudRestriction::Registered().size(), 2u);
    EXPECT_EQ(changes, 0);

    HudRestriction::Set(true);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_FALSE(HudRestriction::Allows(shown));
    EXPECT_TRUE(HudRestriction::Allows(other));
    EXPECT_TRUE(HudRestriction::Allows(nullptr));
    HudRestriction::Set(true);  // unchanged: nothing raised
    EXPECT_EQ(changes, 1);

    // Registered during the mode: hidden at once, and given back the state it had then.
    engine::Object* late = engine::Object::Create("Late");
    HudRestriction::Register(late);
    // Registering during the mode raises Changed too, unlike the registrations before it.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(late->ActiveSelf());

    HudRestriction::Set(false);
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_FALSE(hiddenByLayout->ActiveSelf());
    EXPECT_TRUE(late->ActiveSelf());
    EXPECT_TRUE(HudRestriction::Allows(shown));

    // A second round remembers afresh.
    shown->SetActive(false);
    // The part is now inactive by its own choice. Had the mode kept the active state from the
    // first round, leaving it would wrongly show the part.
    HudRestriction::Set(true);
    HudRestriction::Set(false);
    EXPECT_FALSE(shown->ActiveSelf());
}

TEST_F(HudRestrictionTest, HoldsAcrossASceneUnload) {
    engine::SceneManager::RegisterScene("HudA", [](engine::Scene&) {
        HudRestriction::Register(engine::Object::Create("ButtonA"));
    });
    // Filled when HudB is built, so it stays null until that scene has loaded.
    engine::Object* b = nullptr;
    engine::SceneManager::RegisterScene("HudB", [&b](engine::Scene&) {
        b = engine::Object::Create("ButtonB");
        HudRestriction::Register(b);
    });
    engine::SceneManager::LoadScene("HudA");
    // The step lets the requested load happen, so ButtonA is registered before the mode comes on.
    eng.Step();
    HudRestriction::Set(true);
    engine::SceneManager::LoadScene("HudB");  // ButtonA goes with its scene
    eng.Step();
    EXPECT_TRUE(HudRestriction::Active());
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->ActiveSelf());  // the new scene's part is hidden as it registers
    HudRestriction::Set(false);
    EXPECT_TRUE(b->ActiveSelf());
    // The destroyed ButtonA must have left the list; otherwise Set(false) would work on a dead
    // object.
    const std::vector<engine::Object*> left = HudRestriction::Registered();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0], b);
}

TEST(HudGuideTest, TheFirstEnabledGuideOfAnIdGivesItsRectangleLessTheInset) {
    engine::TestEngine eng;
    // Makes a 100 by 50 rectangle centred on the given point, with a guide that trims its inset
    // from each side.
    const auto guide = [](const char* name, HudGuideId id, engine::Vector2 at, float inset) {
        engine::Object* o = engine::ui::CreateUiObject(name, nullptr);
        auto* rect = o->GetComponent<engine::ui::RectTransform>();
        rect->SetAnchoredPosition(at);
        rect->SetSizeDelta({100, 50});
        auto* g = o->AddComponent<HudGuide>();
        g->id = id;
        g->inset = inset;
        return g;
    };
    HudGuide* first = guide("First", HudGuideId::ChatMin, {100, 100}, 5);
    guide("Second", HudGuideId::ChatMin, {400, 100}, 0);
    engine::ui::Rect r;
    // Neither the None id nor an id without a guide yields a rectangle.
    EXPECT_FALSE(HudGuide::TryGetScreenRect(HudGuideId::None, r));
    EXPECT_FALSE(HudGuide::TryGetScreenRect(HudGuideId::Minimap, r));
    ASSERT_TRUE(HudGuide::TryGetScreenRect(HudGuideId::ChatMin, r));
    // The left edge is 100 - 50 + 5 = 55; the size loses the inset twice, 100 - 10 = 90 and 50 -
    // 10 = 40.
    EXPECT_FLOAT_EQ(r.x, 55.0f);
    EXPECT_FLOAT_EQ(r.width, 90.0f);
    EXPECT_FLOAT_EQ(r.height, 40.0f);
    // With the first guide disabled the second answers: 400 - 50 = 350, with no inset.
    first->SetEnabled(false);
    ASSERT_TRUE(HudGuide::TryGetScreenRect(HudGuideId::ChatMin, r));
    EXPECT_FLOAT_EQ(r.x, 350.0f);
    HudRestriction::ResetForTests();
}

}  // namespace

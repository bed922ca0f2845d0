// The interface blackout of the cut-scenes: which layers go dark, that they
// come back exactly as they were, and that two owners ending in either order
// leave nothing hidden.
#include "maps/battle/HudBlackout.h"

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "ui/UILayer.h"
#include "ui/UIManager.h"

namespace {

using engine::ui::CanvasGroup;
using QELT::Maps::HudBlackout;
using QELT::UI::UILayer;
using QELT::UI::UIManager;

struct Values {
    float alpha;
    bool rays, interactable;
};

class HudBlackoutTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    UIManager* ui = engine::Object::Create("UIManager")->AddComponent<UIManager>();

    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    CanvasGroup* Group(UILayer layer) { return ui->GetLayerRoot(layer)->GetComponent<CanvasGroup>(); }
    // The Hud root carries a group of its own, half faded and not interactable.
    CanvasGroup* AuthoredHudGroup() {
        auto* group = ui->GetLayerRoot(UILayer::Hud)->AddComponent<CanvasGroup>();
        group->SetAlpha(0.5f);
        group->SetInteractable(false);
        return group;
    }
    static void ExpectValues(const CanvasGroup* group, Values v) {
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->Alpha(), v.alpha);
        EXPECT_EQ(group->BlocksRaycasts(), v.rays);
        EXPECT_EQ(group->Interactable(), v.interactable);
    }
    void ExpectDark() {
        for (UILayer layer : HudBlackout::HiddenLayers) {
            SCOPED_TRACE(static_cast<int>(layer));
            ExpectValues(Group(layer), {0.0f, false, false});
        }
    }
    // Back as before: the authored Hud group's values, no group elsewhere.
    void ExpectRestored(const CanvasGroup* hud) {
        ExpectValues(hud, {0.5f, true, false});
        EXPECT_EQ(Group(UILayer::Hud), hud);
        for (UILayer layer : {UILayer::World, UILayer::Overlay, UILayer::Tutorial, UILayer::Scoreboard}) {
            EXPECT_EQ(Group(layer), nullptr) << static_cast<int>(layer);
        }
    }
};

TEST_F(HudBlackoutTest, HidesTheGameplayLayersOnlyAndGivesThemBack) {
    CanvasGroup* hud = AuthoredHudGroup();
    HudBlackout blackout;
    EXPECT_FALSE(blackout.Hidden());
    blackout.Hide();
    EXPECT_TRUE(blackout.Hidden());
    ExpectDark();
    EXPECT_EQ(Group(UILayer::Hud), hud);
    for (UILayer layer : {UILayer::Modal, UILayer::System, UILayer::Logout, UILayer::Loading, UILayer::Tooltip,
                          UILayer::KeyboardBar, UILayer::Diagnostics}) {
        EXPECT_EQ(Group(layer), nullptr) << static_cast<int>(layer);
    }

    blackout.Hide();  // a second hide of the same owner remembers nothing new
    blackout.Show();
    EXPECT_FALSE(blackout.Hidden());
    eng.Step();  // the added groups are freed at the end of the frame
    ExpectRestored(hud);

    hud->SetAlpha(0.25f);
    blackout.Show();  // hides nothing: touches nothing
    EXPECT_FLOAT_EQ(hud->Alpha(), 0.25f);
}

TEST_F(HudBlackoutTest, TwoOwnersEndingInEitherOrderLeaveNothingHidden) {
    for (bool firstEndsFirst : {true, false}) {
        SCOPED_TRACE(firstEndsFirst);
        CanvasGroup* hud = AuthoredHudGroup();
        HudBlackout first, second;
        first.Hide();
        second.Hide();
        HudBlackout& early = firstEndsFirst ? first : second;
        HudBlackout& late = firstEndsFirst ? second : first;

        early.Show();
        ExpectDark();  // the other cut-scene still runs
        late.Show();
        eng.Step();
        ExpectRestored(hud);

        engine::Destroy(hud);
        eng.Step();
    }
}

TEST_F(HudBlackoutTest, AnOwnerThatGoesWhileHidingGivesItsHoldBack) {
    CanvasGroup* hud = AuthoredHudGroup();
    HudBlackout kept;
    {
        HudBlackout gone;
        gone.Hide();
        kept.Hide();
    }
    ExpectDark();
    HudBlackout moved = std::move(kept);
    EXPECT_FALSE(kept.Hidden());
    kept.Show();
    ExpectDark();
    moved.Show();
    eng.Step();
    ExpectRestored(hud);
}

TEST_F(HudBlackoutTest, AGroupDestroyedWhileHiddenIsSkippedAndTheNextHideStartsAfresh) {
    CanvasGroup* hud = AuthoredHudGroup();
    HudBlackout blackout;
    blackout.Hide();
    engine::Destroy(hud);
    eng.Step();
    blackout.Show();  // skips the gone group, removes the ones it added
    eng.Step();
    for (UILayer layer : HudBlackout::HiddenLayers) EXPECT_EQ(Group(layer), nullptr) << static_cast<int>(layer);

    CanvasGroup* fresh = AuthoredHudGroup();
    blackout.Hide();
    ExpectDark();
    blackout.Show();
    eng.Step();
    ExpectRestored(fresh);
}

}  // namespace

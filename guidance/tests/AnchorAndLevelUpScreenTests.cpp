// The tutorial anchor marking and what the window rules read of the level-up screen.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Time.h"
#include "guidance/LevelUpChoiceScreen.h"
#include "guidance/TutorialAnchor.h"

namespace {

using QELT::Guidance::LevelUpChoiceScreen;
using QELT::Guidance::TutorialAnchor;

// Checks static state against a live test engine: marking an object twice leaves one component
// holding the latest values, and the screen's open flag and closing frame follow the life of its
// component, with no Show call involved.
TEST(TutorialAnchor, EnsureAddsOneAnchorAndUpdatesIt) {
    engine::TestEngine eng;
    engine::Object* button = engine::Object::Create("Buy");
    EXPECT_EQ(TutorialAnchor::Ensure(nullptr, "buy", true), nullptr);
    EXPECT_EQ(TutorialAnchor::Ensure(button, "", true), nullptr);
    EXPECT_EQ(button->GetComponent<TutorialAnchor>(), nullptr);
    TutorialAnchor* a = TutorialAnchor::Ensure(button, "buy", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Id(), "buy");
    EXPECT_TRUE(a->pulse);
    EXPECT_EQ(TutorialAnchor::Ensure(button, "confirm", false), a);
    EXPECT_EQ(button->GetComponents<TutorialAnchor>().size(), 1u);
    EXPECT_EQ(a->Id(), "confirm");
    EXPECT_FALSE(a->pulse);
    engine::Destroy(button);
    // The raw pointer is passed on after Destroy: Ensure has to treat a destroyed object like null
    // and return nothing.
    EXPECT_EQ(TutorialAnchor::Ensure(button, "x", true), nullptr);
}

TEST(LevelUpChoiceScreen, OpenWhileItExistsAndRemembersTheFrameItClosed) {
    engine::TestEngine eng;
    LevelUpChoiceScreen::ResetForTests();
    EXPECT_FALSE(LevelUpChoiceScreen::IsOpen());
    EXPECT_EQ(LevelUpChoiceScreen::ClosedFrame(), -1);
    engine::Object* screen = engine::Object::Create("LevelUp");
    screen->AddComponent<LevelUpChoiceScreen>();
    EXPECT_TRUE(LevelUpChoiceScreen::IsOpen());
    // Moves the frame count on, so that the frame noted at closing can't be confused with the one
    // the screen was created in.
    eng.StepFrames(3);
    engine::Destroy(screen);
    EXPECT_FALSE(LevelUpChoiceScreen::IsOpen());
    EXPECT_EQ(LevelUpChoiceScreen::ClosedFrame(), engine::Time::FrameCount());
    LevelUpChoiceScreen::ResetForTests();
}

}  // namespace

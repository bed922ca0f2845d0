// The self status bar: icon order, colours, the countdown that restarts only
// for a renewed status, captions of unlimited statuses, whole-second labels,
// the quarter-second tick that hides an expired status, and tooltip texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/SelfStatusClientState.h"
#include "ui/SelfStatusBarView.h"
#include "ui/UiShaderEffects.h"

namespace {

using QELT::State::SelfStatusClientState;
using QELT::State::SelfStatusId;
using namespace QELT::UI;

// Builds a small status bar from two registered templates inside a test engine and checks what its
// icons show. A test writes a status to the static SelfStatusClientState, with a duration in
// milliseconds and a magnitude, may step the engine's clock, and then reads the icon it looks up
// by id. The icon template is registered ahead of the bar's, whose builder loads it by path. The
// store, its Changed signal, the texts and the templates outlive a fixture, so TearDown empties
// them after the objects are gone.
void IconTemplate(engine::Object& root) {
    root.AddComponent<engine::ui::RectTransform>();
    auto* view = root.AddComponent<StatusEffectIconView>();
    auto* ring = engine::ui::CreateUiObject("Ring", &root);
    view->ring = ring->AddComponent<engine::ui::Image>();
    view->ringCountdown = ring->AddComponent<UiRadialCountdownFx>();
    view->glyph = engine::ui::CreateUiObject("Glyph", &root)->AddComponent<engine::ui::Image>();
    view->timeLabel = engine::ui::CreateUiObject("Time", &root)->AddComponent<engine::ui::Text>();
    view->captionIcon = engine::ui::CreateUiObject("CaptionIcon", &root)->AddComponent<engine::ui::Image>();
}

class SelfStatusBarTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::Localisation& loc = engine::Localisation::Instance();
    // Owned by the engine, not by the fixture: the pointer dangles once TearDown has destroyed the
    // objects.
    SelfStatusBarView* bar = nullptr;

    void SetUp() override {
        // Emptied before the bar exists, so that it starts with no status and no listener left by
        // an earlier test.
        SelfStatusClientState::Reset();
        SelfStatusClientState::Changed.Clear();
        loc.Clear();
        loc.AddEntry("en", "UI", "status.slowed", "Slowed");
        loc.AddEntry("en", "UI", "status.slowed.desc", "Speed down by {0}%");
        loc.SetSelectedLocale("en");
        engine::SceneManager::RegisterScene("HudTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("HudTest");
        // Runs a frame after the scene load without letting any time pass, so the durations in the
        // tests count from a known point.
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("UI/StatusIcon", IconTemplate);
        engine::Resources::RegisterTemplate("UI/StatusBar", [](engine::Object& root) {
            root.AddComponent<engine::ui::RectTransform>();
            auto* view = root.AddComponent<SelfStatusBarView>();
            view->iconPrefab = engine::Resources::LoadTemplate("UI/StatusIcon");
            // Listed out of display order: the neutral status comes first and the two buffs are
            // the reverse of their id order, so the order test can pass only if the bar sorts
            // them.
            view->entries = {
                {SelfStatusId::PortPvp, StatusCategory::Neutral, nullptr, "status.pvp", "status.pvp.desc",
                 StatusMagnitudeFormat::None, "PvP", engine::ui::MakeSprite("Swords", {16, 16})},
                {SelfStatusId::SelfHealCounter, StatusCategory::Buff, nullptr, "status.heal", "status.heal.desc",
                 StatusMagnitudeFormat::PercentGain, "", nullptr},
                {SelfStatusId::Slowed, StatusCategory::Debuff, nullptr, "status.slowed", "status.slowed.desc",
                 StatusMagnitudeFormat::PercentLoss, "", nullptr},
                {SelfStatusId::IbSpawnBuff, StatusCategory::Buff, nullptr, "status.spawn", "status.spawn.desc",
                 StatusMagnitudeFormat::None, "", nullptr},
            };
        });
        bar = engine::Instantiate(*engine::Resources::LoadTemplate("UI/StatusBar"))->GetComponent<SelfStatusBarView>();
    }
    // The objects go first, while the store, its signal and the templates they were built with are
    // still there.
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        SelfStatusClientState::Reset();
        SelfStatusClientState::Changed.Clear();
        loc.Clear();
    }
    // Gives null for an id without an entry in the bar template. Label and the tests use the
    // result unchecked, so a test for another status needs an entry for it first.
    StatusEffectIconView* Icon(SelfStatusId id) const {
        for (const auto& icon : bar->Icons())
            if (icon->Id() == id) return icon.Get();
        return nullptr;
    }
    std::string Label(SelfStatusId id) const { return Icon(id)->timeLabel->GetText(); }
};

TEST_F(SelfStatusBarTest, IconsAreOrderedByCategoryThenIdAndStartHidden) {
    ASSERT_EQ(bar->Icons().size(), 4u);
    EXPECT_EQ(bar->Icons()[0]->Id(), SelfStatusId::Slowed);
    EXPECT_EQ(bar->Icons()[1]->Id(), SelfStatusId::IbSpawnBuff);
    EXPECT_EQ(bar->Icons()[2]->Id(), SelfStatusId::SelfHealCounter);
    EXPECT_EQ(bar->Icons()[3]->Id(), SelfStatusId::PortPvp);
    EXPECT_EQ(bar->Icons()[0]->GetObject().Name(), "Status_Slowed");
    for (const auto& icon : bar->Icons()) EXPECT_FALSE(icon->GetObject().ActiveSelf());
    EXPECT_FALSE(bar->AnyActive());
    // The ring in the category's colour, the glyph 30 % toward white.
    const engine::Color debuff = StatusPalette::Debuff;
    EXPECT_TRUE(Icon(SelfStatusId::Slowed)->ring->GetColor() == debuff);
    // A channel of 0.5 would become 0.5 + 0.5 * 0.3 = 0.65. Only green is compared, with a small
    // tolerance for float arithmetic.
    EXPECT_NEAR(Icon(SelfStatusId::Slowed)->glyph->GetColor().g, debuff.g + (1 - debuff.g) * 0.3f, 1e-5f);
}

TEST_F(SelfStatusBarTest, SecondsCountDownAndAnExpiredStatusGoesAtTheNextTick) {
    SelfStatusClientState::Set(SelfStatusId::Slowed, 2300, 0.85f);
    StatusEffectIconView* slowed = Icon(SelfStatusId::Slowed);
    EXPECT_TRUE(slowed->GetObject().ActiveSelf());
    EXPECT_TRUE(bar->AnyActive());
    // Seconds are rounded up: 2.3 s left reads 3, while exactly 2.0 s left still reads 2.
    EXPECT_EQ(Label(SelfStatusId::Slowed), "3");
    eng.Step(0.3);
    EXPECT_EQ(Label(SelfStatusId::Slowed), "2");  // 2.0 s left shows 2
    // 0.3 s + 8 * 0.25 s is the full 2.3 s, so the last frame lands on the end itself.
    eng.StepFrames(8, 0.25);                      // 2.0 s later: gone at the tick
    EXPECT_FALSE(slowed->GetObject().ActiveSelf());
    EXPECT_FALSE(bar->AnyActive());
}

TEST_F(SelfStatusBarTest, RenewedStatusRestartsTheRingAndPingOnlyForANewEnd) {
    SelfStatusClientState::Set(SelfStatusId::SelfHealCounter, 10000, 1.2f);
    StatusEffectIconView* heal = Icon(SelfStatusId::SelfHealCounter);
    EXPECT_EQ(heal->CountdownStarts(), 1);
    bar->Refresh();  // the store set again with the same end time
    EXPECT_EQ(heal->CountdownStarts(), 1);
    // Time has to pass between the two calls. The same 10000 ms set one second later ends at 11 s
    // instead of 10 s, and that later end is what restarts the countdown.
    eng.Step(1.0);
    SelfStatusClientState::Set(SelfStatusId::SelfHealCounter, 10000, 1.2f);
    EXPECT_EQ(heal->CountdownStarts(), 2);
}

TEST_F(SelfStatusBarTest, UnlimitedStatusShowsItsCaptionOrNoLabel) {
    // A duration of -1 stands for no end.
    SelfStatusClientState::Set(SelfStatusId::PortPvp, -1, 0.0f);
    StatusEffectIconView* pvp = Icon(SelfStatusId::PortPvp);
    EXPECT_TRUE(pvp->timeLabel->Enabled());
    EXPECT_EQ(Label(SelfStatusId::PortPvp), "PvP");
    EXPECT_TRUE(pvp->captionIcon->Enabled());
    // This entry has a null sprite, unlike PortPvp's, so the caption icon has to be switched off.
    SelfStatusClientState::Set(SelfStatusId::IbSpawnBuff, -1, 0.0f);
    EXPECT_FALSE(Icon(SelfStatusId::IbSpawnBuff)->timeLabel->Enabled());
    EXPECT_FALSE(Icon(SelfStatusId::IbSpawnBuff)->captionIcon->Enabled());
    // Five seconds of ticks: the -1 must not be taken for an end that has already passed.
    eng.StepFrames(20, 0.25);
    EXPECT_TRUE(pvp->GetObject().ActiveSelf());
}

TEST_F(SelfStatusBarTest, TooltipCarriesThePercentOfTheMagnitude) {
    SelfStatusClientState::Set(SelfStatusId::Slowed, 5000, 0.85f);
    // PercentLoss turns the factor into what is missing from one: (1 - 0.85) * 100 = 15, which
    // fills {0} of the description.
    EXPECT_EQ(Icon(SelfStatusId::Slowed)->TooltipText(), "<b>Slowed</b>\nSpeed down by 15%");
}

}  // namespace

// The loading overlay: its progress curve, the shader vectors and the hide timing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/render/Shader.h"
#include "ui/LoadingScreenController.h"
#include "ui/ResultDialog.h"

namespace {

using QELT::UI::LoadingScreenController;
using QELT::UI::LoadingStage;

// Drives the loading overlay with a hand-stepped engine clock and reads back its progress curve,
// the vectors it publishes to the shader, its texts and its visibility. SetUp builds the overlay
// from the default template and TearDown destroys it, so a fixture test starts with a hidden
// overlay of its own. Stages map to bands of the percentage: LoadingScene runs from 0 to 40,
// Binding to 48, ShipData to 55 and MapTile to 72. Show reports a place inside a band, while Hide
// starts a timed finish that the following steps carry out. Tests without the fixture cover a
// missing template, a bare component and the result dialog's queue.
class LoadingScreenTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    LoadingScreenController* overlay = nullptr;

    void SetUp() override {
        engine::Shader::ResetForTests();
        engine::Resources::ResetForTests();
        // Must follow the Resources reset, which would drop the template again and leave
        // CreateOnce returning null.
        LoadingScreenController::RegisterDefaultTemplate();
        overlay = LoadingScreenController::CreateOnce();
        ASSERT_NE(overlay, nullptr);
        eng.Step(0.1);
    }
    // CreateOnce hands back a living overlay and a second copy destroys itself, so one left alive
    // here would disturb the next test.
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    std::string Percent() const { return overlay->percentText.Get()->GetText(); }
    // The overlay stamps its times from this scaled clock, so these values can be passed to
    // ProgressAt.
    float Now() const { return engine::Time::ScaledTime(); }
};

TEST_F(LoadingScreenTest, CreatedOnceOnItsOwnCanvasAndHidden) {
    EXPECT_EQ(LoadingScreenController::Instance(), overlay);
    EXPECT_EQ(LoadingScreenController::CreateOnce(), overlay);
    EXPECT_EQ(overlay->GetObject().Name(), "LoadingScreen");
    ASSERT_NE(overlay->GetObject().Parent(), nullptr);
    EXPECT_EQ(overlay->GetObject().Parent()->Name(), "LoadingCanvas");
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_FALSE(log.Contains("referencji"));
    // A second copy destroys itself.
    engine::Object* other = engine::Object::Create("Loading2");
    other->AddComponent<LoadingScreenController>();
    EXPECT_TRUE(other->IsDestroyed());
    EXPECT_EQ(LoadingScreenController::Instance(), overlay);
}

// Registers nothing after the reset, so creation has to fail as a whole: null is returned, no
// instance stays behind, and the log names the resource path.
TEST(LoadingScreenCreation, AMissingTemplateMeansNoOverlay) {
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Resources::ResetForTests();
    EXPECT_EQ(LoadingScreenController::CreateOnce(), nullptr);
    EXPECT_EQ(LoadingScreenController::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("UI/LoadingScreen"));
}

// In the progress vector x is the starting value, y the reported target, z the start time and w
// the limit of the slow creep. Binding at 0 starts at 40 in a band 8 wide, so the creep may reach
// 40 + 0.9 * 8 = 47.2 and the last tenth waits for a real report.
TEST_F(LoadingScreenTest, BindingStartsAtItsBandAndCreepsTowardsNinetyPercentOfIt) {
    overlay->Show(LoadingStage::Binding, 0.0f);
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_TRUE(log.Contains("[LoadingScreenController] Showing loading screen: Binding"));
    const engine::Vector4 state = overlay->ProgressState();
    EXPECT_FLOAT_EQ(state.x, 40.0f);
    EXPECT_FLOAT_EQ(state.y, 40.0f);
    EXPECT_FLOAT_EQ(state.w, 40.0f + 0.9f * 8.0f);
    const float t0 = state.z;
    // After 8 s: 40 + 7.2 * (1 - e^-1).
    EXPECT_NEAR(overlay->ProgressAt(t0 + 8.0f), 40.0f + 7.2f * (1.0f - std::exp(-1.0f)), 1e-3f);
    EXPECT_NEAR(overlay->ProgressAt(t0 + 1000.0f), 47.2f, 1e-3f);
    eng.Step(8.0);
    // The curve stands at about 44.55 here, so the text cuts the fraction off; rounding would give
    // 45%.
    EXPECT_EQ(Percent(), "44%");
    // The shader sees the same curve.
    const engine::Vector4 published = engine::Shader::GetGlobalVector(LoadingScreenController::ProgressProperty);
    EXPECT_FLOAT_EQ(published.x, state.x);
    EXPECT_FLOAT_EQ(published.w, state.w);
    const engine::Vector4 fade = engine::Shader::GetGlobalVector(LoadingScreenController::FadeProperty);
    EXPECT_FLOAT_EQ(fade.x, overlay->ShownAt());
    EXPECT_FLOAT_EQ(fade.y, LoadingScreenController::NotHidden);
    EXPECT_FLOAT_EQ(fade.z, 0.45f);
}

TEST_F(LoadingScreenTest, TheBarNeverMovesBack) {
    overlay->Show(LoadingStage::LoadingScene, 0.5f);  // target 20 %
    eng.Step(0.2);
    const float shown = overlay->ProgressAt(Now());
    overlay->Show(LoadingStage::LoadingScene, 0.2f);  // 8 % asked, the shown value kept
    // The lower report asks for 0.2 * 40 = 8, but the target may not fall below what the bar
    // already displays.
    EXPECT_NEAR(overlay->ProgressState().y, std::max(8.0f, shown), 1e-4f);
    float last = overlay->ProgressAt(Now());
    for (int i = 0; i < 30; ++i) {
        eng.Step(0.1);
        const float p = overlay->ProgressAt(Now());
        EXPECT_GE(p, last - 1e-4f);
        last = p;
    }
}

TEST_F(LoadingScreenTest, TheSameReportDoesNotRepublish) {
    overlay->Show(LoadingStage::MapTile, 0.5f);
    // Overwrites the published vector with a marker no stage produces. If the repeated report
    // published again, x would be back at 55 instead of -1.
    engine::Shader::SetGlobalVector(LoadingScreenController::ProgressProperty, {-1, -1, -1, -1});
    overlay->Show(LoadingStage::MapTile, 0.5f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalVector(LoadingScreenController::ProgressProperty).x, -1.0f);
    overlay->Show(LoadingStage::MapTile, 0.8f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalVector(LoadingScreenController::ProgressProperty).y, 55.0f + 0.8f * 17.0f);
}

// The finish has two steps, timed from Hide: the texts go off after 0.4 s and no later than 0.5 s,
// the panel after 0.85 s and no later than 0.95 s. The steps below sample both sides of each
// limit.
TEST_F(LoadingScreenTest, HideRunsToFullThenTakesTheTextsAndThePanelAway) {
    overlay->Show(LoadingStage::World, 0.5f);
    eng.Step(0.1);
    overlay->Hide();
    EXPECT_TRUE(log.Contains("[LoadingScreenController] Hiding loading screen"));
    EXPECT_FLOAT_EQ(overlay->ProgressState().y, 100.0f);
    log.Clear();
    overlay->Hide();  // a second call does nothing
    EXPECT_TRUE(log.Entries().empty());
    eng.Step(0.4);
    EXPECT_TRUE(overlay->textRow.Get()->ActiveSelf());
    eng.Step(0.1);  // 0.5 s after Hide
    EXPECT_FALSE(overlay->textRow.Get()->ActiveSelf());
    EXPECT_TRUE(overlay->IsVisible());
    eng.Step(0.35);  // 0.85 s
    EXPECT_TRUE(overlay->IsVisible());
    eng.Step(0.1);  // 0.95 s
    EXPECT_FALSE(overlay->IsVisible());
    overlay->Hide();  // hidden: nothing
    EXPECT_FALSE(overlay->IsFinishing());
}

// Steps 1.2 s with scaled time standing still, which is longer than the whole finish. Timing the
// finish by the scaled clock would leave the overlay up for as long as the game is paused.
TEST_F(LoadingScreenTest, ATimeScaleOfZeroCannotKeepTheOverlayUp) {
    overlay->Show(LoadingStage::World, 1.0f);
    engine::Time::SetTimeScale(0.0f);
    overlay->Hide();
    for (int i = 0; i < 12; ++i) eng.Step(0.1);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_FALSE(overlay->IsVisible());
}

TEST_F(LoadingScreenTest, AShowDuringTheFinishReopensAtTheNewBand) {
    overlay->Show(LoadingStage::Spawning, 0.0f);
    const float openedAt = overlay->ShownAt();
    overlay->Hide();
    eng.Step(0.6);  // texts off, panel still fading
    overlay->Show(LoadingStage::ShipData, 0.0f);
    EXPECT_TRUE(overlay->textRow.Get()->ActiveSelf());
    EXPECT_FALSE(overlay->IsFinishing());
    // Hide had set the target to 100, yet the bar restarts at ShipData's 48: the rule against
    // moving back does not reach across a Hide.
    EXPECT_FLOAT_EQ(overlay->ProgressState().x, 48.0f);
    EXPECT_FLOAT_EQ(overlay->ShownAt(), openedAt);  // the panel never went off
}

// The immediate hide cuts a running finish short and logs its own message. A later Show counts as
// a new opening, with a new shown time and a bar from 0, although World had already been reported.
TEST_F(LoadingScreenTest, HideImmediateDuringTheFinishAndAFreshOpenAfterIt) {
    overlay->Show(LoadingStage::World, 0.0f);
    overlay->Hide();
    overlay->HideImmediate();
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_TRUE(log.Contains("[LoadingScreenController] Hiding loading screen (immediate)"));
    log.Clear();
    overlay->HideImmediate();  // already hidden: nothing
    EXPECT_TRUE(log.Entries().empty());
    eng.Step(1.0);
    overlay->Show(LoadingStage::LoadingScene, 0.0f);
    EXPECT_FLOAT_EQ(overlay->ShownAt(), Now());
    EXPECT_FLOAT_EQ(overlay->ProgressState().x, 0.0f);
}

// The values 6 and -1 lie just past the two ends of the stage table. The cast lets them through
// the type, so Show must check the range before it looks up a band.
TEST_F(LoadingScreenTest, AStageOutsideTheTableIsIgnoredWithAWarning) {
    overlay->Show(static_cast<LoadingStage>(6), 0.5f);
    overlay->Show(static_cast<LoadingStage>(-1), 0.5f);
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_TRUE(log.Contains("[LoadingScreenController] Ignoring unknown loading stage 6"));
    EXPECT_TRUE(log.Contains("[LoadingScreenController] Ignoring unknown loading stage -1"));
}

TEST_F(LoadingScreenTest, StageTextsAndPercentAreWrittenOnlyOnChange) {
    overlay->Show(LoadingStage::ShipData, 2.0f);  // sub clamped to 1
    EXPECT_EQ(overlay->stageText.Get()->GetText(), "loading_stage_ship_data");
    EXPECT_FLOAT_EQ(overlay->ProgressState().y, 55.0f);
    // Long enough for the curve to settle. It ends at the reported 55, although the creep limit of
    // this band is only 48 + 0.9 * 7 = 54.3.
    eng.Step(20.0);
    EXPECT_EQ(Percent(), "55%");
}

// No template is registered or instantiated here; the component has to create its panel itself and
// still start hidden.
TEST(LoadingScreenBare, AComponentAddedByCodeLaysOutItsOwnParts) {
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Object* host = engine::Object::Create("Loading");
    auto* overlay = host->AddComponent<LoadingScreenController>();
    EXPECT_NE(overlay->panel.Get(), nullptr);
    EXPECT_FALSE(overlay->IsVisible());
    overlay->Show(LoadingStage::LoadingScene, 0.0f);
    EXPECT_TRUE(overlay->IsVisible());
    engine::Engine::DestroyAllObjects();
}

// The queue is static, hence the Clear at both ends. The empty text is dropped and the repeated
// "a" is queued once, which leaves "a" and "b".
TEST(ResultDialog, QueuesDistinctTextsAndClears) {
    QELT::UI::ResultDialog::Clear();
    QELT::UI::ResultDialog::Show("");
    QELT::UI::ResultDialog::Show("a");
    QELT::UI::ResultDialog::Show("a");
    QELT::UI::ResultDialog::Show("b");
    EXPECT_EQ(QELT::UI::ResultDialog::Queue().size(), 2u);
    QELT::UI::ResultDialog::Clear();
    EXPECT_TRUE(QELT::UI::ResultDialog::Queue().empty());
    EXPECT_FALSE(QELT::UI::ResultDialog::Current());
}

}  // namespace

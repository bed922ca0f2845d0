// Background running: the frame-rate target follows the window's focus.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "net/RunInBackgroundHelper.h"

namespace {

using QELT::Network::RunInBackgroundHelper;

// Drives the helper through focus changes on a test engine and reads the result from the
// application settings and the log. Adding the component turns background running on and sets 60
// frames; a focus change then takes effect on the next Step, with 30 unfocused and 60 focused.
// Between changes the helper leaves the target alone, so a limit set elsewhere lasts until the
// focus moves.
TEST(RunInBackgroundHelper, RunsInTheBackgroundAtALowerRateWhileUnfocused) {
    engine::TestEngine eng;
    engine::LogCapture log;
    // Starts from false, so the true read below can only come from the helper.
    engine::Application::SetRunInBackground(false);
    engine::Object* host = engine::Object::Create("Background");
    auto* helper = host->AddComponent<RunInBackgroundHelper>();
    EXPECT_TRUE(engine::Application::RunInBackground());
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_TRUE(log.Contains("[RunInBackgroundHelper] Initialized - runInBackground=TRUE, targetFPS=60"));

    // Switched on after the initial line was checked, as that line does not depend on it; the
    // focus lines do.
    helper->showDebugInfo = true;
    engine::Application::SetFocused(false);
    eng.Step();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
    EXPECT_TRUE(log.Contains("[RunInBackgroundHelper] Window UNFOCUSED - FPS target: 30"));
    EXPECT_TRUE(log.Contains("[RunInBackgroundHelper] OnApplicationFocus: False"));

    // The player's limit applied meanwhile stays until the focus changes again.
    engine::Application::SetTargetFrameRate(45);
    eng.Step();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 45);
    engine::Application::SetFocused(true);
    eng.Step();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 60);
    EXPECT_TRUE(log.Contains("[RunInBackgroundHelper] Window FOCUSED - FPS target: 60"));
}

TEST(RunInBackgroundHelper, QuietWithoutDebugInfo) {
    engine::TestEngine eng;
    engine::Object* host = engine::Object::Create("Background");
    host->AddComponent<RunInBackgroundHelper>();
    // Capturing starts after the component was added, because its initial line is logged even
    // without debug info.
    engine::LogCapture log;
    engine::Application::SetFocused(false);
    engine::Application::SetPaused(true);
    eng.Step();
    EXPECT_EQ(engine::Application::TargetFrameRate(), 30);
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

}  // namespace

// A developer lab opened as the client opens it (qelt_client --window --lab),
// drawn by the window: its control panel on the screen, and the screenshots its
// recording asks for written as files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/LabRun.h"
#include "effects/labs/WreckLabPlayer.h"
#include "engine/SceneGraph.h"
#include "engine/ScreenCapture.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/window/PngFile.h"
#include "engine/window/tests/WindowTestSupport.h"

namespace {

using windowtest::WindowTest;

class LabWindowTest : public WindowTest {
protected:
    void TearDown() override {
        engine::Gui::ResetForTests();
        engine::ScreenCapture::ResetForTests();
        WindowTest::TearDown();
    }
    // One frame of 1/64 s, drawn, with the screenshots it asked for written.
    void LabFrame() {
        Pump();
        eng.Step(1.0 / 64.0);
        Draw();
        windowtest::SystemLibraries paused;
        window->SavePendingScreenshots();
    }
    int Brightest(engine::GuiRect r) {
        int best = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                const engine::Color32 c = window->ReadPixel(x, window->Height() - 1 - y);
                best = std::max(best, c.r + c.g + c.b);
            }
        }
        return best;
    }
};

TEST_F(LabWindowTest, TheWreckLabDrawsItsPanelAndWritesItsRecordedScreenshots) {
    EXPECT_FALSE(QELT::App::OpenLab("NoSuchLab"));
    ASSERT_TRUE(QELT::App::OpenLab("WreckLab"));
    LabFrame();
    LabFrame();
    auto* lab = engine::FindFirstObjectOfType<QELT::VFX::Wreck::WreckLabPlayer>();
    ASSERT_NE(lab, nullptr);
    const engine::GuiControl* title = engine::Gui::Find("STEROWANIE");
    ASSERT_NE(title, nullptr);
    EXPECT_GT(Brightest(title->rect), 600);  // its letters in light ink over the dark box

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qelt-lab-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    lab->RecordSequence(folder.string(), "wreck", true, {0.0f, 0.25f}, 0.5f, {0.25f});
    for (int i = 0; i < 64; ++i) LabFrame();
    for (const char* name : {"wreck_0.png", "wreck_1.png", "wreck_2.png"}) {
        engine::window::RgbaImage png;
        EXPECT_TRUE(engine::window::ReadPng((folder / name).string(), png)) << name;
        EXPECT_EQ(png.width, windowtest::Width);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

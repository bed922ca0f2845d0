// The window draws the immediate-mode interface's pass of the frame over the
// canvases, under the pass's matrix, and turns screenshot requests into files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ScreenCapture.h"
#include "engine/gui/ImmediateGui.h"
#include "engine/window/tests/WindowTestSupport.h"

namespace {

using namespace engine;
using windowtest::WindowTest;

bool IsEmpty(Color32 c) {
    const Color32 e = Color32::FromColor(window::FrameRenderer::EmptyColor);
    return std::abs(c.r - e.r) <= 2 && std::abs(c.g - e.g) <= 2 && std::abs(c.b - e.b) <= 2;
}

// The brightest channel sum in a rect of the back buffer given from the top left.
int Brightest(window::Window& w, GuiRect r) {
    int best = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            const Color32 c = w.ReadPixel(x, w.Height() - 1 - y);
            best = std::max(best, c.r + c.g + c.b);
        }
    }
    return best;
}

class ImmediateGuiDrawTest : public WindowTest {
protected:
    void TearDown() override {
        Gui::ResetForTests();
        ScreenCapture::ResetForTests();
        WindowTest::TearDown();
    }
    Color32 At(float x, float yFromTop) {
        return window->ReadPixel(static_cast<int>(x), window->Height() - 1 - static_cast<int>(yFromTop));
    }
};

TEST_F(ImmediateGuiDrawTest, ThePassOfTheFrameIsDrawnWhereItsScaledRectsAre) {
    Pump();
    eng.Step();
    Gui::SetMatrix(Matrix4x4::Scale({2.0f, 2.0f, 1.0f}));
    Gui::Box({10, 10, 100, 60});
    Gui::Button({20, 20, 80, 30}, "Start");
    Draw();
    // The box covers (20, 20) to (220, 140) on the screen; the button (40, 40) to (200, 100).
    EXPECT_FALSE(IsEmpty(At(30, 30)));
    EXPECT_FALSE(IsEmpty(At(215, 135)));
    EXPECT_TRUE(IsEmpty(At(225, 145)));
    EXPECT_TRUE(IsEmpty(At(15, 15)));
    const Color32 box = At(30, 30), button = At(45, 95);
    EXPECT_GT(button.r + button.g + button.b, box.r + box.g + box.b);  // the button is lighter than the box
    // Its caption: bright glyph pixels in the middle of the button, none in the box's corner.
    EXPECT_GT(Brightest(*window, {80, 55, 80, 30}), 600);
    EXPECT_LT(Brightest(*window, {22, 110, 15, 25}), 300);

    // A frame whose pass issued nothing draws nothing of the last one.
    Pump();
    eng.Step();
    Draw();
    EXPECT_TRUE(IsEmpty(At(30, 30)));
    EXPECT_TRUE(IsEmpty(At(45, 95)));
}

TEST_F(ImmediateGuiDrawTest, AToggleDrawnAsAButtonIsLighterWhileOn) {
    Pump();
    eng.Step();
    Gui::Toggle({10, 10, 100, 30}, true, "", GuiToggleStyle::Button);
    Gui::Toggle({10, 50, 100, 30}, false, "", GuiToggleStyle::Button);
    Draw();
    const Color32 on = At(50, 25), off = At(50, 65);
    EXPECT_GT(on.b, off.b + 20);
}

TEST_F(ImmediateGuiDrawTest, LabelsDrawnBeforeTheGlyphAtlasFillsUpMidPassKeepTheirGlyphs) {
    // Two labels, and between them a crowd of huge glyphs beside the window
    // that fills the atlas more than once in the pass.
    auto pass = [&](bool crowd) {
        Pump();
        eng.Step();
        Gui::Label({20, 20, 200, 30}, "Przed");
        if (crowd) {
            Gui::SetMatrix(Matrix4x4::Scale({19.0f, 19.0f, 1.0f}));
            const char* words[] = {"MWQB", "OGDH", "KNRU", "AVXZ"};
            for (int i = 0; i < 24; ++i) {
                Gui::SetMatrix(Matrix4x4::Scale({19.5f - 0.3f * i, 19.5f - 0.3f * i, 1.0f}));
                Gui::Label({200, 0, 400, 20}, words[i % 4]);
            }
            Gui::SetMatrix(Matrix4x4::Identity());
        }
        Gui::Label({20, 60, 200, 30}, "Potem");
        Draw();
        return window->ReadFrame().pixels;
    };
    const std::vector<std::uint8_t> alone = pass(false);
    ASSERT_GT(std::count_if(alone.begin(), alone.end(), [](std::uint8_t b) { return b > 150; }), 150)
        << "the labels draw";
    const std::uint64_t startOvers = window->Renderer().AtlasStartOvers();
    EXPECT_TRUE(pass(true) == alone) << "both labels show the same pixels as without the crowd";
    EXPECT_GE(window->Renderer().AtlasStartOvers(), startOvers + 2) << "the crowd fills the atlas twice a pass";
}

TEST_F(ImmediateGuiDrawTest, AScreenshotAskedDuringTheFrameIsWrittenByTheWindow) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("qelt-gui-shot-" + std::to_string(::getpid()) + ".png")).string();
    std::filesystem::remove(path);
    ScreenCapture::CaptureScreenshot(path);
    {
        windowtest::SystemLibraries paused;
        window->Frame();
    }
    window::RgbaImage png;
    ASSERT_TRUE(window::ReadPng(path, png));
    std::filesystem::remove(path);
    EXPECT_EQ(png.width, windowtest::Width);
    EXPECT_EQ(png.height, windowtest::Height);
    EXPECT_FALSE(ScreenCapture::HasPending());
}

}  // namespace

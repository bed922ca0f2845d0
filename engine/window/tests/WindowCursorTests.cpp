/*
 * Checks that what is asked of the engine's static Cursor reaches the real SDL pointer once a
 * frame has run. Each test sets an image, visibility or lock state, calls Frame, then compares the
 * window's own record (ShownCursor, CursorsMade) or the engine's Mouse with what SDL reports. A
 * request has to be followed by a Frame before its effect is read. Cursor state outlives a single
 * test, so the fixture resets it on both sides.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/Cursor.h"
#include "engine/input/Mouse.h"
#include "engine/render/Texture2D.h"
#include "engine/window/tests/WindowTestSupport.h"

namespace {

using namespace engine;
using windowtest::WindowTest;

std::shared_ptr<Texture2D> Picture(const char* name, Color32 colour, bool readable = true) {
    auto image = std::make_shared<Texture2D>(name, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image->SetPixel32(x, y, colour);
    // Apply takes the opposite sense of this parameter: true gives up the readable pixels.
    image->Apply(!readable);
    return image;
}

class WindowCursorTest : public WindowTest {
protected:
    void SetUp() override {
        Cursor::ResetForTests();
        WindowTest::SetUp();
    }
    void TearDown() override {
        Cursor::ResetForTests();
        WindowTest::TearDown();
    }
    // SDL hands out one default cursor, so comparing pointers is enough to recognise the arrow.
    bool ShowsArrow() const { return SDL_GetCursor() == SDL_GetDefaultCursor(); }
};

TEST_F(WindowCursorTest, ThePointerFollowsTheEnginesCursorImageMadeOncePerImageAndHotspot) {
    Frame();
    EXPECT_EQ(window->ShownCursor(), nullptr);
    EXPECT_TRUE(ShowsArrow());

    const auto normal = Picture("Normal", {250, 250, 240, 255});
    const auto attack = Picture("Attack", {220, 40, 30, 255});
    // The raw pointer in shown is compared by identity; normal and attack keep those textures
    // alive for the whole loop.
    struct Step {
        const char* what;
        std::shared_ptr<Texture2D> image;
        Vector2 hotspot;
        const Texture2D* shown;
        int made;
    };
    // The made column is a running total: it rises to 3 for three distinct pairs of image and
    // hotspot, and stays there when the arrow or an earlier pair returns.
    const Step steps[] = {
        {"the normal image", normal, {0, 0}, normal.get(), 1},
        {"the attack image", attack, {8, 8}, attack.get(), 2},
        {"the normal image again: the pointer made before", normal, {0, 0}, normal.get(), 2},
        {"the normal image with another hotspot", normal, {3, 4}, normal.get(), 3},
        {"no image: the platform's arrow", nullptr, {0, 0}, nullptr, 3},
        {"the attack image again", attack, {8, 8}, attack.get(), 3},
    };
    for (const Step& s : steps) {
        Cursor::SetCursor(s.image, s.hotspot);
        Frame();
        EXPECT_EQ(window->ShownCursor(), s.shown) << s.what;
        EXPECT_EQ(window->CursorsMade(), s.made) << s.what;
        EXPECT_EQ(ShowsArrow(), s.shown == nullptr) << s.what;
        Frame();  // nothing changed: nothing made
        EXPECT_EQ(window->CursorsMade(), s.made) << s.what;
    }
}

TEST_F(WindowCursorTest, AnImageWithoutReadablePixelsKeepsThePlatformsArrow) {
    Cursor::SetCursor(Picture("Drawn only", {1, 2, 3, 255}, false), {0, 0});
    Frame();
    EXPECT_EQ(window->ShownCursor(), nullptr);
    EXPECT_TRUE(ShowsArrow());
    EXPECT_EQ(window->CursorsMade(), 0);
}

TEST_F(WindowCursorTest, AHiddenCursorHidesThePointer) {
    Cursor::SetVisible(false);
    Frame();
    // SDL_QUERY reads the visibility without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    Cursor::SetVisible(true);
    Frame();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowCursorTest, TheLockStateHoldsThePointerAsTheEngineAsks) {
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    const auto confined = [&] { return (SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_MOUSE_GRABBED) != 0; };
    Frame();
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    EXPECT_FALSE(confined());

    // Locked: held at the view's centre, wherever the mouse goes or presses.
    Cursor::SetLockState(CursorLockMode::Locked);
    Frame();
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    EXPECT_FALSE(confined());
    // SDL counts rows from the top, the engine's mouse from the bottom: with a height of 360, row
    // 180 becomes 360 - 1 - 180 = 179.
    const Vector2 centre{windowtest::Width / 2, windowtest::Height - 1 - windowtest::Height / 2};
    windowtest::PushMouseMotion(30, 40);
    Frame();
    ASSERT_NE(Mouse::Current(), nullptr);
    EXPECT_EQ(Mouse::Current()->Position(), centre);
    windowtest::PushMouseButton(SDL_MOUSEBUTTONDOWN, 600, 10);
    Frame();
    EXPECT_EQ(Mouse::Current()->Position(), centre);
    // No Frame follows directly, so the release is still queued when the lock state changes and
    // the next Frame runs.
    windowtest::PushMouseButton(SDL_MOUSEBUTTONUP, 600, 10);

    // Confined: free inside the window, kept from leaving it.
    Cursor::SetLockState(CursorLockMode::Confined);
    Frame();
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    EXPECT_TRUE(confined());
    windowtest::PushMouseMotion(30, 40);
    Frame();
    EXPECT_EQ(Mouse::Current()->Position(), (Vector2{30, windowtest::Height - 1 - 40}));

    Cursor::SetLockState(CursorLockMode::None);
    Frame();
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    EXPECT_FALSE(confined());
}

}  // namespace

#pragma once
// A hidden window over a fresh engine for the window's tests. Without a display
// (no X server, no OpenGL 3.3) every test that needs one is skipped with the reason.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/window/Window.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QELT_WINDOW_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QELT_WINDOW_TEST_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace windowtest {

// Events as SDL delivers them from the person at the window (window points,
// top down from the top left).
inline void PushMouseButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void PushMouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void PushKey(Uint32 type, SDL_Scancode code) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

inline constexpr int Width = 640;
inline constexpr int Height = 360;

// Pauses the leak checker while the system's display libraries run: they keep
// allocations for the life of the process, from frames it cannot name (code the
// software renderer generates at run time). Our own objects are checked by every
// other test, which run the same code without a window.
struct SystemLibraries {
#if defined(__SANITIZE_ADDRESS__) || defined(QELT_WINDOW_TEST_ASAN)
    SystemLibraries() {
        __lsan_disable();
    }
    ~SystemLibraries() {
        __lsan_enable();
    }
#else
    // Without the checker nothing to pause (and no unused-variable warning where it is held).
    SystemLibraries() {}
    ~SystemLibraries() {}
#endif
};

class WindowTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    // Resets the interface's globals (screen, event system) before the window reports its size.
    engine::ui::UiTestDriver driver{eng};
    std::unique_ptr<engine::window::Window> window;

    void SetUp() override {
        engine::window::WindowOptions options;
        options.title = "QELT window test";
        options.width = Width;
        options.height = Height;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        SystemLibraries paused;
        window = engine::window::Window::Open(options, &error);
        if (!window) GTEST_SKIP() << "no window can be opened here (" << error << ")";
        driver.Events();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        SystemLibraries paused;
        window.reset();
    }

    // Events, one frame of logic, drawing: the back buffer then holds the frame.
    void Frame() {
        Pump();
        eng.Step();
        Draw();
    }
    void Pump() {
        SystemLibraries paused;
        window->PumpEvents();
    }
    void Draw() {
        SystemLibraries paused;
        window->Draw();
    }
};

}  // namespace windowtest

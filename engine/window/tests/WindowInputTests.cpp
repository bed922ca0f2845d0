/*
 * Puts hand-made SDL events into SDL's queue and checks what the engine makes of them: button
 * clicks, device state, focus, display size, quit requests and key numbers. In the window tests an
 * event takes effect when the window pumps the queue; Frame() pumps, runs one step of logic and
 * draws, while Pump() alone is enough for the application and display state. Mouse positions are
 * sent top down and read back bottom up. The key map test calls the conversion directly and needs
 * no window.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/Application.h"
#include "engine/device/Display.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/window/KeyMap.h"
#include "engine/window/tests/WindowTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using windowtest::WindowTest;

using windowtest::PushKey;
using windowtest::PushMouseButton;
using windowtest::PushWindowEvent;

TEST_F(WindowTest, AClickSentThroughSdlReachesTheButtonUnderIt) {
    Object* canvasObject = CreateUiObject("Canvas", nullptr);
    canvasObject->AddComponent<Canvas>();
    canvasObject->AddComponent<GraphicRaycaster>();
    Object* o = CreateUiObject("Ok", canvasObject);
    auto* rt = o->GetComponent<RectTransform>();
    // Anchors and pivot at zero make the position the lower left corner, so the button covers x
    // 400 to 520 and y 60 to 100 from the bottom.
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({400, 60});
    rt->SetSizeDelta({120, 40});
    o->AddComponent<Image>();
    auto* button = o->AddComponent<Button>();
    int clicks = 0;
    button->Clicked.Subscribe([&] { ++clicks; });
    Frame();

    // Window points run top down: the button's centre (460, 80) from the bottom.
    const int x = 460, y = windowtest::Height - 1 - 80;
    // Beside the button first: nothing.
    PushMouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
    // Press and release get a frame each, so the logic sees the button held before it sees it let
    // go.
    Frame();
    PushMouseButton(SDL_MOUSEBUTTONUP, 100, 100);
    Frame();
    EXPECT_EQ(clicks, 0);

    PushMouseButton(SDL_MOUSEBUTTONDOWN, x, y);
    Frame();
    ASSERT_NE(Mouse::Current(), nullptr);
    // The y sent is 360 - 1 - 80 = 279; the same flip on arrival gives 80 again.
    EXPECT_EQ(Mouse::Current()->Position(), (Vector2{460, 80}));
    EXPECT_TRUE(Mouse::Current()->LeftButton().IsPressed());
    PushMouseButton(SDL_MOUSEBUTTONUP, x, y);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, KeysWheelAndTouchesBecomeTheDevicesStateOfTheNextFrame) {
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    wheel.wheel.preciseY = 1.0f;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    SDL_Event touch{};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.fingerId = 77;
    // SDL gives fingers as fractions of the window, not as points: 0.25 of 640 is 160, and 0.5 of
    // 360 is 180.
    touch.tfinger.x = 0.25f;
    touch.tfinger.y = 0.5f;
    ASSERT_EQ(SDL_PushEvent(&touch), 1);
    Frame();
    ASSERT_NE(Keyboard::Current(), nullptr);
    EXPECT_TRUE(Keyboard::Current()->WasPressedThisFrame(Key::W));
    EXPECT_EQ(Mouse::Current()->Scroll(), (Vector2{0, 1}));
    ASSERT_NE(Touchscreen::Current(), nullptr);
    ASSERT_EQ(Touchscreen::Current()->Touches().size(), 1u);
    EXPECT_NEAR(Touchscreen::Current()->Position().x, windowtest::Width * 0.25f, 1.0f);
    EXPECT_NEAR(Touchscreen::Current()->Position().y, windowtest::Height * 0.5f, 1.0f);

    // A repeat of a held key is no new press; the release ends it.
    SDL_Event repeat{};
    // Filled in by hand because PushKey leaves the repeat flag at 0.
    repeat.type = SDL_KEYDOWN;
    repeat.key.repeat = 1;
    repeat.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&repeat);
    Frame();
    EXPECT_TRUE(Keyboard::Current()->IsPressed(Key::W));
    EXPECT_FALSE(Keyboard::Current()->WasPressedThisFrame(Key::W));
    // Scroll belongs to one frame: with no wheel event since, it is back at zero while the key is
    // still held.
    EXPECT_EQ(Mouse::Current()->Scroll(), (Vector2{0, 0}));
    PushKey(SDL_KEYUP, SDL_SCANCODE_W);
    Frame();
    EXPECT_FALSE(Keyboard::Current()->IsPressed(Key::W));
}

TEST_F(WindowTest, FocusResizeAndTheCloseButtonReachTheApplicationAndTheDisplay) {
    // Starts from a known state, so the false below has to come from the focus event.
    Application::SetFocused(true);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_FALSE(Application::IsFocused());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_TRUE(Application::IsFocused());

    // What the game asks of the display is applied to the window, and the window's size comes back.
    Display::SetResolution(800, 400, FullScreenMode::Windowed);
    // The window system may apply the size some time after the request, so this pumps up to 50
    // times, 10 ms apart, and stops as soon as the width has arrived.
    for (int i = 0; i < 50 && window->Width() != 800; ++i) {
        Pump();
        SDL_Delay(10);
    }
    EXPECT_EQ(window->Width(), 800);
    EXPECT_EQ(Display::Width(), 800);
    EXPECT_EQ(Display::Height(), 400);

    EXPECT_FALSE(Application::IsQuitRequested());
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    Pump();
    EXPECT_TRUE(Application::IsQuitRequested());
}

// An owner that has to finish first takes the close: the application is not
// asked to quit, and the window close with the quit that follows it is one request.
TEST_F(WindowTest, ACloseHandlerTakesTheCloseOncePerPump) {
    int asked = 0;
    window->SetCloseHandler([&asked] { ++asked; });
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Pump();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Application::IsQuitRequested());
    Pump();
    EXPECT_EQ(asked, 1) << "no close was asked since";
    // A quit without a window close reaches the handler too, and the handler stays set after its
    // first call.
    SDL_PushEvent(&quit);
    Pump();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(Application::IsQuitRequested());
}

// Every key number the window can report is a key the engine has, and the
// letters, digits and function keys keep their order.
TEST(WindowKeyMap, ScanCodesBecomeTheFixedKeyNumbers) {
    // Both ends of the runs are listed. SDL numbers 0 after 9, on the main row and on the keypad,
    // so the zeros need a check of their own.
    struct Case {
        SDL_Scancode code;
        Key key;
    } cases[] = {
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Digit1},
        {SDL_SCANCODE_0, Key::Digit0},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_F13, Key::F13},
        {SDL_SCANCODE_F24, Key::F24},
        {SDL_SCANCODE_KP_0, Key::Numpad0},
        {SDL_SCANCODE_KP_9, Key::Numpad9},
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_LSHIFT, Key::LeftShift},
        {SDL_SCANCODE_RGUI, Key::RightMeta},
        {SDL_SCANCODE_UNKNOWN, Key::None},
    };
    for (const Case& c : cases) EXPECT_EQ(window::KeyFromScancode(c.code), c.key) << SDL_GetScancodeName(c.code);
    // The sweep includes the gaps in SDL's numbering: a code without a counterpart may give None,
    // but nothing outside the engine's key numbers.
    for (int code = 0; code < SDL_NUM_SCANCODES; ++code) {
        const Key key = window::KeyFromScancode(code);
        EXPECT_TRUE(key == Key::None || IsKeyNumber(static_cast<int>(key))) << code;
    }
}

}  // namespace

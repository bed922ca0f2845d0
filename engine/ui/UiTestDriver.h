#pragma once
// Drives the interface in tests: scripts the input devices (the mouse, the touch
// screen and the keyboard, engine/input/InputScript.h) at a screen point or a
// target object, runs the frame in which the event system reads them, and lists
// what a screen shows (its visible texts and its controls).
//
// Construction resets the toolkit's global state (screen 1920 x 1080 at 96 dpi,
// no soft keyboard) and makes an event system when there is none.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

class UiTestDriver {
public:
    explicit UiTestDriver(TestEngine& engine);

    EventSystem& Events();
    // One frame of 1/60 s.
    void Frame();

    // Mouse (pointer 0): every call runs one frame after its events.
    void MoveMouse(Vector2 p);
    void Click(Vector2 p, PointerButton button = PointerButton::Left);
    // Clicks the centre of the target's rect.
    void Click(const Object& target);
    void Press(Vector2 p, PointerType type = PointerType::Mouse, int pointerId = 0);
    void Release(Vector2 p, PointerType type = PointerType::Mouse, int pointerId = 0);
    // Press at from, move in steps (one frame each), release at to.
    void Drag(Vector2 from, Vector2 to, int steps = 4, PointerType type = PointerType::Mouse);
    // A touch press and release at the point (pointer 1).
    void Tap(Vector2 p);
    void Tap(const Object& target);
    void Scroll(Vector2 p, Vector2 delta);

    void PressKey(Key key, bool shift = false, bool control = false);
    void TypeText(std::string_view utf8);

    // The centre of an object's rect on screen.
    static Vector2 CenterOf(const Object& target);
    // The top-most object under a point (none when nothing is hit).
    Object* HitAt(Vector2 p);
    // "Canvas/Window/Button": the names from the root down.
    static std::string PathOf(const Object& o);

    // The texts a renderer would show now, in draw order (lower canvases first):
    // active, not transparent, not masked away, on screen; each as shown (rich
    // text tags removed, cut and ellipsis applied).
    std::vector<std::string> VisibleTexts();

    struct ControlInfo {
        std::string kind;  // "Button", "Toggle", "Slider", "Dropdown", "InputField", "Scrollbar", "ScrollRect"
        std::string path;
        std::string label;  // the first text below the control (the caption, the field's text)
        bool interactable = true;
        Rect screenRect{};
    };
    // The visible controls, in draw order.
    std::vector<ControlInfo> Controls();

private:
    TestEngine& _engine;
};

// Back to the start state of the toolkit's globals (screen, soft keyboard).
void ResetUiForTests();

}  // namespace engine::ui

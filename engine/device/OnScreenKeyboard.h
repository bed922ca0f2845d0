#pragma once
// The on-screen keyboard of phones and tablets.
//
// The platform reports whether the keyboard is shown and the screen area it covers
// (SetShown); text fields open a request (Open) whose status the platform moves on
// (done, cancelled, focus lost). Headless nothing is ever shown: tests set both.
#include <memory>
#include <string>

namespace engine {

// A rectangle in screen pixels, origin at the bottom left, y up.
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

enum class OnScreenKeyboardStatus { Visible, Done, Canceled, LostFocus };

// One opening of the keyboard for a text field.
class OnScreenKeyboardRequest {
public:
    explicit OnScreenKeyboardRequest(std::string text) : _text(std::move(text)) {}

    OnScreenKeyboardStatus Status() const { return _status; }
    // Still open (status Visible).
    bool IsOpen() const { return _status == OnScreenKeyboardStatus::Visible; }
    const std::string& Text() const { return _text; }

    // What the platform reports.
    void SetStatus(OnScreenKeyboardStatus status) { _status = status; }
    void SetText(std::string text) { _text = std::move(text); }

private:
    OnScreenKeyboardStatus _status = OnScreenKeyboardStatus::Visible;
    std::string _text;
};

class OnScreenKeyboard {
public:
    static bool IsVisible();
    // The covered area; all zero while not visible.
    static PixelRect Area();
    // What the platform reports: shown with the area it covers, or hidden (the area is then cleared).
    static void SetShown(bool visible, PixelRect area = {});

    // Opens the keyboard for a field with its current text. An earlier request that is
    // still open loses the focus.
    static std::shared_ptr<OnScreenKeyboardRequest> Open(std::string text);
    // The latest request, or nullptr.
    static std::shared_ptr<OnScreenKeyboardRequest> LatestRequest();

    static void ResetForTests();
};

}  // namespace engine

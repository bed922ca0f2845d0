#pragma once
// The immediate-mode interface: boxes, labels, buttons and toggles placed in
// pixel rectangles and issued again in every pass, with a settable matrix for a
// uniform scale. Nothing is kept between passes but the recording of the last
// one, which the window draws (engine/window/ImmediateGuiDrawer.cpp) and tests read.
//
//   Gui::SetMatrix(Matrix4x4::Scale({s, s, 1}));
//   Gui::Box({6, 6, 242, 230});
//   if (Gui::Button({12, 70, 113, 30}, "Start")) Begin();
//   auto_ = Gui::Toggle({12, 36, 230, 30}, auto_, auto_ ? "on" : "off", GuiToggleStyle::Button);
//
// A pass is one frame: the first control issued in a new frame starts a new
// recording (and resets the matrix to identity). Rectangles are in pixels from
// the top left of the screen, y down, before the matrix; the recording holds
// them after it. A button is clicked in the pass of the frame in which the left
// mouse button went down over its rectangle (the mouse keeps the bottom-left
// origin of the engine's devices); one press clicks one control, the first
// issued under the pointer. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct GuiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const GuiRect&) const = default;
};

enum class GuiControlKind : std::uint8_t { Box, Label, Button, Toggle };
// How a toggle looks: a check box with its caption, or a button that stays down while on.
enum class GuiToggleStyle : std::uint8_t { Check, Button };

struct GuiControl {
    GuiControlKind kind = GuiControlKind::Box;
    GuiRect rect;  // on the screen, after the matrix
    std::string text;
    bool on = false;  // a toggle's value as issued (before this pass's click)
    GuiToggleStyle style = GuiToggleStyle::Check;
    bool clicked = false;  // the button or toggle took this pass's click
    float scale = 1.0f;    // the matrix's scale, for the size of the text
};

class Gui {
public:
    Gui() = delete;

    // The matrix every following rectangle of this pass goes through (identity at the start of a pass).
    static void SetMatrix(const Matrix4x4& matrix);
    static const Matrix4x4& GetMatrix();

    static void Box(GuiRect rect, std::string_view text = {});
    static void Label(GuiRect rect, std::string_view text);
    // True in the pass in which it was clicked.
    static bool Button(GuiRect rect, std::string_view text);
    // The value after this pass: flipped when clicked.
    static bool Toggle(GuiRect rect, bool value, std::string_view text, GuiToggleStyle style = GuiToggleStyle::Check);

    // The controls of the last pass, in the order issued.
    static const std::vector<GuiControl>& Controls();
    // The frame of the last pass (-1 before any).
    static std::int64_t PassFrame();
    // The last pass is this frame's (the window draws only then, so a scene that
    // stopped issuing controls leaves nothing on the screen).
    static bool PassIsCurrent();
    // The first control of the last pass with exactly this text, or nullptr.
    static const GuiControl* Find(std::string_view text);
    // Where a point of the recording lies for the mouse (bottom-left origin).
    static Vector2 ToMouse(Vector2 guiPoint);

    static void ResetForTests();

private:
    static GuiControl& Record(GuiControlKind kind, GuiRect rect, std::string_view text);
    static bool TakeClick(const GuiRect& screenRect);
};

}  // namespace engine

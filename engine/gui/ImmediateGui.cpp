/*
 * Records the controls issued during a frame and gives a mouse press to at most one of them.
 * Issuing calls go through Pass, which clears the recording on the first call of a new frame;
 * Record stores the control with its rectangle already transformed, and Button and Toggle test
 * that rectangle with TakeClick. Controls, Find and the pass queries read the state directly, so
 * looking at the last pass does not start a new one.
 */
#include "engine/gui/ImmediateGui.h"

#include <cmath>

#include "engine/Time.h"
#include "engine/input/Mouse.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

struct GuiState {
    std::vector<GuiControl> controls;
    std::int64_t frame = -1;
    Matrix4x4 matrix = Matrix4x4::Identity();
    bool clickTaken = false;
};

GuiState& S() {
    static GuiState state;
    return state;
}

// Starts the recording of this frame's pass when the last one is of an earlier frame.
GuiState& Pass() {
    GuiState& s = S();
    const std::int64_t frame = Time::FrameCount();
    if (s.frame != frame) {
        s.controls.clear();
        s.frame = frame;
        s.matrix = Matrix4x4::Identity();
        s.clickTaken = false;
    }
    return s;
}

GuiRect Transform(const Matrix4x4& m, GuiRect r) {
    // Two opposite corners are mapped and the rectangle is formed again from their minimum and
    // distance, so a negative scale still gives a positive size. At scale 2, {12, 70, 113, 30} has
    // the corners (12, 70) and (125, 100) and becomes {24, 140, 226, 60}.
    const Vector3 a = m.MultiplyPoint3x4({r.x, r.y, 0.0f});
    const Vector3 b = m.MultiplyPoint3x4({r.x + r.width, r.y + r.height, 0.0f});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

float ScaleOf(const Matrix4x4& m) {
    // The length of the mapped x axis; the x scale thus stands for both directions.
    const Vector3 x = m.MultiplyVector({1.0f, 0.0f, 0.0f});
    return x.Magnitude();
}

}  // namespace

void Gui::SetMatrix(const Matrix4x4& matrix) {
    Pass().matrix = matrix;
}

const Matrix4x4& Gui::GetMatrix() {
    return Pass().matrix;
}

GuiControl& Gui::Record(GuiControlKind kind, GuiRect rect, std::string_view text) {
    GuiState& s = Pass();
    // Adding another control may move the vector's elements, so callers fill in the returned
    // reference before anything else is recorded.
    GuiControl& c = s.controls.emplace_back();
    c.kind = kind;
    c.rect = Transform(s.matrix, rect);
    c.text = std::string(text);
    c.scale = ScaleOf(s.matrix);
    return c;
}

bool Gui::TakeClick(const GuiRect& screenRect) {
    GuiState& s = Pass();
    if (s.clickTaken) return false;
    const Mouse* mouse = Mouse::Current();
    if (!mouse || !mouse->LeftButton().WasPressedThisFrame()) return false;
    const Vector2 p = mouse->Position();
    // Mouse y counts up from the bottom, recorded y down from the top: on a screen 900 high, mouse
    // y 899 becomes 0.
    const Vector2 gui{p.x, static_cast<float>(ui::Screen::Height()) - 1.0f - p.y};
    if (!screenRect.Contains(gui)) return false;
    // Set only on a hit, so a press that misses one control is still there for the next.
    s.clickTaken = true;
    return true;
}

void Gui::Box(GuiRect rect, std::string_view text) {
    Record(GuiControlKind::Box, rect, text);
}

void Gui::Label(GuiRect rect, std::string_view text) {
    Record(GuiControlKind::Label, rect, text);
}

bool Gui::Button(GuiRect rect, std::string_view text) {
    GuiControl& c = Record(GuiControlKind::Button, rect, text);
    c.clicked = TakeClick(c.rect);
    return c.clicked;
}

bool Gui::Toggle(GuiRect rect, bool value, std::string_view text, GuiToggleStyle style) {
    GuiControl& c = Record(GuiControlKind::Toggle, rect, text);
    c.on = value;
    c.style = style;
    c.clicked = TakeClick(c.rect);
    return c.clicked ? !value : value;
}

const std::vector<GuiControl>& Gui::Controls() {
    return S().controls;
}

std::int64_t Gui::PassFrame() {
    return S().frame;
}

bool Gui::PassIsCurrent() {
    // A pass that only set the matrix has this frame's number but no controls, and does not count
    // as current.
    return S().frame == Time::FrameCount() && !S().controls.empty();
}

// The result points into the recording, so issuing another control can invalidate it.
const GuiControl* Gui::Find(std::string_view text) {
    for (const GuiControl& c : S().controls)
        if (c.text == text) return &c;
    return nullptr;
}

Vector2 Gui::ToMouse(Vector2 guiPoint) {
    return {guiPoint.x, static_cast<float>(ui::Screen::Height()) - 1.0f - guiPoint.y};
}

void Gui::ResetForTests() {
    S() = GuiState{};
}

}  // namespace engine

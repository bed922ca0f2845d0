#pragma once
// How much of the screen the on-screen keyboard covers, since the platform does
// not always report it. Measured at most once per frame, from three sources in
// order: the engine's keyboard area, the platform window's input-method inset
// (engine::InputMethodInsets), and a timed estimate (after 0.3 s without a
// reported height while the keyboard is presumed open on a mobile platform,
// 55 % of the screen height). A failing inset source is turned off for good
// after one warning. Main thread only. Only phone builds install an inset
// source; this tree has no Android side of that bridge, so on desktop and
// headless the inset source is absent and reads 0.
namespace engine::ui {
class InputField;
}

namespace QELT::Mobile {

class SoftKeyboardArea {
public:
    static constexpr float FallbackScreenFraction = 0.55f;
    static constexpr float FallbackDelay = 0.3f;
    static constexpr double MinKeyboardScreenFraction = 0.15;

    SoftKeyboardArea() = delete;

    // The keyboard height in screen pixels; 0 when no keyboard is presumed open.
    static float HeightPx();
    // The selected object's text field while it accepts input, else nullptr.
    static engine::ui::InputField* FocusedField();

    static void ResetForTests();
};

}  // namespace QELT::Mobile

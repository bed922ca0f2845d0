#pragma once
// The interface's look: one palette (dark sea-blue panels, light ink, a brass
// accent), one rounded sliced sprite made in code, and the operations that dress
// the plain parts (panels, buttons, fields, toggles, drop-downs, texts) in them.
// Every colour pair the palette puts text on keeps a contrast of at least 4.5 : 1.
//
// Controls change colour with their state (normal, hover, pressed, disabled)
// through UiThemedSelectable; a field shows its caret through UiCaretView.
#include <string_view>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/UiTypography.h"

namespace QELT::UI {

// The colours of one control in its states.
struct UiStateColors {
    engine::Color normal, hover, pressed, disabled;
};

struct UiThemePalette {
    engine::Color backdrop{0.031f, 0.063f, 0.106f, 1.0f};  // behind whole screens
    engine::Color panel{0.078f, 0.133f, 0.204f, 0.97f};
    engine::Color panelEdge{0.243f, 0.361f, 0.502f, 1.0f};
    engine::Color overlay{0.012f, 0.027f, 0.051f, 0.78f};  // dims the world under modal screens
    UiStateColors button{{0.133f, 0.341f, 0.561f, 1.0f},
                         {0.169f, 0.404f, 0.651f, 1.0f},
                         {0.094f, 0.255f, 0.431f, 1.0f},
                         {0.122f, 0.169f, 0.227f, 1.0f}};
    UiStateColors accentButton{{0.710f, 0.525f, 0.180f, 1.0f},
                               {0.780f, 0.588f, 0.224f, 1.0f},
                               {0.660f, 0.490f, 0.160f, 1.0f},
                               {0.122f, 0.169f, 0.227f, 1.0f}};
    UiStateColors field{{0.035f, 0.067f, 0.114f, 1.0f},
                        {0.047f, 0.086f, 0.141f, 1.0f},
                        {0.055f, 0.102f, 0.165f, 1.0f},
                        {0.078f, 0.106f, 0.141f, 1.0f}};
    engine::Color text{0.945f, 0.957f, 0.973f, 1.0f};
    engine::Color textOnAccent{0.071f, 0.047f, 0.020f, 1.0f};
    engine::Color textMuted{0.725f, 0.769f, 0.839f, 1.0f};
    engine::Color placeholder{0.565f, 0.624f, 0.714f, 1.0f};
    engine::Color accent{0.910f, 0.718f, 0.329f, 1.0f};
    engine::Color caret{0.910f, 0.718f, 0.329f, 1.0f};
    engine::Color warning{1.0f, 0.549f, 0.478f, 1.0f};
};

class UiTheme {
public:
    // The rounded sprite's name: a 32 x 32 mask with corners of radius 10 and a
    // 12-pixel slice border, registered on first use.
    static constexpr std::string_view RoundedSpriteName = "UI/Theme/Rounded";
    static constexpr float CornerPixels = 12.0f;

    static const UiThemePalette& Palette();
    static engine::ui::SpriteRef Rounded();

    // A rounded panel in the panel colour (or the given one).
    static void Panel(engine::ui::Image& image);
    static void Panel(engine::ui::Image& image, engine::Color color);
    // A button: rounded, coloured by state, its label in the button role's size.
    static void Button(engine::ui::Button& button, engine::ui::Text* label, bool accent = false);
    // A field: rounded, coloured by state, typed text and placeholder in the body
    // size inset from the edges, and a caret while it is edited.
    static void Field(engine::ui::InputField& field);
    static void Toggle(engine::ui::Toggle& toggle);
    static void Dropdown(engine::ui::Dropdown& dropdown);
    // A text in the role's size and the theme's ink (light on the dark panels).
    static void Text(engine::ui::Text& text, UiTextRole role = UiTextRole::Body);
    static void Text(engine::ui::Text& text, UiTextRole role, engine::Color color);
};

// Colours a control's target image by its state each frame (only when it changed).
class UiThemedSelectable : public engine::Component {
public:
    std::string_view TypeName() const override { return "UiThemedSelectable"; }
    engine::Ref<engine::ui::Selectable> selectable;
    UiStateColors colors;
    void LateUpdate() override;
    void Start() override { LateUpdate(); }
    // The colour for the control's state now.
    engine::Color ColorNow() const;
};

// The caret of an input field: a thin bar at the field's caret position while it
// is edited, blinking every half second of real time (shown in the first half).
class UiCaretView : public engine::Component {
public:
    static constexpr float MinWidthPixels = 2.0f;
    std::string_view TypeName() const override { return "UiCaretView"; }
    engine::Ref<engine::ui::InputField> field;
    engine::Ref<engine::ui::Image> bar;
    void LateUpdate() override;
};

}  // namespace QELT::UI

/*
 * Dresses plain controls in the palette and keeps their colours and caret current. The static
 * UiTheme operations run once per control: they set the rounded sprite, text sizes and insets, and
 * attach the two helper components. From then on UiThemedSelectable recolours the image in
 * LateUpdate and UiCaretView draws the caret, each reading the control's state afresh instead of
 * listening for events. Dressing a control again is allowed and reuses the helpers it already has.
 */
#include "ui/UiTheme.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/render/MaskPictures.h"
#include "engine/ui/RectTransform.h"

namespace QELT::UI {

namespace {

// The radius of 10 stays inside the 12 pixel slice border, so stretching a panel widens only the
// middle 8 of the 32 pixels and never distorts the corners.
constexpr int RoundedSize = 32;
constexpr float RoundedRadius = 10.0f;
// Typed text and placeholders sit this far in from a field's left and right edges.
constexpr float FieldInset = 14.0f;

// The right inset is negated because the maximum offset is measured from the right anchor, where
// inwards is negative. The vertical offsets are kept.
void Inset(engine::ui::Graphic* graphic, float left, float right) {
    if (!graphic) return;
    if (auto* rt = graphic->GetObject().GetComponent<engine::ui::RectTransform>()) {
        rt->SetOffsetMin({left, rt->OffsetMin().y});
        rt->SetOffsetMax({-right, rt->OffsetMax().y});
    }
}

// The control's target image; before the control is first enabled (a template
// built under an inactive parent) the image on its own object.
engine::ui::Image* TargetImage(engine::ui::Selectable& control) {
    if (auto* image = dynamic_cast<engine::ui::Image*>(control.TargetGraphic())) return image;
    // A target graphic that is not an image gives null, and Dress then leaves the control
    // untouched.
    return control.TargetGraphic() ? nullptr : control.GetComponent<engine::ui::Image>();
}

void Dress(engine::ui::Selectable& control, engine::ui::Image* image, const UiStateColors& colors) {
    if (!image) return;
    image->SetSprite(UiTheme::Rounded());
    image->SetType(engine::ui::Image::Type::Sliced);
    // The state colours are the whole colour: the control's own tint stays white.
    engine::ui::ColorBlock block = control.Colors();
    // The engine's tint multiplies the image colour, so any other value here would colour the
    // control twice.
    block.normal = block.highlighted = block.pressed = block.selected = block.disabled = engine::Color::White();
    control.SetColors(block);
    // A control dressed before keeps its component and only gets new colours; a second one would
    // fight over the same image.
    auto* themed = control.GetObject().GetComponent<UiThemedSelectable>();
    if (!themed) themed = control.GetObject().AddComponent<UiThemedSelectable>();
    themed->selectable = &control;
    themed->colors = colors;
    // The colour is set at once, so the control looks right before its first LateUpdate.
    image->SetColor(themed->ColorNow());
}

}  // namespace

const UiThemePalette& UiTheme::Palette() {
    static const UiThemePalette palette;
    return palette;
}

// The sprite is built once and shared by everything dressed here. It refers to its mask by name,
// which is why the mask has to be in the picture store whenever the sprite is handed out.
engine::ui::SpriteRef UiTheme::Rounded() {
    static const engine::ui::SpriteRef sprite = [] {
        engine::MaskPictures::Register(std::string(RoundedSpriteName), RoundedSize, RoundedSize,
                                       engine::RoundedRectCoverage(RoundedSize, RoundedRadius));
        const float b = CornerPixels;
        return engine::ui::MakeSprite(std::string(RoundedSpriteName), {RoundedSize, RoundedSize}, {b, b, b, b});
    }();
    // Tests may empty the picture store: the mask comes back with the sprite.
    if (!engine::MaskPictures::Find(RoundedSpriteName)) {
        engine::MaskPictures::Register(std::string(RoundedSpriteName), RoundedSize, RoundedSize,
                                       engine::RoundedRectCoverage(RoundedSize, RoundedRadius));
    }
    return sprite;
}

void UiTheme::Panel(engine::ui::Image& image) {
    Panel(image, Palette().panel);
}

void UiTheme::Panel(engine::ui::Image& image, engine::Color color) {
    image.SetSprite(Rounded());
    image.SetType(engine::ui::Image::Type::Sliced);
    image.SetColor(color);
}

void UiTheme::Button(engine::ui::Button& button, engine::ui::Text* label, bool accent) {
    Dress(button, TargetImage(button), accent ? Palette().accentButton : Palette().button);
    if (label) {
        // The accent button is a light brass, so its label takes the dark ink.
        Text(*label, UiTextRole::Button, accent ? Palette().textOnAccent : Palette().text);
        label->SetAlignment(engine::ui::TextAnchor::MiddleCenter);
    }
}

void UiTheme::Field(engine::ui::InputField& field) {
    Dress(field, TargetImage(field), Palette().field);
    if (engine::ui::Text* text = field.TextComponent()) {
        Text(*text, UiTextRole::Body);
        text->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
        // Typed text stays on one line, and the placeholder below is set up the same way so that
        // both sit at the same place.
        text->SetWrapping(false);
        Inset(text, FieldInset, FieldInset);
    }
    if (engine::ui::Text* placeholder = field.PlaceholderText()) {
        Text(*placeholder, UiTextRole::Body, Palette().placeholder);
        placeholder->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
        placeholder->SetWrapping(false);
        Inset(placeholder, FieldInset, FieldInset);
    }
    // Raises a thin caret to 2 but keeps a wider one that is already set.
    field.SetCaretWidth(std::max(field.CaretWidth(), 2));
    if (!field.GetObject().GetComponent<UiCaretView>()) {
        auto* caret = field.GetObject().AddComponent<UiCaretView>();
        caret->field = &field;
    }
}

void UiTheme::Toggle(engine::ui::Toggle& toggle) {
    Dress(toggle, TargetImage(toggle), Palette().field);
    // A check mark that is not an image keeps its own look.
    if (auto* check = dynamic_cast<engine::ui::Image*>(toggle.CheckGraphic())) Panel(*check, Palette().accent);
}

void UiTheme::Dropdown(engine::ui::Dropdown& dropdown) {
    Dress(dropdown, TargetImage(dropdown), Palette().field);
    if (engine::ui::Text* caption = dropdown.CaptionText()) {
        Text(*caption, UiTextRole::Body);
        caption->SetAlignment(engine::ui::TextAnchor::MiddleLeft);
        Inset(caption, FieldInset, FieldInset);
    }
}

void UiTheme::Text(engine::ui::Text& text, UiTextRole role) {
    Text(text, role, Palette().text);
}

// Size and colour are written once, with no link to later changes. A UiTextStyle on the same text
// puts its own role size back at its next Apply.
void UiTheme::Text(engine::ui::Text& text, UiTextRole role, engine::Color color) {
    text.SetFontSize(UiTypography::SizeOf(role));
    text.SetColor(color);
}

engine::Color UiThemedSelectable::ColorNow() const {
    const engine::ui::Selectable* control = selectable.Get();
    if (!control) return colors.normal;
    using State = engine::ui::Selectable::State;
    // Disabled and pressed win over the pointer's position; only normal and selected go on to the
    // hover test below.
    switch (control->CurrentState()) {
    case State::Disabled:
        return colors.disabled;
    case State::Pressed:
        return colors.pressed;
    case State::Highlighted:
        return colors.hover;
    case State::Selected:
    case State::Normal:
        break;
    }
    // A selected control that the pointer is over still shows the hover colour.
    return control->IsPointerInside() ? colors.hover : colors.normal;
}

// Any colour set on the image from elsewhere is overwritten here in the same or the next frame, so
// a lasting change has to go into colors.
void UiThemedSelectable::LateUpdate() {
    engine::ui::Selectable* control = selectable.Get();
    if (!control) return;
    auto* image = TargetImage(*control);
    if (!image) return;
    const engine::Color want = ColorNow();
    const engine::Color have = image->GetColor();
    if (have.r != want.r || have.g != want.g || have.b != want.b || have.a != want.a) image->SetColor(want);
}

void UiCaretView::LateUpdate() {
    engine::ui::InputField* input = field.Get();
    engine::ui::Text* text = input ? input->TextComponent() : nullptr;
    if (!text) return;
    engine::ui::Image* image = bar.Get();
    // The bar is made on first use as a child of the typed text, so it moves with that text when
    // the field scrolls.
    if (!image) {
        engine::Object* o = engine::ui::CreateUiObject("Caret", &text->GetObject());
        image = o->AddComponent<engine::ui::Image>();
        image->SetColor(UiTheme::Palette().caret);
        // The bar must not catch clicks meant for the field.
        image->SetRaycastTarget(false);
        auto* rt = o->GetComponent<engine::ui::RectTransform>();
        rt->SetPivot({0, 0});
        bar = image;
    }
    // The phase comes from the global clock: at 12.3 s the caret is on, at 12.7 s it is off. Game
    // pauses do not stop it.
    const bool blinkOn = std::fmod(engine::Time::UnscaledTimeAsDouble(), 1.0) < 0.5;
    const bool show = input->IsFocused() && input->IsInteractable() && blinkOn;
    if (image->GetObject().ActiveSelf() != show) image->GetObject().SetActive(show);
    // A hidden bar is not moved; the call that shows it again also places it.
    if (!show) return;
    auto* parent = text->GetObject().GetComponent<engine::ui::RectTransform>();
    auto* rt = image->GetObject().GetComponent<engine::ui::RectTransform>();
    if (!parent || !rt) return;
    // The caret's rect is in the text's own rect space (origin at its pivot).
    const engine::Vector2 pivot = parent->Pivot();
    // With both anchors on the parent's pivot, the anchored position has the same origin as the
    // caret rect and needs no conversion.
    rt->SetAnchors(pivot, pivot);
    const engine::ui::Rect caret = input->CaretRect();
    const float width = std::max(caret.width, MinWidthPixels);
    if (rt->AnchoredPosition().x != caret.x || rt->AnchoredPosition().y != caret.y)
        rt->SetAnchoredPosition({caret.x, caret.y});
    if (rt->SizeDelta().x != width || rt->SizeDelta().y != caret.height) rt->SetSizeDelta({width, caret.height});
}

}  // namespace QELT::UI

/*
 * Applies the theme's colours and panels to the parts of already built screens. The screen
 * functions recolour existing images and texts, and add new images through Backing and FullScreen.
 * Both helpers put their object first among its siblings, so it draws under the rest, and a later
 * call on the same parent lands below an earlier one. Optional parts are checked for null and
 * skipped, so a dialog without a slider, for example, is still dressed.
 */
#include "ui/UiScreenLooks.h"

#include "engine/ui/RectTransform.h"
#include "ui/AmountSliderView.h"
#include "ui/ConfirmDialog.h"
#include "ui/UiTheme.h"

namespace QELT::UI::Looks {

namespace {

engine::ui::Image* FullScreen(engine::Object& parent, const char* name, engine::Color color) {
    engine::Object* o = engine::ui::CreateUiObject(name, &parent);
    o->GetComponent<engine::ui::RectTransform>()->Stretch();
    o->SetAsFirstSibling();
    auto* image = o->AddComponent<engine::ui::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

void Themed(engine::ui::Button* button, engine::ui::Text* label, bool accent = false) {
    if (button) UiTheme::Button(*button, label, accent);
}

}  // namespace

// Each call creates a new panel, so one call per parent keeps a single card. LoginScreen's card,
// centred at 90 and 700 high, spans -260 to 440, 30 units past the form's rows at both ends.
engine::ui::Image* Backing(engine::Object& parent, engine::Vector2 at, engine::Vector2 size) {
    engine::Object* o = engine::ui::CreateUiObject("Backing", &parent);
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    o->SetAsFirstSibling();
    auto* image = o->AddComponent<engine::ui::Image>();
    UiTheme::Panel(*image);
    image->SetRaycastTarget(false);
    return image;
}

void Backdrop(engine::ui::Button& button) {
    auto* image = dynamic_cast<engine::ui::Image*>(button.TargetGraphic());
    // Falls back to the button's own image only when no target graphic is set; a target of another
    // kind leaves the button unchanged.
    if (!image && !button.TargetGraphic()) image = button.GetComponent<engine::ui::Image>();
    if (!image) return;
    const engine::Color dim = UiTheme::Palette().overlay;
    if (auto* themed = button.GetObject().GetComponent<UiThemedSelectable>()) {
        // The same colour in all four entries keeps the dimming steady while the pointer hovers or
        // presses.
        themed->colors = {dim, dim, dim, dim};
    }
    image->SetSprite(nullptr);
    image->SetType(engine::ui::Image::Type::Simple);
    image->SetColor(dim);
}

void Accent(engine::ui::Button& button) {
    engine::ui::Text* label = button.GetObject().GetComponentInChildren<engine::ui::Text>(true);
    UiTheme::Button(button, label, true);
}

void LoginScreen(engine::Object& root, engine::Object& card) {
    const UiThemePalette& p = UiTheme::Palette();
    // The night sea: darkening towards the top of the screen in soft bands.
    for (int band = 4; band >= 1; --band) {
        // The bands share the bottom edge and reach 64, 48, 32 and 16 % of the height, so they
        // overlap: with normal blending four layers of 0.22 cover 1 - 0.78^4 = 63 % at the bottom,
        // and a single layer 22 % at the top of the tallest.
        engine::ui::Image* light = FullScreen(root, "Swell", {0.063f, 0.141f, 0.224f, 0.22f});
        light->GetObject().GetComponent<engine::ui::RectTransform>()->SetAnchors(
            {0.0f, 0.0f}, {1.0f, 0.16f * static_cast<float>(band)});
    }
    // Must come after the bands: as the newest first sibling it lies beneath them, while an
    // earlier call would leave it on top of them.
    FullScreen(root, "Backdrop", p.backdrop);
    // The form's rows run from the feedback line (-230) to the back link (410).
    Backing(card, {0, 90}, {640, 700});
}

void LoadingScreen(engine::Object& panel, engine::Object& textRow) {
    if (auto* image = panel.GetComponent<engine::ui::Image>()) image->SetColor(UiTheme::Palette().backdrop);
    Backing(textRow, {0, -80}, {660, 120});
}

void LogoutScreen(engine::Object& overlay) {
    // The dimming sits on the overlay's own image, so the card added as its child draws above it.
    if (auto* image = overlay.GetComponent<engine::ui::Image>()) image->SetColor(UiTheme::Palette().overlay);
    Backing(overlay, {0, 40}, {720, 340});
    // The seconds left, large enough to read at a glance.
    if (engine::Object* countdown = overlay.FindChild("Countdown")) {
        if (auto* text = countdown->GetComponent<engine::ui::Text>())
            UiTheme::Text(*text, UiTextRole::Title, UiTheme::Palette().accent);
    }
}

void ConfirmDialogLook(ConfirmDialog& dialog, engine::Object& panel) {
    if (engine::ui::Button* backdrop = dialog.backdropButton.Get()) {
        // The general button theme comes first, so that Backdrop's flat dimming is what remains.
        UiTheme::Button(*backdrop, nullptr);
        Backdrop(*backdrop);
    }
    if (auto* image = panel.GetComponent<engine::ui::Image>()) UiTheme::Panel(*image);
    if (engine::ui::Text* message = dialog.messageText.Get()) UiTheme::Text(*message, UiTextRole::Body);
    if (engine::ui::Text* cost = dialog.costText.Get())
        UiTheme::Text(*cost, UiTextRole::Body, UiTheme::Palette().accent);
    Themed(dialog.confirmButton.Get(), dialog.confirmLabel.Get(), true);
    Themed(dialog.cancelButton.Get(), dialog.cancelLabel.Get());
    if (engine::ui::Button* close = dialog.closeButton.Get()) {
        // The label is searched among the button's children and may be null, as for the backdrop
        // button above.
        Themed(close, close->GetObject().GetComponentInChildren<engine::ui::Text>(true));
    }
    if (AmountSliderView* amount = dialog.amountSlider.Get()) {
        if (engine::ui::InputField* field = amount->inputField.Get()) UiTheme::Field(*field);
        for (engine::ui::Text* t : {amount->minLabel.Get(), amount->maxLabel.Get()})
            if (t) UiTheme::Text(*t, UiTextRole::Small, UiTheme::Palette().textMuted);
        for (engine::ui::Button* b : {amount->minusButton.Get(), amount->plusButton.Get()})
            if (b) Themed(b, b->GetObject().GetComponentInChildren<engine::ui::Text>(true));
        if (engine::ui::Slider* slider = amount->slider.Get()) {
            if (auto* track = slider->GetObject().GetComponent<engine::ui::Image>()) {
                // The track takes the input field's normal colour, so slider and amount field
                // match.
                UiTheme::Panel(*track, UiTheme::Palette().field.normal);
            }
        }
    }
}

}  // namespace QELT::UI::Looks

/*
 * Assembles the confirm dialog in code and files the builder under ConfirmDialog's resource path.
 * Build puts the ConfirmDialog component on the root, hangs the visible parts below an inactive
 * overlay and stores pointers to them in the component's fields as it goes. Place, Label and
 * MakeButton are the steps it repeats. No wording and no click handlers are set here; whoever uses
 * those fields has to supply them.
 */
#include "content/ConfirmDialogTemplate.h"

#include <string>

#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "ui/AmountSliderView.h"
#include "ui/ConfirmDialog.h"
#include "ui/RectButtonView.h"

namespace QELT::UI::DialogTemplate {

// Both anchors are the same point, so the rect keeps its size when the parent is resized, and the
// size delta is its full width and height. With two different anchors the delta would be added to
// the stretch between them.
engine::ui::RectTransform* Place(engine::Object* parent, const char* name, engine::Vector2 anchor,
                                 engine::Vector2 position, engine::Vector2 size) {
    engine::Object* o = engine::ui::CreateUiObject(name, parent);
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

engine::ui::Text* Label(engine::Object* parent, const char* name) {
    engine::Object* o = engine::ui::CreateUiObject(name, parent);
    o->GetComponent<engine::ui::RectTransform>()->Stretch();
    auto* t = o->AddComponent<engine::ui::Text>();
    t->SetRaycastTarget(false);
    t->SetWrapping(false);
    return t;
}

engine::ui::Button* MakeButton(engine::Object* parent, const char* name, engine::Vector2 anchor,
                               engine::Vector2 position, engine::Vector2 size, engine::ui::Text** label) {
    engine::Object* o = &Place(parent, name, anchor, position, size)->GetObject();
    o->AddComponent<engine::ui::Image>();
    auto* button = o->AddComponent<engine::ui::Button>();
    engine::ui::Text* text = Label(o);
    auto* view = o->AddComponent<RectButtonView>();
    view->button = button;
    view->label = text;
    // The close, minus and plus buttons pass no pointer; their label is reachable through the view
    // alone.
    if (label) *label = text;
    return button;
}

void Build(engine::Object& root) {
    using engine::Vector2;
    root.AddComponent<engine::ui::RectTransform>()->Stretch();
    auto* dialog = root.AddComponent<ConfirmDialog>();
    engine::Object* overlay = engine::ui::CreateUiObject("Overlay", &root);
    overlay->GetComponent<engine::ui::RectTransform>()->Stretch();
    // The component sits on the root and not on the overlay, so hiding the overlay leaves the
    // dialog itself active.
    overlay->SetActive(false);
    dialog->overlayRoot = overlay;

    engine::Object* backdrop = engine::ui::CreateUiObject("Backdrop", overlay);
    backdrop->GetComponent<engine::ui::RectTransform>()->Stretch();
    backdrop->AddComponent<engine::ui::Image>();
    dialog->backdropButton = backdrop->AddComponent<engine::ui::Button>();

    engine::Object* panel = &Place(overlay, "Panel", {0.5f, 0.5f}, {0, 0}, {640, 420})->GetObject();
    panel->AddComponent<engine::ui::Image>();
    engine::Object* message = engine::ui::CreateUiObject("Message", panel);
    auto* messageRect = message->GetComponent<engine::ui::RectTransform>();
    // Stretched anchors turn the offsets into margins: in the 640 by 420 panel the message is 640
    // - 24 - 24 = 592 wide and 420 - 60 - 24 = 336 high. The larger bottom margin is for the
    // buttons.
    messageRect->SetAnchors({0, 0}, {1, 1});
    messageRect->SetOffsetMin({24, 60});
    messageRect->SetOffsetMax({-24, -24});
    dialog->messageText = message->AddComponent<engine::ui::Text>();

    // One local serves both calls and is overwritten by the second, so the confirm label has to be
    // stored before the cancel button is made.
    engine::ui::Text* text = nullptr;
    dialog->confirmButton = MakeButton(panel, "Confirm", {0.75f, 0.0f}, {0, 36}, {200, 56}, &text);
    dialog->confirmLabel = text;
    dialog->cancelButton = MakeButton(panel, "Cancel", {0.25f, 0.0f}, {0, 36}, {200, 56}, &text);
    dialog->cancelLabel = text;
    dialog->closeButton = MakeButton(panel, "Close", {1.0f, 1.0f}, {-24, -24}, {40, 40});

    engine::Object* cost = &Place(panel, "CostRow", {0.5f, 0.0f}, {0, 100}, {300, 30})->GetObject();
    dialog->costRow = cost;
    dialog->costText = Label(cost, "Cost");

    engine::Object* amount = &Place(panel, "AmountRow", {0.5f, 0.0f}, {0, 140}, {600, 100})->GetObject();
    dialog->amountRow = amount;
    auto* picker = amount->AddComponent<AmountSliderView>();
    engine::Object* sliderObject = &Place(amount, "Slider", {0.5f, 1.0f}, {0, -20}, {400, 30})->GetObject();
    sliderObject->AddComponent<engine::ui::Image>();
    picker->slider = sliderObject->AddComponent<engine::ui::Slider>();
    engine::Object* field = &Place(amount, "Field", {0.5f, 0.0f}, {0, 25}, {160, 40})->GetObject();
    field->AddComponent<engine::ui::Image>();
    auto* input = field->AddComponent<engine::ui::InputField>();
    input->SetTextComponent(Label(field, "Text"));
    picker->inputField = input;
    // A label fills its parent, so the two limits get boxes of their own; placed straight in the
    // row they would both cover its whole 600 by 100.
    picker->minLabel = Label(&Place(amount, "Min", {0.0f, 1.0f}, {40, -20}, {80, 30})->GetObject());
    picker->maxLabel = Label(&Place(amount, "Max", {1.0f, 1.0f}, {-40, -20}, {80, 30})->GetObject());
    picker->minusButton = MakeButton(amount, "Minus", {0.0f, 0.0f}, {40, 25}, {48, 40});
    picker->plusButton = MakeButton(amount, "Plus", {1.0f, 0.0f}, {-40, 25}, {48, 40});
    dialog->amountSlider = picker;
}

void Register() {
    // A template already registered under the path is kept, which also makes a second call do
    // nothing.
    if (engine::Resources::LoadTemplate(ConfirmDialog::ResourcePath)) return;
    engine::Resources::RegisterTemplate(std::string(ConfirmDialog::ResourcePath), Build);
}

}  // namespace QELT::UI::DialogTemplate

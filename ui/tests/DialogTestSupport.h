#pragma once
// A confirm dialog template built the way the packaged one is laid out: a
// backdrop over the screen, a panel with the message, confirm, cancel and close
// buttons, the cost row and the amount row with its picker; and a fixture with
// a UI manager, a test driver and the template registered.
#include <string>

#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestDriver.h"
#include "ui/AmountSliderView.h"
#include "ui/ConfirmDialog.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "ui/tests/UiFixture.h"

namespace QELT::UI::Testing {

inline engine::ui::RectTransform* Place(engine::Object* parent, const char* name, engine::Vector2 anchor,
                                        engine::Vector2 position, engine::Vector2 size) {
    engine::Object* o = engine::ui::CreateUiObject(name, parent);
    auto* rt = o->GetComponent<engine::ui::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return rt;
}

inline engine::ui::Text* Label(engine::Object* parent, const char* name = "Label") {
    engine::Object* o = engine::ui::CreateUiObject(name, parent);
    o->GetComponent<engine::ui::RectTransform>()->Stretch();
    auto* t = o->AddComponent<engine::ui::Text>();
    t->SetRaycastTarget(false);
    t->SetWrapping(false);
    return t;
}

// A button with an image and a label, carrying a RectButtonView.
inline engine::ui::Button* MakeButton(engine::Object* parent, const char* name, engine::Vector2 anchor,
                                      engine::Vector2 position, engine::Vector2 size,
                                      engine::ui::Text** label = nullptr) {
    engine::Object* o = &Place(parent, name, anchor, position, size)->GetObject();
    o->AddComponent<engine::ui::Image>();
    auto* button = o->AddComponent<engine::ui::Button>();
    engine::ui::Text* text = Label(o);
    auto* view = o->AddComponent<RectButtonView>();
    view->button = button;
    view->label = text;
    if (label) *label = text;
    return button;
}

inline void BuildConfirmDialog(engine::Object& root) {
    using engine::Vector2;
    root.AddComponent<engine::ui::RectTransform>()->Stretch();
    auto* dialog = root.AddComponent<ConfirmDialog>();
    engine::Object* overlay = engine::ui::CreateUiObject("Overlay", &root);
    overlay->GetComponent<engine::ui::RectTransform>()->Stretch();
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
    messageRect->SetAnchors({0, 0}, {1, 1});
    messageRect->SetOffsetMin({24, 60});
    messageRect->SetOffsetMax({-24, -24});
    dialog->messageText = message->AddComponent<engine::ui::Text>();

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
    picker->minLabel = Label(&Place(amount, "Min", {0.0f, 1.0f}, {40, -20}, {80, 30})->GetObject());
    picker->maxLabel = Label(&Place(amount, "Max", {1.0f, 1.0f}, {-40, -20}, {80, 30})->GetObject());
    picker->minusButton = MakeButton(amount, "Minus", {0.0f, 0.0f}, {40, 25}, {48, 40});
    picker->plusButton = MakeButton(amount, "Plus", {1.0f, 0.0f}, {-40, 25}, {48, 40});
    dialog->amountSlider = picker;
}

class DialogFixture : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ConfirmDialog::ResetForTests();
        ResultDialog::Clear();
        engine::Resources::RegisterTemplate(std::string(ConfirmDialog::ResourcePath), BuildConfirmDialog);
        engine::Object::Create("UI")->AddComponent<UIManager>();
    }
    void TearDown() override {
        ConfirmDialog::Close();
        ResultDialog::Clear();
        engine::Engine::DestroyAllObjects();
        ConfirmDialog::ResetForTests();
        engine::Resources::ResetForTests();
        UiFixture::TearDown();
    }
    static void WithoutTemplate() {
        engine::Resources::Unregister(ConfirmDialog::ResourcePath);
        ConfirmDialog::ResetForTests();
    }
    // A part of the open dialog by name.
    static engine::Object* Part(std::string_view name) {
        ConfirmDialog* d = ConfirmDialog::Live();
        return d ? d->GetObject().FindInDescendants(name) : nullptr;
    }
    void ClickPart(std::string_view name) {
        engine::Object* o = Part(name);
        ASSERT_NE(o, nullptr) << name;
        driver.Click(*o);
    }
    static std::string TextOf(std::string_view name) {
        engine::Object* o = Part(name);
        if (!o) return "<none>";
        auto* t = o->GetComponentInChildren<engine::ui::Text>(true);
        return t ? t->GetText() : "<no text>";
    }

    engine::ui::UiTestDriver driver{eng};
};

}  // namespace QELT::UI::Testing

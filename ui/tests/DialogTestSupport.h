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
#include "content/ConfirmDialogTemplate.h"
#include "ui/RectButtonView.h"
#include "ui/ResultDialog.h"
#include "ui/UIManager.h"
#include "ui/tests/UiFixture.h"

namespace QELT::UI::Testing {

using DialogTemplate::Label;
using DialogTemplate::MakeButton;
using DialogTemplate::Place;

inline void BuildConfirmDialog(engine::Object& root) {
    DialogTemplate::Build(root);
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

// The rectangular button's look: dimming that restores the exact colour,
// selection, tint, and the interactable shortcut for any control.
#include <gtest/gtest.h>

#include <optional>

#include "ui/RectButtonView.h"
#include "ui/UiHoverFx.h"
#include "ui/UiTextStyle.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using QELT::UI::RectButtonView;

// The label gets its colour before the view is added and tied to it, so the view meets a finished
// label. The view finds the button by itself, while the label is handed over through its field.
class RectButtonViewTest : public QELT::UI::Testing::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        engine::Object* o = engine::ui::CreateUiObject("Button", nullptr);
        o->AddComponent<engine::ui::Image>();
        button = o->AddComponent<engine::ui::Button>();
        label = QELT::UI::Testing::Label(o);
        label->AddComponent<QELT::UI::UiTextStyle>();  // tone Keep: the colour is the label's own
        label->SetColor(authored);
        view = o->AddComponent<RectButtonView>();
        view->label = label;
    }
    // Four different channels, with an alpha below 1, so that a swapped channel or an alpha reset
    // to 1 shows up in the exact comparisons.
    const engine::Color authored{0.3f, 0.6f, 0.9f, 0.8f};
    engine::ui::Button* button = nullptr;
    engine::ui::Text* label = nullptr;
    RectButtonView* view = nullptr;
};

TEST_F(RectButtonViewTest, FindsItsButtonAndSetsTheLabel) {
    EXPECT_EQ(view->Button(), button);
    EXPECT_EQ(view->Label(), label);
    view->SetLabel("Kup");
    EXPECT_EQ(label->GetText(), "Kup");
    view->label = nullptr;
    view->SetLabel("x");  // without a label: nothing
    EXPECT_EQ(label->GetText(), "Kup");
}

// Dimming has to start from the stored colour and not from the one on show: a second disabling
// that multiplied again would darken the label further, and enabling could not bring back the
// exact value.
TEST_F(RectButtonViewTest, DisablingTwiceDimsOnceAndEnablingRestoresTheExactColour) {
    view->SetInteractable(false);
    const engine::Color dimmed = label->GetColor();
    EXPECT_FALSE(button->Interactable());
    EXPECT_LT(dimmed.r, authored.r);
    EXPECT_EQ(dimmed.a, authored.a);
    view->SetInteractable(false);
    EXPECT_EQ(label->GetColor(), dimmed);
    view->SetInteractable(true);
    EXPECT_TRUE(button->Interactable());
    EXPECT_EQ(label->GetColor(), authored);
}

TEST_F(RectButtonViewTest, SelectionShowsTheBackgroundTellsTheHoverEffectAndTints) {
    engine::Object* bg = engine::ui::CreateUiObject("Selected", &view->GetObject());
    bg->SetActive(false);
    view->selectedBg = bg;
    auto* fx = view->GetObject().AddComponent<QELT::UI::UiHoverFx>();
    view->hoverFx = fx;
    view->SetSelected(true);
    EXPECT_TRUE(bg->ActiveSelf());
    EXPECT_TRUE(fx->IsSelected());
    EXPECT_EQ(label->GetColor(), authored);  // no tint unless asked
    view->tintLabel = true;
    // The state is already selected here, yet the call must still apply the tint. SetSelected
    // therefore cannot return early just because the flag is unchanged.
    view->SetSelected(true);
    EXPECT_EQ(label->GetColor(), RectButtonView::DefaultLabelSelectedColor);
    view->SetSelected(false);
    EXPECT_FALSE(bg->ActiveSelf());
    EXPECT_FALSE(fx->IsSelected());
    // Once tinting is on, deselecting gives the view's default label colour and not the authored
    // one.
    EXPECT_EQ(label->GetColor(), RectButtonView::DefaultLabelColor);
}

// A colour set while the control is disabled becomes the new base: it shows multiplied by
// DimmedRgb in r, g and b with its alpha kept, and enabling shows it in full.
TEST_F(RectButtonViewTest, ATintWhileDimmedIsTheColourThatComesBack) {
    view->tintLabel = true;
    view->SetInteractable(false);
    view->SetSelected(true);
    const engine::Color s = RectButtonView::DefaultLabelSelectedColor;
    const float k = QELT::UI::UiTextStyle::DimmedRgb;
    EXPECT_EQ(label->GetColor(), (engine::Color{s.r * k, s.g * k, s.b * k, s.a}));
    view->SetInteractable(true);
    EXPECT_EQ(label->GetColor(), s);
}

TEST_F(RectButtonViewTest, ApplyGoesThroughTheViewWhenThereIsOne) {
    // A null control is accepted and does nothing.
    RectButtonView::Apply(nullptr, false);
    RectButtonView::Apply(button, false);
    EXPECT_FALSE(button->Interactable());
    EXPECT_NE(label->GetColor(), authored);  // dimmed through the view
    RectButtonView::Apply(button, true);
    EXPECT_EQ(label->GetColor(), authored);

    engine::Object* plain = engine::ui::CreateUiObject("Plain", nullptr);
    auto* toggle = plain->AddComponent<engine::ui::Button>();
    // Without a view on the object only the interactable flag changes.
    RectButtonView::Apply(toggle, false);
    EXPECT_FALSE(toggle->Interactable());
}

}  // namespace

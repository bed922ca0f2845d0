// Headers, placeholders, hero cards, key/value and input rows, the tab
// underline, the highlight glow and the caret fix.
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "ui/IconHighlightPresenter.h"
#include "ui/InputCaretPastEnd.h"
#include "ui/UiHeaderView.h"
#include "ui/UiHeroCardView.h"
#include "ui/UiKeyValueRowView.h"
#include "ui/UiTabStripUnderline.h"
#include "ui/UiTooltip.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using namespace QELT::UI;
using QELT::UI::Testing::Label;
using QELT::UI::Testing::Place;

class RowViewsTest : public QELT::UI::Testing::DialogFixture {
protected:
    // The manager is used without a null check, so this may be called only once the fixture's
    // SetUp has run.
    engine::Object* Layer() { return UIManager::Instance()->GetLayerRoot(UILayer::Modal); }
};

// An empty text hides the meta line's whole object instead of leaving a blank label, and the next
// text that is not empty shows it again.
TEST_F(RowViewsTest, HeaderMetaLineAndEmptyPlaceholderToggleOnlyOnChange) {
    auto* header = engine::ui::CreateUiObject("Header", Layer())->AddComponent<UiHeaderView>();
    header->_title = Label(&header->GetObject(), "Title");
    engine::ui::Text* meta = Label(&header->GetObject(), "Meta");
    header->_meta = meta;
    header->Set("Sklep", "");
    EXPECT_EQ(header->_title->GetText(), "Sklep");
    EXPECT_FALSE(meta->GetObject().ActiveSelf());
    header->SetMeta("3 / 10");
    EXPECT_TRUE(meta->GetObject().ActiveSelf());
    EXPECT_EQ(meta->GetText(), "3 / 10");
    header->_meta = nullptr;
    header->SetMeta("");  // a template without a meta line
    // The old meta object is still active, which shows that the call left it alone once the header
    // had lost its reference.
    EXPECT_TRUE(meta->GetObject().ActiveSelf());

    engine::Object* placeholder = engine::ui::CreateUiObject("Empty", Layer());
    auto* empty = placeholder->AddComponent<UiEmptyStateView>();
    empty->_text = Label(placeholder);
    empty->ShowIf(false, "Brak wpisów");
    EXPECT_FALSE(placeholder->ActiveSelf());
    empty->ShowIf(true, "Brak wpisów");
    EXPECT_TRUE(placeholder->ActiveSelf());
    EXPECT_EQ(empty->_text->GetText(), "Brak wpisów");
}

// The accent is one colour spread over three images, each in its own way: the bar takes it
// unchanged, the background and the glow take variants of it. Subtitle, icon and tiles follow one
// pattern, in which missing content hides the object.
TEST_F(RowViewsTest, HeroCardAccentSubtitleIconAndTiles) {
    engine::Object* o = engine::ui::CreateUiObject("Card", Layer());
    auto* card = o->AddComponent<UiHeroCardView>();
    card->_accentBar = engine::ui::CreateUiObject("Bar", o)->AddComponent<engine::ui::Image>();
    card->_background = engine::ui::CreateUiObject("Bg", o)->AddComponent<engine::ui::Image>();
    card->_glow = engine::ui::CreateUiObject("Glow", o)->AddComponent<engine::ui::Image>();
    card->_icon = engine::ui::CreateUiObject("Icon", o)->AddComponent<engine::ui::Image>();
    card->_title = Label(o, "Title");
    card->_subtitle = Label(o, "Subtitle");
    for (int i = 0; i < 3; ++i) {
        auto* tile = engine::ui::CreateUiObject("Tile", o)->AddComponent<UiStatTileView>();
        tile->_label = Label(&tile->GetObject(), "L");
        tile->_value = Label(&tile->GetObject(), "V");
        card->_tiles.push_back(tile);
    }
    card->_tiles.push_back(nullptr);  // a slot without a tile
    // The null slot counts as well, so TileCount is the size of the list and not the number of
    // usable tiles.
    ASSERT_EQ(card->TileCount(), 4);

    card->SetAccent(UiHeroCardView::NeutralAccent);
    EXPECT_EQ(card->_accentBar->GetColor(), UiHeroCardView::NeutralAccent);
    // The background keeps the accent's r, g and b and gets an alpha of 0.18.
    EXPECT_EQ(card->_background->GetColor(), (engine::Color{0.62f, 0.62f, 0.62f, 0.18f}));
    const engine::Color glow = card->_glow->GetColor();
    // The glow is the accent at 0.6 of its brightness, 0.62 * 0.6 = 0.372, and opaque. The product
    // is a rounded float, hence the tolerance.
    EXPECT_NEAR(glow.r, 0.372f, 1e-6f);
    EXPECT_NEAR(glow.b, 0.372f, 1e-6f);
    EXPECT_EQ(glow.a, 1.0f);

    card->SetTexts("Kapitan", "");
    EXPECT_EQ(card->_title->GetText(), "Kapitan");
    EXPECT_FALSE(card->_subtitle->GetObject().ActiveSelf());
    card->SetSubtitle("Poziom 12");
    EXPECT_TRUE(card->_subtitle->GetObject().ActiveSelf());

    card->SetIcon(nullptr);
    EXPECT_FALSE(card->_icon->GetObject().ActiveSelf());
    card->SetIcon(engine::ui::MakeSprite("flag", {32, 32}));
    EXPECT_TRUE(card->_icon->GetObject().ActiveSelf());
    EXPECT_EQ(card->_icon->GetSprite()->name, "flag");

    card->SetTile(1, "Zabójstwa", "12");
    EXPECT_EQ(card->_tiles[1]->_value->GetText(), "12");
    card->SetTile(2, "", "");  // an empty label still shows the tile
    EXPECT_TRUE(card->_tiles[2]->GetObject().ActiveSelf());
    // No label at all, unlike an empty one, hides the tile. The value is not written then, so the
    // old "12" stays and not "x".
    card->SetTile(1, std::nullopt, "x");
    EXPECT_FALSE(card->_tiles[1]->GetObject().ActiveSelf());
    EXPECT_EQ(card->_tiles[1]->_value->GetText(), "12");
    // Index 3 is inside the list but holds the null slot, while -1 and 4 lie outside it.
    for (int bad : {-1, 3, 4}) card->SetTile(bad, "x", "y");  // out of range or no tile: ignored
    EXPECT_EQ(card->_tiles[0]->_label->GetText(), "");
}

// The row's texts take no raycasts until there is a tooltip to show, so a plain row does not catch
// the pointer with them. SetTooltip switches them on, and hovering then asks for the shared
// tooltip with the row's view as its owner.
TEST_F(RowViewsTest, KeyValueRowShowsItsTooltipOnHoverThroughTheDriver) {
    engine::Object* row = &Place(Layer(), "Row", {0.5f, 0.5f}, {0, 0}, {300, 40})->GetObject();
    auto* view = row->AddComponent<UiKeyValueRowView>();
    view->_label = Label(row, "Key");
    view->_value = Label(row, "Value");
    view->Bind("Obrażenia", "120");
    EXPECT_EQ(view->_value->GetText(), "120");
    EXPECT_FALSE(view->_label->RaycastTarget());
    driver.MoveMouse(engine::ui::UiTestDriver::CenterOf(*row));
    EXPECT_EQ(UiTooltip::Instance(), nullptr);  // no tooltip text: nothing asked

    view->SetTooltip("Bazowo: 100");
    EXPECT_TRUE(view->_label->RaycastTarget());
    EXPECT_TRUE(view->_value->RaycastTarget());
    // The pointer already rests on the row, so it has to leave and come back for the row to see it
    // enter with the new text.
    driver.MoveMouse({10, 10});
    driver.MoveMouse(engine::ui::UiTestDriver::CenterOf(*row));
    ASSERT_NE(UiTooltip::Instance(), nullptr);
    EXPECT_EQ(UiTooltip::Instance()->Owner(), view);
    // The tooltip has an owner at once but is checked for visibility only after 40 frames, about
    // two thirds of a second at 60 frames a second.
    eng.StepFrames(40);
    EXPECT_TRUE(UiTooltip::Instance()->Visible());
    EXPECT_EQ(UiTooltip::Instance()->Label()->GetText(), "Bazowo: 100");
    row->SetActive(false);  // disabling gives the tooltip up
    eng.StepFrames(5);
    EXPECT_FALSE(UiTooltip::Instance()->Visible());
    view->SetTooltip("");
    EXPECT_TRUE(view->_label->RaycastTarget());  // not switched back
}

// The first half runs with none of the references set: the getters give an empty text and null,
// and the setters and Clear do nothing. The second half wires the parts one by one and reads them
// back.
TEST_F(RowViewsTest, InputRowReadsItsFieldAndButtonAndSkipsMissingParts) {
    engine::Object* row = engine::ui::CreateUiObject("InputRow", Layer());
    auto* view = row->AddComponent<UiInputRowView>();
    EXPECT_EQ(view->Text(), "");
    EXPECT_EQ(view->Button(), nullptr);
    view->SetButtonLabel("x");
    view->SetPlaceholder("x");
    view->Clear();

    engine::Object* field = engine::ui::CreateUiObject("Field", row);
    auto* input = field->AddComponent<engine::ui::InputField>();
    input->SetTextComponent(Label(field));
    view->_input = input;
    engine::ui::Text* placeholder = Label(field, "Placeholder");
    view->_placeholder = placeholder;
    engine::ui::Button* button = QELT::UI::Testing::MakeButton(row, "Send", {1, 0.5f}, {0, 0}, {80, 40});
    // The row keeps the button's view and not the button, and Button() gets the button through
    // that view.
    view->_button = button->GetComponent<RectButtonView>();
    EXPECT_EQ(view->Input(), input);
    EXPECT_EQ(view->Button(), button);
    input->SetText("kod123");
    EXPECT_EQ(view->Text(), "kod123");
    view->SetButtonLabel("Wyślij");
    // The row has no label field of its own for the button; the text ends up in the label found
    // below the button object.
    EXPECT_EQ(button->GetObject().GetComponentInChildren<engine::ui::Text>()->GetText(), "Wyślij");
    view->SetPlaceholder("Wpisz kod");
    EXPECT_EQ(placeholder->GetText(), "Wpisz kod");
    view->Clear();
    EXPECT_EQ(view->Text(), "");
}

// Two tabs of different widths on one strip. Both are placed by their centre from the strip's left
// edge: A spans 0 to 140 and B spans 360 to 440. The tests read their expected positions from
// these edges.
class UnderlineTest : public RowViewsTest {
protected:
    void SetUp() override {
        RowViewsTest::SetUp();
        strip = Place(Layer(), "Tabs", {0.5f, 0.5f}, {0, 0}, {600, 60});
        underline = strip->GetObject().AddComponent<UiTabStripUnderline>();
        auto* line = Place(&strip->GetObject(), "Underline", {0, 0}, {0, 0}, {10, 3});
        // With the pivot in the lower left corner the line's anchored x is its left edge, which is
        // what LineX returns.
        line->SetPivot({0, 0});
        underline->_line = line;
        a = Place(&strip->GetObject(), "A", {0, 0.5f}, {70, 0}, {140, 60});
        b = Place(&strip->GetObject(), "B", {0, 0.5f}, {400, 0}, {80, 60});
    }
    float LineX() const { return underline->_line->AnchoredPosition().x; }
    float LineWidth() const { return underline->_line->SizeDelta().x; }
    engine::ui::RectTransform *strip = nullptr, *a = nullptr, *b = nullptr;
    UiTabStripUnderline* underline = nullptr;
};

TEST_F(UnderlineTest, WidthFollowsTheLabelPlusPaddingWithinTheTab) {
    // The width is the label plus the padding on both sides, capped at the tab: 60 + 2 * 16 = 92
    // fits into 140, but not into 80.
    EXPECT_EQ(UiTabStripUnderline::WidthFor(140, 60, 16), 92);
    EXPECT_EQ(UiTabStripUnderline::WidthFor(80, 60, 16), 80);
    engine::ui::Text* label = Label(&a->GetObject());
    label->SetText("Sklep");
    const float want = std::min(140.0f, label->PreferredWidth() + 32.0f);
    underline->Show(a, label, false);  // the first placement jumps
    EXPECT_TRUE(underline->Placed());
    EXPECT_FLOAT_EQ(LineWidth(), want);
    // The line is centred under its tab, so its left edge is A's centre at 70 less half the width.
    EXPECT_NEAR(LineX(), 70.0f - want / 2, 1e-3f);
    EXPECT_NEAR(underline->_line->AnchoredPosition().y, 0.0f, 1e-3f);
    // Without a label the line takes the full width of the tab, 80 for B, and starts at B's left
    // edge, 400 - 40 = 360. The last argument asks for a jump, so no frame has to run before the
    // checks.
    underline->Show(b, nullptr, true);
    EXPECT_FLOAT_EQ(LineWidth(), 80.0f);
    EXPECT_NEAR(LineX(), 360.0f, 1e-3f);
}

// A switch in mid-flight has to start from the line's present position and width. Starting from
// the tab it was heading for would make it leap to B and then slide back.
TEST_F(UnderlineTest, ASecondSwitchTurnsFromWhereTheUnderlineIs) {
    underline->Show(a, nullptr, true);
    EXPECT_NEAR(LineX(), 0.0f, 1e-3f);
    underline->Show(b, nullptr, false);
    // An animated Show moves nothing by itself; the progress starts at 0 and grows with the
    // frames.
    EXPECT_EQ(underline->Progress(), 0.0f);
    eng.StepFrames(6);  // 0.1 s of 0.22 s
    const float mid = LineX();
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 360.0f);
    underline->Show(a, nullptr, false);
    eng.Step();
    EXPECT_LT(LineX(), mid);  // heading back from the middle, no jump to B first
    EXPECT_GT(LineX(), 0.0f);
    // Together with the single step above this makes 21 frames, 0.35 s, well past the 0.22 s of
    // the move. The line must have stopped exactly on A.
    eng.StepFrames(20);
    EXPECT_NEAR(LineX(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(LineWidth(), 140.0f);
    EXPECT_EQ(underline->Progress(), 1.0f);

    // A disabled strip jumps on its next Show.
    strip->GetObject().SetActive(false);
    strip->GetObject().SetActive(true);
    EXPECT_FALSE(underline->Placed());
    // An animated move is asked for, but the line is at B before any frame has run, because
    // disabling cleared the placed flag.
    underline->Show(b, nullptr, false);
    EXPECT_NEAR(LineX(), 360.0f, 1e-3f);
}

// The presenter changes only the glow's alpha and keeps its r, g and b. Each state has a target
// alpha that the glow nears over several frames; holding and disabling the object set it at once.
TEST_F(RowViewsTest, HighlightGlowEasesTowardsTheStatesAlpha) {
    engine::ui::Button* button = QELT::UI::Testing::MakeButton(Layer(), "Icon", {0.5f, 0.5f}, {0, 0}, {64, 64});
    auto* glow = engine::ui::CreateUiObject("Glow", &button->GetObject())->AddComponent<engine::ui::Image>();
    glow->SetColor({1.0f, 0.5f, 0.2f, 0.7f});
    auto* fx = button->GetObject().AddComponent<IconHighlightPresenter>();
    fx->glowGraphic = glow;
    fx->Awake();  // the glow was set after waking: apply again
    EXPECT_EQ(fx->selectable.Get(), button);
    // The authored alpha of 0.7 is not kept: the glow starts at 0 and is later driven to 1 by the
    // highlight.
    EXPECT_EQ(glow->GetColor(), (engine::Color{1.0f, 0.5f, 0.2f, 0.0f}));

    driver.MoveMouse(engine::ui::UiTestDriver::CenterOf(button->GetObject()));
    EXPECT_EQ(fx->CurrentState(), IconHighlightPresenter::VisualState::Highlighted);
    eng.StepFrames(30);
    EXPECT_NEAR(glow->GetColor().a, 1.0f, 1e-3f);
    EXPECT_EQ(glow->GetColor().r, 1.0f);

    button->SetInteractable(false);
    // The state is worked out when asked for, so it is right before a frame has run; only the
    // alpha lags behind.
    EXPECT_EQ(fx->CurrentState(), IconHighlightPresenter::VisualState::Disabled);
    eng.StepFrames(30);
    EXPECT_NEAR(glow->GetColor().a, 0.0f, 1e-3f);
    button->SetInteractable(true);
    // The pointer goes away first, so that the full glow below comes from the hold and not from
    // hovering.
    driver.MoveMouse({5, 5});
    fx->SetHeld(true);  // at once, no easing
    EXPECT_EQ(glow->GetColor().a, 1.0f);
    EXPECT_EQ(fx->GetTargetAlpha(IconHighlightPresenter::VisualState::Pressed), fx->pressedAlpha);
    button->GetObject().SetActive(false);
    // The button is still held here, yet disabling drops the glow to 0 without waiting for a
    // frame, which a hidden object would not get.
    EXPECT_EQ(glow->GetColor().a, 0.0f);
}

// The handler is called directly after each selection is set, standing in for a click that has
// just placed the caret. It moves the caret only if nothing but spaces follows it.
TEST_F(RowViewsTest, CaretGoesPastTrailingSpacesOnlyFromTheEndOfTheWords) {
    engine::Object* o = engine::ui::CreateUiObject("Field", Layer());
    auto* field = o->AddComponent<engine::ui::InputField>();
    field->SetTextComponent(Label(o));
    auto* fix = o->AddComponent<InputCaretPastEnd>();
    engine::ui::PointerEventData up;
    field->SetText("zażółć  ");
    // The word has 6 letters but takes 10 bytes in UTF-8, so counting bytes would miss the end of
    // the word. With the two spaces the end of the text is 8.
    field->SetSelection(6, 6);  // code points: right after the word
    fix->OnPointerUp(up);
    EXPECT_EQ(field->CaretPosition(), 8);
    // The anchor has to move along with the caret, or the two spaces would be left selected.
    EXPECT_EQ(field->SelectionAnchorPosition(), 8);
    field->SetSelection(3, 3);  // inside the word
    fix->OnPointerUp(up);
    EXPECT_EQ(field->CaretPosition(), 3);
    field->SetText("abc");
    // Without trailing spaces the end of the word is already the end of the text, so the caret
    // stays.
    field->SetSelection(3, 3);
    fix->OnPointerUp(up);
    EXPECT_EQ(field->CaretPosition(), 3);
}

}  // namespace

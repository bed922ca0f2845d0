/*
 * Drives a whole login window the way a user would and checks what comes out at the far end. The
 * fixture builds the window, wires the controls together, and collects each login as a string in a
 * list. The tests then read the visible texts and controls, click and type through the driver, and
 * compare the list. One step at the end of the setup lets the layout settle before a test uses a
 * rectangle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

// A small login window built the way the game's windows are: a panel with a
// vertical layout holding a title, two fields, a toggle and a button.
class SampleWindowTest : public UiTest {
protected:
    InputField* email = nullptr;
    InputField* password = nullptr;
    Toggle* remember = nullptr;
    Button* login = nullptr;
    Object* window = nullptr;
    std::vector<std::string> requests;

    // Fills its parent with one line of text that is cut with an ellipsis when too long.
    Text* Label(Object* parent, const std::string& s, float size) {
        Object* o = CreateUiObject("Label", parent);
        o->GetComponent<RectTransform>()->Stretch();
        auto* t = o->AddComponent<Text>();
        t->SetFontSize(size);
        t->SetWrapping(false);
        t->SetOverflow(TextOverflow::Ellipsis);
        // The label covers its row, so it must not be a raycast target, or it would take the
        // pointer in place of the row's control.
        t->SetRaycastTarget(false);
        t->SetText(s);
        return t;
    }
    // Needs the window to exist already. The preferred height is what the vertical layout reads,
    // and the image gives the row a surface the pointer can hit.
    Object* Row(const char* name, float height) {
        Object* o = CreateUiObject(name, window);
        o->AddComponent<LayoutElement>()->SetPreferredHeight(height);
        o->AddComponent<Image>();
        return o;
    }
    // Puts two labels on top of each other in one row: an empty one for the typed text and a grey
    // one that is shown while the field is empty.
    InputField* Field(const char* name, const char* placeholder) {
        Object* row = Row(name, 48);
        auto* f = row->AddComponent<InputField>();
        f->SetTextComponent(Label(row, "", 20));
        Text* ph = Label(row, placeholder, 20);
        ph->SetColor({0.5f, 0.5f, 0.5f, 1});
        f->SetPlaceholder(ph);
        return f;
    }

    void SetUp() override {
        Canvas* modal = MakeCanvas("Canvas_Modal", 300, true);
        // The height of 0 is just a start value; the fitter below sets it from the content.
        RectTransform* w =
            Place(&modal->GetObject(), "LoginWindow", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {480, 0});
        window = &w->GetObject();
        window->AddComponent<Image>();
        auto* v = window->AddComponent<VerticalLayoutGroup>();
        v->SetPadding({20, 20, 20, 20});
        v->SetSpacing(12);
        // Rows stretch to the window's width but keep their own heights.
        v->SetChildForceExpand(true, false);
        window->AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);

        Object* title = CreateUiObject("Title", window);
        // The title has no layout element, so its height comes from the text itself: 2384 / 2048 *
        // 32 = 37.25.
        title->AddComponent<Text>()->SetFontSize(32);
        title->GetComponent<Text>()->SetText("Logowanie");
        email = Field("Email", "Adres e-mail");
        password = Field("Password", "Hasło");
        password->SetContentType(InputField::ContentType::Password);
        Object* rememberRow = Row("Remember", 36);
        remember = rememberRow->AddComponent<Toggle>();
        Label(rememberRow, "Zapamiętaj mnie", 18);
        Object* button = Row("LoginButton", 56);
        login = button->AddComponent<Button>();
        Label(button, "Zaloguj się", 24);

        // What the login panel does with it: trimmed e-mail, password as typed.
        login->Clicked.Subscribe([this] {
            // Works on a copy, so the field keeps its spaces on screen. The loops that follow test
            // for empty first, so an entry of spaces alone ends as an empty string.
            std::string e = email->GetText();
            while (!e.empty() && e.back() == ' ') e.pop_back();
            while (!e.empty() && e.front() == ' ') e.erase(e.begin());
            requests.push_back("login " + e + " / " + password->GetText() + (remember->IsOn() ? " remember" : ""));
        });
        // Enter in the first field moves the selection on; Enter in the second raises the button's
        // own event, so both ways of logging in run the handler above.
        email->Submitted.Subscribe([this](const std::string&) { password->Select(); });
        password->Submitted.Subscribe([this](const std::string&) { login->Clicked.Raise(); });
        eng.Step();
    }
};

TEST_F(SampleWindowTest, ListsItsTextsAndControlsInDrawOrder) {
    // The fields are empty, so their placeholders are listed and their empty text labels are not.
    EXPECT_EQ(driver.VisibleTexts(),
              (std::vector<std::string>{"Logowanie", "Adres e-mail", "Hasło", "Zapamiętaj mnie", "Zaloguj się"}));
    auto controls = driver.Controls();
    ASSERT_EQ(controls.size(), 4u);
    EXPECT_EQ(controls[0].kind, "InputField");
    EXPECT_EQ(controls[0].path, "Canvas_Modal/LoginWindow/Email");
    EXPECT_EQ(controls[2].kind, "Toggle");
    // A control takes its label from the text placed inside its row.
    EXPECT_EQ(controls[2].label, "Zapamiętaj mnie");
    EXPECT_EQ(controls[3].kind, "Button");
    EXPECT_EQ(controls[3].label, "Zaloguj się");
    // The window is laid out: rows in order from the top, the fitter sized it.
    EXPECT_GT(controls[0].screenRect.y, controls[1].screenRect.y);
    // Screen y grows upwards, so the row nearer the top has the larger value.
    EXPECT_GT(controls[2].screenRect.y, controls[3].screenRect.y);
    auto* rt = window->GetComponent<RectTransform>();
    // Five children leave four gaps: 40 of padding, 48 of gaps, 37.25 for the title and 188 for
    // the rows make 313.25.
    EXPECT_NEAR(rt->Size().y, 20 + 2384.0f / 2048.0f * 32 + 12 + 48 + 12 + 48 + 12 + 36 + 12 + 56 + 20, 1e-3f);
}

TEST_F(SampleWindowTest, FromClickToCallback) {
    driver.Click(email->GetObject());
    driver.TypeText("  kapitan@przyklad.pl ");
    driver.Click(password->GetObject());
    driver.TypeText("Tajne hasło ");
    driver.Click(remember->GetObject());
    // The password shows 12 stars for 12 characters, although it takes 13 bytes in UTF-8 because
    // of the ł.
    EXPECT_EQ(driver.VisibleTexts(), (std::vector<std::string>{"Logowanie", "  kapitan@przyklad.pl ", "************",
                                                               "Zapamiętaj mnie", "Zaloguj się"}));
    driver.Click(login->GetObject());
    // The two spaces before "remember" are the password's own trailing one, kept as typed, and the
    // one that starts the suffix.
    EXPECT_EQ(requests, (std::vector<std::string>{"login kapitan@przyklad.pl / Tajne hasło  remember"}));
    EXPECT_EQ(driver.Events().CurrentSelected(), &login->GetObject());
}

TEST_F(SampleWindowTest, EnterMovesFromFieldToFieldAndSubmits) {
    driver.Click(email->GetObject());
    driver.TypeText("a@b.pl");
    driver.PressKey(Key::Enter);
    EXPECT_EQ(driver.Events().CurrentSelected(), &password->GetObject());
    driver.TypeText("x");
    driver.PressKey(Key::Enter);
    // The toggle was not touched, so the request carries no suffix.
    EXPECT_EQ(requests, (std::vector<std::string>{"login a@b.pl / x"}));
}

TEST_F(SampleWindowTest, AWindowHiddenByItsGroupShowsNothingAndTakesNoClicks) {
    auto* group = window->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);
    EXPECT_TRUE(driver.VisibleTexts().empty());
    // With alpha 0 alone the window would still block and take the click; turning off its raycasts
    // is what lets the pointer pass.
    driver.Click(login->GetObject());
    EXPECT_TRUE(requests.empty());
    group->SetAlpha(1);
    group->SetBlocksRaycasts(true);
    // Now the window is visible and blocks the pointer again, but its controls must not react.
    group->SetInteractable(false);
    driver.Click(login->GetObject());
    EXPECT_TRUE(requests.empty());
    auto controls = driver.Controls();
    ASSERT_FALSE(controls.empty());
    // The login button was added last, so it is the last control; it stays listed and is reported
    // as not interactable.
    EXPECT_FALSE(controls.back().interactable);
}

}  // namespace

/*
 * Drives an InputField through simulated clicks, taps and keys, and checks its text, events, caret
 * and soft keyboard. The fixture builds a field with a text child and a second object to click on,
 * and its subscriptions write the field's events to one log. A test usually selects the field
 * first, since typed text goes to the selected object, then clicks elsewhere to end the edit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/tests/UiTestSupport.h"

namespace {

using namespace engine;
using namespace engine::ui;
using uitest::UiTest;

class InputFieldTest : public UiTest {
protected:
    // Events in the order they were raised, as "kind:text", where the text is the value passed to
    // the handler.
    std::vector<std::string> log;
    InputField* field = nullptr;
    Text* display = nullptr;
    Object* elsewhere = nullptr;

    void SetUp() override {
        Canvas* c = MakeCanvas();
        RectTransform* r = Place(&c->GetObject(), "Field", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 50});
        r->GetObject().AddComponent<Image>();
        field = r->GetObject().AddComponent<InputField>();
        Object* textObject = CreateUiObject("Text", &r->GetObject());
        textObject->GetComponent<RectTransform>()->Stretch();
        display = textObject->AddComponent<Text>();
        // Keeps the label out of hit tests, so a pointer over the text meets the field's own
        // Image.
        display->SetRaycastTarget(false);
        display->SetWrapping(false);
        field->SetTextComponent(display);
        // Subscribed before anything a test adds, so the log gets a value before a test's own
        // handler can change it.
        field->ValueChanged.Subscribe([this](const std::string& v) { log.push_back("changed:" + v); });
        field->Submitted.Subscribe([this](const std::string& v) { log.push_back("submit:" + v); });
        field->EditEnded.Subscribe([this](const std::string& v) { log.push_back("end:" + v); });
        field->FieldSelected.Subscribe([this](const std::string& v) { log.push_back("select:" + v); });
        field->FieldDeselected.Subscribe([this](const std::string& v) { log.push_back("deselect:" + v); });
        // Sits in the screen's lower-left corner, clear of the centred field. It has an Image to
        // be hit but nothing selectable, so clicking it leaves no object selected.
        RectTransform* other = Place(&c->GetObject(), "Other", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
        other->GetObject().AddComponent<Image>();
        elsewhere = &other->GetObject();
    }
};

TEST_F(InputFieldTest, EventsComeInOrderFromSelectToDeselect) {
    driver.Click(field->GetObject());
    EXPECT_EQ(driver.Events().CurrentSelected(), &field->GetObject());
    driver.TypeText("ab");
    driver.PressKey(Key::Backspace);
    // Enter submits and ends the edit but leaves the field selected, which is why the click
    // elsewhere adds just "deselect:a" and no second "end".
    driver.PressKey(Key::Enter);
    driver.Click(*elsewhere);
    EXPECT_EQ(log, (std::vector<std::string>{"select:", "changed:a", "changed:ab", "changed:a", "submit:a", "end:a",
                                             "deselect:a"}));
    EXPECT_EQ(driver.Events().CurrentSelected(), nullptr);

    // Leaving by a click elsewhere while editing ends the edit first.
    log.clear();
    driver.Click(field->GetObject());
    driver.TypeText("x");
    driver.Click(*elsewhere);
    EXPECT_EQ(log, (std::vector<std::string>{"select:a", "changed:ax", "end:ax", "deselect:ax"}));

    // Escape puts back the text editing began with.
    log.clear();
    driver.Click(field->GetObject());
    driver.TypeText("yz");
    // Putting the old text back counts as a change, so "changed:ax" comes before "end:ax". Nothing
    // is submitted, and with no "deselect" in the log the field stays selected.
    driver.PressKey(Key::Escape);
    EXPECT_EQ(field->GetText(), "ax");
    EXPECT_EQ(log, (std::vector<std::string>{"select:ax", "changed:axy", "changed:axyz", "changed:ax", "end:ax"}));
}

TEST_F(InputFieldTest, AHandlerThatRewritesTheTextRaisesValueChangedAgain) {
    // A trimming handler, as login forms do with e-mails.
    field->ValueChanged.Subscribe([this](const std::string& v) {
        // SetText raises ValueChanged from inside this handler. The nested call gets "a", which
        // has no trailing space, so the recursion stops there. A handler that changed its own
        // result again would not end.
        if (!v.empty() && v.back() == ' ') field->SetText(v.substr(0, v.size() - 1));
    });
    driver.Click(field->GetObject());
    driver.TypeText("a ");
    EXPECT_EQ(field->GetText(), "a");
    EXPECT_EQ(log, (std::vector<std::string>{"select:", "changed:a", "changed:a ", "changed:a"}));
    EXPECT_EQ(display->GetText(), "a");
}

TEST_F(InputFieldTest, ContentTypesValidatorAndLimitDecideWhatIsAccepted) {
    struct Case {
        const char* name;
        InputField::ContentType type;
        int limit;
        bool upperValidator;
        const char* typed;
        const char* result;
    };
    // Refused characters are dropped one at a time and typing goes on: "-1a2-3.4" loses the "a",
    // the second minus and the point, leaving "-1234". The limit of 3 keeps "łód", which is three
    // code points but five bytes in UTF-8.
    const Case cases[] = {
        {"standard keeps Polish letters", InputField::ContentType::Standard, 0, false, "Zażółć", "Zażółć"},
        {"integer takes digits and one leading minus", InputField::ContentType::IntegerNumber, 0, false, "-1a2-3.4",
         "-1234"},
        {"decimal takes one point", InputField::ContentType::DecimalNumber, 0, false, "1.2.3", "1.23"},
        {"limit counts code points", InputField::ContentType::Standard, 3, false, "łódź", "łód"},
        {"e-mail refuses spaces", InputField::ContentType::EmailAddress, 0, false, "a b@c.pl", "ab@c.pl"},
        {"custom with a replacing validator", InputField::ContentType::Custom, 5, true, "abc1!", "ABC"},
        {"pin takes digits only", InputField::ContentType::Pin, 4, false, "12a345", "1234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the last row's text without raising events, before the new type and limit apply.
        field->SetTextWithoutNotify("");
        field->SetContentType(c.type);
        field->SetCharacterLimit(c.limit);
        // The field is shared by the rows, so a validator left from an earlier one would filter
        // this row's text too.
        field->SetValidator(nullptr);
        if (c.upperValidator) {
            // The validator returns the character to insert, or 0 to refuse it. "a" is 97 and
            // becomes 65, "A"; "1" and "!" return 0, so "abc1!" ends as "ABC".
            field->SetValidator([](const std::string&, int, char32_t ch) -> char32_t {
                if (ch >= U'a' && ch <= U'z') return ch - 32;
                return (ch >= U'A' && ch <= U'Z') ? ch : 0;
            });
        }
        driver.Click(field->GetObject());
        driver.TypeText(c.typed);
        EXPECT_EQ(field->GetText(), c.result);
        // Ends the edit, so the next row starts a new one under its own settings.
        driver.Click(*elsewhere);
    }
}

TEST_F(InputFieldTest, PasswordShowsMaskedCaretAndSelectionCountCodePoints) {
    field->SetContentType(InputField::ContentType::Password);
    driver.Click(field->GetObject());
    driver.TypeText("hasło1");
    EXPECT_EQ(field->GetText(), "hasło1");
    // One mask character for each code point: "hasło1" has six, though its UTF-8 form takes seven
    // bytes.
    EXPECT_EQ(display->VisibleText(), "******");
    field->SetRevealPassword(true);
    EXPECT_EQ(display->VisibleText(), "hasło1");

    EXPECT_EQ(field->CaretPosition(), 6);
    driver.PressKey(Key::LeftArrow);
    // The second argument holds Shift: the anchor stays at 5 while the focus moves to 3, which
    // selects code points 3 and 4, "ło".
    driver.PressKey(Key::LeftArrow, true);
    driver.PressKey(Key::LeftArrow, true);
    EXPECT_EQ(field->SelectionAnchorPosition(), 5);
    EXPECT_EQ(field->SelectionFocusPosition(), 3);
    EXPECT_EQ(field->SelectedText(), "ło");
    // Typing replaces the selection: "has" + "X" + "1", with the caret after the X at 4.
    driver.TypeText("X");
    EXPECT_EQ(field->GetText(), "hasX1");
    EXPECT_EQ(field->CaretPosition(), 4);
    // The third argument holds Control, so this selects the whole text for Delete to remove.
    driver.PressKey(Key::A, false, true);
    driver.PressKey(Key::Delete);
    EXPECT_EQ(field->GetText(), "");
    // The caret sits at the text's left edge when empty and moves right as text comes.
    float x0 = field->CaretRect().x;
    // The password is still revealed, so the caret moves by the width of the W itself and not of a
    // mask character.
    driver.TypeText("W");
    EXPECT_NEAR(field->CaretRect().x - x0, 2025.0f / 2048.0f * display->FontSize(), 1e-3f);
}

TEST_F(InputFieldTest, SoftKeyboardOpensWithTheFieldsKindWhereThePlatformHasOne) {
    field->SetContentType(InputField::ContentType::IntegerNumber);
    driver.Click(field->GetObject());
    EXPECT_FALSE(SoftKeyboard::Requested());  // desktop
    driver.Click(*elsewhere);

    // Support is a static setting that is off at the start, so the click above asked for no
    // keyboard.
    SoftKeyboard::SetSupported(true);
    driver.Tap(field->GetObject());
    EXPECT_TRUE(SoftKeyboard::Requested());
    EXPECT_EQ(SoftKeyboard::Kind(), KeyboardType::NumberPad);
    SoftKeyboard::SetVisible(true, 700.0f);
    EXPECT_FLOAT_EQ(SoftKeyboard::VisibleHeight(), 700.0f);
    driver.Tap(*elsewhere);
    EXPECT_FALSE(SoftKeyboard::Requested());
}

TEST_F(InputFieldTest, TheFieldKeepsItsSoftKeyboardWithThePlatformsStatus) {
    driver.Click(field->GetObject());
    EXPECT_EQ(field->Keyboard(), nullptr);  // desktop: none
    driver.Click(*elsewhere);

    SoftKeyboard::SetSupported(true);
    field->SetText("ahoy");
    driver.Tap(field->GetObject());
    auto first = field->Keyboard();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Status(), OnScreenKeyboardStatus::Visible);
    EXPECT_EQ(first->Text(), "ahoy");
    // Set from outside, as a platform would do it. Ending the edit must not overwrite this status
    // with Done.
    first->SetStatus(OnScreenKeyboardStatus::Canceled);  // the player closed it
    driver.Tap(*elsewhere);
    EXPECT_EQ(first->Status(), OnScreenKeyboardStatus::Canceled);  // kept as the platform reported it

    driver.Tap(field->GetObject());
    auto second = field->Keyboard();
    // A new edit gets a new keyboard object, so the status of an earlier one stays readable.
    ASSERT_NE(second, first);
    EXPECT_TRUE(second->IsOpen());
    driver.Tap(*elsewhere);
    // This one was still open when the edit ended, so it is the field that closes it as Done.
    EXPECT_EQ(second->Status(), OnScreenKeyboardStatus::Done);
    EXPECT_EQ(field->Keyboard(), second);  // still there after editing ended
}

TEST_F(InputFieldTest, PlaceholderIsATextOrNot) {
    EXPECT_EQ(field->PlaceholderText(), nullptr);
    Object* hint = CreateUiObject("Placeholder", &field->GetObject());
    auto* hintText = hint->AddComponent<Text>();
    field->SetPlaceholder(hintText);
    EXPECT_EQ(field->PlaceholderText(), hintText);
    Object* picture = CreateUiObject("Icon", &field->GetObject());
    // Any graphic may be a placeholder. PlaceholderText gives null both when none is set and when
    // it isn't a Text, so the two cases need Placeholder to tell them apart.
    field->SetPlaceholder(picture->AddComponent<Image>());
    EXPECT_NE(field->Placeholder(), nullptr);
    EXPECT_EQ(field->PlaceholderText(), nullptr);
}

TEST_F(InputFieldTest, ANotInteractableFieldTakesNoFocusAndNoText) {
    field->SetInteractable(false);
    driver.Click(field->GetObject());
    driver.TypeText("abc");
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(driver.Events().CurrentSelected(), nullptr);
}

}  // namespace

// The keyboard input bar from the program's template, over a focused field on
// a 1080 x 2400 phone screen with the on-screen keyboard up: when it shows,
// its width and counter by the field's limit, the escape of user text, the
// password mask and the window of text around the caret, with Polish letters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/MobileHudTemplates.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/device/Device.h"
#include "engine/device/OnScreenKeyboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Utf8.h"
#include "input/mobile/KeyboardInputBar.h"
#include "input/mobile/PlatformLayout.h"
#include "input/mobile/SoftKeyboardArea.h"
#include "ui/ScreenInsets.h"

namespace {

using engine::ui::InputField;
using QELT::Mobile::KeyboardInputBar;
namespace utf8 = engine::ui::utf8;

// Drives the real bar the way a frame does: a test builds a field, selects it, reports the
// keyboard as shown and steps the engine, then reads what the bar displays. Start builds the scene
// once per test and fetches the bar's single instance; Field and Edit act on that scene, while
// Shown, UsableWidth, Counter and Visible only read it. Platform, screen and keyboard are
// process-wide state, so TearDown has to put them back for the next test.
class KeyboardInputBarTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::ui::EventSystem* events = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    KeyboardInputBar* bar = nullptr;

    void SetUp() override { Start(true); }
    void Start(bool mobile) {
        // The platform, screen size, keyboard support and templates are all in place before
        // Bootstrap creates the bar.
        engine::Device::SetMobile(mobile);
        engine::ui::Screen::SetSize(1080, 2400);
        engine::ui::SoftKeyboard::SetSupported(true);
        QELT::Mobile::SoftKeyboardArea::ResetForTests();
        QELT::Content::RegisterMobileTemplates();
        events = engine::Object::Create("Events")->AddComponent<engine::ui::EventSystem>();
        canvas = engine::Object::Create("Canvas")->AddComponent<engine::ui::Canvas>();
        KeyboardInputBar::Bootstrap();
        bar = KeyboardInputBar::Instance();
        // The assertion leaves only Start when it fails, but googletest then skips the test body,
        // so no test dereferences a null bar. TearDown still runs.
        ASSERT_NE(bar, nullptr);
        eng.Step();
    }
    void TearDown() override {
        // Objects go first, while the state they were built on is still there; the static state is
        // reset after them, and the platform ends as desktop.
        engine::Engine::DestroyAllObjects();
        QELT::Mobile::SoftKeyboardArea::ResetForTests();
        engine::OnScreenKeyboard::ResetForTests();
        engine::ui::SoftKeyboard::ResetForTests();
        engine::ui::Screen::ResetForTests();
        engine::Resources::ResetForTests();
        engine::Device::SetMobile(false);
    }
    // The scene owns the returned field. The text component and the limit are set before the text,
    // so the text goes in under that limit; a limit of 0 means none.
    InputField* Field(int limit, std::string text, engine::Object* parent = nullptr) {
        engine::Object* o = engine::ui::CreateUiObject("Field", parent ? parent : &canvas->GetObject());
        auto* field = o->AddComponent<InputField>();
        auto* shown = engine::ui::CreateUiObject("Text", o)->AddComponent<engine::ui::Text>();
        field->SetTextComponent(shown);
        field->SetCharacterLimit(limit);
        field->SetText(std::move(text));
        return field;
    }
    // Focuses the field with the keyboard up and runs a frame.
    void Edit(InputField& field, int caret = -1) {
        events->SetSelected(&field.GetObject());
        // A negative caret leaves the position as it is.
        if (caret >= 0) field.SetCaretPosition(caret);
        // The keyboard covers the lowest 900 of the 2400 pixels across the full width.
        engine::OnScreenKeyboard::SetShown(true, {0, 0, 1080, 900});
        eng.Step();
    }
    bool Shown() const { return bar->_bar->GetObject().ActiveSelf(); }
    float UsableWidth() const {
        // The bar's canvas is two levels above it, and not the fixture's canvas, which holds the
        // fields.
        engine::ui::Canvas* root = bar->_bar->GetObject().Parent()->Parent()->GetComponent<engine::ui::Canvas>();
        const QELT::UI::CanvasInsets insets = QELT::UI::ScreenInsets::InsetsInCanvasUnits(root);
        // The larger side inset is taken off both sides, so the usable strip stays centred: a
        // canvas 1000 wide with insets of 20 and 50 leaves 900.
        return engine::ui::RectTransform::Of(root->GetObject())->GetRect().width - 2.0f * std::max(insets.left, insets.right);
    }
    std::string Counter() const {
        // The marker tells a hidden counter apart from one that is active with an empty text.
        return bar->_counter->GetObject().ActiveSelf() ? bar->_counter->GetText() : std::string("(none)");
    }
    // What the value shows, without the caret.
    std::string Visible() const {
        std::string v = bar->_value->VisibleText();
        // The first bar character found is taken as the caret, so texts checked through this
        // method must not contain one of their own.
        const size_t caret = v.find('|');
        if (caret != std::string::npos) v.erase(caret, 1);
        return v;
    }
};

TEST_F(KeyboardInputBarTest, ItShowsAboveTheKeyboardOnlyForAFieldWhosePanelDoesNotDock) {
    InputField* field = Field(20, "Ahoj");
    Edit(*field);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(bar->Field(), field);
    // The keyboard is reported in pixels but the bar is placed in canvas units, hence the
    // division: at a scale of 2, the 900 pixels would be 450 units, with the gap added on top.
    const float scale = bar->_bar->GetObject().Parent()->Parent()->GetComponent<engine::ui::Canvas>()->ScaleFactor();
    EXPECT_NEAR(bar->_bar->AnchoredPosition().y, 900.0f / scale + KeyboardInputBar::KeyboardGap, 1e-3f);

    // The keyboard goes down: the bar hides and forgets the field.
    engine::OnScreenKeyboard::SetShown(false, {});
    eng.Step();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(bar->Field(), nullptr);

    // A field on a panel that docks above the keyboard itself.
    engine::Object* panel = engine::ui::CreateUiObject("Panel", &canvas->GetObject());
    // The panel is switched off while it is built, so the docking flag is already set when the
    // layout becomes active.
    panel->SetActive(false);
    panel->AddComponent<QELT::Mobile::PlatformLayout>()->mobileAboveKeyboard = true;
    panel->SetActive(true);
    InputField* docked = Field(20, "", panel);
    // Edit shows the keyboard again, so the bar stays hidden here because of the docking panel and
    // not for lack of a keyboard.
    Edit(*docked);
    EXPECT_FALSE(Shown());
}

// A plain test without the fixture, so it builds its own scene and cleans up after itself. A field
// is selected and the keyboard is reported as shown; what differs from the fixture is the desktop
// platform and that soft keyboard support is not switched on.
TEST(KeyboardInputBarDesktop, NeverShowsWithoutASoftKeyboard) {
    engine::TestEngine eng;
    engine::Device::SetMobile(false);
    QELT::Content::RegisterMobileTemplates();
    auto* events = engine::Object::Create("Events")->AddComponent<engine::ui::EventSystem>();
    auto* canvas = engine::Object::Create("Canvas")->AddComponent<engine::ui::Canvas>();
    KeyboardInputBar::Bootstrap();
    auto* field = engine::ui::CreateUiObject("Field", &canvas->GetObject())->AddComponent<InputField>();
    events->SetSelected(&field->GetObject());
    engine::OnScreenKeyboard::SetShown(true, {0, 0, 1080, 900});
    eng.Step();
    // The bar exists on the desktop too; it just stays inactive.
    ASSERT_NE(KeyboardInputBar::Instance(), nullptr);
    EXPECT_FALSE(KeyboardInputBar::Instance()->_bar->GetObject().ActiveSelf());
    engine::Engine::DestroyAllObjects();
    engine::OnScreenKeyboard::ResetForTests();
    engine::Resources::ResetForTests();
}

// The cases sit at the edges of the width steps: a limit of 8 gives a quarter, 9 and 24 give 0.35,
// 32 and above give 0.6, and so does no limit at all. With a limit of 100 the counter is absent at
// 79 characters and present at 80.
TEST_F(KeyboardInputBarTest, WidthAndCounterFollowTheLimitInCodePoints) {
    struct Case {
        int limit;
        std::string text;
        InputField::ContentType content;
        float fraction;
        std::string counter;
    };
    // One short of the count at which the counter appears. Adding the two-byte Polish letter makes
    // 81 bytes but 80 code points, so the expected 80/100 also shows that bytes are not what is
    // counted.
    const std::string seventyNine(79, 'x');
    const std::vector<Case> cases = {
        {8, "", InputField::ContentType::Standard, 0.25f, "0/8"},
        {8, "zażółć", InputField::ContentType::Standard, 0.25f, "6/8"},
        {8, "1234", InputField::ContentType::IntegerNumber, 0.25f, "(none)"},
        {9, "", InputField::ContentType::Standard, 0.35f, "0/9"},
        {24, "łódź", InputField::ContentType::Standard, 0.35f, "4/24"},
        {32, "", InputField::ContentType::Standard, 0.6f, "0/32"},
        {100, seventyNine, InputField::ContentType::Standard, 0.6f, "(none)"},
        {100, seventyNine + "ę", InputField::ContentType::Standard, 0.6f, "80/100"},
        {0, "bez limitu", InputField::ContentType::Standard, 0.6f, "(none)"},
    };
    for (const Case& c : cases) {
        InputField* field = Field(c.limit, c.text);
        field->SetContentType(c.content);
        // The text is set again so that it is entered under the case's content type.
        field->SetText(c.text);
        Edit(*field);
        ASSERT_TRUE(Shown()) << c.limit;
        EXPECT_EQ(Counter(), c.counter) << c.limit << " " << c.text;
        EXPECT_NEAR(bar->_bar->GetRect().width, UsableWidth() * c.fraction, 0.5f) << c.limit;
        // The field is removed and a frame runs before the next case, so fields do not pile up on
        // the canvas.
        engine::Destroy(field->GetObject());
        eng.Step();
    }
    // Asked directly with the last argument true, the rule refuses a counter for the same 8 and 0
    // that give "0/8" in the first case.
    EXPECT_FALSE(KeyboardInputBar::ShowsCounter(8, 0, true));
}

TEST_F(KeyboardInputBarTest, UserTextIsEscapedAndAPasswordShowsOnlyItsMask) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // Text that isn't empty is wrapped in one noparse pair, which keeps tags such as bold as plain
    // characters. Only a closing noparse inside the text could end that early, so a zero-width
    // space is put after its slash. The last case shows that letter case does not matter and that
    // a tag without its final bracket is broken up too.
    const std::vector<Case> cases = {
        {"", ""},
        {"<b>gruby</b>", "<noparse><b>gruby</b></noparse>"},
        {"a</noparse><color=red>b", "<noparse>a</\u200Bnoparse><color=red>b</noparse>"},
        {"</NoParse></noparse", "<noparse></\u200BNoParse></\u200Bnoparse</noparse>"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyboardInputBar::Escape(c.text), c.escaped) << c.text;

    InputField* field = Field(40, "a</noparse><color=red>b");
    // With the caret at 0 the whole text follows it, so the caret cannot fall inside the part
    // searched for.
    Edit(*field, 0);
    // The search starts after the slash, so it does not depend on the zero-width space. Finding
    // the colour tag here means it is shown as text and not applied.
    EXPECT_NE(Visible().find("noparse><color=red>b"), std::string::npos) << Visible();

    InputField* secret = Field(40, "hasło żółw");
    secret->SetContentType(InputField::ContentType::Password);
    secret->SetText("hasło żółw");
    Edit(*secret);
    // The password has 10 code points in 14 bytes; the mask has one star for each code point.
    EXPECT_EQ(Visible(), std::string(10, '*'));
}

TEST_F(KeyboardInputBarTest, ALongTextShowsTheWindowAroundTheCaretWithoutSplittingALetter) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "źdźbło żółte ";
    // Each repeat has 13 code points in 19 bytes, so the text is 156 code points long. The caret
    // is counted the same way, which makes this value the position after the last letter.
    const size_t length = utf8::CodePointCount(text);
    InputField* field = Field(0, text);
    struct Case {
        int caret;
        bool prefix;
    };
    for (const Case& c : {Case{static_cast<int>(length), false}, Case{0, true}}) {
        // One field serves both cases, so the window first has to reach the end of the text and
        // then come back to its start.
        Edit(*field, c.caret);
        const std::string shown = Visible();
        ASSERT_FALSE(shown.empty());
        EXPECT_LT(utf8::CodePointCount(shown), length) << "the whole text does not fit";
        EXPECT_EQ(utf8::Encode(utf8::Decode(shown)), shown) << "no cut splits a sequence";
        if (c.prefix) {
            // Searching backwards from position 0 can match only there, which makes this a test
            // for a prefix.
            EXPECT_EQ(text.rfind(shown, 0), 0u) << shown;
        } else {
            EXPECT_EQ(text.compare(text.size() - shown.size(), shown.size(), shown), 0) << shown;
        }
        // The width is measured on the full value with the caret in it, so the caret has to fit as
        // well.
        EXPECT_LE(bar->_value->PreferredWidth(), bar->_value->Rect()->GetRect().width + 0.01f);
    }
}

TEST_F(KeyboardInputBarTest, TheCaretBlinksWithoutShiftingTheText) {
    InputField* field = Field(20, "rejs");
    Edit(*field, 2);
    ASSERT_TRUE(bar->CaretOn());
    const std::string on = bar->_value->GetText();
    EXPECT_NE(on.find("<color=#E9C46A>|</color>"), std::string::npos);
    int frames = 0;
    // At most 100 frames of 0.05 seconds run, so a caret that never goes out fails the check below
    // instead of hanging the test.
    while (bar->CaretOn() && frames < 100) {
        eng.Step(0.05);
        ++frames;
    }
    EXPECT_FALSE(bar->CaretOn());
    const std::string off = bar->_value->GetText();
    // When off, the caret character stays in the text but fully transparent, so it keeps its width
    // and the letters after it do not move.
    EXPECT_NE(off.find("<alpha=#00>|<alpha=#FF>"), std::string::npos);
    // Index 10 lies past the nine characters of an opening noparse tag, so the comparison covers
    // the text up to the next tag instead of stopping at the first one.
    EXPECT_EQ(off.substr(0, off.find('<', 10)), on.substr(0, on.find('<', 10)));
}

}  // namespace

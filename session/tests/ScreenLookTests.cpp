// The shipped screens as a player reads them: every visible text against what
// lies under it (at least 4.5 : 1) on the login form, the loading overlay, the
// logout overlay and the confirm dialog; the typed e-mail and the masked
// password in their fields; the theme's state colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AssetsDir.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTestDriver.h"
#include "content/Scenes.h"
#include "session/screens/LoginScreenController.h"
#include "testing/EndToEnd.h"
#include "testing/ScreenContrast.h"
#include "ui/ConfirmDialog.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "ui/LogoutScreenController.h"
#include "ui/UIManager.h"
#include "ui/UiTheme.h"

namespace {

using QELT::Testing::VisibleTextContrasts;
using namespace QELT::UI;

constexpr double MinimumContrast = 4.5;

// Each test starts on a freshly loaded login scene. The engine is declared before the driver
// because the driver is built from it, and members are constructed in declaration order.
class ScreenLookTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::ui::UiTestDriver driver{eng};
    // Held by pointer so that SetUp decides when it is created and TearDown can drop it while the
    // engine member still exists.
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;

    void SetUp() override {
        env = std::make_unique<QELT::Testing::ClientEnvironment>(nullptr);
        // Texts are loaded before the scene, with "en" passed for both language arguments, so the
        // screens do not depend on the machine's language.
        Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        QELT::SetLoginScreenEnabled(true);
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        // The scene gets four frames to build itself before the controller is looked up.
        for (int i = 0; i < 4; ++i) driver.Frame();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may
        // dereference Login() without checking it again.
        ASSERT_NE(Login(), nullptr);
    }
    void TearDown() override {
        // The order matters: scene objects go first, so that none of them outlives the client
        // environment released below.
        engine::Engine::DestroyAllObjects();
        // Undoes the switch made in SetUp, so that the enabled login screen does not carry over
        // into later tests.
        QELT::SetLoginScreenEnabled(false);
        env.reset();
    }
    static LoginScreenController* Login() { return engine::FindFirstObjectOfType<LoginScreenController>(); }

    // Every visible text over a black and over a white window: the screens keep
    // their contrast whatever shows through their translucent parts.
    void ExpectReadable(const char* screen, std::size_t atLeast) {
        for (engine::Color base : {engine::Color::Black(), engine::Color::White()}) {
            const auto texts = VisibleTextContrasts(base);
            // Without a minimum count, a screen that showed no text would pass, because the loop
            // below would have nothing to check. The count is tested for each base colour
            // separately.
            EXPECT_GE(texts.size(), atLeast) << screen;
            for (const auto& t : texts) {
                // EXPECT rather than ASSERT: one run lists every unreadable text, with its path
                // and both colours, instead of stopping at the first.
                EXPECT_GE(t.ratio, MinimumContrast)
                    << screen << ": \"" << t.text << "\" at " << t.path << " (ink " << t.ink.r << ", " << t.ink.g
                    << ", " << t.ink.b << " on " << t.under.r << ", " << t.under.g << ", " << t.under.b << ")";
            }
        }
    }
};

TEST_F(ScreenLookTest, TheLoginFormIsReadableEmptyAndFilledIn) {
    LoginScreenController* screen = Login();
    // Server, its choice, both placeholders, remember-me, the three buttons, quit and help.
    ExpectReadable("login form", 9);

    // The click puts the focus in the e-mail field and Tab moves it on to the password field, so
    // this also relies on the tab order of the form.
    driver.Click(screen->emailInput.Get()->GetObject());
    driver.TypeText("dev@localhost");
    driver.PressKey(engine::Key::Tab);
    driver.TypeText("sekret-haslo");
    driver.Frame();
    ExpectReadable("login form, filled in", 9);
    // The e-mail shows as typed, the password only as its mask.
    const auto texts = driver.VisibleTexts();
    // Compares whole texts, so the address must appear complete and on its own, not as part of a
    // longer label.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "dev@localhost"), texts.end());
    // Searches for a fragment of the password in every visible text, so a partly masked password
    // fails as well.
    for (const std::string& t : texts) EXPECT_EQ(t.find("sekret"), std::string::npos) << t;
    engine::ui::Text* shown = screen->passwordInput.Get()->TextComponent();
    // One asterisk per typed character: "sekret-haslo" is 6 + 1 + 5 = 12 long.
    EXPECT_EQ(shown->VisibleText(), std::string(12, '*'));
}

// The screens are shown in turn; the first two are taken down, with a frame run afterwards, before
// the next one opens, so that their texts do not count towards its minimum.
TEST_F(ScreenLookTest, TheLoadingLogoutAndConfirmScreensAreReadable) {
    LoadingScreenController* loading = LoadingScreenController::Instance();
    ASSERT_NE(loading, nullptr);
    loading->Show(LoadingStage::LoadingScene);
    driver.Frame();
    ExpectReadable("loading overlay", 2);
    loading->HideImmediate();
    driver.Frame();

    // Registration comes first because the load below asks for the template by its path.
    LogoutScreenController::RegisterDefaultTemplate();
    auto source = engine::Resources::LoadTemplate(LogoutScreenController::TemplatePath);
    ASSERT_NE(source, nullptr);
    auto* logout = UIManager::Instance()->ShowPrefab<LogoutScreenController>(source.get(), UILayer::Logout);
    ASSERT_NE(logout, nullptr);
    // ShowPrefab only yields the controller; Init and then Show have to run before the frame that
    // is measured.
    logout->Init();
    logout->Show();
    driver.Frame();
    ExpectReadable("logout overlay", 3);
    // Destroys the whole object that carries the controller, so the logout pointer must not be
    // used after this.
    engine::Destroy(&logout->GetObject());
    driver.Frame();

    // The confirm callback is empty because the dialog is only looked at, never answered. It stays
    // open until TearDown destroys all objects.
    ConfirmDialog::Show("Sell the whole cargo for 120 gold?", [] {});
    driver.Frame();
    ASSERT_TRUE(ConfirmDialog::IsOpen());
    ExpectReadable("confirm dialog", 3);
}

// Walks one button through normal, hover, pressed and disabled in that order. Each input is
// followed by a frame before the colour is read.
TEST_F(ScreenLookTest, ControlsTakeTheirThemeColourForEachStateAndAFieldShowsItsCaretWhileEdited) {
    LoginScreenController* screen = Login();
    engine::ui::Button* forgot = screen->forgotPasswordButton.Get();
    // The cast gives null when the button's target graphic is not an Image, which the assertion
    // below turns into a clear failure.
    auto* image = dynamic_cast<engine::ui::Image*>(forgot->TargetGraphic());
    ASSERT_NE(image, nullptr);
    const UiThemePalette& p = UiTheme::Palette();
    EXPECT_EQ(image->GetSprite(), UiTheme::Rounded());
    EXPECT_EQ(image->GetColor(), p.button.normal);
    const engine::Vector2 centre = engine::ui::UiTestDriver::CenterOf(forgot->GetObject());
    driver.MoveMouse(centre);
    driver.Frame();
    EXPECT_EQ(image->GetColor(), p.button.hover);
    driver.Press(centre);
    driver.Frame();
    EXPECT_EQ(image->GetColor(), p.button.pressed);
    // The mouse button is let go away from the centre of the control before it is disabled, so the
    // last check does not run with a press still held.
    driver.Release({5, 5});
    forgot->SetInteractable(false);
    driver.Frame();
    EXPECT_EQ(image->GetColor(), p.button.disabled);

    // The caret: none before the field is edited, then after the typed text in the caret's colour.
    engine::ui::InputField* email = screen->emailInput.Get();
    auto* caretView = email->GetObject().GetComponent<UiCaretView>();
    ASSERT_NE(caretView, nullptr);
    // Returns null both when the bar does not exist and when it is inactive, so "no caret" covers
    // either case. It reads the bar anew on each call, as the view may fill it in later.
    auto shownCaret = [&]() -> engine::ui::Image* {
        engine::ui::Image* bar = caretView->bar.Get();
        return bar && bar->GetObject().ActiveInHierarchy() ? bar : nullptr;
    };
    EXPECT_EQ(shownCaret(), nullptr);
    driver.Click(email->GetObject());
    driver.TypeText("dev@");
    driver.Frame();
    engine::ui::Image* bar = shownCaret();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetColor(), p.caret);
    const engine::ui::Rect caret = bar->Rect()->ScreenRect();
    const engine::ui::Rect typed = email->TextComponent()->Rect()->ScreenRect();
    // A caret left at the start of the text would sit near typed.x; being over 10 pixels to the
    // right shows that it moved along with "dev@".
    EXPECT_GT(caret.x, typed.x + 10.0f) << "after the typed text";
    EXPECT_GE(caret.width, UiCaretView::MinWidthPixels * 0.5f);
    EXPECT_GT(caret.height, 8.0f);
}

// Works on the palette alone, without engine or scene, so it also covers states that the screen
// tests do not bring about.
TEST(UiThemePalette, EveryInkTheThemeSetsOnAControlKeepsItsContrastInEveryState) {
    const UiThemePalette& p = UiTheme::Palette();
    struct Case {
        const char* what;
        engine::Color ink;
        UiStateColors ground;
    } cases[] = {
        {"button label", p.text, p.button},
        {"accented label", p.textOnAccent, p.accentButton},
        {"typed text", p.text, p.field},
        {"placeholder", p.placeholder, p.field},
    };
    for (const Case& c : cases) {
        // The disabled ground is left out, so the minimum is not enforced there. Four cases with
        // three grounds each give 12 checks.
        for (engine::Color ground : {c.ground.normal, c.ground.hover, c.ground.pressed}) {
            EXPECT_GE(QELT::Testing::ContrastRatio(c.ink, ground), MinimumContrast) << c.what;
        }
    }
    // These inks must be readable on both the panel and the backdrop. The ink for accented
    // controls is absent, as it is checked above on its own ground.
    for (engine::Color ink : {p.text, p.textMuted, p.placeholder, p.accent, p.warning}) {
        EXPECT_GE(QELT::Testing::ContrastRatio(ink, p.panel), MinimumContrast);
        EXPECT_GE(QELT::Testing::ContrastRatio(ink, p.backdrop), MinimumContrast);
    }
    // The ratio itself: black on white is 21 : 1, a colour on itself 1 : 1.
    EXPECT_NEAR(QELT::Testing::ContrastRatio(engine::Color::Black(), engine::Color::White()), 21.0, 1e-9);
    EXPECT_NEAR(QELT::Testing::ContrastRatio(p.accent, p.accent), 1.0, 1e-9);
}

}  // namespace

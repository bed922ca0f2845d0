// The registration and password-reset panels' own checks, driven through their
// fields and buttons: what the client refuses before anything goes to a server,
// and the texts of the server's refusal codes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "protocol/SessionPackets.h"
#include "session/screens/PasswordResetPanelController.h"
#include "session/screens/RegisterPanelController.h"
#include "ui/UIManager.h"

namespace {

using namespace QELT::UI;
namespace Packets = QELT::Network::Packets;

// Shared ground for both panels' tests. SetUp rebuilds the process-wide registries, Make shows a
// panel from its template, Type and the driver act as the player, and Feedback and Selected read
// back what the player would see. The fixture creates no ClientSessionCoordinator, so an input
// that passes a panel's own checks ends in "login_misconfigured_coordinator"; the tables use that
// text to tell "accepted by the client" from "refused by the client".
class PanelTest : public ::testing::Test {
protected:
    // Declared before driver, which is built from a reference to it: members are constructed in
    // this order and destroyed in reverse.
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::ui::UiTestDriver driver{eng};

    void SetUp() override {
        engine::Resources::ResetForTests();
        // With an empty table a lookup gives back its key, which is why the tests compare with
        // "login.register.fill_all" and the like instead of translated sentences.
        engine::Localisation::Instance().Clear();
        RegisterPanelController::RegisterDefaultTemplate();
        PasswordResetPanelController::RegisterDefaultTemplate();
        // Has to exist before the first Make, which reaches it through UIManager::Instance().
        engine::Object::Create("UIManager")->AddComponent<UIManager>();
        driver.Events();
    }
    // The panels and the UIManager belong to the engine, not to the tests, so pointers returned by
    // Make end here.
    void TearDown() override { engine::Engine::DestroyAllObjects(); }

    // Shows the template registered under the path on the modal layer and returns its controller,
    // which the caller does not own. The panel is not usable yet: each test calls Open on it next,
    // with its own servers, draft and callbacks.
    template <class T>
    T* Make(std::string_view path) {
        auto source = engine::Resources::LoadTemplate(path);
        return UIManager::Instance()->ShowPrefab<T>(source.get(), UILayer::Modal);
    }
    // Clicks a field and types into it, as a player does.
    void Type(engine::ui::InputField* field, const std::string& text) {
        // The click comes first because typed text goes to the focused field. Clearing after it
        // replaces a prefill: typing three blanks over "pre@fill" leaves just the three blanks.
        driver.Click(field->GetObject());
        field->SetText("");
        driver.TypeText(text);
    }
    // An inactive line reads as empty even if it still holds an older text, so comparing with ""
    // means that no message is on show.
    std::string Feedback(engine::ui::Text* line) {
        return line->GetObject().ActiveSelf() ? line->GetText() : std::string();
    }
    // Null when nothing has the focus; the tests assert on that before they ask for a name.
    engine::Object* Selected() { return driver.Events().CurrentSelected(); }
};

// Test names of table rows: the row's name with blanks and dashes as underscores.
template <class Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
    // GoogleTest accepts only letters, digits and underscores in these names and wants them unique
    // within a suite: "five-digit referral" becomes "five_digit_referral". Blanks and dashes are
    // all that is replaced, so a new row's name must not hold other punctuation.
    std::string name = info.param.name;
    for (char& c : name) {
        if (c == ' ' || c == '-') c = '_';
    }
    return name;
}

// --- registration ----------------------------------------------------------------------

struct RegisterRow {
    const char* name;
    const char* email;
    const char* nickname;
    const char* password;
    // Typed exactly as given, so a trailing blank is part of the input.
    const char* confirmation;
    // "" stands for no referral code, which is optional.
    const char* referral;
    bool terms;
    const char* feedback;   // the key shown
    const char* focusName;  // the field that takes the focus, "" when it stays
};

// Every row runs as its own test with a fresh SetUp, so no row sees the fields or the focus left
// by another.
class RegisterValidation : public PanelTest, public ::testing::WithParamInterface<RegisterRow> {};

// Types one row into a fresh panel, submits it and checks the message, the error flag and the
// focus. The panel is read straight after the key press, without a frame in between, so the
// refusal has to come from the submit itself.
TEST_P(RegisterValidation, RefusesBeforeContactingTheServer) {
    const RegisterRow& row = GetParam();
    auto* panel = Make<RegisterPanelController>(RegisterPanelController::TemplatePath);
    ASSERT_NE(panel, nullptr);
    // No prefill and an empty draft, so the fields start blank and the terms box unticked. Both
    // callbacks are empty functions, which the panel has to cope with.
    panel->Open({{"LIVE", "127.0.0.1"}}, 0, {}, 9050, false, "", {}, {});
    Type(panel->emailInput.Get(), row.email);
    Type(panel->nicknameInput.Get(), row.nickname);
    Type(panel->passwordInput.Get(), row.password);
    Type(panel->confirmInput.Get(), row.confirmation);
    Type(panel->referrerInput.Get(), row.referral);
    // A click flips the box, and it starts unticked, so one click means accepted.
    if (row.terms) driver.Click(panel->acceptTermsRow.Get()->toggle.Get()->GetObject());
    // Enter in the referral field submits, also while the submit button is off.
    driver.Click(panel->referrerInput.Get()->GetObject());
    // The key instead of a click on the submit button: with the terms unticked that button is not
    // interactable, and the row "terms not accepted" could not reach its message through it.
    driver.PressKey(engine::Key::Enter);
    EXPECT_EQ(Feedback(panel->feedbackLabel.Get()), row.feedback);
    EXPECT_TRUE(panel->ErrorShown());
    // Holds for the row that passes the checks as well: without a coordinator no registration
    // starts, so the panel must not stay locked.
    EXPECT_FALSE(panel->IsBusy());
    // An empty focusName skips the focus check for that row.
    if (*row.focusName) {
        ASSERT_NE(Selected(), nullptr);
        EXPECT_EQ(Selected()->Name(), row.focusName);
    }
}

// Without a coordinator, a draft that passes every check ends in the misconfiguration text.
const RegisterRow RegisterRows[] = {
    {"only the confirmation empty", "a@b.c", "Nick", "password1", "", "", true, "login.register.fill_all",
     "ConfirmInput"},
    {"blank nickname", "a@b.c", "   ", "password1", "password1", "", true, "login.register.fill_all", "EmailInput"},
    {"passwords differ by a trailing blank", "a@b.c", "Nick", "password1", "password1 ", "", true,
     "login.register.password_mismatch", "ConfirmInput"},
    {"five-digit referral", "a@b.c", "Nick", "password1", "password1", "12345", true,
     "login.register.error.referrer_not_found", "ReferrerInput"},
    {"terms not accepted", "a@b.c", "Nick", "password1", "password1", "", false, "login.register.terms_required", ""},
    {"short password left to the server", "a@b.c", "Ni", "pw", "pw", "123456", true, "login_misconfigured_coordinator",
     ""},
};
// Most rows spoil one input and leave the rest valid, so the message can be tied to one check. A
// nickname of three blanks counts as not filled in, and the passwords are compared untrimmed:
// "password1" differs from "password1 ". The last row shows what is left to the server: "Ni" has
// two characters against MinNicknameLength 3 and "pw" two against MinPasswordLength 8, yet both
// get as far as the missing coordinator.
INSTANTIATE_TEST_SUITE_P(Rows, RegisterValidation, ::testing::ValuesIn(RegisterRows), RowName<RegisterRow>);

// ErrorText is static, so this needs neither a panel nor the fixture, just an engine and an empty
// localisation table.
TEST(RegisterErrorTexts, EachCodeHasItsText) {
    engine::TestEngine eng;
    engine::Localisation::Instance().Clear();
    // Besides the specific refusals the table holds None, Unknown and the number 77: a response
    // without a usable code must still give the player a text, and all three share the general
    // one.
    const std::pair<Packets::RegisterErrorCode, const char*> rows[] = {
        {Packets::RegisterErrorCode::EmailInvalid, "login.register.error.email_invalid"},
        {Packets::RegisterErrorCode::NicknameInvalid, "login.register.error.nickname_invalid"},
        {Packets::RegisterErrorCode::PasswordTooShort, "login.register.error.password_too_short"},
        {Packets::RegisterErrorCode::PasswordTooLong, "login.register.error.password_too_long"},
        {Packets::RegisterErrorCode::PasswordTooCommon, "login.register.error.password_too_common"},
        {Packets::RegisterErrorCode::EmailTaken, "login.register.error.email_taken"},
        {Packets::RegisterErrorCode::NicknameTaken, "login.register.error.nickname_taken"},
        {Packets::RegisterErrorCode::RateLimited, "login.register.error.rate_limited"},
        {Packets::RegisterErrorCode::ServerError, "login.register.error.server"},
        {Packets::RegisterErrorCode::ServerBusy, "login.register.error.server_busy"},
        {Packets::RegisterErrorCode::NicknameReserved, "login.register.error.nickname_reserved"},
        {Packets::RegisterErrorCode::ReferrerNotFound, "login.register.error.referrer_not_found"},
        {Packets::RegisterErrorCode::None, "login_unknown_error"},
        {Packets::RegisterErrorCode::Unknown, "login_unknown_error"},
        {static_cast<Packets::RegisterErrorCode>(77), "login_unknown_error"},
    };
    for (const auto& [code, key] : rows) {
        Packets::RegisterAccountResponse r;
        r.ErrorCode = code;
        // The code is printed on failure because all rows share this one assertion.
        EXPECT_EQ(RegisterPanelController::ErrorText(r), key) << static_cast<int>(code);
    }
    // The arguments: the busy wait is at least a minute, the rate limit as received.
    auto& loc = engine::Localisation::Instance();
    // While the table is empty a text is its bare key and hides its argument. These two entries
    // with {0} make the number visible.
    loc.AddEntry("en", "UI", "login.register.error.server_busy", "busy {0}");
    loc.AddEntry("en", "UI", "login.register.error.rate_limited", "limited {0}");
    loc.SetSelectedLocale("en");
    Packets::RegisterAccountResponse busy;
    busy.ErrorCode = Packets::RegisterErrorCode::ServerBusy;
    // No RetryMinutes was set on this response, and the text still says 1: that is the lower bound
    // of the busy wait.
    EXPECT_EQ(RegisterPanelController::ErrorText(busy), "busy 1");
    busy.ErrorCode = Packets::RegisterErrorCode::RateLimited;
    // The same response with another code: the rate limit has no lower bound, so 0 stays 0.
    busy.RetryMinutes = 0;
    EXPECT_EQ(RegisterPanelController::ErrorText(busy), "limited 0");
    // The localisation is one process-wide instance; entries left in it would replace the keys
    // that other tests expect.
    loc.Clear();
}

// Follows the draft through three openings: filled in and closed, reopened with what was handed
// back, and opened with nothing but a prefill. What Close passes to onClosed is what the login
// screen would keep.
TEST_F(PanelTest, RegisterDraftKeepsNoPasswordAndABareReferralIsNotKept) {
    // The optional tells "the callback has not run" from "an empty draft was handed over". The
    // callback writes to it by reference.
    std::optional<RegisterPanelController::Draft> handed;
    auto* panel = Make<RegisterPanelController>(RegisterPanelController::TemplatePath);
    panel->Open({{"LIVE", "127.0.0.1"}}, 0, {}, 9050, false, "pre@fill", {},
                [&](const RegisterPanelController::Draft& d) { handed = d; });
    // With an empty draft the e-mail field takes the prefill.
    EXPECT_EQ(panel->emailInput.Get()->GetText(), "pre@fill");
    Type(panel->nicknameInput.Get(), "Sailor");
    Type(panel->passwordInput.Get(), "secret-pass");
    Type(panel->confirmInput.Get(), "secret-pass");
    driver.Click(panel->acceptTermsRow.Get()->toggle.Get()->GetObject());
    // After an edit the backdrop no longer closes the panel.
    driver.Click(panel->backdropButton.Get()->GetObject());
    // Still unset, so the click on the backdrop did not run the closing callback.
    EXPECT_FALSE(handed);
    driver.Click(panel->closeButton.Get()->GetObject());
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->Nickname, "Sailor");
    EXPECT_TRUE(handed->AcceptedTerms);
    EXPECT_EQ(handed->Password, "");
    EXPECT_EQ(handed->ConfirmPassword, "");

    // Reopened with the draft: every kept field and the terms box come back.
    auto* again = Make<RegisterPanelController>(RegisterPanelController::TemplatePath);
    std::optional<RegisterPanelController::Draft> second;
    // A draft with content wins over the prefill: "other@x" is passed here, but the field shows
    // the draft's "pre@fill".
    again->Open({{"LIVE", "127.0.0.1"}}, 0, {}, 9050, false, "other@x", *handed,
                [&](const RegisterPanelController::Draft& d) { second = d; });
    EXPECT_EQ(again->nicknameInput.Get()->GetText(), "Sailor");
    EXPECT_EQ(again->emailInput.Get()->GetText(), "pre@fill");
    EXPECT_TRUE(again->acceptTermsRow.Get()->Value());
    // The button is on although both password fields are empty again, so missing fields do not
    // hold it back; they are reported on submit.
    EXPECT_TRUE(again->submitButton.Get()->Interactable());
    driver.Click(again->closeButton.Get()->GetObject());

    // Only the prefilled e-mail and a referral code: nothing is kept.
    auto* third = Make<RegisterPanelController>(RegisterPanelController::TemplatePath);
    std::optional<RegisterPanelController::Draft> last;
    third->Open({{"LIVE", "127.0.0.1"}}, 0, {}, 9050, false, "pre@fill", {},
                [&](const RegisterPanelController::Draft& d) { last = d; });
    EXPECT_FALSE(third->submitButton.Get()->Interactable());  // terms unticked
    Type(third->referrerInput.Get(), "123456");
    driver.Click(third->closeButton.Get()->GetObject());
    ASSERT_TRUE(last);
    // IsEmpty does not look at ReferrerId, hence the separate check after it. The e-mail was
    // visible in the field too, but it equals the prefill and so does not count as typed.
    EXPECT_TRUE(last->IsEmpty());
    EXPECT_EQ(last->ReferrerId, "");
}

// Covers the way Enter walks the fields: it moves to the next one, and for half a second after
// such a move a further Enter is ignored, so a double press does not run on through the form.
TEST_F(PanelTest, RegisterEnterMovesOnAndASecondEnterWithinTheGateDoesNotSubmit) {
    auto* panel = Make<RegisterPanelController>(RegisterPanelController::TemplatePath);
    panel->Open({{"LIVE", "127.0.0.1"}}, 0, {}, 9050, false, "", {}, {});
    // Open has focused this field itself, so the text below is typed without a click.
    EXPECT_EQ(Selected(), &panel->emailInput.Get()->GetObject());  // the first empty field
    driver.TypeText("a@b.c");
    EXPECT_EQ(panel->emailInput.Get()->GetText(), "a@b.c");
    driver.PressKey(engine::Key::Enter);
    driver.Frame();
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->Name(), "NicknameInput");
    driver.PressKey(engine::Key::Enter);  // within 0.5 s: ignored
    EXPECT_EQ(Selected(), &panel->nicknameInput.Get()->GetObject());
    // A submit with fields still empty would show "login.register.fill_all"; the blank line shows
    // that the second Enter did not submit.
    EXPECT_EQ(Feedback(panel->feedbackLabel.Get()), "");
    // Lets the gate of 0.5 s run out. Forty frames cover it as long as the driver's frame lasts at
    // least 12.5 ms.
    for (int i = 0; i < 40; ++i) driver.Frame();
    Type(panel->nicknameInput.Get(), "Nick");
    driver.PressKey(engine::Key::Enter);
    driver.Frame();
    // The next Enter moves on again, from the nickname to the password.
    EXPECT_EQ(Selected(), &panel->passwordInput.Get()->GetObject());
}

// --- password reset --------------------------------------------------------------------------

TEST_F(PanelTest, ResetChecksTheEmailCodeAndPasswordsItself) {
    // Records every close with what it handed over: an empty vector means the panel is still open,
    // an entry without a value means it closed without a completed reset.
    std::vector<std::optional<std::string>> closed;
    auto* panel = Make<PasswordResetPanelController>(PasswordResetPanelController::TemplatePath);
    panel->Open("127.0.0.1", 9050, "pre@fill", [&](const std::optional<std::string>& e) { closed.push_back(e); });
    EXPECT_EQ(panel->CurrentStep(), PasswordResetPanelController::Step::Email);
    EXPECT_EQ(panel->emailInput.Get()->GetText(), "pre@fill");
    Type(panel->emailInput.Get(), "   ");
    driver.Click(panel->sendCodeButton.Get()->GetObject());
    // Three blanks count as no e-mail at all.
    EXPECT_EQ(Feedback(panel->feedbackLabel.Get()), "login_enter_email");
    // A real e-mail passes; without a coordinator the request cannot start.
    Type(panel->emailInput.Get(), "  who@example.com ");
    driver.Click(panel->sendCodeButton.Get()->GetObject());
    EXPECT_EQ(Feedback(panel->feedbackLabel.Get()), "login_misconfigured_coordinator");
    // Typed with two blanks before and one behind; the panel works with the trimmed address.
    EXPECT_EQ(panel->Email(), "who@example.com");
    // The backdrop no longer closes: the e-mail differs from the prefill.
    driver.Click(panel->backdropButton.Get()->GetObject());
    EXPECT_TRUE(closed.empty());
}

// One input for the reset panel's code step, with the same meaning of feedback and focusName as in
// RegisterRow.
struct ConfirmRow {
    const char* name;
    const char* code;
    const char* password;
    const char* confirmation;
    const char* feedback;
    const char* focusName;
};
class ResetConfirmValidation : public PanelTest, public ::testing::WithParamInterface<ConfirmRow> {};

// Runs one row against the code step. No server is there to send a code, so the test switches the
// step's objects on by hand and then uses them as a player would.
TEST_P(ResetConfirmValidation, RefusesOnTheCodeStep) {
    const ConfirmRow& row = GetParam();
    auto* panel = Make<PasswordResetPanelController>(PasswordResetPanelController::TemplatePath);
    panel->Open("127.0.0.1", 9050, "", {});
    // The code step's fields, reached as after a sent code.
    panel->emailStep.Get()->SetActive(false);
    panel->codeStep.Get()->SetActive(true);
    // The confirm button is switched on separately from the code step's object; it has to be
    // active before it can be clicked.
    panel->confirmButton.Get()->GetObject().SetActive(true);
    Type(panel->codeInput.Get(), row.code);
    Type(panel->newPasswordInput.Get(), row.password);
    Type(panel->confirmPasswordInput.Get(), row.confirmation);
    driver.Click(panel->confirmButton.Get()->GetObject());
    EXPECT_EQ(Feedback(panel->feedbackLabel.Get()), row.feedback);
    if (*row.focusName) {
        ASSERT_NE(Selected(), nullptr);
        EXPECT_EQ(Selected()->Name(), row.focusName);
    }
}

const ConfirmRow ConfirmRows[] = {
    {"five character code", "12345", "password1", "password1", "login.reset.enter_code", "CodeInput"},
    {"seven characters with blanks", "123456", "  passwd  ", "  passwd  ", "login.register.error.password_too_short",
     "NewPasswordInput"},
    {"eight characters with blanks pass", "123456", " password ", " password ", "login_misconfigured_coordinator", ""},
    {"confirmation differs", "123456", "password1", "password2", "login.register.password_mismatch",
     "ConfirmPasswordInput"},
};
// The code needs six characters, so "12345" stops at the first check. The two rows with blanks pin
// how the length is counted: both passwords are ten characters as typed, but without the outer
// blanks one has six and is too short, the other has eight and passes. The last row gets past code
// and length and fails on the comparison.
INSTANTIATE_TEST_SUITE_P(Rows, ResetConfirmValidation, ::testing::ValuesIn(ConfirmRows), RowName<ConfirmRow>);

// As for the registration texts: the three codes about the password's quality share the
// registration's keys, while Unknown and the number 42 fall back to the general text.
TEST(ResetErrorTexts, EachCodeHasItsText) {
    engine::TestEngine eng;
    engine::Localisation::Instance().Clear();
    using C = Packets::PasswordResetErrorCode;
    const std::pair<C, const char*> rows[] = {
        {C::InvalidCode, "login.reset.error.invalid_code"},
        {C::RateLimited, "login.reset.error.rate_limited"},
        {C::EmailUnavailable, "login.reset.error.email_unavailable"},
        {C::ServerError, "login.reset.error.server"},
        {C::TooShort, "login.register.error.password_too_short"},
        {C::TooLong, "login.register.error.password_too_long"},
        {C::TooCommon, "login.register.error.password_too_common"},
        {C::Unknown, "login_unknown_error"},
        {static_cast<C>(42), "login_unknown_error"},
    };
    for (const auto& [code, key] : rows) {
        // The second argument is the same 3 for each code; with an empty table it does not show in
        // the result.
        EXPECT_EQ(PasswordResetPanelController::ErrorText(code, 3), key) << static_cast<int>(code);
    }
}

// The counterpart of the e-mail test above, where an edited address kept the panel open: here the
// field still equals the prefill, so one click on the backdrop is enough.
TEST_F(PanelTest, ResetBackdropClosesOnlyUnchangedOnTheEmailStep) {
    std::vector<std::optional<std::string>> closed;
    auto* panel = Make<PasswordResetPanelController>(PasswordResetPanelController::TemplatePath);
    panel->Open("127.0.0.1", 9050, "pre@fill", [&](const std::optional<std::string>& e) { closed.push_back(e); });
    driver.Click(panel->backdropButton.Get()->GetObject());
    // Fatal on purpose: front() below needs an entry.
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_FALSE(closed.front());  // not completed: nothing handed back
}

}  // namespace

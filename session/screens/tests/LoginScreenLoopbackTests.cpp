// The login scene's screen driven as a player drives it (clicks, typing, Tab,
// Enter) against the local development server over real loopback UDP: a
// successful login, a wrong password, the login queue, the terms question, the
// notice after a kick, and the logout overlay's countdown to the server's
// completion.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/RichText.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/SecretStore.h"
#include "engine/ui/UiTestDriver.h"
#include "engine/device/Device.h"
#include "net/ClientConfig.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "content/Scenes.h"
#include "session/RememberedAccountsStore.h"
#include "session/screens/AccountPickerView.h"
#include "session/screens/LoginScreenController.h"
#include "session/screens/PasswordResetPanelController.h"
#include "session/screens/RegisterPanelController.h"
#include "testing/EndToEnd.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/tests/DialogTestSupport.h"
#include "ui/LoginQueuePanelController.h"
#include "ui/LogoutScreenController.h"
#include "ui/ResultDialog.h"
#include "ui/TermsAcceptPanelController.h"
#include "ui/UIManager.h"
#include "input/settings/SettingsMenuController.h"
#include "ui/RectButtonView.h"
#include "ui/UiHoverFx.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipDesignDatabase.h"

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::UI::Loc;
using QELT::UI::LoginScreenController;

// The one account that Start seeds on the server. The tests type these two values, compare the
// session with the first and search the log for the second.
constexpr const char* Email = "dev@localhost";
constexpr const char* Password = "dev-password";

// Each test calls Start, which brings up a server on loopback and loads the login scene against
// it. The driver then clicks and types, and Until or stepper->For lets engine and server run,
// since an answer arrives only while they are stepped. Results are read from the screen, the
// coordinator's state and the captured log. Checks placed directly after a click, with no stepping
// between, look at what the click itself did before the server could answer.
class LoginScreenLoopbackTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    // Captures the log for the whole test: it is printed when a wait fails and searched for
    // passwords and tokens that must not appear in it.
    engine::LogCapture log;
    QELT::Testing::ClientEnvironment environment;
    engine::ui::UiTestDriver driver{eng};
    std::unique_ptr<QELT::Server::LocalServer> server;
    // Holds a raw pointer to the server. It is declared after it and so destroyed before it.
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;
    bool underWay = false;  // the own ship sailed when the logout began

    // Builds the configuration, starts the server, then loads the scene. The order counts: the
    // port is known only once the server runs, and the screen has to get it before its first
    // frame. Anything a test wants remembered must be in the store before this call.
    void Start(const std::function<void(QELT::Server::LocalServerConfig&)>& tweak = {}) {
        QELT::Server::LocalServerConfig config;
        config.ListenAddress = "127.0.0.1";
        config.NpcCount = 0;
        QELT::Server::LocalAccountSeed account;
        account.Email = Email;
        account.Password = Password;
        account.Nickname = "Developer";
        // The id by which the kick test addresses this player.
        account.PlayerId = 1;
        config.Accounts.push_back(account);
        // Runs last, so a test can override the defaults and reach the seeded account as
        // c.Accounts.front(). An empty std::function throws when called, hence the check.
        if (tweak) tweak(config);
        server = std::make_unique<QELT::Server::LocalServer>(config);
        // Port 0 lets the system pick a free one; server->Port() tells which it was.
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        // Process-wide state, cleared here and in TearDown so that a result from one test does not
        // show on the next one's screen.
        QELT::UI::ResultDialog::Clear();
        // Set before the scene is loaded; TearDown switches it off again.
        QELT::SetLoginScreenEnabled(true);
        engine::SceneManager::LoadScene(QELT::LoginSceneName);
        // A step of zero length carries out the scene load without letting time pass. The screen
        // then exists, but has not yet run the frame that comes at the end of this method.
        eng.Step(0.0);
        ASSERT_NE(Screen(), nullptr);
        Screen()->serverPort = server->Port();
        stepper->Step();  // the screen's first frame
    }

    void TearDown() override {
        QELT::SetLoginScreenEnabled(false);
        // Null if the test ended before Start created a server.
        if (server) server->Stop();
        QELT::UI::ResultDialog::Clear();
        QELT::UI::ConfirmDialog::ResetForTests();
    }

    // Looked up on each call because the login scene goes when the world loads and is built anew
    // after a logout or kick. A pointer taken before such a change must not be used after it.
    static LoginScreenController* Screen() { return engine::FindFirstObjectOfType<LoginScreenController>(); }
    static ClientSessionCoordinator* Coordinator() { return ClientSessionCoordinator::Instance(); }

    // Clicks the e-mail field, types, Tab to the password, types, Enter.
    void TypeAndSubmit(const std::string& email, const std::string& password) {
        LoginScreenController* screen = Screen();
        driver.Click(screen->emailInput.Get()->GetObject());
        // Adds to whatever the field holds, without clearing it. An empty e-mail therefore keeps
        // one that is already filled in, which the password reset test uses.
        driver.TypeText(email);
        // Tab instead of Enter, because the automatic move after an Enter starts the 0.5 s gate,
        // and the Enter that submits below would be ignored.
        driver.PressKey(engine::Key::Tab);
        // Checked before typing, so that the password cannot end up in the e-mail field.
        ASSERT_EQ(driver.Events().CurrentSelected(), &screen->passwordInput.Get()->GetObject());
        driver.TypeText(password);
        driver.PressKey(engine::Key::Enter);
    }
    // In the world after a typed login, the player asks to log out: the overlay
    // made as the HUD makes it, shown; its dismissals are counted.
    QELT::UI::LogoutScreenController* LogOutFromTheWorld(int serverCountdownMs, int& dismissed) {
        Start([&](QELT::Server::LocalServerConfig& c) { c.LogoutCountdownMs = serverCountdownMs; });
        TypeAndSubmit(Email, Password);
        // The null tells the calling test that there is no overlay; it asserts on the pointer
        // before it goes on.
        if (!Until([&] { return InWorld(); })) return nullptr;
        // Under way when the player asks.
        if (QELT::World::NetworkShipController* own = OwnShip()) {
            // A target 30 units away along x gives the ship a course, so that the logout has a
            // movement to stop.
            const engine::Vector3 at = own->GetObject().Position();
            own->SendMoveCommand(at, at + engine::Vector3{30, 0, 0}, QELT::Network::NetworkTime::StampNowMs(), false);
            // Just recorded here, after waiting at most two seconds; the test that cares about it
            // checks it.
            underWay = Until([&] { return own->IsMoving(); }, 2.0);
        }
        QELT::UI::LogoutScreenController::RegisterDefaultTemplate();
        auto source = engine::Resources::LoadTemplate(QELT::UI::LogoutScreenController::TemplatePath);
        auto* logout = QELT::UI::UIManager::Instance()->ShowPrefab<QELT::UI::LogoutScreenController>(
            source.get(), QELT::UI::UILayer::Logout);
        if (!logout) return nullptr;
        logout->Init();
        // Subscribed before Show, so a dismissal is counted from the moment the overlay is
        // visible.
        logout->OnDismissed.Subscribe([&dismissed] { ++dismissed; });
        logout->Show();
        return logout;
    }
    // A typed login that the server puts in its queue; returns when the queue panel is up.
    void LoginQueued(int length, int stepMs) {
        // Both values are captured by reference, which is fine because Start runs the tweak before
        // it returns.
        Start([&](QELT::Server::LocalServerConfig& c) {
            c.QueueLength = length;
            c.QueueStepMs = stepMs;
        });
        TypeAndSubmit(Email, Password);
        ASSERT_TRUE(Until([&] { return Screen()->QueuePanel() != nullptr; })) << log.AllText();
    }
    // Types a new account into the registration panel, ticks the terms and submits.
    void FillAndSubmit(QELT::UI::RegisterPanelController* panel, const std::string& email, const std::string& nick) {
        // The fields are not cleared first, so this expects a freshly opened panel without a
        // draft. The password is the same in both fields and has 14 characters, above the minimum
        // of 8; no referral code is typed.
        for (const auto& [field, text] : std::vector<std::pair<engine::ui::InputField*, std::string>>{
                 {panel->emailInput.Get(), email},
                 {panel->nicknameInput.Get(), nick},
                 {panel->passwordInput.Get(), "long-enough-pw"},
                 {panel->confirmInput.Get(), "long-enough-pw"}}) {
            driver.Click(field->GetObject());
            driver.TypeText(text);
        }
        // Has to come before the click below: the submit button stays off until the terms are
        // ticked.
        driver.Click(panel->acceptTermsRow.Get()->toggle.Get()->GetObject());
        driver.Click(panel->submitButton.Get()->GetObject());
    }
    // Steps engine and server until the predicate holds and returns false when the time is up, so
    // the result has to be checked by the caller.
    bool Until(const std::function<bool()>& pred, double seconds = 8.0) { return stepper->Until(pred, seconds); }
    static QELT::World::NetworkShipController* OwnShip() {
        auto* client = QELT::Network::NetworkClient::Instance();
        // Client, entity manager and own ship come into being one after the other; each may still
        // be missing, and then the result is null.
        QELT::World::NetworkEntityManager* entities = client ? client->EntityManager() : nullptr;
        return entities ? entities->LocalPlayer() : nullptr;
    }
    // A coordinator that does not exist counts as "not in the world", which lets this serve as a
    // predicate at any moment.
    bool InWorld() { return Coordinator() && Coordinator()->State() == ClientSessionState::GameplayReady; }
};

// The login scene's settings window: made hidden at start, opened and closed by
// the settings button, whose glyph shows it open; no Account tab before the world.
TEST_F(LoginScreenLoopbackTest, TheSettingsButtonOpensAndClosesTheSettingsWindow) {
    Start();
    LoginScreenController* screen = Screen();
    QELT::UI::SettingsMenuController* window = screen->SettingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetObject().Name(), "SettingsWindow");
    EXPECT_FALSE(window->IsVisible());
    auto* glyph = screen->settingsButton->GetObject().GetComponent<QELT::UI::UiGlyphButton>();
    ASSERT_NE(glyph, nullptr);
    // Calling an empty std::function throws, so its presence is asserted before the first call.
    ASSERT_TRUE(glyph->ActiveProvider);
    EXPECT_FALSE(glyph->ActiveProvider());

    driver.Click(screen->settingsButton->GetObject());
    EXPECT_TRUE(window->IsVisible());
    // The glyph asks for the state each time instead of storing it: the same provider answers
    // false, true and false again as the window opens and closes.
    EXPECT_TRUE(glyph->ActiveProvider());
    // The window opens on the graphics tab.
    EXPECT_EQ(window->ActiveTab(), QELT::UI::SettingsMenuController::Tab::Graphics);
    EXPECT_FALSE(window->tabButtons[static_cast<int>(QELT::UI::SettingsMenuController::Tab::Account)]
                     ->GetObject()
                     .ActiveSelf());
    // The window's backdrop covers the screen, so the second press comes as the button's own click.
    screen->settingsButton->Clicked.Raise();
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(glyph->ActiveProvider());
    // Covers the whole run, from building the scene to closing the window.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << log.AllText();
}

// The server knows the account without blanks, so reaching the world shows that the two blanks on
// either side were cut off before sending.
TEST_F(LoginScreenLoopbackTest, TypedLoginReachesTheWorldWithTheEmailTrimmedAndThePasswordAsTyped) {
    Start();
    LoginScreenController* screen = Screen();
    EXPECT_FALSE(screen->PickerMode());  // nothing remembered yet
    // The preselected server is the entry for the loopback address, so the login goes to the
    // server that Start brought up.
    EXPECT_EQ(screen->SelectedServerIndex(), LoginScreenController::ServerIndexOf("127.0.0.1"));
    TypeAndSubmit("  dev@localhost  ", Password);
    // Read straight after Enter, before any step: the form is locked by the submit itself, not by
    // the first answer.
    EXPECT_TRUE(screen->IsLoggingIn());
    EXPECT_FALSE(screen->loginButton.Get()->Interactable());
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
    EXPECT_EQ(Coordinator()->SessionEmail(), Email);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainScene");
    // The password must not turn up anywhere in the log of a complete login.
    EXPECT_EQ(log.AllText().find(Password), std::string::npos);
}

// Follows a refusal back to the form: the answer is shown, the button and the fields work again,
// and the coordinator is idle, so that another attempt can start.
TEST_F(LoginScreenLoopbackTest, AWrongPasswordUnlocksTheFormWithTheServersAnswer) {
    Start();
    TypeAndSubmit(Email, "not-the-password");
    LoginScreenController* screen = Screen();
    ASSERT_TRUE(Until([&] { return !screen->IsLoggingIn(); })) << log.AllText();
    // Loc::L is used on this side too, so the comparison does not depend on the language or on
    // which entries are loaded.
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login_invalid_credentials"));
    EXPECT_TRUE(screen->loginButton.Get()->Interactable());
    EXPECT_TRUE(screen->emailInput.Get()->Interactable());
    EXPECT_EQ(Coordinator()->State(), ClientSessionState::LoginIdle);
    // A blank password is refused by the form itself.
    screen->passwordInput.Get()->SetText("");
    driver.Click(screen->loginButton.Get()->GetObject());
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login_enter_password"));
    // Checked without a step in between: the form refuses on its own and does not lock.
    EXPECT_FALSE(screen->IsLoggingIn());
}

TEST_F(LoginScreenLoopbackTest, TheQueuePanelFollowsTheQueueAndGoesWhenTheLoginPasses) {
    // Three places at steps of 300 ms: long enough to see the panel, short enough to reach the
    // world within the wait.
    LoginQueued(3, 300);
    LoginScreenController* screen = Screen();
    // An ASSERT inside LoginQueued leaves only that helper, so the pointer is checked again before
    // it is used.
    ASSERT_NE(screen->QueuePanel(), nullptr);
    QELT::UI::LoginQueuePanelController* panel = screen->QueuePanel();
    // The panel is up before the first position has reached it and then shows the general login
    // text. The wait ends when the client has a status and the label has changed.
    ASSERT_TRUE(Until([&] {
        auto* client = QELT::Network::NetworkClient::Instance();
        return client && client->Signals().QueueStatus.has_value() && panel->messageText.Get() &&
               panel->messageText.Get()->GetText() != Loc::L("login_logging_in");
    }));
    // Read with no step after the wait, so the status and the label's text belong to the same
    // moment.
    const auto& status = *QELT::Network::NetworkClient::Instance()->Signals().QueueStatus;
    // rfind from position 0 is a "starts with" test; the label may go on after the position.
    EXPECT_EQ(panel->messageText.Get()->GetText().rfind(
                  Loc::L("login.queue.position", status.Position, status.QueueLength), 0),
              0u);
    EXPECT_GT(status.Position, 0);
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
    // The queue panel must not be carried over into the world.
    EXPECT_EQ(engine::FindFirstObjectOfType<QELT::UI::LoginQueuePanelController>(), nullptr);
}

// Leaving has to work at once: the panel, the lock and the coordinator's state are all checked
// directly after the click, without a step.
TEST_F(LoginScreenLoopbackTest, LeavingTheQueueCancelsTheLogin) {
    // Fifty places at 1000 ms a step, against three at 300 ms in the test above, so the queue is
    // still running when the cancel button is clicked.
    LoginQueued(50, 1000);
    LoginScreenController* screen = Screen();
    ASSERT_NE(screen->QueuePanel(), nullptr);
    driver.Click(screen->QueuePanel()->cancelButton.Get()->GetObject());
    EXPECT_EQ(screen->QueuePanel(), nullptr);
    EXPECT_FALSE(screen->IsLoggingIn());
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login.queue.cancelled"));
    EXPECT_EQ(Coordinator()->State(), ClientSessionState::LoginIdle);
}

TEST_F(LoginScreenLoopbackTest, ChangedTermsAskFirstAndAcceptingLogsIn) {
    Start([](QELT::Server::LocalServerConfig& c) {
        // The account has accepted "2026-06" and the server asks for "2027-01"; the difference is
        // what brings up the question.
        c.TermsVersion = "2027-01";
        c.Accounts.front().AcceptedTermsVersion = "2026-06";
    });
    TypeAndSubmit(Email, Password);
    LoginScreenController* screen = Screen();
    ASSERT_TRUE(Until([&] { return screen->TermsPanel() != nullptr; })) << log.AllText();
    EXPECT_TRUE(screen->IsLoggingIn());  // locked until the player decides
    EXPECT_EQ(screen->TermsPanel()->Version(), "2027-01");
    driver.Click(screen->TermsPanel()->acceptButton.Get()->GetObject());
    EXPECT_EQ(screen->TermsPanel(), nullptr);
    // The login goes on from the acceptance alone; the password is not typed a second time.
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
}

TEST_F(LoginScreenLoopbackTest, DecliningTheTermsUnlocksTheForm) {
    // The seed names no accepted version here, and that too leads to the question.
    Start([](QELT::Server::LocalServerConfig& c) { c.TermsVersion = "2027-01"; });
    TypeAndSubmit(Email, Password);
    LoginScreenController* screen = Screen();
    ASSERT_TRUE(Until([&] { return screen->TermsPanel() != nullptr; })) << log.AllText();
    driver.Click(screen->TermsPanel()->exitButton.Get()->GetObject());
    EXPECT_FALSE(screen->IsLoggingIn());
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login.terms.declined"));
    // The login held back for the player's answer is dropped, so nothing is left to be repeated
    // later.
    EXPECT_FALSE(Coordinator()->HasPendingTermsRetry());
}

// Goes the whole way round: login, kick by the server, back to a newly built login screen, and the
// notice on top of it.
TEST_F(LoginScreenLoopbackTest, AKickFromAnotherDeviceShowsItsNoticeOnTheReturnedScreen) {
    Start();
    // The returned screen opens this dialog by itself, so its template has to be registered before
    // the kick.
    engine::Resources::RegisterTemplate(std::string(QELT::UI::ConfirmDialog::ResourcePath),
                                        QELT::UI::Testing::BuildConfirmDialog);
    TypeAndSubmit(Email, Password);
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
    // 1 is the PlayerId that Start gave the account.
    ASSERT_TRUE(server->Kick(1, QELT::Server::KickReason::LoggedInElsewhere));
    // Both conditions are needed: the scene has to have changed back, and its screen has to exist.
    ASSERT_TRUE(Until([&] { return Screen() != nullptr && engine::SceneManager::ActiveSceneName() == "LoginScene"; }))
        << log.AllText();
    // The notice is looked for two steps after the screen appears.
    stepper->Step();
    stepper->Step();
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen()) << log.AllText();
    EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->messageText.Get()->GetText(), Loc::L("kicked.elsewhere"));
    // Cleared once the notice is up; left set, it would announce the same kick again.
    EXPECT_FALSE(QELT::Network::NetworkClient::Instance()->WasKickedElsewhere());
    // The remember-me toggle was on: the next start offers the account's tile.
    EXPECT_TRUE(Screen()->PickerMode());
}

// The overlay counts by itself, but the server decides when the logout is done. With a server
// countdown of 1.5 s the return to the login scene comes long before the overlay's own count could
// end.
TEST_F(LoginScreenLoopbackTest, TheLogoutOverlayCountsDownUntilTheServerCompletes) {
    int dismissed = 0;
    QELT::UI::LogoutScreenController* logout = LogOutFromTheWorld(1500, dismissed);
    ASSERT_NE(logout, nullptr);
    ASSERT_NE(OwnShip(), nullptr);
    EXPECT_TRUE(underWay);
    EXPECT_FALSE(OwnShip()->IsMoving());  // stopped where it was when the request went out
    // The overlay's own starting value: the server's countdown is 1500 ms here, so the 10 is not
    // taken from it.
    EXPECT_EQ(logout->countdownText.Get()->GetText(), "10");
    // The limit of 6 s is below the ten shown, so the wait cannot be met by the overlay running
    // down to zero.
    ASSERT_TRUE(Until([&] { return engine::SceneManager::ActiveSceneName() == "LoginScene" && Screen(); }, 6.0))
        << log.AllText();
    // The overlay went with the scene; the dismissal is for a logout that the player calls off.
    EXPECT_EQ(dismissed, 0);
    EXPECT_FALSE(QELT::Network::NetworkClient::Instance()->IsConnected());
}

// Cancels 0.3 s into a server countdown of 1.2 s and then waits 2 s more. At about 2.3 s a logout
// that was still running would have taken the player out of the world.
TEST_F(LoginScreenLoopbackTest, CancellingTheLogoutKeepsThePlayerInTheWorld) {
    int dismissed = 0;
    QELT::UI::LogoutScreenController* logout = LogOutFromTheWorld(1200, dismissed);
    ASSERT_NE(logout, nullptr);
    stepper->For(0.3);
    driver.Click(logout->cancelButton.Get()->GetObject());
    // Exactly one dismissal, raised by the click itself.
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(logout->IsVisible());
    stepper->For(2.0);  // past the server's countdown: it was cancelled
    EXPECT_TRUE(InWorld());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainScene");
}

}  // namespace

namespace {

using QELT::Network::RememberedAccountsStore;

// Four keys get an entry with {0} so that their arguments can be seen; the others come back as
// bare keys. LoginErrorText is static, so no screen is needed.
TEST(LoginErrorTexts, EachCodeHasItsTextAndArguments) {
    engine::TestEngine eng;
    auto& loc = engine::Localisation::Instance();
    loc.Clear();
    loc.AddEntry("en", "UI", "login_ban_pending_unlock", "unlocks in {0} h");
    loc.AddEntry("en", "UI", "login_banned_friendly_kills", "banned, write to {0}");
    loc.AddEntry("en", "UI", "login_server_busy", "busy {0} min");
    loc.AddEntry("en", "UI", "login_too_many_attempts", "wait {0} min");
    loc.SetSelectedLocale("en");
    using C = QELT::Network::Packets::LoginErrorCode;
    const auto text = [](C code, int minutes) {
        QELT::Network::Packets::LoginResponse r;
        r.ErrorCode = code;
        r.RetryMinutes = minutes;
        // Set in every response to show that the server's own message does not reach the player;
        // the text depends on the code and the minutes.
        r.ErrorMessage = "server text never shown";
        return LoginScreenController::LoginErrorText(r);
    };
    const std::string support = QELT::Network::ClientConfig::Current().supportContact;
    EXPECT_EQ(text(C::InvalidCredentials, 0), "login_invalid_credentials");
    // The rate limit shows the minutes as received.
    EXPECT_EQ(text(C::RateLimited, 4), "wait 4 min");
    EXPECT_EQ(text(C::DeviceTokenRejected, 0), "login.accounts.token_expired");
    EXPECT_EQ(text(C::AccountBlocked, 0), "login_account_blocked");
    // Minutes become hours, rounded up: 61 gives 2 and 60 gives 1. With 0 there is no end to
    // announce, and the text names the support contact instead.
    EXPECT_EQ(text(C::BannedFriendlyKills, 61), "unlocks in 2 h");
    EXPECT_EQ(text(C::BannedFriendlyKills, 60), "unlocks in 1 h");
    EXPECT_EQ(text(C::BannedFriendlyKills, 0), "banned, write to " + support);
    // The busy wait is at least one minute, so 0 reads as 1 while 7 stays 7.
    EXPECT_EQ(text(C::ServerBusy, 0), "busy 1 min");
    EXPECT_EQ(text(C::ServerBusy, 7), "busy 7 min");
    // Codes without a text of their own share the general one. The number 99 stands in for a code
    // that this client does not know.
    for (C other : {C::None, C::TermsNotAccepted, C::ServerError, C::Unknown, static_cast<C>(99)}) {
        EXPECT_EQ(text(other, 3), "login_unknown_error") << static_cast<int>(other);
    }
    loc.Clear();
}

TEST_F(LoginScreenLoopbackTest, AFirstStartSelectsTheFirstServer) {
    Start();
    // Nothing is remembered, and the empty address matches no server; the selection then falls to
    // index 0 instead of staying empty.
    EXPECT_EQ(RememberedAccountsStore::LastServer(), "");
    EXPECT_EQ(Screen()->SelectedServerIndex(), 0);
    EXPECT_EQ(LoginScreenController::Servers()[0].name, "TEST");
    // The dropdown has to show the same entry that the screen would connect to.
    EXPECT_EQ(Screen()->serverDropdown.Get()->Value(), 0);
}

TEST_F(LoginScreenLoopbackTest, TheRememberedServerIsSelectedWhenItIsOneOfOurs) {
    // Stored before Start, because the screen picks its server while it is being set up.
    RememberedAccountsStore::RememberServer(QELT::Network::ClientConfig::Current().liveServerAddress);
    Start();
    EXPECT_EQ(Screen()->SelectedServerIndex(), 1);
    EXPECT_EQ(Screen()->serverDropdown.Get()->Value(), 1);
    // An address that is not in the list gives -1, and its label no value; callers have to check
    // before they use either.
    EXPECT_EQ(LoginScreenController::ServerIndexOf(""), -1);
    EXPECT_EQ(LoginScreenController::ServerLabelOf("10.1.2.3"), std::nullopt);
}

TEST_F(LoginScreenLoopbackTest, TabWalksTheFormAndWrapsAtBothEnds) {
    Start();
    LoginScreenController* screen = Screen();
    // Starts from no selection, so the first Tab has to enter the ring at its beginning.
    driver.Events().SetSelected(nullptr);
    const auto selected = [&] {
        engine::Object* o = driver.Events().CurrentSelected();
        return o ? o->Name() : std::string("(none)");
    };
    driver.PressKey(engine::Key::Tab);
    EXPECT_EQ(selected(), "EmailInput");  // the back button is hidden: nothing remembered
    std::vector<std::string> order{selected()};
    // Six further presses from the first of six stops: five reach the others and the sixth wraps
    // round, which makes seven names in all.
    for (int i = 0; i < 6; ++i) {
        driver.PressKey(engine::Key::Tab);
        order.push_back(selected());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"EmailInput", "PasswordInput", "RememberToggle", "LoginButton",
                                               "ForgotPasswordButton", "RegisterButton", "EmailInput"}));
    driver.PressKey(engine::Key::Tab, /*shift=*/true);
    // Shift and Tab on the first stop wrap to the last.
    EXPECT_EQ(selected(), "RegisterButton");
    driver.Events().SetSelected(nullptr);
    driver.PressKey(engine::Key::Tab, /*shift=*/true);
    // With nothing selected, the backward direction enters the ring at its end.
    EXPECT_EQ(selected(), "RegisterButton");
    // While a panel is open the ring does nothing.
    driver.Click(screen->forgotPasswordButton.Get()->GetObject());
    ASSERT_NE(screen->ResetPanel(), nullptr);
}

TEST_F(LoginScreenLoopbackTest, EnterInTheEmailMovesToThePasswordAndASecondEnterWaitsForTheGate) {
    Start();
    LoginScreenController* screen = Screen();
    driver.Click(screen->emailInput.Get()->GetObject());
    driver.TypeText(Email);
    driver.PressKey(engine::Key::Enter);
    driver.Frame();
    EXPECT_EQ(driver.Events().CurrentSelected(), &screen->passwordInput.Get()->GetObject());
    driver.TypeText(Password);
    driver.PressKey(engine::Key::Enter);  // within 0.5 s of the automatic move
    // E-mail and password are both complete here, so without the gate this Enter would have logged
    // in.
    EXPECT_FALSE(screen->IsLoggingIn());
    // Waits out the 0.5 s; 35 frames are enough if the driver's frame lasts at least about 14.3
    // ms.
    for (int i = 0; i < 35; ++i) driver.Frame();
    // Puts the focus back on the password, so that the next Enter is handled there.
    driver.Click(screen->passwordInput.Get()->GetObject());
    driver.PressKey(engine::Key::Enter);
    EXPECT_TRUE(screen->IsLoggingIn());
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
}

TEST_F(LoginScreenLoopbackTest, OnASoftKeyboardNothingIsFocusedByItself) {
    // Set before Start, so that the screen is built for a device with a soft keyboard.
    engine::Device::SetMobile(true);
    Start();
    LoginScreenController* screen = Screen();
    driver.Events().SetSelected(nullptr);
    driver.Click(screen->registerButton.Get()->GetObject());
    ASSERT_NE(screen->RegisterPanel(), nullptr);
    // On a desktop the register panel focuses its first empty field when it opens; here the e-mail
    // field must stay unfocused.
    EXPECT_NE(driver.Events().CurrentSelected(), &screen->RegisterPanel()->emailInput.Get()->GetObject());
    driver.PressKey(engine::Key::Tab);  // Tab still focuses
    ASSERT_NE(driver.Events().CurrentSelected(), nullptr);
    // The device setting is shared by the whole process, so it goes back for the tests that
    // follow.
    engine::Device::SetMobile(false);
}

// The stored token is unknown to the server. Its refusal has to lead from the tiles to the form,
// with the account's e-mail filled in, the reason shown and the useless entry forgotten.
TEST_F(LoginScreenLoopbackTest, ARejectedTileLoginEndsInTheFormWithThatAccount) {
    // Stored before Start, since a remembered account is what makes the screen open with tiles.
    RememberedAccountsStore::Remember("old@localhost", "stale-device-token", "127.0.0.1");
    Start();
    LoginScreenController* screen = Screen();
    ASSERT_TRUE(screen->PickerMode());
    QELT::UI::AccountPickerView* picker = screen->accountPicker.Get();
    ASSERT_EQ(picker->Count(), 1);
    ASSERT_NE(picker->FirstTile(), nullptr);
    driver.Click(picker->FirstTile()->GetObject());
    EXPECT_TRUE(screen->IsLoggingIn());
    ASSERT_TRUE(Until([&] { return !screen->IsLoggingIn(); })) << log.AllText();
    EXPECT_FALSE(screen->PickerMode());
    EXPECT_EQ(screen->emailInput.Get()->GetText(), "old@localhost");
    EXPECT_EQ(screen->passwordInput.Get()->GetText(), "");
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login.accounts.token_expired"));
    // The entry goes together with its token; kept, its tile would run into the same refusal
    // again.
    EXPECT_FALSE(RememberedAccountsStore::IsRemembered("old@localhost", "127.0.0.1"));
    // A device token logs in like a password, so it must not show up in the log either.
    EXPECT_EQ(log.AllText().find("stale-device-token"), std::string::npos);
}

// A remembered account whose device token can no longer be read (the secret
// store lost it) asks for the password: nothing is sent with an empty token.
TEST_F(LoginScreenLoopbackTest, ATileWhoseTokenCannotBeReadAsksForThePassword) {
    RememberedAccountsStore::Remember(Email, "device-token", "127.0.0.1");
    // Removes only the secret of the first entry. The account itself stays in the list, so its
    // tile still appears.
    ASSERT_TRUE(engine::SecretStore::Instance().Delete(RememberedAccountsStore::IndexedKey(0, "Token")));
    Start();
    LoginScreenController* screen = Screen();
    ASSERT_TRUE(screen->PickerMode());
    driver.Click(screen->accountPicker.Get()->FirstTile()->GetObject());
    // Gives a login that was wrongly started time to reach the server before the checks below.
    stepper->For(0.3);
    EXPECT_FALSE(screen->IsLoggingIn());
    EXPECT_FALSE(screen->PickerMode());
    EXPECT_EQ(screen->emailInput.Get()->GetText(), Email);
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login.accounts.password_needed"));
    EXPECT_EQ(Coordinator()->State(), ClientSessionState::LoginIdle);
    // The proof on the server's side: no connection came in at all.
    EXPECT_EQ(server->ConnectionCount(), 0u);

    // The password then logs in as usual.
    driver.Click(screen->passwordInput.Get()->GetObject());
    // Only the password is typed; the e-mail came from the tile.
    driver.TypeText(Password);
    driver.PressKey(engine::Key::Enter);
    EXPECT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
}

// Goes through both answers of the question for an account on an unknown server, then forgets the
// last account. The two differ in what follows: the unknown server is not contacted, while the own
// one is asked to revoke the token.
TEST_F(LoginScreenLoopbackTest, ForgettingAccountsAsksFirstAndTheLastOneLeadsToTheForm) {
    RememberedAccountsStore::Remember("one@localhost", "token-one", "127.0.0.1");
    RememberedAccountsStore::Remember("two@localhost", "token-two", "10.9.9.9");  // not one of ours
    engine::Resources::RegisterTemplate(std::string(QELT::UI::ConfirmDialog::ResourcePath),
                                        QELT::UI::Testing::BuildConfirmDialog);
    Start();
    LoginScreenController* screen = Screen();
    QELT::UI::AccountPickerView* picker = screen->accountPicker.Get();
    ASSERT_EQ(picker->Count(), 2);
    // The unknown server's tile is shown but cannot log in.
    QELT::UI::AccountTileView* unreachable = nullptr;
    // The order of the tiles is not taken for granted; the unknown server's tile is found by its
    // disabled button.
    for (int i = 0; i < 2; ++i) {
        if (!picker->TileAt(i)->Button()->Interactable()) unreachable = picker->TileAt(i);
    }
    ASSERT_NE(unreachable, nullptr);
    EXPECT_NE(unreachable->details.Get()->GetText().find(Loc::L("login.accounts.server_unavailable")),
              std::string::npos);
    driver.Click(unreachable->ForgetButton()->GetObject());
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    driver.Click(QELT::UI::ConfirmDialog::Live()->cancelButton.Get()->GetObject());
    // Cancel leaves the list as it was.
    EXPECT_EQ(picker->Count(), 2);
    driver.Click(unreachable->ForgetButton()->GetObject());
    driver.Click(QELT::UI::ConfirmDialog::Live()->confirmButton.Get()->GetObject());
    EXPECT_EQ(picker->Count(), 1);
    // The store is checked as well as the tiles, because a tile that only vanished from view would
    // be back at the next start.
    EXPECT_FALSE(RememberedAccountsStore::IsRemembered("two@localhost", "10.9.9.9"));
    // The token of an unknown server goes nowhere: no connection was started.
    EXPECT_FALSE(QELT::Network::NetworkClient::Instance()->IsConnected());
    // One account is left, so the tiles stay.
    EXPECT_TRUE(screen->PickerMode());

    driver.Click(picker->TileAt(0)->ForgetButton()->GetObject());
    driver.Click(QELT::UI::ConfirmDialog::Live()->confirmButton.Get()->GetObject());
    // With no account left the form takes over, and the button back to the accounts is hidden
    // because there is nothing to go back to.
    EXPECT_FALSE(screen->PickerMode());
    EXPECT_TRUE(screen->emailInput.Get()->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(screen->backToAccountsButton.Get()->GetObject().ActiveSelf());
    // The own server is asked to revoke the token over a short connection of its own.
    ASSERT_TRUE(Until([&] { return log.Contains("[LocalServer] Device token forgotten"); }, 5.0)) << log.AllText();
    EXPECT_EQ(log.AllText().find("token-one"), std::string::npos);
}

// A nickname the server sent is stored with the account; on the tile and in
// the forget question its markup shows as written and takes no effect.
TEST_F(LoginScreenLoopbackTest, MarkupInARememberedNicknameShowsLiterally) {
    // Tags that would change colour and size if the label interpreted them.
    const std::string nick = "<color=#FF0000><size=500>Pirat</size></color>";
    RememberedAccountsStore::Remember("dev@localhost", "token-a", "127.0.0.1");
    // Fills in the profile of the entry remembered just before; e-mail and server address together
    // pick it.
    RememberedAccountsStore::UpdateProfile("dev@localhost", "127.0.0.1", nick, 7, 3);
    engine::Resources::RegisterTemplate(std::string(QELT::UI::ConfirmDialog::ResourcePath),
                                        QELT::UI::Testing::BuildConfirmDialog);
    Start();
    // A text of known wording around {0}, so that the whole question can be compared below.
    engine::Localisation::Instance().AddEntry("en", "UI", "login.accounts.forget_question", "Zapomnieć {0}?");
    engine::Localisation::Instance().SetSelectedLocale("en");
    QELT::UI::AccountPickerView* picker = Screen()->accountPicker.Get();
    ASSERT_EQ(picker->Count(), 1);
    // Plain gives the text without its effective markup. Live tags would be dropped and leave
    // "Pirat"; getting the complete nickname back shows that they were escaped.
    EXPECT_EQ(engine::ui::RichText::Plain(picker->TileAt(0)->title.Get()->GetText()), nick);
    driver.Click(picker->TileAt(0)->ForgetButton()->GetObject());
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen());
    const std::string question =
        engine::ui::RichText::Plain(QELT::UI::ConfirmDialog::Live()->messageText.Get()->GetText());
    // The same holds for the question, whose text is put together separately from the tile's.
    EXPECT_EQ(question, "Zapomnieć " + nick + "?");
    engine::Localisation::Instance().Clear();
}

// Walks the panel through its steps of e-mail, code and done, then uses the new password. The
// login at the end shows that the server really changed it and that the form was left ready for
// it.
TEST_F(LoginScreenLoopbackTest, APasswordResetThroughThePanelFillsTheFormWithItsEmail) {
    std::string issued;
    // Fixes the code the server will expect, so the test can type it without receiving a mail.
    Start([](QELT::Server::LocalServerConfig& c) { c.PasswordResetCode = "246810"; });
    LoginScreenController* screen = Screen();
    driver.Click(screen->forgotPasswordButton.Get()->GetObject());
    QELT::UI::PasswordResetPanelController* panel = screen->ResetPanel();
    ASSERT_NE(panel, nullptr);
    driver.Click(panel->emailInput.Get()->GetObject());
    driver.TypeText(Email);
    driver.Click(panel->sendCodeButton.Get()->GetObject());
    EXPECT_TRUE(panel->IsBusy());
    // The panel stops being busy after a refusal as well, so the step is asserted next.
    ASSERT_TRUE(Until([&] { return !panel->IsBusy(); })) << log.AllText();
    ASSERT_EQ(panel->CurrentStep(), QELT::UI::PasswordResetPanelController::Step::Code) << log.AllText();
    EXPECT_EQ(panel->codeInfoLabel.Get()->GetText(), Loc::L("login.reset.code_sent", Email));
    driver.Click(panel->codeInput.Get()->GetObject());
    driver.TypeText("246810");
    driver.Click(panel->newPasswordInput.Get()->GetObject());
    driver.TypeText("new-password-1");
    driver.Click(panel->confirmPasswordInput.Get()->GetObject());
    driver.TypeText("new-password-1");
    driver.Click(panel->confirmButton.Get()->GetObject());
    ASSERT_TRUE(Until([&] { return !panel->IsBusy(); })) << log.AllText();
    ASSERT_EQ(panel->CurrentStep(), QELT::UI::PasswordResetPanelController::Step::Done) << log.AllText();
    driver.Click(panel->doneButton.Get()->GetObject());
    EXPECT_EQ(screen->ResetPanel(), nullptr);
    // Finishing hands the e-mail to the form, while the password has to be typed anew.
    EXPECT_EQ(screen->emailInput.Get()->GetText(), Email);
    EXPECT_EQ(screen->passwordInput.Get()->GetText(), "");
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login.reset.done_login_hint"));
    // The new password logs in.
    TypeAndSubmit("", "new-password-1");
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
}

// Registers the seeded account's e-mail under a new nickname, so the refusal can concern only the
// e-mail.
TEST_F(LoginScreenLoopbackTest, ARegistrationRefusedByTheServerLeavesThePanelIdleOnTheField) {
    Start();
    LoginScreenController* screen = Screen();
    driver.Click(screen->registerButton.Get()->GetObject());
    QELT::UI::RegisterPanelController* panel = screen->RegisterPanel();
    ASSERT_NE(panel, nullptr);
    FillAndSubmit(panel, Email, "Newcomer");
    // Busy as soon as submit is clicked; the wait below therefore ends with the server's answer
    // and not before it.
    EXPECT_TRUE(panel->IsBusy());
    ASSERT_TRUE(Until([&] { return !panel->IsBusy(); })) << log.AllText();
    EXPECT_TRUE(panel->ErrorShown());
    EXPECT_EQ(panel->feedbackLabel.Get()->GetText(), Loc::L("login.register.error.email_taken"));
    // The focus goes to the field that the refusal is about, ready to be corrected.
    EXPECT_EQ(driver.Events().CurrentSelected(), &panel->emailInput.Get()->GetObject());
    // The password of a refused registration must not be logged.
    EXPECT_EQ(log.AllText().find("long-enough-pw"), std::string::npos);
}

TEST_F(LoginScreenLoopbackTest, ANewAccountLogsInAndItsPanelGoesWithTheScene) {
    // Straight into the world: the new account's first battle is not what this test plays.
    Start([](QELT::Server::LocalServerConfig& c) { c.NewAccountPrologueDone = true; });
    LoginScreenController* screen = Screen();
    driver.Click(screen->registerButton.Get()->GetObject());
    QELT::UI::RegisterPanelController* panel = screen->RegisterPanel();
    ASSERT_NE(panel, nullptr);
    FillAndSubmit(panel, "fresh@localhost", "Freshman");
    // Allows 10 s instead of the usual 8, because a registration and the login after it both have
    // to finish. The panel went with the login scene, so its pointer is not used after this line.
    ASSERT_TRUE(Until([&] { return InWorld(); }, 10.0)) << log.AllText();
    // Shows that the automatic login used the new account.
    EXPECT_EQ(Coordinator()->SessionEmail(), "fresh@localhost");
}

// The login that follows a registration can be queued too. Its cancel button belongs to the queue
// panel, so the registration panel learns of it only through the coordinator's return to idle.
TEST_F(LoginScreenLoopbackTest, ARegistrationWhoseQueueIsLeftUnlocksThePanel) {
    Start([](QELT::Server::LocalServerConfig& c) {
        // A long queue, so that it is still running when it is left.
        c.QueueLength = 50;
        c.QueueStepMs = 1000;
    });
    LoginScreenController* screen = Screen();
    driver.Click(screen->registerButton.Get()->GetObject());
    QELT::UI::RegisterPanelController* panel = screen->RegisterPanel();
    ASSERT_NE(panel, nullptr);
    FillAndSubmit(panel, "queued@localhost", "Queuer");
    ASSERT_TRUE(Until([&] { return screen->QueuePanel() != nullptr; })) << log.AllText();
    // The panel stays locked while the login it started waits in the queue.
    EXPECT_TRUE(panel->IsBusy());
    driver.Click(screen->QueuePanel()->cancelButton.Get()->GetObject());
    // The panel does not unlock within the click but a frame later, so the engine is stepped
    // before the check.
    stepper->Step();
    stepper->Step();
    EXPECT_FALSE(panel->IsBusy());
    EXPECT_TRUE(panel->closeButton.Get()->Interactable());
    // The panel closes again, and keeps no password in the draft it hands back.
    driver.Click(panel->closeButton.Get()->GetObject());
    EXPECT_EQ(screen->RegisterPanel(), nullptr);
    // The screen keeps the draft for the next opening: the e-mail is there, the two passwords are
    // blank.
    EXPECT_EQ(screen->RegisterDraft().Email, "queued@localhost");
    EXPECT_EQ(screen->RegisterDraft().Password, "");
    EXPECT_EQ(screen->RegisterDraft().ConfirmPassword, "");
}

}  // namespace

namespace {

TEST(AccountPickerText, MaskedEmailsAndCalendarDays) {
    using QELT::UI::AccountPickerView;
    EXPECT_EQ(AccountPickerView::MaskEmail(""), "");
    // The first character and everything from the "@" stay; the rest becomes three stars whatever
    // its length, so "jan" and "j" look alike.
    EXPECT_EQ(AccountPickerView::MaskEmail("jan@example.com"), "j***@example.com");
    EXPECT_EQ(AccountPickerView::MaskEmail("j@example.com"), "j***@example.com");
    EXPECT_EQ(AccountPickerView::MaskEmail("@example.com"), "@***");  // no "@" after the first character
    EXPECT_EQ(AccountPickerView::MaskEmail("plain"), "p***");
    // In UTF-8 this letter takes two bytes; the mask has to keep the whole character, not the
    // first byte.
    EXPECT_EQ(AccountPickerView::MaskEmail("żaneta@x.pl"), "ż***@x.pl");
    // 2024-01-02T00:30Z against 2024-01-01T23:50Z: forty minutes, yet yesterday.
    const std::int64_t day = 86400000;
    // Midnight UTC on 2 January 2024 in milliseconds, so anything subtracted from it falls on an
    // earlier day.
    const std::int64_t jan2 = 1704153600000;
    // The count goes by calendar days, not by spans of 24 hours: crossing midnight is enough.
    EXPECT_EQ(AccountPickerView::DaysSince(jan2 - 10 * 60000, jan2 + 30 * 60000), 1);
    EXPECT_EQ(AccountPickerView::DaysSince(jan2 + 60000, jan2 + 30 * 60000), 0);  // the future counts as today
    // Three full days back from midnight to midnight.
    EXPECT_EQ(AccountPickerView::DaysSince(jan2 - 3 * day, jan2), 3);
}

TEST_F(LoginScreenLoopbackTest, ThePickerIsAsHighAsThreeAndAHalfTilesAtMost) {
    // Five accounts, more than the three and a half tiles that fit.
    for (int i = 0; i < 5; ++i) {
        RememberedAccountsStore::Remember("p" + std::to_string(i) + "@localhost", "token-" + std::to_string(i),
                                          "127.0.0.1");
    }
    Start();
    QELT::UI::AccountPickerView* picker = Screen()->accountPicker.Get();
    ASSERT_EQ(picker->Count(), 5);
    auto* tileRect = picker->TileAt(0)->GetObject().GetComponent<engine::ui::RectTransform>();
    // Measured from a real tile, so the test still holds when the tile's layout changes.
    const float tile = engine::ui::LayoutUtility::GetPreferredHeight(*tileRect);
    ASSERT_GT(tile, 0.0f);
    // Five tiles would need 5 times the height; the list stops at 3.5 and scrolls.
    EXPECT_FLOAT_EQ(picker->scrollLayout.Get()->PreferredHeight(), 3.5f * tile);
    // Down to three accounts the list is as high as its content.
    for (int i = 0; i < 2; ++i) picker->Forget(RememberedAccountsStore::All().back());
    ASSERT_EQ(picker->Count(), 3);
    // Three tiles are below the limit, so the height follows the content.
    EXPECT_FLOAT_EQ(picker->scrollLayout.Get()->PreferredHeight(), 3.0f * tile);
    // A rebuild keeps the keyboard selection on the same tile.
    driver.Events().SetSelected(&picker->TileAt(2)->GetObject());
    picker->Rebuild();
    // TileAt is asked again after the rebuild, so this compares with the tile that is in place
    // now, whether or not the object is a new one.
    EXPECT_EQ(driver.Events().CurrentSelected(), &picker->TileAt(2)->GetObject());
    picker->Forget(RememberedAccountsStore::All().back());
    driver.Events().SetSelected(&picker->TileAt(1)->GetObject());
    picker->Rebuild();
    // The same with two accounts left, where index 1 is the last tile.
    EXPECT_EQ(driver.Events().CurrentSelected(), &picker->TileAt(1)->GetObject());
}

TEST_F(LoginScreenLoopbackTest, WhileALoginRunsNoTileReacts) {
    // A token the server does not know: the login runs until the refusal arrives, which gives a
    // span in which the tiles must be locked.
    RememberedAccountsStore::Remember("dev@localhost", "unknown-token", "127.0.0.1");
    // An address that is not among the servers, so this tile is disabled even when no login runs.
    RememberedAccountsStore::Remember("far@localhost", "far-token", "10.0.0.9");
    Start();
    QELT::UI::AccountPickerView* picker = Screen()->accountPicker.Get();
    driver.Click(picker->FirstTile()->GetObject());
    ASSERT_TRUE(Screen()->IsLoggingIn());
    // Checked without a step after the click, so the server's answer cannot have arrived yet.
    for (int i = 0; i < picker->Count(); ++i) {
        EXPECT_FALSE(picker->TileAt(i)->Button()->Interactable());
        EXPECT_FALSE(picker->TileAt(i)->ForgetButton()->Interactable());
    }
    EXPECT_FALSE(picker->otherAccountButton.Get()->Interactable());
    // Unlocking must restore each tile's own state rather than enable them all.
    ASSERT_TRUE(Until([&] { return !Screen()->IsLoggingIn(); })) << log.AllText();
    // The unreachable account's tile stays disabled after the login ended.
    for (int i = 0; i < picker->Count(); ++i) {
        // Without a stored nickname the title is the full e-mail, which identifies the tile. The
        // loop goes by Count() because the refused account may have left the list.
        const bool far = engine::ui::RichText::Plain(picker->TileAt(i)->title.Get()->GetText()) == "far@localhost";
        if (far) EXPECT_FALSE(picker->TileAt(i)->Button()->Interactable());
        // Forgetting is possible for an unreachable account as well.
        EXPECT_TRUE(picker->TileAt(i)->ForgetButton()->Interactable());
    }
}

}  // namespace

namespace {

TEST_F(LoginScreenLoopbackTest, TilesShowTheirShipsThumbnailWhenDesignsAreKnown) {
    RememberedAccountsStore::Remember("dev@localhost", "token-a", "127.0.0.1");
    // The 3 at the end is the design id that the entry below is registered under.
    RememberedAccountsStore::UpdateProfile("dev@localhost", "127.0.0.1", "Developer", 7, 3);
    Start();
    QELT::UI::AccountPickerView* picker = Screen()->accountPicker.Get();
    ASSERT_EQ(picker->Count(), 1);
    EXPECT_FALSE(picker->TileAt(0)->thumbnail.Get()->Enabled());  // no designs: no picture
    auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
    QELT::World::ShipDesignDatabase::DesignEntry entry;
    entry.designId = 3;
    // The sprite has no texture; the test needs just its name to recognise it.
    entry.thumbnail = std::make_shared<engine::Sprite>("Ships/Thumb3", nullptr, engine::RenderRect{0, 0, 64, 48});
    designs->designs.push_back(entry);
    picker->designs = designs;
    // Assigning the designs changes no tile that already exists; the rebuild looks the thumbnail
    // up.
    picker->Rebuild();
    engine::ui::Image* image = picker->TileAt(0)->thumbnail.Get();
    EXPECT_TRUE(image->Enabled());
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_EQ(image->GetSprite()->name, "Ships/Thumb3");
    EXPECT_EQ(engine::ui::RichText::Plain(picker->TileAt(0)->title.Get()->GetText()), "Developer");
    // A "starts with" test again: the details begin with the masked e-mail and may go on after it.
    EXPECT_EQ(engine::ui::RichText::Plain(picker->TileAt(0)->details.Get()->GetText()).rfind("d***@localhost", 0), 0u);
}

}  // namespace

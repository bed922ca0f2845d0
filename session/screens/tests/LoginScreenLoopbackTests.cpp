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
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "net/NetworkClient.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "session/Scenes.h"
#include "session/screens/LoginScreenController.h"
#include "testing/EndToEnd.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/tests/DialogTestSupport.h"
#include "ui/LoginQueuePanelController.h"
#include "ui/LogoutScreenController.h"
#include "ui/ResultDialog.h"
#include "ui/TermsAcceptPanelController.h"
#include "ui/UIManager.h"

namespace {

using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::UI::Loc;
using QELT::UI::LoginScreenController;

constexpr const char* Email = "dev@localhost";
constexpr const char* Password = "dev-password";

class LoginScreenLoopbackTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Testing::ClientEnvironment environment;
    engine::ui::UiTestDriver driver{eng};
    std::unique_ptr<QELT::Testing::LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void Start(const std::function<void(QELT::Testing::LocalServerConfig&)>& tweak = {}) {
        QELT::Testing::LocalServerConfig config;
        config.ListenAddress = "127.0.0.1";
        config.NpcCount = 0;
        QELT::Testing::LocalAccountSeed account;
        account.Email = Email;
        account.Password = Password;
        account.Nickname = "Developer";
        account.PlayerId = 1;
        config.Accounts.push_back(account);
        if (tweak) tweak(config);
        server = std::make_unique<QELT::Testing::LocalServer>(config);
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        QELT::UI::ResultDialog::Clear();
        QELT::SetLoginScreenEnabled(true);
        engine::SceneManager::LoadScene(QELT::LoginSceneName);
        eng.Step(0.0);
        ASSERT_NE(Screen(), nullptr);
        Screen()->serverPort = server->Port();
        stepper->Step();  // the screen's first frame
    }

    void TearDown() override {
        QELT::SetLoginScreenEnabled(false);
        if (server) server->Stop();
        QELT::UI::ResultDialog::Clear();
        QELT::UI::ConfirmDialog::ResetForTests();
    }

    static LoginScreenController* Screen() { return engine::FindFirstObjectOfType<LoginScreenController>(); }
    static ClientSessionCoordinator* Coordinator() { return ClientSessionCoordinator::Instance(); }

    // Clicks the e-mail field, types, Tab to the password, types, Enter.
    void TypeAndSubmit(const std::string& email, const std::string& password) {
        LoginScreenController* screen = Screen();
        driver.Click(screen->emailInput.Get()->GetObject());
        driver.TypeText(email);
        driver.PressKey(engine::Key::Tab);
        ASSERT_EQ(driver.Events().CurrentSelected(), &screen->passwordInput.Get()->GetObject());
        driver.TypeText(password);
        driver.PressKey(engine::Key::Enter);
    }
    bool Until(const std::function<bool()>& pred, double seconds = 8.0) { return stepper->Until(pred, seconds); }
    bool InWorld() { return Coordinator() && Coordinator()->State() == ClientSessionState::GameplayReady; }
};

TEST_F(LoginScreenLoopbackTest, TypedLoginReachesTheWorldWithTheEmailTrimmedAndThePasswordAsTyped) {
    Start();
    LoginScreenController* screen = Screen();
    EXPECT_FALSE(screen->PickerMode());  // nothing remembered yet
    EXPECT_EQ(screen->SelectedServerIndex(), LoginScreenController::ServerIndexOf("127.0.0.1"));
    TypeAndSubmit("  dev@localhost  ", Password);
    EXPECT_TRUE(screen->IsLoggingIn());
    EXPECT_FALSE(screen->loginButton.Get()->Interactable());
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
    EXPECT_EQ(Coordinator()->SessionEmail(), Email);
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainScene");
    EXPECT_EQ(log.AllText().find(Password), std::string::npos);
}

TEST_F(LoginScreenLoopbackTest, AWrongPasswordUnlocksTheFormWithTheServersAnswer) {
    Start();
    TypeAndSubmit(Email, "not-the-password");
    LoginScreenController* screen = Screen();
    ASSERT_TRUE(Until([&] { return !screen->IsLoggingIn(); })) << log.AllText();
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login_invalid_credentials"));
    EXPECT_TRUE(screen->loginButton.Get()->Interactable());
    EXPECT_TRUE(screen->emailInput.Get()->Interactable());
    EXPECT_EQ(Coordinator()->State(), ClientSessionState::LoginIdle);
    // A blank password is refused by the form itself.
    screen->passwordInput.Get()->SetText("");
    driver.Click(screen->loginButton.Get()->GetObject());
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login_enter_password"));
    EXPECT_FALSE(screen->IsLoggingIn());
}

TEST_F(LoginScreenLoopbackTest, TheQueuePanelFollowsTheQueueAndGoesWhenTheLoginPasses) {
    Start([](QELT::Testing::LocalServerConfig& c) {
        c.QueueLength = 3;
        c.QueueStepMs = 300;
    });
    TypeAndSubmit(Email, Password);
    LoginScreenController* screen = Screen();
    ASSERT_TRUE(Until([&] { return screen->QueuePanel() != nullptr; })) << log.AllText();
    QELT::UI::LoginQueuePanelController* panel = screen->QueuePanel();
    ASSERT_TRUE(Until([&] {
        auto* client = QELT::Network::NetworkClient::Instance();
        return client && client->Signals().QueueStatus.has_value() && panel->messageText.Get() &&
               panel->messageText.Get()->GetText() != Loc::L("login_logging_in");
    }));
    const auto& status = *QELT::Network::NetworkClient::Instance()->Signals().QueueStatus;
    EXPECT_EQ(panel->messageText.Get()->GetText().rfind(
                  Loc::L("login.queue.position", status.Position, status.QueueLength), 0),
              0u);
    EXPECT_GT(status.Position, 0);
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
    EXPECT_EQ(engine::FindFirstObjectOfType<QELT::UI::LoginQueuePanelController>(), nullptr);
}

TEST_F(LoginScreenLoopbackTest, LeavingTheQueueCancelsTheLogin) {
    Start([](QELT::Testing::LocalServerConfig& c) {
        c.QueueLength = 50;
        c.QueueStepMs = 1000;
    });
    TypeAndSubmit(Email, Password);
    LoginScreenController* screen = Screen();
    ASSERT_TRUE(Until([&] { return screen->QueuePanel() != nullptr; })) << log.AllText();
    driver.Click(screen->QueuePanel()->cancelButton.Get()->GetObject());
    EXPECT_EQ(screen->QueuePanel(), nullptr);
    EXPECT_FALSE(screen->IsLoggingIn());
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login.queue.cancelled"));
    EXPECT_EQ(Coordinator()->State(), ClientSessionState::LoginIdle);
}

TEST_F(LoginScreenLoopbackTest, ChangedTermsAskFirstAndAcceptingLogsIn) {
    Start([](QELT::Testing::LocalServerConfig& c) {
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
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
}

TEST_F(LoginScreenLoopbackTest, DecliningTheTermsUnlocksTheForm) {
    Start([](QELT::Testing::LocalServerConfig& c) { c.TermsVersion = "2027-01"; });
    TypeAndSubmit(Email, Password);
    LoginScreenController* screen = Screen();
    ASSERT_TRUE(Until([&] { return screen->TermsPanel() != nullptr; })) << log.AllText();
    driver.Click(screen->TermsPanel()->exitButton.Get()->GetObject());
    EXPECT_FALSE(screen->IsLoggingIn());
    EXPECT_EQ(screen->FeedbackText(), Loc::L("login.terms.declined"));
    EXPECT_FALSE(Coordinator()->HasPendingTermsRetry());
}

TEST_F(LoginScreenLoopbackTest, AKickFromAnotherDeviceShowsItsNoticeOnTheReturnedScreen) {
    Start();
    engine::Resources::RegisterTemplate(std::string(QELT::UI::ConfirmDialog::ResourcePath),
                                        QELT::UI::Testing::BuildConfirmDialog);
    TypeAndSubmit(Email, Password);
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
    ASSERT_TRUE(server->Kick(1, QELT::Testing::KickReason::LoggedInElsewhere));
    ASSERT_TRUE(Until([&] { return Screen() != nullptr && engine::SceneManager::ActiveSceneName() == "LoginScene"; }))
        << log.AllText();
    stepper->Step();
    stepper->Step();
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpen()) << log.AllText();
    EXPECT_EQ(QELT::UI::ConfirmDialog::Live()->messageText.Get()->GetText(), Loc::L("kicked.elsewhere"));
    EXPECT_FALSE(QELT::Network::NetworkClient::Instance()->WasKickedElsewhere());
    // The remember-me toggle was on: the next start offers the account's tile.
    EXPECT_TRUE(Screen()->PickerMode());
}

TEST_F(LoginScreenLoopbackTest, TheLogoutOverlayCountsDownUntilTheServerCompletes) {
    Start([](QELT::Testing::LocalServerConfig& c) { c.LogoutCountdownMs = 1500; });
    TypeAndSubmit(Email, Password);
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
    QELT::UI::LogoutScreenController::RegisterDefaultTemplate();
    auto source = engine::Resources::LoadTemplate(QELT::UI::LogoutScreenController::TemplatePath);
    auto* logout = QELT::UI::UIManager::Instance()->ShowPrefab<QELT::UI::LogoutScreenController>(
        source.get(), QELT::UI::UILayer::Logout);
    ASSERT_NE(logout, nullptr);
    logout->Init();
    int dismissed = 0;
    logout->OnDismissed.Subscribe([&] { ++dismissed; });
    logout->Show();
    EXPECT_EQ(logout->countdownText.Get()->GetText(), "10");
    ASSERT_TRUE(Until([&] { return engine::SceneManager::ActiveSceneName() == "LoginScene" && Screen(); }, 6.0))
        << log.AllText();
    EXPECT_EQ(dismissed, 0);
    EXPECT_FALSE(QELT::Network::NetworkClient::Instance()->IsConnected());
}

TEST_F(LoginScreenLoopbackTest, CancellingTheLogoutKeepsThePlayerInTheWorld) {
    Start([](QELT::Testing::LocalServerConfig& c) { c.LogoutCountdownMs = 1200; });
    TypeAndSubmit(Email, Password);
    ASSERT_TRUE(Until([&] { return InWorld(); })) << log.AllText();
    QELT::UI::LogoutScreenController::RegisterDefaultTemplate();
    auto source = engine::Resources::LoadTemplate(QELT::UI::LogoutScreenController::TemplatePath);
    auto* logout = QELT::UI::UIManager::Instance()->ShowPrefab<QELT::UI::LogoutScreenController>(
        source.get(), QELT::UI::UILayer::Logout);
    logout->Init();
    int dismissed = 0;
    logout->OnDismissed.Subscribe([&] { ++dismissed; });
    logout->Show();
    stepper->For(0.3);
    driver.Click(logout->cancelButton.Get()->GetObject());
    EXPECT_EQ(dismissed, 1);
    EXPECT_FALSE(logout->IsVisible());
    stepper->For(2.0);  // past the server's countdown: it was cancelled
    EXPECT_TRUE(InWorld());
    EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "MainScene");
}

}  // namespace

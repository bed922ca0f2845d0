// The play mode's close in the world, headless against the local server on
// its own thread: the close starts the menu bar's logout instead of quitting,
// the player's cancel on the overlay withdraws it, and a close while the
// close's logout runs quits at once.
#include <gtest/gtest.h>

#include <string>

#include "AssetsDir.h"
#include "app/PlayMode.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/HudMenuBarController.h"
#include "net/NetworkClient.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "session/screens/LoginScreenController.h"
#include "testing/EndToEnd.h"
#include "ui/LogoutScreenController.h"

namespace {

using QELT::App::PlaySession;

TEST(PlayMode, ACloseInTheWorldLogsOutFirstACancelWithdrawsItAndACloseDuringItQuitsAtOnce) {
    engine::TestEngine eng;
    engine::ui::UiTestDriver driver(eng);
    engine::LogCapture log;
    QELT::Testing::ClientEnvironment environment;

    std::string error;
    auto config = QELT::Server::LocalServerConfig::Load(std::string(QELT_ASSETS_DIR) + "/local-server.conf", error);
    ASSERT_TRUE(config) << error;
    QELT::App::Options options;
    options.window = options.play = true;
    std::string password;
    for (const auto& account : config->Accounts) {
        if (account.Email == options.email) password = account.Password;
    }
    QELT::Server::LocalServer server(std::move(*config));
    ASSERT_TRUE(server.Start(0)) << log.AllText();
    options.port = server.Port();
    server.RunOnThread();

    QELT::App::StartPlayMode(options);
    QELT::Testing::RealTimeStepper stepper(eng, nullptr);
    QELT::UI::LoginScreenController* screen = nullptr;
    ASSERT_TRUE(stepper.Until(
        [&] {
            screen = engine::FindFirstObjectOfType<QELT::UI::LoginScreenController>();
            return screen && screen->emailInput.Get() && screen->passwordInput.Get();
        },
        10.0));
    stepper.For(0.1);
    screen->emailInput.Get()->SetText(options.email);
    screen->passwordInput.Get()->SetText(password);
    screen->OnLoginButtonClick();
    QELT::Hud::HudMenuBarController* bar = nullptr;
    ASSERT_TRUE(stepper.Until(
        [&] {
            auto* coordinator = QELT::Network::ClientSessionCoordinator::Instance();
            bar = engine::FindFirstObjectOfType<QELT::Hud::HudMenuBarController>();
            return coordinator && coordinator->State() == QELT::Network::ClientSessionState::GameplayReady && bar;
        },
        60.0))
        << log.AllText();
    stepper.For(0.5);

    // The close (as the window calls it): the logout overlay counts down, nothing quits.
    PlaySession::OnWindowClose();
    PlaySession* session = PlaySession::Instance();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(session->ClosingAfterLogout());
    QELT::UI::LogoutScreenController* overlay = bar->LogoutScreen();
    ASSERT_TRUE(overlay && overlay->IsInProgress());

    // The player cancels on the overlay: the close is withdrawn and the session goes on.
    ASSERT_TRUE(overlay->cancelButton.Get());
    driver.Click(overlay->cancelButton.Get()->GetObject());
    EXPECT_TRUE(stepper.Until([&] { return !session->ClosingAfterLogout(); }, 5.0));
    stepper.For(0.5);
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(QELT::Network::NetworkClient::Instance()->IsConnected());

    // Closed again: a new logout; closed once more while it runs: quit at once.
    PlaySession::OnWindowClose();
    EXPECT_TRUE(session->ClosingAfterLogout());
    EXPECT_TRUE(overlay->IsInProgress());
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    stepper.Step();
    PlaySession::OnWindowClose();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[PlayMode] Closed again during the logout: quitting now"));

    engine::Engine::DestroyAllObjects();
    server.Stop();
}

}  // namespace

// The tutorial missions between the whole client and the local server over
// real loopback: the welcome hint sent while the client loads opens at
// GameplayReady, opening the missions panel moves the chain and the guide on
// with its done flash, and a click on the tutorial row moves it again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "guidance/MissionsPanel.h"
#include "guidance/TutorialAnchor.h"
#include "guidance/TutorialGuide.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "session/ClientSessionCoordinator.h"
#include "state/LocalMissionCache.h"
#include "state/TutorialHintClientState.h"
#include "testing/EndToEnd.h"
#include "ui/ConfirmDialog.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"

namespace {

using QELT::Guidance::MissionsPanelController;
using QELT::Guidance::TutorialGuide;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::NetworkClient;
using QELT::UI::ConfirmDialog;

constexpr double Limit = 5.0;  // seconds of real time for any one wait

class TutorialEndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;
    std::vector<std::pair<ClientSessionState, bool>> states;  // with whether a dialog was open

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "");
        QELT::Server::LocalServerConfig config;
        config.NpcCount = 1;
        config.LogoutCountdownMs = 300;
        config.PasswordResetCode.clear();
        QELT::Server::LocalAccountSeed dev;
        dev.Email = "dev@localhost";
        dev.Password = "dev-password";
        dev.Nickname = "Developer";
        dev.PlayerId = 1;
        dev.TutorialStep = 1;  // a new player's chain
        config.Accounts.push_back(dev);
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<QELT::Server::LocalServer>(std::move(config));
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        engine::SceneManager::LoadScene(std::string(QELT::LoginSceneName));
        stepper->Step();
        ASSERT_NE(ClientSessionCoordinator::Instance(), nullptr);
        ClientSessionCoordinator::Instance()->OnStateChanged.Subscribe(
            [this](ClientSessionState s) { states.emplace_back(s, ConfirmDialog::IsOpen()); });
    }
    void TearDown() override {
        env.reset();
        if (server) server->Stop();
        engine::Localisation::Instance().Clear();
    }
    bool Until(const std::function<bool()>& pred) { return stepper->Until(pred, Limit); }
    static std::string Dialog() { return ConfirmDialog::IsOpen() ? ConfirmDialog::Live()->messageText->GetText() : ""; }
    static std::string GuideStep(const TutorialGuide* guide) {
        return guide && guide->CurrentStep() ? guide->CurrentStep()->stepHintKey : "";
    }
};

TEST_F(TutorialEndToEndTest, TheChainMovesOnWithThePanelAndTheGuideFollows) {
    ClientSessionCoordinator::Instance()->StartLogin("dev@localhost", "dev-password", "127.0.0.1", server->Port(),
                                                     false);
    ASSERT_TRUE(Until([] { return ClientSessionCoordinator::IsInWorld(); })) << log.AllText();
    // The welcome came during the loading and waited: no dialog in any state before the world.
    ASSERT_FALSE(states.empty());
    for (const auto& [state, open] : states) EXPECT_FALSE(open) << QELT::Network::EnumName(state);
    ASSERT_TRUE(Until([] { return ConfirmDialog::IsOpen(); }));
    EXPECT_EQ(Dialog(), "Your missions show what to do next. Follow the guide's bubble.");
    ConfirmDialog::Close();

    // The guide follows the open tutorial mission, docked until the panel opens.
    TutorialGuide* guide = engine::FindFirstObjectOfType<TutorialGuide>();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(Until([&] { return GuideStep(guide) == "tutorial.step.missions" && guide->BeatIndex() >= 0; }))
        << log.AllText();
    EXPECT_EQ(guide->bodyText->GetText(), "Open the missions panel from the menu bar.");

    // The menu bar opens the panel: the report completes step 1, the guide flashes done and moves on.
    MissionsPanelController::Show();
    ASSERT_TRUE(Until([&] { return guide->IsFlashingDone(); })) << log.AllText();
    EXPECT_EQ(guide->bodyText->GetText(), "Well done!");
    EXPECT_TRUE(log.Contains("[LocalServer] Player 1 completed tutorial step 1"));
    ASSERT_TRUE(Until([&] { return !guide->IsFlashingDone() && GuideStep(guide) == "tutorial.step.hint"; }));
    // The panel shows the new tutorial mission, and the guide points at its row.
    ASSERT_TRUE(Until([&] {
        return guide->PointedAnchor() && guide->PointedAnchor()->Id() == "missions.tutorial_row";
    })) << guide->BeatIndex();
    EXPECT_EQ(guide->headerText->GetText(), "Tutorial · step 2/3");
    MissionsPanelController* panel = MissionsPanelController::Instance();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->Sections().size(), 1u);
    ASSERT_EQ(panel->Sections()[0]->Items().size(), 1u);
    EXPECT_EQ(panel->Sections()[0]->Items()[0]->_title->GetText(), "Read a mission hint");

    // The row's click shows the step's hint again and completes step 2.
    panel->Sections()[0]->Items()[0]->_rowButton->Clicked.Raise();
    EXPECT_EQ(Dialog(), "Tutorial · step 2/3\nEvery mission has a hint: click it in the panel.");
    ASSERT_TRUE(Until([&] { return GuideStep(guide) == "tutorial.step.map"; })) << log.AllText();
    EXPECT_TRUE(log.Contains("[LocalServer] Player 1 completed tutorial step 2"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "No handler for packet type 159"));

    // A logout forgets the held hints.
    ConfirmDialog::Close();
    bool complete = false;
    NetworkClient::Instance()->OnLogoutComplete.Subscribe([&] { complete = true; });
    ASSERT_TRUE(NetworkClient::Instance()->SendLogoutRequest(QELT::Network::NetworkTime::StampNowMs()));
    ASSERT_TRUE(Until([&] { return complete; })) << log.AllText();
    EXPECT_FALSE(QELT::Network::TutorialHintClientState::Last().has_value());
}

}  // namespace

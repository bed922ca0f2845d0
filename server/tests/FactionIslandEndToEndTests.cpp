// The faction-island window over loopback (ENet) against the local server's
// faction island: the development account, placed on map 16 in the owning
// faction, clicks a tower to open the window, reads the server's towers and
// contributors in its rows, and upgrades a tower through its row's button and
// the confirmation; an upgrade the treasury can no longer pay is refused and
// changes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AssetsDir.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/render/Camera.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiTestDriver.h"
#include "hud/FactionIslandWindowController.h"
#include "input/EntityPickService.h"
#include "input/settings/SettingsData.h"
#include "maps/MapTileLoader.h"
#include "profile/RankingRowViews.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerFactionIsland.h"
#include "server/tests/LocalServerTestSupport.h"
#include "server/tests/LoopbackLogin.h"
#include "state/FactionIslandClientState.h"
#include "testing/EndToEnd.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "ui/UiFormat.h"
#include "world/GameConstants.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipAppearanceManager.h"

namespace {

using QELT::Hud::FactionIslandWindowController;
using QELT::Server::LocalServer;
using QELT::Server::LocalServerConfig;
using QELT::Server::LocalServerFactionIsland;
using QELT::UI::ConfirmDialog;
using QELT::UI::Loc;
using QELT::UI::ResultDialog;
using QELT::UI::UiFormat;
using Island = QELT::State::FactionIslandClientState;

constexpr double Limit = 5.0;  // seconds of real time for any one wait

class FactionIslandEndToEnd : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Testing::TestSupport::EnglishTexts english;
    engine::ui::UiTestDriver ui{eng};
    LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        config.NpcCount = 0;
        config.Accounts[0].MapId = 16;
        config.Accounts[0].FactionId = 1;
        auto& island = config.FactionIsland;
        island.Active = true;
        island.OwnerFaction = 1;
        island.Balance = 2000;
        island.Cap = 20000;
        island.X = 12.0f;
        island.Y = 0.0f;
        island.UpgradeCosts = {500, 1500, 4000, 8000};
        island.Towers = {{0, 5000, 5000, 1}, {1, 3200, 5000, 2}};
        island.Damage = {{2, 12500}};
        island.Contributors = {{1, 1800, "Developer"}, {77, 650, "Sea_Wolf"}};
        Island::Reset();
        ResultDialog::Clear();
    }
    void TearDown() override {
        env.reset();
        if (server) server->Stop();
        Island::Reset();
        ResultDialog::Clear();
    }
    void Start() {
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<LocalServer>(config);
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        ASSERT_TRUE(QELT::Testing::TestSupport::LogInOverLoopback(*stepper, server->Port(), log));
    }
    bool Until(const std::function<bool()>& pred, double seconds = Limit) { return stepper->Until(pred, seconds); }

    static FactionIslandWindowController& Window() { return *FactionIslandWindowController::Instance(); }
    static QELT::UI::Ranking::RankingRowView& Row(std::size_t i) { return *Window().Rows()[i].Get(); }
    static bool HasAction(std::size_t i) { return Row(i)._profileButton->GetObject().ActiveInHierarchy(); }
    static std::string TowerName(int tier, int hp) {
        return Loc::L("faction_island.tower_row", std::to_string(tier), UiFormat::Thousands(hp),
                      UiFormat::Thousands(5000));
    }
    static std::string Summary(std::int64_t balance) {
        return Loc::L("faction_island.summary", FactionIslandWindowController::ColouredFaction(1),
                      UiFormat::Thousands(balance), UiFormat::Thousands(20000),
                      FactionIslandWindowController::ColouredFaction(2) + " " + UiFormat::Thousands(12500));
    }
    // The shown result's text, dismissed through its button.
    std::string TakeResult() {
        if (!Until([] { return ResultDialog::Current().has_value() && ConfirmDialog::Live(); })) return {};
        const std::string text = *ResultDialog::Current();
        // Clicked in the frame after the one the dialog opened in: the board has stepped aside already.
        ui.Click(ConfirmDialog::Live()->confirmButton->GetObject());
        stepper->Step();
        return text;
    }
};

TEST_F(FactionIslandEndToEnd, ATowerClickOpensTheWindowWhoseRowsUpgradeATowerAndShowARefusal) {
    Start();
    ASSERT_EQ(QELT::Maps::MapTileLoader::Instance()->GetCurrentMapId(), 16);
    auto* entities = engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    ASSERT_NE(entities, nullptr);
    ASSERT_TRUE(Until([&] { return entities->GetEntity(LocalServerFactionIsland::FirstTowerId) != nullptr; }))
        << log.AllText();

    // The click on the first tower, on screen at the widest zoom, opens the window.
    QELT::Settings::SettingsData::SetCameraZoomLevel(1);
    stepper->For(0.5);
    auto* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 at = entities->GetEntity(LocalServerFactionIsland::FirstTowerId)->GetObject().Position();
    const engine::Vector3 p = camera->WorldToScreenPoint(at + engine::Vector3{0.0f, 1.5f, 0.0f});
    ASSERT_TRUE(p.x > 0 && p.x < engine::ui::Screen::Width() && p.y > 0 && p.y < engine::ui::Screen::Height())
        << p.x << "," << p.y;
    ASSERT_TRUE(QELT::Input::EntityPickService::Pick(*camera, {p.x, p.y}).Is(QELT::Input::PickKind::Bastion));
    ui.Click(engine::Vector2{p.x, p.y});
    ASSERT_NE(FactionIslandWindowController::Instance(), nullptr);
    ASSERT_TRUE(Window().IsOpen());

    // Two towers, the contributors' heading and the two contributors, as the server holds them.
    ASSERT_TRUE(Until([] { return Island::HasState() && Window().Rows().size() >= 5; })) << log.AllText();
    stepper->Step();
    EXPECT_EQ(Row(0)._nameLabel->GetText(), TowerName(1, 5000));
    EXPECT_EQ(Row(0)._scoreLabel->GetText(), UiFormat::Thousands(500));
    EXPECT_EQ(Row(1)._nameLabel->GetText(), TowerName(2, 3200));
    EXPECT_EQ(Row(1)._scoreLabel->GetText(), UiFormat::Thousands(1500));
    EXPECT_TRUE(HasAction(0));
    EXPECT_TRUE(HasAction(1));
    EXPECT_EQ(Row(2)._nameLabel->GetText(), Loc::L("faction_island.contributors"));
    EXPECT_EQ(Row(3)._nameLabel->GetText(), engine::ui::RichText::Escape("Developer"));
    EXPECT_EQ(Row(3)._scoreLabel->GetText(), UiFormat::Thousands(1800));
    EXPECT_EQ(Row(4)._nameLabel->GetText(), engine::ui::RichText::Escape("Sea_Wolf"));
    EXPECT_EQ(Row(4)._scoreLabel->GetText(), UiFormat::Thousands(650));
    EXPECT_EQ(Window()._resultSummary->GetText(), Summary(2000));

    // The first tower's button, then the confirmation: the server raises it and
    // answers with the result and the state that shows it.
    ui.Click(Row(0)._profileButton->GetObject());
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(QELT::UI::DialogOwner(&Window())));
    EXPECT_EQ(ConfirmDialog::Live()->messageText->GetText(),
              Loc::L("faction_island.upgrade_prompt", "1", "1", "2", UiFormat::Thousands(500)));
    ui.Click(ConfirmDialog::Live()->confirmButton->GetObject());
    EXPECT_EQ(TakeResult(), "Tower 1 is now tier 2.");
    ASSERT_TRUE(Until([] { return Row(0)._nameLabel->GetText() == TowerName(2, 5000); })) << log.AllText();
    EXPECT_EQ(Row(0)._scoreLabel->GetText(), UiFormat::Thousands(1500));
    EXPECT_EQ(Window()._resultSummary->GetText(), Summary(1500));
    EXPECT_EQ(server->FactionIsland().State().Towers[0].Tier, 2);
    // The tower itself takes the model of its new tier, as a standing structure that did not move.
    ASSERT_TRUE(Until([&] {
        const auto* tower = entities->GetEntity(LocalServerFactionIsland::FirstTowerId);
        const auto* look = tower ? tower->GetComponent<QELT::World::ShipAppearanceManager>() : nullptr;
        return look && look->GetCurrentDesignId() == QELT::World::GameConstants::DesignIds::BastionT2;
    })) << log.AllText();
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "Segment with speed 0")) << log.AllText();

    // The second tower's upgrade is confirmed after another member spent the
    // treasury below its price: refused, and nothing changes but the buttons.
    ui.Click(Row(1)._profileButton->GetObject());
    ASSERT_TRUE(ConfirmDialog::IsOpenFor(QELT::UI::DialogOwner(&Window())));
    server->FactionIsland().State().Balance = 1000;
    ui.Click(ConfirmDialog::Live()->confirmButton->GetObject());
    EXPECT_EQ(TakeResult(), "The island treasury needs 1500 silver for this upgrade.");
    ASSERT_TRUE(Until([] { return Window()._resultSummary->GetText() == Summary(1000); })) << log.AllText();
    EXPECT_EQ(Row(1)._nameLabel->GetText(), TowerName(2, 3200));
    EXPECT_EQ(server->FactionIsland().State().Towers[1].Tier, 2);
    EXPECT_FALSE(HasAction(0));
    EXPECT_FALSE(HasAction(1));
}

}  // namespace

// The touch joystick of the program's mobile HUD over loopback (ENet) against
// the local server: pushing it steers the own ship with movement orders that
// the server answers with segments, switching the joystick to the camera stops
// the ship with one more order and then sends none, and switching back steers
// again. The orders are counted where they arrive, at the server. The mobile
// HUD's drawer and the keyboard bar stand in the program's scene. Each wait
// is bounded in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "content/Scenes.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/device/Device.h"
#include "input/mobile/JoystickDriver.h"
#include "input/mobile/KeyboardInputBar.h"
#include "hud/SkillIconState.h"
#include "input/mobile/MobileHud.h"
#include "input/mobile/PlatformLayout.h"
#include "input/mobile/VirtualJoystick.h"
#include "input/settings/SettingsData.h"
#include "net/NetworkClient.h"
#include "protocol/PacketType.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/tests/LocalServerTestSupport.h"
#include "session/ClientSessionCoordinator.h"
#include "server/tests/LoopbackLogin.h"
#include "testing/EndToEnd.h"
#include "ui/LoadingScreenController.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using QELT::Mobile::JoystickDriver;
using QELT::Mobile::VirtualJoystick;
using QELT::Network::ClientSessionCoordinator;
using QELT::Network::ClientSessionState;
using QELT::Network::PacketType;
using QELT::Server::LocalServer;
using QELT::Settings::SettingsData;

class JoystickEndToEndTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Server::LocalServerConfig config = QELT::Testing::TestSupport::BaseConfig();
    std::unique_ptr<QELT::Testing::ClientEnvironment> env;
    std::unique_ptr<LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;

    void SetUp() override {
        engine::Application::SetVersion("1.4.0");
        engine::Device::SetMobile(true);
    }
    void TearDown() override {
        env.reset();
        if (server) server->Stop();
        engine::Device::SetMobile(false);
    }
    void Start() {
        env = std::make_unique<QELT::Testing::ClientEnvironment>();
        server = std::make_unique<LocalServer>(config);
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());
        ASSERT_TRUE(QELT::Testing::TestSupport::LogInOverLoopback(*stepper, server->Port(), log));
        ASSERT_NE(Own(), nullptr);
    }
    bool Until(const std::function<bool()>& pred, double seconds = 5.0) { return stepper->Until(pred, seconds); }
    QELT::World::NetworkShipController* Own() const {
        auto* entities = QELT::Network::NetworkClient::Instance()->EntityManager();
        return entities ? entities->LocalPlayer() : nullptr;
    }
    std::size_t MovesAtServer() const {
        const auto& types = server->ReceivedTypes();
        return static_cast<std::size_t>(
            std::count(types.begin(), types.end(), static_cast<std::uint16_t>(PacketType::MoveCommand)));
    }
};

TEST_F(JoystickEndToEndTest, TheStickSteersTheShipAndAModeSwitchStopsIt) {
    config.NpcCount = 0;
    Start();
    SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Ship);
    auto* stick = engine::FindFirstObjectOfType<VirtualJoystick>();
    auto* driver = engine::FindFirstObjectOfType<JoystickDriver>();
    ASSERT_NE(stick, nullptr) << "the mobile HUD carries the joystick";
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(stick->GetObject().ActiveInHierarchy());
    // The rest of the program's mobile HUD: the drawer mirrors the seven buttons
    // of the desktop menu bar, which hides, and the keyboard bar is made.
    auto* menu = engine::FindFirstObjectOfType<QELT::Mobile::MobileSideMenuController>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->Rows().size(), 7u);
    ASSERT_NE(menu->pcButtons.Get(), nullptr);
    EXPECT_FALSE(menu->pcButtons->ActiveSelf());
    EXPECT_NE(QELT::Mobile::KeyboardInputBar::Instance(), nullptr);
    auto* round = engine::FindFirstObjectOfType<QELT::Mobile::SkillButtonMobileStyle>();
    ASSERT_NE(round, nullptr) << "the skill buttons turn round";
    EXPECT_TRUE(round->iconState->CircleIcon());
    QELT::World::NetworkShipController* own = Own();
    server->RecordReceivedTypes(true);

    // Pushed to the right: the first order goes out at once and the server answers it.
    engine::ui::PointerEventData finger;
    finger.pointerId = 1;
    finger.position = stick->GetComponent<engine::ui::RectTransform>()->ScreenCenter();
    stick->OnPointerDown(finger);
    stick->SetValue({1.0f, 0.0f});
    const engine::Vector3 from = own->GetObject().Position();
    ASSERT_TRUE(Until([&] { return MovesAtServer() >= 1; })) << log.AllText();
    const std::uint64_t stamp = own->LastPredictedCommandMs();
    ASSERT_TRUE(Until([&] { return own->LastTrajectory() && own->LastTrajectory()->AckCommandMs == stamp; }));
    EXPECT_GT(own->LastTrajectory()->EndPos.x, from.x + 20.0f) << "a destination 30 units ahead";
    ASSERT_TRUE(Until([&] { return own->IsMoving(); }));
    EXPECT_TRUE(driver->Steering());

    // To the camera: one stop order, then the stick pans and the ship gets nothing more.
    const std::size_t before = MovesAtServer();
    SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Camera);
    EXPECT_FALSE(driver->Steering());
    ASSERT_TRUE(Until([&] { return MovesAtServer() == before + 1; })) << log.AllText();
    stepper->For(0.6);
    EXPECT_EQ(MovesAtServer(), before + 1);
    EXPECT_TRUE(driver->CameraPanning());

    // Back to the ship: steering resumes with a new order.
    SettingsData::SetJoystickMode(SettingsData::JoystickTarget::Ship);
    EXPECT_FALSE(driver->CameraPanning());
    ASSERT_TRUE(Until([&] { return MovesAtServer() == before + 2; })) << log.AllText();
    EXPECT_TRUE(driver->Steering());
}

}  // namespace

// The timed event over loopback (ENet) against the local server: the whole
// client as the development account, its lobby window opened by a click on
// the haven's portal and pressed through the UI test driver, and a scripted
// client as the second member. A room is formed
// (with the server's refusals on the way), started, wiped by the volcano's
// lava, retried and won; the instance HUD, the lava view and the chat show it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "economy/TimedEventInstanceHud.h"
#include "economy/TimedEventLobbyWindow.h"
#include "effects/TimedEventLavaView.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiTestDriver.h"
#include "input/interaction/HavenStation.h"
#include "input/settings/SettingsData.h"
#include "maps/MapTileLoader.h"
#include "maps/stations/TimedEventLobbyInteractionManager.h"
#include "hud/ChatController.h"
#include "hud/HUDController.h"
#include "net/NetworkClient.h"
#include "protocol/EventPackets.h"
#include "server/LocalServerTimedEvent.h"
#include "server/tests/TwoPlayerEndToEnd.h"
#include "state/TimedEventClientState.h"
#include "testing/ChatReads.h"
#include "ui/ConfirmDialog.h"
#include "ui/LoadingScreenController.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "world/NetworkEntityManager.h"
#include "world/Projectile.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Effects::TimedEventLavaView;
using QELT::Maps::TimedEventLobbyInteractionManager;
using QELT::Network::PacketType;
using QELT::Network::TimedEventClientState;
using QELT::Server::LocalServerTimedEvent;
using QELT::UI::TimedEvent::TimedEventInstanceHud;
using QELT::UI::TimedEvent::TimedEventLobbyWindow;
using Action = Packets::TimedEventLobbyAction;
using Phase = Packets::TimedEventInstancePhase;
using Result = Packets::TimedEventLobbyResult;

class TimedEventEndToEndTest : public QELT::Testing::TestSupport::TwoPlayerEndToEndTest {
protected:
    void TearDown() override {
        TimedEventLobbyWindow::SetPrefab(nullptr);
        TimedEventInstanceHud::ResetForTests();
        TimedEventLavaView::ResetForTests();
        QELT::UI::ResultDialog::Clear();
        TwoPlayerEndToEndTest::TearDown();
        TimedEventClientState::Reset();
    }
    // What the second player was sent, the newest of each kind kept.
    void OnSecondPolled() override {
        while (auto lobby = second.Take<Packets::TimedEventLobbyState>(PacketType::TimedEventLobbyState))
            secondLobby = *lobby;
        while (auto state = second.Take<Packets::TimedEventInstanceState>(PacketType::TimedEventInstanceState))
            secondInstance = *state;
    }
    // The second player's next lobby answer after an action.
    std::optional<Packets::TimedEventLobbyState> SecondDoes(Action action, std::int32_t roomId = 0) {
        secondLobby.reset();
        second.Send(PacketType::TimedEventLobbyRequest,
                    Packets::TimedEventLobbyRequest{static_cast<std::uint8_t>(action), roomId});
        Until([&] { return secondLobby.has_value(); });
        return secondLobby;
    }
    TimedEventLobbyWindow& Lobby() { return *TimedEventLobbyWindow::Instance(); }
    void Click(QELT::UI::RectButtonView* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->GetObject().ActiveInHierarchy());
        ui.Click(button->GetObject());
    }
    static std::uint8_t PhaseNow() {
        return TimedEventClientState::Instance() ? TimedEventClientState::Instance()->Phase : 0;
    }

    engine::ui::UiTestDriver ui{eng};
    std::optional<Packets::TimedEventLobbyState> secondLobby;
    std::optional<Packets::TimedEventInstanceState> secondInstance;
};

TEST_F(TimedEventEndToEndTest, ARoomFormsStartsIsWipedRetriesAndWins) {
    LocalServerTimedEvent::Settings& timing = server->TimedEvent().Timing();
    timing.CountdownMs = 300;
    timing.LavaEveryMs = 150;
    timing.LavaFlightMs = 100;
    timing.PoolRadius = 50.0f;  // wherever the ships stand, the lava finds them
    timing.SinkMs = 400;
    timing.WonMs = 1500;
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Until([] {
        auto* overlay = QELT::UI::LoadingScreenController::Instance();
        return overlay && !overlay->IsVisible() && TimedEventClientState::IsOpen();
    })) << log.AllText();
    // The portal's manager handed the lobby, the HUD and the lava their
    // templates when the scene woke. A click on the portal from afar sails the
    // ship to it; once it stands, the lobby opens and watches: empty so far.
    auto* portals = engine::FindFirstObjectOfType<TimedEventLobbyInteractionManager>();
    ASSERT_NE(portals, nullptr);
    ASSERT_TRUE(Until([&] { return portals->Enabled() && portals->PlayerShip() != nullptr; })) << log.AllText();
    QELT::Interaction::TimedEventPortalStation* portal = nullptr;
    ASSERT_TRUE(QELT::Maps::MapTileLoader::Instance()->TryGetProp(portal));
    const engine::Vector3 at = portal->GetObject().Position();
    QELT::World::NetworkShipController* own = portals->PlayerShip();
    const auto distance = [&] {
        const engine::Vector3 p = own->GetObject().Position();
        return std::hypot(p.x - at.x, p.z - at.z);
    };
    ASSERT_GT(distance(), 20.0f);
    QELT::Settings::SettingsData::SetCameraZoomLevel(1);
    stepper->For(0.5);
    const engine::Vector3 p = engine::Camera::Main()->WorldToScreenPoint(at + engine::Vector3{0.0f, 1.0f, 0.0f});
    ASSERT_TRUE(p.x > 0 && p.x < engine::ui::Screen::Width() && p.y > 0 && p.y < engine::ui::Screen::Height())
        << p.x << "," << p.y;
    ui.Click(engine::Vector2{p.x, p.y});
    ASSERT_EQ(portals->GetState(), TimedEventLobbyInteractionManager::State::Approaching);
    EXPECT_FALSE(TimedEventLobbyWindow::IsOpen());
    ASSERT_TRUE(Until([] { return TimedEventLobbyWindow::IsOpen(); }, 3 * Limit)) << log.AllText();
    EXPECT_FALSE(own->IsMoving());
    EXPECT_NEAR(distance(), 4.8f, 0.3f);
    ASSERT_TRUE(Until([&] { return Lobby().HasState(); })) << log.AllText();
    EXPECT_TRUE(server->TimedEvent().IsWatching(1));
    EXPECT_EQ(Lobby()._emptyText->GetText(), QELT::UI::Loc::L("timed_event.no_rooms"));

    // The founder creates a room; the second player is refused what it may not do, and joins.
    Click(Lobby()._createButton.Get());
    ASSERT_TRUE(Until([&] { return !Lobby().Awaiting(); }));
    ASSERT_TRUE(TimedEventClientState::Lobby());
    const std::int32_t roomId = TimedEventClientState::Lobby()->MyRoomId;
    ASSERT_NE(roomId, 0);
    EXPECT_TRUE(Lobby()._startButton->GetObject().ActiveSelf());
    EXPECT_FALSE(Lobby()._startButton->Button()->IsInteractable());  // alone: too few

    auto answer = SecondDoes(Action::Watch);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->Rooms.size(), 1u);
    EXPECT_EQ(answer->Rooms[0].Members[0].Nickname, "Developer");
    for (auto [action, room, result] : std::initializer_list<std::tuple<Action, std::int32_t, Result>>{
             {Action::Join, 999, Result::RoomGone},
             {Action::Start, 0, Result::NotFounder},
             {Action::Join, roomId, Result::None},
             {Action::Create, 0, Result::AlreadyInRoom},
             {Action::Join, roomId, Result::AlreadyInRoom},
         }) {
        SCOPED_TRACE(static_cast<int>(action));
        answer = SecondDoes(action, room);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->Result, static_cast<std::uint8_t>(result));
    }
    EXPECT_EQ(answer->MyRoomId, roomId);

    // The founder's window follows the join: two members, ready to start.
    ASSERT_TRUE(Until([&] { return Lobby()._startButton->Button()->IsInteractable(); })) << log.AllText();
    EXPECT_EQ(Lobby()._statusText->GetText(), QELT::UI::Loc::L("timed_event.status.founder_ready"));
    Click(Lobby()._startButton.Get());

    // The countdown, then the fight: the lava shoots from the volcano and lies where it lands.
    ASSERT_TRUE(Until([] { return PhaseNow() == static_cast<std::uint8_t>(Phase::Countdown); })) << log.AllText();
    ASSERT_NE(TimedEventInstanceHud::Instance(), nullptr);
    EXPECT_TRUE(TimedEventInstanceHud::Instance()->GetObject().ActiveSelf());
    const std::int32_t bossId = TimedEventClientState::Instance()->BossId;
    bool sawShot = false, sawPool = false;
    ASSERT_TRUE(Until([&] {
        sawShot = sawShot || QELT::World::Projectile::InFlightCount() > 0;
        sawPool = sawPool || TimedEventLavaView::PoolCount() > 0;
        return PhaseNow() == static_cast<std::uint8_t>(Phase::Wipe);
    })) << log.AllText();
    EXPECT_TRUE(sawShot);
    EXPECT_TRUE(sawPool);
    EXPECT_NE(QELT::Network::NetworkClient::Instance()->EntityManager()->GetEntity(bossId), nullptr);
    // The wipe clears the pools and asks; both vote to retry.
    ASSERT_TRUE(Until([] { return TimedEventLavaView::PoolCount() == 0; }));
    ASSERT_TRUE(QELT::UI::ConfirmDialog::IsOpenFor(QELT::UI::DialogOwner(TimedEventInstanceHud::Instance())));
    timing.LavaEveryMs = 0;                           // the second fight: no lava,
    timing.DamagePerMemberSecond = timing.BossMaxHp;  // and the volcano falls at once
    engine::Object* retry = QELT::UI::ConfirmDialog::Live()->GetObject().FindInDescendants("Confirm");
    ASSERT_NE(retry, nullptr);
    ui.Click(*retry);
    ASSERT_TRUE(Until([&] {
        return secondInstance && secondInstance->Members.size() == 2 && secondInstance->Members[0].VotedRetry;
    }));
    second.Send(
        PacketType::TimedEventInstanceRequest,
        Packets::TimedEventInstanceRequest{static_cast<std::uint8_t>(Packets::TimedEventInstanceAction::Retry)});
    ASSERT_TRUE(Until([] { return PhaseNow() == static_cast<std::uint8_t>(Phase::Countdown); })) << log.AllText();
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());

    // Won: the chat says so once, with the day's reward; then everyone is sent back.
    ASSERT_TRUE(Until([] { return PhaseNow() == static_cast<std::uint8_t>(Phase::Won); }, 8.0)) << log.AllText();
    EXPECT_TRUE(TimedEventClientState::Instance()->Rewarded);
    QELT::Hud::ChatController* chat = QELT::Hud::ChatController::Instance();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(Until([] { return !TimedEventClientState::InInstance(); })) << log.AllText();
    const auto lines = QELT::Testing::SystemTexts(*chat);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), QELT::UI::Loc::L("timed_event.hud.won_rewarded")), 1);
    EXPECT_FALSE(TimedEventInstanceHud::Instance()->GetObject().ActiveSelf());
    EXPECT_EQ(server->TimedEvent().InstanceCount(), 0u);
    ASSERT_TRUE(Until([&] { return secondInstance && secondInstance->Phase == 0; }));
}

}  // namespace

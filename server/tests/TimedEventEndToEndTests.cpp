// The timed event over loopback (ENet) against the local server: the whole
// client as the development account, its lobby window pressed through the UI
// test driver, and a scripted client as the second member. A room is formed
// (with the server's refusals on the way), started, wiped by the volcano's
// lava, retried and won; the instance HUD, the lava view and the chat show it.
#include <gtest/gtest.h>

#include <optional>

#include "content/TimedEventTemplates.h"
#include "economy/TimedEventInstanceHud.h"
#include "economy/TimedEventLobbyWindow.h"
#include "effects/TimedEventLavaView.h"
#include "engine/ui/UiTestDriver.h"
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
    // What the portal station hands over when it wakes.
    TimedEventLobbyWindow::SetPrefab(engine::Resources::LoadTemplate(QELT::Content::TimedEventLobbyPath));
    TimedEventInstanceHud::SetPrefab(engine::Resources::LoadTemplate(QELT::Content::TimedEventInstanceHudPath));
    TimedEventLavaView::SetPrefabs(engine::Resources::LoadTemplate(QELT::Content::LavaPoolPath),
                                   engine::Resources::LoadTemplate(QELT::Content::LavaShotPath));

    // Opening the window watches the lobby: empty so far.
    TimedEventLobbyWindow::Show();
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

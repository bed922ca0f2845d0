// The timed-event lobby window through its registered template and the UI test
// driver: watching while open, the lobby's rooms and the player's buttons by
// room and member count, the refusals as result dialogs, leaving the portal's
// range, the event closing, and an awaited action whose answer never comes.
#include <gtest/gtest.h>

#include "content/TimedEventTemplates.h"
#include "economy/TimedEventLobbyWindow.h"
#include "economy/tests/EconomyTestSupport.h"
#include "engine/input/Key.h"
#include "net/NetworkClient.h"
#include "protocol/EventPackets.h"
#include "state/TimedEventCatalog.h"
#include "state/TimedEventClientState.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ExclusiveWindows.h"
#include "ui/ResultDialog.h"
#include "ui/tests/DialogTestSupport.h"

namespace {

using namespace QELT::UI;
using QELT::Economy::Testing::Echo;
using QELT::Network::PacketType;
using QELT::Network::TimedEventClientState;
using QELT::UI::TimedEvent::TimedEventLobbyRowView;
using QELT::UI::TimedEvent::TimedEventLobbyWindow;
namespace Packets = QELT::Network::Packets;
using Action = Packets::TimedEventLobbyAction;
using Result = Packets::TimedEventLobbyResult;

// The network client's own id while it is not logged in: the rooms the tests
// make for "the player" are founded or joined under it.
constexpr std::int32_t Me = -1;

// The order of the ids matters: the window takes the first member as the room's founder. An empty
// list gives a room without members.
Packets::TimedEventLobbyRoom Room(std::int32_t id, std::initializer_list<std::int32_t> members) {
    Packets::TimedEventLobbyRoom room;
    room.RoomId = id;
    for (std::int32_t m : members) room.Members.push_back({m, m == Me ? "Me" : "P" + std::to_string(m)});
    return room;
}

// Plays the server's part for the window: a test applies lobby states, clicks through the driver
// and reads what the recorder caught. Helpers that use ASSERT return void, as the macro needs, and
// a failure in them leaves the helper but not the test.
class LobbyWindowTest : public Testing::DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        QELT::Economy::Testing::ClearTables();
        // The number is how many arguments the text takes. Echoed texts show them in brackets
        // after the key, as in "timed_event.room_title[3|2|4]", so the tests can check which
        // values the window passed and in what order.
        for (auto [key, n] : std::initializer_list<std::pair<const char*, int>>{
                 {"timed_event.info", 2},
                 {"timed_event.claims_today", 2},
                 {"timed_event.room_title", 3},
                 {"timed_event.status.founder_waiting", 1},
                 {"timed_event.result.wrong_size", 2},
                 {"timed_event.loading", 0},
                 {"timed_event.no_rooms", 0},
                 {"timed_event.founder_suffix", 0},
                 {"timed_event.join", 0},
                 {"timed_event.create", 0},
                 {"timed_event.leave", 0},
                 {"timed_event.start", 0},
                 {"timed_event.status.not_in_room", 0},
                 {"timed_event.status.waiting_for_founder", 0},
                 {"timed_event.status.founder_ready", 0},
                 {"timed_event.result.closed", 0},
                 {"timed_event.result.too_far", 0},
                 {"timed_event.result.room_full", 0},
                 {"timed_event.result.not_founder", 0},
                 {"timed_event.result.failed", 0},
             })
            Echo(key, n);
        QELT::Economy::Testing::SelectLocale("en");
        // Without a server the requests end up in the recorder, where Requests() finds them.
        QELT::Network::NetworkClient::SetLocalAuthority(&recorder);
        recorder.Capture<Packets::TimedEventLobbyRequest>();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        QELT::Content::RegisterTimedEventTemplates();
        TimedEventClientState::Reset();
        ExclusiveWindows::ResetForTests();
        // The event is open for the tests from the start. A status that ends it closes the window,
        // which the range test uses as its last step.
        TimedEventClientState::ApplyStatus(true, std::string(QELT::Network::TimedEventCatalog::QuellVolcano));
        TimedEventLobbyWindow::SetPrefab(engine::Resources::LoadTemplate(QELT::Content::TimedEventLobbyPath));
        driver.MoveMouse({5, 5});
        driver.Frame();
    }
    void TearDown() override {
        // The prefab and the authority are static and would outlive the fixture; the authority
        // points at a recorder that is destroyed with it.
        TimedEventLobbyWindow::SetPrefab(nullptr);
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        DialogFixture::TearDown();
        TimedEventClientState::Reset();
        ExclusiveWindows::ResetForTests();
        QELT::Economy::Testing::ClearTables();
    }

    // A lobby of 2 to 4 players as the server sends it.
    static Packets::TimedEventLobbyState Lobby(std::vector<Packets::TimedEventLobbyRoom> rooms, std::int32_t myRoom = 0,
                                               Result result = Result::None) {
        Packets::TimedEventLobbyState s;
        s.Open = true;
        s.MechanicKey = "volcano";
        s.MinPlayers = 2;
        s.MaxPlayers = 4;
        // Room id 0 stands for a player who is in no room.
        s.MyRoomId = myRoom;
        // Sent as the raw byte, so a test can also pass a value that has no enumerator, such as
        // 77.
        s.Result = static_cast<std::uint8_t>(result);
        s.Rooms = std::move(rooms);
        return s;
    }
    // Copies out the lobby requests in the order they were sent and skips packets of other types.
    // Tests that count them clear the recorder first when earlier requests would get in the way.
    std::vector<Packets::TimedEventLobbyRequest> Requests() const {
        std::vector<Packets::TimedEventLobbyRequest> out;
        for (const auto& s : recorder.sent)
            if (s.type == PacketType::TimedEventLobbyRequest)
                out.push_back(std::any_cast<const Packets::TimedEventLobbyRequest&>(s.record));
        return out;
    }
    std::size_t Sent(Action action) const {
        std::size_t n = 0;
        for (const auto& r : Requests()) n += r.Action == static_cast<std::uint8_t>(action) ? 1 : 0;
        return n;
    }
    TimedEventLobbyWindow& Window() { return *TimedEventLobbyWindow::Instance(); }
    // Looks at the whole hierarchy, so a button inside a hidden row or panel counts as not shown.
    // A null component does too.
    static bool Shown(const engine::Component* c) { return c && c->GetObject().ActiveInHierarchy(); }
    // Stricter than Shown(): the button must also accept a press. A button that is Shown() but not
    // Usable() is greyed out, and the tests rely on that difference for full rooms and for the
    // founder's start button.
    static bool Usable(RectButtonView* b) { return Shown(b) && b->Button() && b->Button()->IsInteractable(); }
    // Uses at(), so asking for a row that was never made throws instead of reading past the end.
    TimedEventLobbyRowView& Row(std::size_t i) { return *Window().Rows().at(i).Get(); }
    // Clicks through the test driver as a player would, so a button that is switched off is tested
    // as such and not bypassed by calling its handler.
    void Click(RectButtonView* b) {
        ASSERT_NE(b, nullptr);
        driver.Click(b->GetObject());
    }
    // The result message on screen or waiting for it; empty for none.
    static std::string ResultShown() {
        // The dialog on screen goes before the queue. A message may still be waiting when the test
        // looks, and it counts as shown in either place.
        if (ResultDialog::Current()) return *ResultDialog::Current();
        return ResultDialog::Queue().empty() ? std::string() : ResultDialog::Queue().front();
    }
    // Showing comes first because a fresh showing drops any earlier state and waits in the loading
    // view. The lobby applied afterwards is what fills the window.
    void Open(const Packets::TimedEventLobbyState& state) {
        TimedEventLobbyWindow::Show();
        ASSERT_NE(TimedEventLobbyWindow::Instance(), nullptr);
        TimedEventClientState::ApplyLobby(state);
        driver.Frame();
    }

    statetest::SendRecorder recorder;
};

TEST_F(LobbyWindowTest, WatchesOncePerShowingAndUnwatchesOncePerHiding) {
    TimedEventLobbyWindow::Show();
    ASSERT_TRUE(TimedEventLobbyWindow::IsOpen());
    EXPECT_EQ(TimedEventLobbyWindow::Instance()->GetObject().Name(), "TimedEventLobby");
    EXPECT_EQ(Window()._frame->Title()->GetText(), "Quell the Volcano");
    // Until the first lobby state: the loading view, no buttons, no actions.
    EXPECT_EQ(Window()._emptyText->GetText(), "timed_event.loading");
    EXPECT_FALSE(Shown(Window()._createButton.Get()));
    TimedEventLobbyWindow::Show();  // already open: nothing more is sent
    EXPECT_EQ(Sent(Action::Watch), 1u);
    ASSERT_EQ(Requests().size(), 1u);
    // A Watch concerns the lobby as a whole, so it carries no room.
    EXPECT_EQ(Requests()[0].RoomId, 0);

    TimedEventClientState::ApplyLobby(Lobby({Room(7, {3})}));
    driver.Frame();
    EXPECT_TRUE(Window().HasState());

    struct Way {
        const char* name;
        std::function<void()> close;
    };
    // The different ways out have to end in the same single Unwatch. The lambdas capture the
    // fixture where they need its window or driver.
    const Way ways[] = {
        {"Close", [] { TimedEventLobbyWindow::Close(); }},
        {"the close button", [this] { driver.Click(Window()._frame->CloseButton()->GetObject()); }},
        {"Escape",
         [this] {
             driver.PressKey(engine::Key::Escape);
             driver.Frame();
         }},
        {"another window", [this] { Window().CloseExclusive(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // On the first pass the window is still open and this does nothing; on the later ones it
        // opens the window that the pass before closed.
        TimedEventLobbyWindow::Show();
        ASSERT_TRUE(TimedEventLobbyWindow::IsOpen());
        // Drops the Watch of this showing, so the request counted below can come from the closing
        // alone.
        recorder.sent.clear();
        way.close();
        EXPECT_FALSE(TimedEventLobbyWindow::IsOpen());
        EXPECT_EQ(Sent(Action::Unwatch), 1u);
        // Closing a hidden window by either path must not send a second Unwatch, which the total
        // of one request confirms.
        TimedEventLobbyWindow::Close();  // already hidden: nothing
        Window().CloseExclusive();
        EXPECT_EQ(Requests().size(), 1u);
    }
    // Shown again: watching anew, and the loading view until the next state.
    TimedEventLobbyWindow::Show();
    // The recorder was last cleared inside the loop after that pass's Show(), so this one Watch
    // belongs to the showing just above.
    EXPECT_EQ(Sent(Action::Watch), 1u);
    EXPECT_FALSE(Window().HasState());
    EXPECT_EQ(Window()._emptyText->GetText(), "timed_event.loading");
}

TEST_F(LobbyWindowTest, FounderAndReadyByMemberCount) {
    // The columns differ in what they check: leave and startUsable ask whether the button can be
    // pressed, start asks whether it is shown at all.
    struct Case {
        std::vector<std::int32_t> members;  // the first founded the room
        bool leave, start, startUsable;
        const char* status;
    };
    // With a minimum of two players, a founder alone sees a start button that cannot be pressed
    // and a status naming the 2. From two members up to the maximum of four it can be pressed. A
    // member who is not first never sees it, whatever the count.
    const Case cases[] = {
        {{Me}, true, true, false, "timed_event.status.founder_waiting[2]"},
        {{Me, 2}, true, true, true, "timed_event.status.founder_ready"},
        {{Me, 2, 3}, true, true, true, "timed_event.status.founder_ready"},
        {{Me, 2, 3, 4}, true, true, true, "timed_event.status.founder_ready"},
        {{2, Me}, true, false, false, "timed_event.status.waiting_for_founder"},
        {{2, 3, Me, 4}, true, false, false, "timed_event.status.waiting_for_founder"},
    };
    Open(Lobby({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members.size());
        Packets::TimedEventLobbyRoom room;
        room.RoomId = 5;
        // The player is called "N-1" here and not "Me", so the window has to recognise the founder
        // by id and not by name.
        for (std::int32_t m : c.members) room.Members.push_back({m, "N" + std::to_string(m)});
        // The player's room is second in the list, so it must be found by its id 5 and not by its
        // position. Room 4 has free places, yet its join button stays hidden too.
        TimedEventClientState::ApplyLobby(Lobby({Room(4, {8}), room}, 5));
        EXPECT_FALSE(Shown(Window()._createButton.Get()));
        EXPECT_EQ(Usable(Window()._leaveButton.Get()), c.leave);
        EXPECT_EQ(Shown(Window()._startButton.Get()), c.start);
        EXPECT_EQ(Usable(Window()._startButton.Get()), c.startUsable);
        EXPECT_EQ(Window()._statusText->GetText(), c.status);
        // In a room: no join buttons anywhere.
        for (std::size_t i = 0; i < 2; ++i) EXPECT_FALSE(Shown(Row(i)._joinButton.Get()));
    }
}

TEST_F(LobbyWindowTest, RoomsRowsAndJoinButtons) {
    // Three cases at a maximum of four players: room 3 has places left, room 9 is full and room 12
    // has no members.
    Packets::TimedEventLobbyState s = Lobby({Room(3, {11, 12}), Room(9, {21, 22, 23, 24}), Room(12, {})});
    s.ClaimedToday = 1;
    s.DailyClaims = 3;
    // The founder's name carries markup, to check that the label escapes it.
    s.Rooms[0].Members[0].Nickname = "<color=red>Boss</color>";
    Open(s);
    // The claims line is added below the player limits because DailyClaims is above 0; it gives
    // the claims used and the daily limit.
    EXPECT_EQ(Window()._infoText->GetText(), "timed_event.info[2|4]\ntimed_event.claims_today[1|3]");
    EXPECT_FALSE(Shown(Window()._emptyText.Get()));
    ASSERT_EQ(Window().Rows().size(), 3u);
    EXPECT_EQ(Row(0).GetObject().Name(), "LobbyRoomRow_0");
    EXPECT_EQ(Row(0)._titleLabel->GetText(), "timed_event.room_title[3|2|4]");
    // Another player's name shows as written, not as markup.
    EXPECT_EQ(Row(0)._membersLabel->GetText(), engine::ui::RichText::Escape("<color=red>Boss</color>") +
                                                   " timed_event.founder_suffix, " +
                                                   engine::ui::RichText::Escape("P12"));
    // With the markup taken out again, the text reads as the player typed the name, tags included.
    EXPECT_EQ(engine::ui::RichText::Plain(Row(0)._membersLabel->GetText()),
              "<color=red>Boss</color> timed_event.founder_suffix, P12");
    EXPECT_TRUE(Usable(Row(0)._joinButton.Get()));
    EXPECT_EQ(Row(0)._joinButton->Label()->GetText(), "timed_event.join");
    // A full room's button is there but cannot be pressed.
    EXPECT_TRUE(Shown(Row(1)._joinButton.Get()));
    EXPECT_FALSE(Usable(Row(1)._joinButton.Get()));
    // A room without a member list: empty members, count 0.
    EXPECT_EQ(Row(2)._membersLabel->GetText(), "");
    EXPECT_EQ(Row(2)._titleLabel->GetText(), "timed_event.room_title[12|0|4]");
    EXPECT_TRUE(Usable(Window()._createButton.Get()));
    EXPECT_FALSE(Shown(Window()._leaveButton.Get()));
    EXPECT_EQ(Window()._statusText->GetText(), "timed_event.status.not_in_room");

    // Opening the window sent a Watch; without clearing it the single request expected below would
    // be two.
    recorder.sent.clear();
    Click(Row(0)._joinButton.Get());
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].Action, static_cast<std::uint8_t>(Action::Join));
    // The request carries the room's own id, 3, and not the row's index, 0.
    EXPECT_EQ(Requests()[0].RoomId, 3);
    // While awaited every button waits.
    EXPECT_TRUE(Window().Awaiting());
    EXPECT_FALSE(Usable(Row(0)._joinButton.Get()));
    EXPECT_FALSE(Usable(Window()._createButton.Get()));
    // A second click during the wait lands on a button that is switched off, so the count stays at
    // one and no Create goes out.
    Click(Window()._createButton.Get());
    EXPECT_EQ(Requests().size(), 1u);

    // Fewer rooms: the rows stay made and the extra ones hide; no claims line at 0.
    Packets::TimedEventLobbyState fewer = Lobby({Room(3, {11, 12, Me})}, 3);
    TimedEventClientState::ApplyLobby(fewer);
    // The arrival of a lobby state ends the wait; it needs no result of its own, as this one has
    // None.
    EXPECT_FALSE(Window().Awaiting());
    EXPECT_EQ(Window()._infoText->GetText(), "timed_event.info[2|4]");
    // Rows() counts the rows that were made, not the rooms, so it stays at three with one room
    // left. Code that walks the rows has to check which are shown.
    ASSERT_EQ(Window().Rows().size(), 3u);
    EXPECT_TRUE(Shown(&Row(0)));
    EXPECT_FALSE(Shown(&Row(1)));
    EXPECT_FALSE(Shown(&Row(2)));

    // A room id that is not in the list counts as no room.
    TimedEventClientState::ApplyLobby(Lobby({Room(3, {11})}, 44));
    EXPECT_TRUE(Shown(Window()._createButton.Get()));
    EXPECT_FALSE(Shown(Window()._leaveButton.Get()));
    EXPECT_EQ(Window()._statusText->GetText(), "timed_event.status.not_in_room");
    // No rooms at all.
    TimedEventClientState::ApplyLobby(Lobby({}));
    EXPECT_TRUE(Shown(Window()._emptyText.Get()));
    EXPECT_EQ(Window()._emptyText->GetText(), "timed_event.no_rooms");
}

TEST_F(LobbyWindowTest, RefusalsAreShownAndThrottledIsSilent) {
    // Pairs an answer with the message it brings up. A result without a text of its own, such as
    // 77, falls back to the general failure, and the size refusal names the lobby's limits, 2 and
    // 4.
    struct Case {
        Result result;
        const char* dialog;  // nullptr: none
    };
    const Case cases[] = {
        {Result::None, nullptr},
        {Result::Throttled, nullptr},
        {Result::RoomFull, "timed_event.result.room_full"},
        {Result::NotFounder, "timed_event.result.not_founder"},
        {Result::WrongSize, "timed_event.result.wrong_size[2|4]"},
        {Result::TooFar, "timed_event.result.too_far"},  // an answer to the action: the window stays
        {static_cast<Result>(77), "timed_event.result.failed"},
    };
    Open(Lobby({Room(3, {11})}));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        // The click makes the next state an answer to an action. That matters most for TooFar,
        // which closes the window when nothing is awaited.
        Click(Window()._createButton.Get());
        ASSERT_TRUE(Window().Awaiting());
        TimedEventClientState::ApplyLobby(Lobby({Room(3, {11})}, 0, c.result));
        EXPECT_FALSE(Window().Awaiting());
        EXPECT_TRUE(TimedEventLobbyWindow::IsOpen());
        // ResultShown() gives an empty string when there is no message, so a null dialog is
        // compared as one.
        EXPECT_EQ(ResultShown(), c.dialog ? c.dialog : "");
        ResultDialog::Clear();  // first, so that the closed message does not come back
        ConfirmDialog::Close();
        driver.Frame();
    }
}

TEST_F(LobbyWindowTest, LeavingTheRangeOrTheEventClosingClosesTheWindow) {
    // TooFar with nothing awaited: the player sailed away; no dialog.
    Open(Lobby({Room(3, {11})}));
    recorder.sent.clear();
    TimedEventClientState::ApplyLobby(Lobby({}, 0, Result::TooFar));
    EXPECT_FALSE(TimedEventLobbyWindow::IsOpen());
    EXPECT_EQ(ResultShown(), "");
    // Closing on the server's word also sends Unwatch, just as closing by hand does.
    EXPECT_EQ(Sent(Action::Unwatch), 1u);

    // A closed lobby answering an awaited action says so, then closes.
    Open(Lobby({Room(3, {11})}));
    // Puts the window into the awaiting state, the one difference from the later step that applies
    // the same closed lobby without a message.
    Click(Window()._createButton.Get());
    Packets::TimedEventLobbyState closed = Lobby({});
    closed.Open = false;
    TimedEventClientState::ApplyLobby(closed);
    EXPECT_FALSE(TimedEventLobbyWindow::IsOpen());
    // The message outlives the window that raised it.
    EXPECT_EQ(ResultShown(), "timed_event.result.closed");
    // Clears the message, so that the empty result expected in the next step speaks for that step
    // alone.
    ResultDialog::Clear();
    ConfirmDialog::Close();

    // Without an awaited action it only closes.
    Open(Lobby({Room(3, {11})}));
    TimedEventClientState::ApplyLobby(closed);
    EXPECT_FALSE(TimedEventLobbyWindow::IsOpen());
    EXPECT_EQ(ResultShown(), "");

    // The event's status closing closes it too.
    Open(Lobby({Room(3, {11})}));
    TimedEventClientState::ApplyStatus(false, "");
    EXPECT_FALSE(TimedEventLobbyWindow::IsOpen());
}

TEST_F(LobbyWindowTest, AnAnswerThatNeverComesGivesTheButtonsBack) {
    Open(Lobby({Room(3, {11})}));
    Click(Window()._createButton.Get());
    ASSERT_TRUE(Window().Awaiting());
    // The wait has a time limit between the 4 seconds stepped here and the 5.5 reached below. No
    // lobby state arrives in between, so the timer alone frees the buttons.
    eng.Step(4.0);
    EXPECT_TRUE(Window().Awaiting());
    EXPECT_FALSE(Usable(Window()._createButton.Get()));
    eng.Step(1.5);
    EXPECT_FALSE(Window().Awaiting());
    EXPECT_TRUE(Usable(Window()._createButton.Get()));
    EXPECT_TRUE(Usable(Row(0)._joinButton.Get()));
    // Forgets the first Create, so the one counted below proves that the freed button sends again.
    recorder.sent.clear();
    Click(Window()._createButton.Get());
    EXPECT_EQ(Sent(Action::Create), 1u);
}

TEST_F(LobbyWindowTest, WithoutTemplateNothingOpens) {
    // Takes away the template that SetUp provided.
    TimedEventLobbyWindow::SetPrefab(nullptr);
    TimedEventLobbyWindow::Show();
    EXPECT_FALSE(TimedEventLobbyWindow::IsOpen());
    EXPECT_TRUE(log.Contains(std::string(TimedEventLobbyWindow::MissingPrefabWarning)));
    // Without a window no Watch may go out, since there would be nothing to show the lobby in and
    // no closing to send the Unwatch.
    EXPECT_TRUE(recorder.sent.empty());
}

}  // namespace

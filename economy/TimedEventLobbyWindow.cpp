/*
 * Draws the server's timed-event lobby and turns clicks into lobby actions. Button and row
 * handlers go through Send, which marks one action as awaited; the answer comes back through
 * OnLobbyState, which ends the wait and then redraws or closes. Render takes the rooms from
 * TimedEventClientState::Lobby(), so a click changes only the buttons until the server's next
 * state arrives. _hasState tells whether a state has come since the window was last opened, which
 * keeps older stored rooms off the screen. The state and locale events are subscribed in InitOnce
 * and must be released in OnDestroy.
 */
#include "economy/TimedEventLobbyWindow.h"

#include "engine/Localisation.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/RichText.h"
#include "net/NetworkClient.h"
#include "state/TimedEventCatalog.h"
#include "state/TimedEventClientState.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"

namespace QELT::UI::TimedEvent {
namespace {

namespace Packets = Network::Packets;
using Network::TimedEventClientState;
using Packets::TimedEventLobbyAction;
using Packets::TimedEventLobbyResult;

void SetText(engine::ui::Text* text, const std::string& value) {
    if (text) text->SetText(value);
}

// Compares first, so the frequent calls from Render do not set a part active again that already
// is.
void SetShown(engine::Component* part, bool shown) {
    if (part && part->GetObject().ActiveSelf() != shown) part->GetObject().SetActive(shown);
}

}  // namespace

// --- the row ------------------------------------------------------------------------------------------

void TimedEventLobbyRowView::Awake() {
    RectButtonView* join = _joinButton.Get();
    engine::ui::Button* button = join ? join->Button() : nullptr;
    if (!button) return;
    // The handler keeps a Ref and tests it at click time, so a click that comes after the row is
    // gone does nothing.
    engine::Ref<TimedEventLobbyRowView> self(this);
    button->Clicked.Subscribe([self] {
        // _onJoin is read when the click comes, so one subscription in Awake serves every action
        // that Bind puts in later.
        if (TimedEventLobbyRowView* row = self.Get(); row && row->_onJoin) row->_onJoin();
    });
}

void TimedEventLobbyRowView::Bind(const std::string& title, const std::string& members, bool showJoin, bool canJoin,
                                  const std::string& joinLabel, std::function<void()> joinAction) {
    SetText(_titleLabel.Get(), title);
    SetText(_membersLabel.Get(), members);
    // Stored before the early returns, so a row whose button is hidden or missing does not hold on
    // to the action of the room it showed before.
    _onJoin = std::move(joinAction);
    RectButtonView* join = _joinButton.Get();
    if (!join) return;
    SetShown(join, showJoin);
    // A hidden button keeps its old label and state; both are set again when it is next shown.
    if (!showJoin) return;
    join->SetLabel(joinLabel);
    join->SetInteractable(canJoin);
}

// --- the window ---------------------------------------------------------------------------------------

void TimedEventLobbyWindow::Show() {
    if (TimedEventLobbyWindow* w = EnsureInstance()) w->EnsureVisible();
}

void TimedEventLobbyWindow::Close() {
    if (IsOpen()) Instance()->HideInternal();
}

void TimedEventLobbyWindow::InitOnce() {
    // A second pass would subscribe every handler again and overwrite the tokens that OnDestroy
    // needs.
    if (_inited) return;
    _inited = true;
    if (WindowFrameView* frame = _frame.Get())
        if (engine::ui::Button* close = frame->CloseButton()) close->Clicked.Subscribe([this] { HideInternal(); });
    const auto wire = [this](RectButtonView* view, TimedEventLobbyAction action) {
        // Create, Leave and Start go out with room id 0; only the Join of a row passes a room's
        // id.
        if (engine::ui::Button* button = view ? view->Button() : nullptr)
            button->Clicked.Subscribe([this, action] { Send(action, 0); });
    };
    wire(_createButton.Get(), TimedEventLobbyAction::Create);
    wire(_leaveButton.Get(), TimedEventLobbyAction::Leave);
    wire(_startButton.Get(), TimedEventLobbyAction::Start);
    // These events are static and do not end with the window, while the handlers capture this,
    // hence the stored tokens.
    _lobbyToken = TimedEventClientState::OnLobbyState.Subscribe(
        [this](const Packets::TimedEventLobbyState& state) { OnLobbyState(state); });
    _statusToken = TimedEventClientState::OnStatusChanged.Subscribe([this] { OnStatusChanged(); });
    engine::Localisation& loc = engine::Localisation::Instance();
    if (_subscribed) loc.OnLocaleChanged.Unsubscribe(_localeToken);
    _localeToken = loc.OnLocaleChanged.Subscribe([this](const std::string&) {
        if (IsOpen()) Render();
    });
    _subscribed = true;
    // Starts hidden, so the first EnsureVisible counts as a new showing and sends Watch.
    if (_root.Get()) _root->SetActive(false);
}

void TimedEventLobbyWindow::EnsureVisible() {
    // Must be read before the root is activated below. A missing root counts as hidden.
    const bool wasHidden = !_root.Get() || !_root->ActiveSelf();
    GetObject().SetAsLastSibling();
    if (_root.Get()) _root->SetActive(true);
    ExclusiveWindows::NotifyOpening(this);
    // Show on an open window only raises it: the awaited action and the drawn rooms stay, and no
    // second Watch is sent.
    if (!wasHidden) return;
    // HideInternal leaves an awaited action standing, so a new showing drops it here together with
    // its time limit. With _hasState false, Render shows the loading text and Send refuses clicks
    // until a lobby state arrives.
    _awaiting = false;
    _actionGuard.Reset();
    _hasState = false;
    // Sent directly, because Send would refuse it while _hasState is false, and because Watch is
    // not an action the buttons wait for.
    TimedEventClientState::SendAction(TimedEventLobbyAction::Watch, 0);
    Render();
}

void TimedEventLobbyWindow::HideInternal() {
    ExclusiveWindows::NotifyClosed(this);
    // Unwatch goes out only if the window was shown, so hiding it twice does not send a second
    // one.
    if (_root.Get() && _root->ActiveSelf()) {
        TimedEventClientState::SendAction(TimedEventLobbyAction::Unwatch, 0);
        _root->SetActive(false);
    }
}

void TimedEventLobbyWindow::CloseExclusive() {
    HideInternal();
}

void TimedEventLobbyWindow::Send(TimedEventLobbyAction action, std::int32_t roomId) {
    // One action at a time: a Join clicked while a Create is unanswered is dropped, not queued.
    // Nothing is sent either before this showing has its first lobby state.
    if (_awaiting || !_hasState) return;
    _awaiting = true;
    // Starts the time limit that Update checks through InFlight().
    _actionGuard.TryBegin();
    TimedEventClientState::SendAction(action, roomId);
    // Redrawn at once, so the buttons turn grey while the action is awaited.
    Render();
}

void TimedEventLobbyWindow::OnLobbyState(const Packets::TimedEventLobbyState& state) {
    // Kept before the flag is cleared, because the branches below treat an answer to the player
    // differently from a state that came unasked. Any lobby state ends the wait; nothing here
    // matches it to the action sent.
    const bool wasAwaiting = _awaiting;
    _awaiting = false;
    _actionGuard.Complete();
    if (state.Open) {
        // TooFar after the player's own action is an ordinary refusal: the window stays and the
        // text is shown. TooFar with nothing awaited falls through to Close.
        if (wasAwaiting || state.Result != static_cast<std::uint8_t>(TimedEventLobbyResult::TooFar)) {
            _hasState = true;
            // States can arrive while the window is hidden too; then neither a dialog nor a redraw
            // follows.
            const bool open = IsOpen();
            // None and Throttled bring no dialog, but the rooms are still redrawn below.
            if (open && state.Result != static_cast<std::uint8_t>(TimedEventLobbyResult::None) &&
                state.Result != static_cast<std::uint8_t>(TimedEventLobbyResult::Throttled))
                ResultDialog::Show(ResultText(state.Result, state.MinPlayers, state.MaxPlayers));
            if (open) Render();
            return;
        }
        // Out of the portal's range with nothing asked: the window goes.
        Close();
        return;
    }
    // Only a player who was waiting for an answer is told that the event has closed; otherwise the
    // window just goes. IsOpen is tested as well, since the wait can outlast a hidden window.
    if (wasAwaiting && IsOpen()) ResultDialog::Show(Loc::L("timed_event.result.closed"));
    Close();
}

void TimedEventLobbyWindow::OnStatusChanged() {
    // This is the event's own status, not the IsOpen of the window.
    if (!TimedEventClientState::IsOpen()) Close();
}

std::string TimedEventLobbyWindow::ResultText(std::uint8_t result, std::uint8_t minPlayers, std::uint8_t maxPlayers) {
    switch (static_cast<TimedEventLobbyResult>(result)) {
    case TimedEventLobbyResult::Closed:
        return Loc::L("timed_event.result.closed");
    case TimedEventLobbyResult::TooFar:
        return Loc::L("timed_event.result.too_far");
    case TimedEventLobbyResult::AlreadyInRoom:
        return Loc::L("timed_event.result.already_in_room");
    case TimedEventLobbyResult::RoomFull:
        return Loc::L("timed_event.result.room_full");
    case TimedEventLobbyResult::RoomGone:
        return Loc::L("timed_event.result.room_gone");
    case TimedEventLobbyResult::NotFounder:
        return Loc::L("timed_event.result.not_founder");
    case TimedEventLobbyResult::WrongSize:
        return Loc::L("timed_event.result.wrong_size", static_cast<int>(minPlayers), static_cast<int>(maxPlayers));
    case TimedEventLobbyResult::Ineligible:
        return Loc::L("timed_event.result.ineligible");
    case TimedEventLobbyResult::StartUnavailable:
        return Loc::L("timed_event.result.start_unavailable");
    // Results without a text of their own, including numbers the enum does not know, get the
    // general failure text.
    default:
        return Loc::L("timed_event.result.failed");
    }
}

// Lists the members in the order received and marks the first as founder, the same rule by which
// Render offers Start. Members Ann and Bob give "Ann", the suffix, then ", Bob"; a room without
// members gives an empty string.
std::string TimedEventLobbyWindow::MembersText(const Packets::TimedEventLobbyRoom& room) {
    std::string text;
    for (std::size_t i = 0; i < room.Members.size(); ++i) {
        if (i > 0) text += ", ";
        // Other players' names show as written, never as markup.
        text += engine::ui::RichText::Escape(room.Members[i].Nickname);
        if (i == 0) text += " " + Loc::L("timed_event.founder_suffix");
    }
    return text;
}

// Grows the rows to n and shows the first n. Surplus rows are hidden and used again later: with
// five rows and n = 2, rows 2 to 4 are switched off. Without a root or a template no row is made,
// so _rows can stay shorter than n.
void TimedEventLobbyWindow::SetRowCount(std::size_t n) {
    while (_rows.size() < n && _rowsRoot.Get() && _rowPrefab) {
        engine::Object* o = engine::Instantiate(*_rowPrefab, &_rowsRoot->GetObject());
        // Without this break a failed instantiation would loop for ever, as _rows would not grow.
        if (!o) break;
        o->SetName(std::string(RowNamePrefix) + std::to_string(_rows.size()));
        auto* row = o->GetComponent<TimedEventLobbyRowView>();
        if (!row) row = o->AddComponent<TimedEventLobbyRowView>();
        _rows.emplace_back(row);
    }
    for (std::size_t i = 0; i < _rows.size(); ++i)
        if (TimedEventLobbyRowView* row = _rows[i].Get()) SetShown(row, i < n);
}

void TimedEventLobbyWindow::SetButton(RectButtonView* button, bool shown, std::string_view key, bool interactable) {
    if (!button) return;
    SetShown(button, shown);
    if (!shown) return;
    button->SetLabel(Loc::L(key));
    button->SetInteractable(interactable);
}

// Rebuilds the whole view from the stored lobby, so it can follow any change: a new state, another
// locale, an action sent or one that ran out of time.
void TimedEventLobbyWindow::Render() {
    if (WindowFrameView* frame = _frame.Get())
        SetText(frame->Title(), Network::TimedEventCatalog::DisplayName(TimedEventClientState::MechanicKey()));
    const auto& stored = TimedEventClientState::Lobby();
    // All three must hold: a state came during this showing, one is stored, and it says the lobby
    // is open. Otherwise only the loading text remains.
    if (!_hasState || !stored || !stored->Open) {
        SetText(_infoText.Get(), "");
        SetText(_statusText.Get(), "");
        SetShown(_emptyText.Get(), true);
        SetText(_emptyText.Get(), Loc::L("timed_event.loading"));
        SetRowCount(0);
        for (RectButtonView* b : {_createButton.Get(), _leaveButton.Get(), _startButton.Get()}) SetShown(b, false);
        return;
    }
    const Packets::TimedEventLobbyState& s = *stored;
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    const std::int32_t localId = client ? client->LocalPlayerId() : 0;
    const int minPlayers = s.MinPlayers, maxPlayers = s.MaxPlayers;

    std::string info = Loc::L("timed_event.info", minPlayers, maxPlayers);
    // With DailyClaims at 0 the line is left out; with one of three claimed it is given 1 and 3.
    if (s.DailyClaims != 0)
        info += "\n" +
                Loc::L("timed_event.claims_today", static_cast<int>(s.ClaimedToday), static_cast<int>(s.DailyClaims));
    SetText(_infoText.Get(), info);
    SetShown(_emptyText.Get(), s.Rooms.empty());
    if (s.Rooms.empty()) SetText(_emptyText.Get(), Loc::L("timed_event.no_rooms"));

    SetRowCount(s.Rooms.size());
    const bool inNoRoom = s.MyRoomId == 0;
    const Packets::TimedEventLobbyRoom* mine = nullptr;
    const std::string joinLabel = Loc::L("timed_event.join");
    for (std::size_t i = 0; i < s.Rooms.size(); ++i) {
        const Packets::TimedEventLobbyRoom& room = s.Rooms[i];
        // Looked up before the test for a missing row, so the player's room is found even when its
        // row could not be made.
        if (!inNoRoom && room.RoomId == s.MyRoomId) mine = &room;
        TimedEventLobbyRowView* row = i < _rows.size() ? _rows[i].Get() : nullptr;
        if (!row) continue;
        const int count = static_cast<int>(room.Members.size());
        // The handler keeps a copy of the id, because the room itself belongs to a stored list
        // that a later state may replace.
        const std::int32_t roomId = room.RoomId;
        // Join is visible on every row while the player is in no room, but greyed when the room is
        // full or an action is awaited: at 5 of 5 it is shown and cannot be pressed.
        row->Bind(Loc::L("timed_event.room_title", roomId, count, maxPlayers), MembersText(room), inNoRoom,
                  inNoRoom && count < maxPlayers && !_awaiting, joinLabel,
                  [this, roomId] { Send(TimedEventLobbyAction::Join, roomId); });
    }

    const bool inRoom = mine != nullptr;
    // The founder is the first member, compared by player id, since nicknames are display text
    // only.
    const bool founder = inRoom && !mine->Members.empty() && mine->Members.front().PlayerId == localId;
    const int count = inRoom ? static_cast<int>(mine->Members.size()) : 0;
    // With sizes 2 to 5, a founder alone is not ready; from the second member up to the fifth he
    // is.
    const bool ready = minPlayers <= count && count <= maxPlayers;
    // Create and Leave are never shown together. Start is shown to the founder even when the size
    // is wrong, greyed, with the status line giving the reason.
    SetButton(_createButton.Get(), !inRoom, "timed_event.create", !_awaiting);
    SetButton(_leaveButton.Get(), inRoom, "timed_event.leave", !_awaiting);
    SetButton(_startButton.Get(), founder, "timed_event.start", ready && !_awaiting);

    if (!inRoom)
        SetText(_statusText.Get(), Loc::L("timed_event.status.not_in_room"));
    else if (!founder)
        SetText(_statusText.Get(), Loc::L("timed_event.status.waiting_for_founder"));
    else if (ready)
        SetText(_statusText.Get(), Loc::L("timed_event.status.founder_ready"));
    else
        SetText(_statusText.Get(), Loc::L("timed_event.status.founder_waiting", minPlayers));
}

void TimedEventLobbyWindow::Update() {
    if (!IsOpen() || Instance() != this) return;
    // InFlight has turned false without a lobby state. A late answer is still accepted by
    // OnLobbyState, but as one that came unasked, so a late TooFar closes the window.
    if (_awaiting && !_actionGuard.InFlight()) {
        // No lobby state within the guard's time: the buttons come back.
        _awaiting = false;
        Render();
    }
    const engine::Keyboard* keyboard = engine::Keyboard::Current();
    // While a confirmation is open, Escape is left to it, so one key press does not close both.
    if (keyboard && keyboard->WasPressedThisFrame(engine::Key::Escape) && !ConfirmDialog::IsOpen()) HideInternal();
}

void TimedEventLobbyWindow::OnDestroy() {
    TimedEventClientState::OnLobbyState.Unsubscribe(_lobbyToken);
    TimedEventClientState::OnStatusChanged.Unsubscribe(_statusToken);
    if (_subscribed) engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    _subscribed = false;
    ForgetInstance(this);
}

}  // namespace QELT::UI::TimedEvent

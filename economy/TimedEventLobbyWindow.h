#pragma once
// The timed-event lobby window: while it is open it watches the server's
// lobby (Watch on show, Unwatch on hide) and shows its rooms, one row each,
// with the player's actions: create a room, join one, leave it and, for the
// founder of a room of the right size, start the instance. The server holds
// the lobby and answers every action with a lobby state whose result names a
// refusal. One action is awaited at a time; a lobby state ends the wait, and
// so do 5 s without one (the buttons come back). The portal station hands
// over the template and opens, closes and asks it through the statics; one
// instance made on the first Show; takes part in ExclusiveWindows.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/StationWindow.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "protocol/EventPackets.h"
#include "state/RequestGuard.h"
#include "ui/ExclusiveWindows.h"
#include "ui/RectButtonView.h"
#include "ui/WindowFrameView.h"

namespace QELT::UI::TimedEvent {

class TimedEventLobbyRowView : public engine::Component {
public:
    std::string_view TypeName() const override { return "TimedEventLobbyRowView"; }

    engine::Ref<engine::ui::Text> _titleLabel;
    engine::Ref<engine::ui::Text> _membersLabel;
    engine::Ref<RectButtonView> _joinButton;
    std::function<void()> _onJoin;

    // Both texts; the join button is shown only with showJoin, labelled, and
    // interactable only with canJoin.
    void Bind(const std::string& title, const std::string& members, bool showJoin, bool canJoin,
              const std::string& joinLabel, std::function<void()> joinAction);

    void Awake() override;
};

class TimedEventLobbyWindow : public engine::Component,
                              public IExclusiveWindow,
                              public StationWindow<TimedEventLobbyWindow> {
public:
    static constexpr std::string_view MissingPrefabWarning =
        "[TimedEventLobby] Brak prefabu — przypisz _lobbyWindowPrefab w TimedEventLobbyInteractionManager "
        "(MainScene).";
    static constexpr std::string_view RowNamePrefix = "LobbyRoomRow_";

    std::string_view TypeName() const override { return "TimedEventLobbyWindow"; }

    engine::Ref<engine::Object> _root;
    engine::Ref<WindowFrameView> _frame;
    engine::Ref<engine::ui::Text> _infoText;
    engine::Ref<engine::ui::Text> _statusText;
    engine::Ref<engine::ui::Text> _emptyText;
    engine::Ref<engine::ui::RectTransform> _rowsRoot;
    std::shared_ptr<const engine::Template> _rowPrefab;
    engine::Ref<RectButtonView> _createButton;
    engine::Ref<RectButtonView> _leaveButton;
    engine::Ref<RectButtonView> _startButton;

    static void Show();
    static void Close();

    // The localised text of a refusal (WrongSize names the lobby's sizes).
    static std::string ResultText(std::uint8_t result, std::uint8_t minPlayers, std::uint8_t maxPlayers);
    // The members of a room as the row shows them, nicknames escaped.
    static std::string MembersText(const Network::Packets::TimedEventLobbyRoom& room);

    void CloseExclusive() override;
    void Render();

    // A lobby action was sent and neither a lobby state nor the 5 s limit has come since.
    bool Awaiting() const { return _awaiting; }
    bool HasState() const { return _hasState; }
    const std::vector<engine::Ref<TimedEventLobbyRowView>>& Rows() const { return _rows; }

    void Update() override;
    void OnDestroy() override;

private:
    friend class StationWindow<TimedEventLobbyWindow>;
    void InitOnce();
    void EnsureVisible();
    void HideInternal();
    void Send(Network::Packets::TimedEventLobbyAction action, std::int32_t roomId);
    void OnLobbyState(const Network::Packets::TimedEventLobbyState& state);
    void OnStatusChanged();
    void SetRowCount(std::size_t n);
    static void SetButton(RectButtonView* button, bool shown, std::string_view key, bool interactable);

    bool _inited = false;
    std::vector<engine::Ref<TimedEventLobbyRowView>> _rows;
    bool _awaiting = false;
    bool _hasState = false;
    State::RequestGuard _actionGuard;
    engine::EventToken _lobbyToken = 0;
    engine::EventToken _statusToken = 0;
    engine::EventToken _localeToken = 0;
    bool _subscribed = false;
};

}  // namespace QELT::UI::TimedEvent

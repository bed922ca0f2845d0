/*
 * Takes chat lines from the server and from the client itself, sorts them into one bounded history
 * per tab, and shows them either in a full panel or as fading ghost lines. EnqueueEntry is the
 * single way into the histories; _isFullMode then decides whether the scroll view or the ghosts
 * are refreshed. Outgoing text runs from the input field through Parse to TrySend, which either
 * sends it or answers with a local feedback line. The active tab and _stickyPrefix together decide
 * which channel prefix the input line starts with. Update handles keys and uses stored frame
 * numbers so that one key press is not acted on twice.
 */
#include "hud/ChatController.h"

#include <algorithm>

#include "engine/Localisation.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "hud/ChatMessageRowView.h"
#include "hud/HudAnchors.h"
#include "hud/HudRestriction.h"
#include "input/GameAction.h"
#include "input/KeybindManager.h"
#include "input/mobile/PlatformHud.h"
#include "input/mobile/PlatformLayout.h"
#include "input/settings/SettingsData.h"
#include "input/audio/Sfx.h"
#include "input/WorldActionInput.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "state/AdminCheatClientState.h"
#include "state/GuildClientState.h"
#include "state/StoreNetwork.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"
#include "ui/SidePanel.h"
#include "ui/UiResizeHandle.h"
#include "ui/UiScale.h"
#include "ui/UiTypography.h"

namespace QELT::Hud {

namespace {

using Network::Packets::ChatCategory;
using Network::Packets::ChatChannel;

// Holds the current chat as a Ref, so a lookup before Awake or after OnDestroy yields null.
engine::Ref<ChatController>& InstanceRef() {
    static engine::Ref<ChatController> instance;
    return instance;
}

std::size_t Index(ChatTab tab) {
    return static_cast<std::size_t>(tab);
}

// Whispers and other categories have no tab of their own; ShownOn lets whispers through before it
// asks here.
std::optional<ChatTab> TabOf(ChatCategory category) {
    switch (category) {
    case ChatCategory::Player: return ChatTab::Global;
    case ChatCategory::System: return ChatTab::System;
    case ChatCategory::Guild: return ChatTab::Guild;
    case ChatCategory::Faction: return ChatTab::Faction;
    default: return std::nullopt;
    }
}

// The first max code points; a cut never splits a UTF-8 sequence.
std::string CutToCodePoints(std::string_view text, std::size_t max) {
    return std::string(text.substr(0, engine::ui::utf8::ByteOffset(text, max)));
}

}  // namespace

// Expects one leading character and then six hex digits, since it reads pairs at 1, 3 and 5.
// "#B2B2B2" gives 178 / 255, about 0.698, per channel. std::stoi throws on a pair that does not
// start with a hex digit.
engine::Color ChatController::ColorOf(std::string_view hex) {
    const auto byte = [&](std::size_t at) {
        return static_cast<float>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16)) / 255.0f;
    };
    return {byte(1), byte(3), byte(5), 1.0f};
}

// Server messages with one of these keys answer something the player did, so ReceiveMessage marks
// them as feedback and they appear on every tab.
const std::array<const char*, 9> ChatController::FeedbackLocKeys = {
    "chat.sys.guild_not_member", "chat.sys.faction_none", "chat.sys.whisper_offline",
    "chat.sys.whisper_self",     "chat.sys.muted",        "chat.sys.mute_reason",
    "chat.sys.mute_reason_notext", "chat.sys.send_failed", "chat.sys.too_fast"};

ChatController* ChatController::Instance() {
    return InstanceRef().Get();
}

// Static, so a size the player dragged outlives this controller and is put back by the next one in
// the same run. Empty until the first resize.
std::optional<engine::Vector2>& ChatController::SessionPanelSize() {
    static std::optional<engine::Vector2> size;
    return size;
}

// Asks the chat's own field first, then the general input state, so it also works when no chat
// exists.
bool ChatController::IsTyping() {
    if (const ChatController* chat = Instance()) {
        if (const engine::ui::InputField* field = chat->_inputField.Get(); field && field->IsFocused()) return true;
    }
    return Input::UIInputState::IsTypingInInputField();
}

void ChatController::Awake() {
    InstanceRef() = engine::Ref<ChatController>(this);
    engine::Ref<ChatController> self(this);
    // Wraps a member function so that the handler looks the chat up through the Ref at call time
    // and does nothing once it is gone.
    const auto call = [self](void (ChatController::*method)()) {
        return [self, method] {
            if (ChatController* chat = self.Get()) (chat->*method)();
        };
    };
    _guildToken = State::GuildClientState::OnChanged.Subscribe(call(&ChatController::RefreshTabVisibility));
    _restrictionToken = HudRestriction::Changed().Subscribe(call(&ChatController::CloseOnRestriction));
    _settingsToken =
        Settings::SettingsData::ChatVisibilityChanged().Subscribe(call(&ChatController::OnChatVisibilityChanged));
    _sidePanelToken = UI::SidePanel::Changed().Subscribe(call(&ChatController::UpdateGhostSuppression));
    _uiScaleToken = UI::UiScale::Changed().Subscribe(call(&ChatController::UpdateGhostSuppression));
    if (auto* layout = _fullPanelLayout.Get())
        _layoutToken = layout->Applied.Subscribe(call(&ChatController::OnFullPanelLayoutApplied));
    _localeToken = engine::Localisation::Instance().OnLocaleChanged.Subscribe([self](const std::string&) {
        if (ChatController* chat = self.Get()) chat->LocalizeChat();
    });
    if (auto* client = Network::NetworkClient::Instance()) client->RegisterChatController(this);
    WireRuntime();
}

// The events unsubscribed here belong to objects or statics that can outlive the chat. The
// handlers set up in WireRuntime keep no token and rely on their Ref check instead.
void ChatController::OnDestroy() {
    State::GuildClientState::OnChanged.Unsubscribe(_guildToken);
    HudRestriction::Changed().Unsubscribe(_restrictionToken);
    Settings::SettingsData::ChatVisibilityChanged().Unsubscribe(_settingsToken);
    UI::SidePanel::Changed().Unsubscribe(_sidePanelToken);
    UI::UiScale::Changed().Unsubscribe(_uiScaleToken);
    if (auto* layout = _fullPanelLayout.Get()) layout->Applied.Unsubscribe(_layoutToken);
    engine::Localisation::Instance().OnLocaleChanged.Unsubscribe(_localeToken);
    // Cleared only while it still points here; a newer chat whose Awake has already run keeps its
    // place.
    if (InstanceRef().Get() == this) InstanceRef().Reset();
}

// Connects the widgets and sets the closed look: panel hidden, ghosts on, no counter, no unread
// dot. Every widget is optional, and an unset one is skipped.
void ChatController::WireRuntime() {
    engine::Ref<ChatController> self(this);
    if (auto* icon = _iconButton.Get()) {
        icon->Clicked.Subscribe([self] {
            if (ChatController* chat = self.Get()) chat->ToggleChatMode();
        });
        HudRestriction::Register(&icon->GetObject());
    }
    if (auto* handle = _resizeHandle.Get()) {
        handle->Resized.Subscribe([self](engine::Vector2 size) {
            if (ChatController* chat = self.Get()) chat->OnPanelResized(size);
        });
        if (const std::optional<engine::Vector2>& kept = SessionPanelSize()) handle->SetSize(*kept);
    }
    WireTutorialAnchors();
    if (auto* send = _sendButton.Get()) {
        send->Clicked.Subscribe([self] {
            if (ChatController* chat = self.Get()) chat->OnSendClicked();
        });
    }
    if (auto* field = _inputField.Get()) {
        field->Submitted.Subscribe([self](const std::string& text) {
            if (ChatController* chat = self.Get()) chat->OnInputSubmit(text);
        });
        field->ValueChanged.Subscribe([self](const std::string& text) {
            if (ChatController* chat = self.Get()) chat->OnInputChanged(text);
        });
        // The Tab key switches tabs; it never goes into the line.
        field->SetValidator([](const std::string&, int, char32_t c) { return c == U'\t' ? char32_t{0} : c; });
    }
    for (int t = 0; t < TabCount; ++t) {
        if (auto* button = _tabButtons[static_cast<std::size_t>(t)].Get()) {
            // t is captured by value; a reference would leave the handlers reading a loop variable
            // that no longer exists.
            button->Clicked.Subscribe([self, t] {
                if (ChatController* chat = self.Get()) chat->SetTab(static_cast<ChatTab>(t));
            });
        }
    }
    if (auto* counter = _counterText.Get()) counter->GetObject().SetActive(false);
    _unreadDotOn = false;
    if (auto* dot = _unreadDot.Get()) dot->SetActive(false);
    if (auto* panel = _fullPanel.Get()) panel->SetActive(false);
    if (auto* ghosts = _ghostContainer.Get()) ghosts->SetActive(true);
    ApplyTabState();
    LocalizeChat();
    RefreshTabVisibility();
}

// The input and send anchors carry the full panel they sit in, while the icon has none because it
// lies outside the open and close cycle. The pending check parses the line afresh on each call and
// counts a vanished chat as pending.
void ChatController::WireTutorialAnchors() {
    engine::Ref<ChatController> self(this);
    engine::Ref<engine::ui::RectTransform> panel;
    if (engine::Object* full = _fullPanel.Get()) panel = engine::ui::RectTransform::Of(*full);
    if (auto* icon = _iconButton.Get()) HudAnchors::Ensure({&icon->GetObject(), "chat.open", true, nullptr, nullptr});
    if (auto* field = _inputField.Get()) {
        // Pending until the line holds something that can be sent.
        const auto pending = [self] {
            const ChatController* chat = self.Get();
            ParsedMessage parsed;
            return !chat || Parse(chat->InputText(), parsed) != ParseResult::Ok;
        };
        HudAnchors::Ensure({&field->GetObject(), "chat.input", false, pending, panel});
    }
    if (auto* send = _sendButton.Get()) HudAnchors::Ensure({&send->GetObject(), "chat.send", true, nullptr, panel});
}

// Remembers the size for the session and gives the ghost lines the panel's new width; their height
// is left alone.
void ChatController::OnPanelResized(engine::Vector2 size) {
    SessionPanelSize() = size;
    if (engine::Object* ghosts = _ghostContainer.Get()) {
        if (auto* rect = engine::ui::RectTransform::Of(*ghosts))
            rect->SetSizeWithCurrentAnchors(engine::ui::Axis::Horizontal, size.x);
    }
}

// A new layout can move the visible rows, so an open chat goes back to its newest line.
void ChatController::OnFullPanelLayoutApplied() {
    if (_isFullMode && IsActiveAndEnabled()) ScrollToBottomNextFrame();
}

// --- routing -----------------------------------------------------------------

bool ChatController::ShownOn(const ChatEntry& entry, ChatTab tab) {
    // A guild line shows on All and Guild, a system line on All and System. Feedback and whispers
    // show everywhere, so the player sees them whichever tab is open.
    if (tab == ChatTab::All || entry.Feedback || entry.Category == ChatCategory::Whisper) return true;
    return TabOf(entry.Category) == tab;
}

// An id of 0 stands for no sender, and checking it first keeps such entries from matching a local
// id that is also 0.
bool ChatController::IsOwn(const ChatEntry& entry) const {
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    return entry.SenderPlayerId != 0 && client && entry.SenderPlayerId == client->LocalPlayerId();
}

// Stores a copy of the entry in the history of each tab that shows it, then updates what is on
// screen. A whisper thus lands in all histories, a guild line in two.
void ChatController::EnqueueEntry(const ChatEntry& entry) {
    const bool own = IsOwn(entry);
    const bool onActive = ShownOn(entry, _activeTab);
    for (int t = 0; t < TabCount; ++t) {
        const auto tab = static_cast<ChatTab>(t);
        if (!ShownOn(entry, tab)) continue;
        const bool dropped = _history[static_cast<std::size_t>(t)].Push(entry);
        // A full queue gives up its oldest entry on Push, and the matching row has to go too, or
        // the rows would no longer line up with the history.
        if (dropped && _isFullMode && tab == _activeTab) DropOldestRow();
        // Marks tabs only if the line is not visible on the active one. While All is active
        // nothing gets marked, because All shows every entry.
        if (!own && !onActive) SetTabUnread(tab, true);
    }
    if (!_isFullMode) {
        RefreshGhostDisplay();
        const bool ghostOff = _ghostSuppressed || !Settings::SettingsData::ChatGhostEnabled();
        // With ghosts off a closed chat shows nothing of a new line, so the dot on the icon stands
        // in for it. System lines light it even if the active tab would not show them.
        if (ghostOff && (onActive || entry.Category == ChatCategory::System) && !own) {
            _unreadDotOn = true;
            if (auto* dot = _unreadDot.Get()) dot->SetActive(true);
        }
    } else if (onActive) {
        // Back() is the entry just pushed, since onActive means the loop above has stored it in
        // this queue.
        AppendEntryToScrollView(_history[Index(_activeTab)].Back(), true);
    }
}

bool ChatController::UnreadDotShown() const {
    return _unreadDotOn;
}

// Adds a line made on the client, with no server message behind it. With feedback set it shows on
// every tab.
void ChatController::ShowSystemMessage(const std::string& text, bool feedback) {
    ChatEntry entry;
    entry.Category = ChatCategory::System;
    entry.VisibleText = text;
    // Server time is in milliseconds and the stamp in seconds: 5250 becomes 5. The clamp to 0
    // comes before the cast, as a negative time would wrap to a huge unsigned value.
    entry.ServerTimestamp = static_cast<std::uint32_t>(std::max<std::int64_t>(0, Network::NetworkTime::ServerNowMs()) / 1000);
    entry.ReceiveTime = engine::Time::UnscaledTime();
    entry.Feedback = feedback;
    entry.TextIsMarkup = true;
    EnqueueEntry(entry);
}

// Global, faction and guild can be switched off in the settings; system lines and whispers cannot.
bool ChatController::CategoryVisible(ChatCategory category) {
    switch (category) {
    case ChatCategory::Player: return Settings::SettingsData::ChatShowGlobal();
    case ChatCategory::Faction: return Settings::SettingsData::ChatShowFaction();
    case ChatCategory::Guild: return Settings::SettingsData::ChatShowGuild();
    default: return true;
    }
}

// Turns a server broadcast into an entry. A line from a switched-off channel is dropped before the
// sound and the history, so switching the channel on later does not bring it back.
void ChatController::ReceiveMessage(const Network::Packets::ChatMessageBroadcast& message) {
    if (!CategoryVisible(message.Category)) return;
    const Network::NetworkClient* client = Network::NetworkClient::Instance();
    const bool fromSelf = client && message.SenderPlayerId != 0 && message.SenderPlayerId == client->LocalPlayerId();
    // System lines and the player's own echoes make no sound; whispers have a sound of their own.
    if (message.Category != ChatCategory::System && !fromSelf) {
        Audio::Sfx::Play(message.Category == ChatCategory::Whisper ? Audio::SfxId::Whisper : Audio::SfxId::ChatMsg);
    }
    ChatEntry entry;
    entry.MessageId = message.MessageId;
    entry.SenderPlayerId = message.SenderPlayerId;
    entry.Category = message.Category;
    entry.SenderName = message.SenderName;
    entry.TargetName = message.TargetName;
    entry.TargetPlayerId = message.TargetPlayerId;
    entry.SenderGuildTag = message.SenderGuildTag;
    entry.SenderFactionId = message.SenderFactionId;
    entry.SenderIsAdmin = message.SenderIsAdmin;
    // A message with a key is built from the locale texts and may hold markup; one without a key
    // carries plain text and must not be read as markup.
    entry.TextIsMarkup = !message.LocKey.empty();
    entry.VisibleText = message.LocKey.empty()
                            ? message.VisibleText
                            : UI::Loc::LArgs(message.LocKey, UI::LocArgTokens::Resolve(message.LocArgs));
    entry.IsModeratedHidden = message.IsModeratedHidden;
    entry.ServerTimestamp = message.ServerTimestamp;
    entry.ReceiveTime = engine::Time::UnscaledTime();
    entry.Feedback = !message.LocKey.empty() &&
                     std::any_of(FeedbackLocKeys.begin(), FeedbackLocKeys.end(),
                                 [&](const char* key) { return message.LocKey == key; });
    // Recorded before the entry is queued, so that the id is already known when the line is first
    // drawn.
    if (message.IsModeratedHidden) RememberHidden(message.MessageId);
    EnqueueEntry(entry);
}

// The set answers lookups and the deque remembers age, so the oldest ids are forgotten once
// HiddenIdCapacity is passed. Id 0 and ids already known are ignored, which keeps each id in the
// deque once.
void ChatController::RememberHidden(std::uint64_t messageId) {
    if (messageId == 0 || !_hiddenMessageIds.insert(messageId).second) return;
    _hiddenOrder.push_back(messageId);
    while (_hiddenOrder.size() > HiddenIdCapacity) {
        _hiddenMessageIds.erase(_hiddenOrder.front());
        _hiddenOrder.pop_front();
    }
}

// --- reports and moderation -----------------------------------------------------

bool ChatController::IsReportInFlight(std::uint64_t messageId) const {
    // A report counts as in flight until its answer arrives or ReportTimeout has passed; after
    // that the message can be reported again.
    const auto it = _reportsInFlight.find(messageId);
    return it != _reportsInFlight.end() && engine::Time::UnscaledTime() - it->second < ReportTimeout;
}

// Returns false without sending for id 0, for a message already reported and for one still
// awaiting its answer.
bool ChatController::ReportMessage(std::uint64_t messageId) {
    if (messageId == 0 || _reportedMessageIds.contains(messageId) || IsReportInFlight(messageId)) return false;
    // Checked before the report is noted down; otherwise an attempt made offline would block a new
    // one until the timeout.
    if (!State::CanReachServer()) return false;
    // Answers that never came are forgotten, so the set holds only live reports.
    std::erase_if(_reportsInFlight, [now = engine::Time::UnscaledTime()](const auto& r) {
        return now - r.second >= ReportTimeout;
    });
    _reportsInFlight[messageId] = engine::Time::UnscaledTime();
    return State::SendToServer(Network::PacketType::ChatMessageReportRequest,
                               Network::Packets::ChatMessageReportRequest{messageId});
}

void ChatController::ReceiveReportAck(const Network::Packets::ChatMessageReportAck& ack) {
    // Only the answer to a report this chat sent counts: a stream of answers
    // nobody asked for adds neither ids nor lines.
    if (_reportsInFlight.erase(ack.MessageId) == 0) return;
    // A refused report leaves the id out, so the player may report that message again.
    if (ack.Accepted) _reportedMessageIds.insert(ack.MessageId);
    if (!ack.LocKey.empty()) ShowSystemMessage(UI::Loc::L(ack.LocKey), true);
    if (_isFullMode) RebuildScrollViewContent();
}

// Applies a later change of a message's hidden state and redraws whichever view is in use.
void ChatController::ApplyModerationUpdate(std::uint64_t messageId, bool hidden) {
    if (hidden) {
        RememberHidden(messageId);
    } else if (_hiddenMessageIds.erase(messageId) != 0) {
        // Both containers have to lose the id. If it stayed in the deque and the message were
        // hidden again, it would be queued twice, and the older copy reaching the front would drop
        // it from the set too early.
        std::erase(_hiddenOrder, messageId);
    }
    if (_isFullMode) {
        RebuildScrollViewContent();
    } else {
        RefreshGhostDisplay();
    }
}

// --- tabs and channels -------------------------------------------------------------

bool ChatController::TabVisible(ChatTab tab) const {
    // Faction and guild tabs need both the setting and a membership. All and System cannot be
    // hidden, which is why All serves as the fallback elsewhere.
    switch (tab) {
    case ChatTab::Global: return Settings::SettingsData::ChatShowGlobal();
    case ChatTab::Faction: return Settings::SettingsData::ChatShowFaction() && State::GuildClientState::HasFaction();
    case ChatTab::Guild: return Settings::SettingsData::ChatShowGuild() && State::GuildClientState::InGuild();
    default: return true;
    }
}

void ChatController::RefreshTabVisibility() {
    for (int t = 0; t < TabCount; ++t) {
        if (auto* button = _tabButtons[static_cast<std::size_t>(t)].Get()) {
            button->SetInteractable(true);
            button->GetObject().SetActive(TabVisible(static_cast<ChatTab>(t)));
        }
    }
    // Joining or leaving a guild and changing a setting both end up here, so the open tab may just
    // have vanished.
    if (!TabVisible(_activeTab)) SetTab(ChatTab::All);
}

// Returns the locale key of the reason why the player cannot write to a channel, or nothing if
// they can. The setting is checked before the membership, so a switched-off guild channel reports
// channel_disabled even to a player without a guild. Channels without a case, whispers among them,
// have no objection here.
std::optional<std::string> ChatController::ChannelError(ChatChannel channel) const {
    switch (channel) {
    case ChatChannel::Global:
        if (!Settings::SettingsData::ChatShowGlobal()) return "chat.sys.channel_disabled";
        return std::nullopt;
    case ChatChannel::Guild:
        if (!Settings::SettingsData::ChatShowGuild()) return "chat.sys.channel_disabled";
        if (!State::GuildClientState::InGuild()) return "chat.sys.guild_not_member";
        return std::nullopt;
    case ChatChannel::Faction:
        if (!Settings::SettingsData::ChatShowFaction()) return "chat.sys.channel_disabled";
        if (!State::GuildClientState::HasFaction()) return "chat.sys.faction_none";
        return std::nullopt;
    default: return std::nullopt;
    }
}

// Purges first, so that the redraw works from cleaned histories, then settles the tabs, since the
// prefix depends on which tab is active.
void ChatController::OnChatVisibilityChanged() {
    PurgeHiddenChannels();
    RefreshTabVisibility();
    if (_isFullMode) {
        ApplyTabPrefix();
        RebuildScrollViewContent();
    } else {
        RefreshGhostDisplay();
    }
}

// Entries of a switched-off channel leave all histories for good. Hidden tabs also lose their
// unread mark, or it would reappear with the tab.
void ChatController::PurgeHiddenChannels() {
    for (ChatQueue& queue : _history) queue.KeepIf([](const ChatEntry& e) { return CategoryVisible(e.Category); });
    for (int t = 0; t < TabCount; ++t) {
        const auto tab = static_cast<ChatTab>(t);
        if (!TabVisible(tab)) _tabUnread[static_cast<std::size_t>(t)] = false;
    }
    ApplyTabState();
}

void ChatController::SetTabUnread(ChatTab tab, bool unread) {
    // Leaves early when nothing changes, as ApplyTabState restyles the whole row of tabs.
    if (_tabUnread[Index(tab)] == unread) return;
    _tabUnread[Index(tab)] = unread;
    ApplyTabState();
}

// Brings images, labels and unread dots in line with _activeTab and _tabUnread. It changes
// neither, so it can be called at any time.
void ChatController::ApplyTabState() {
    for (int t = 0; t < TabCount; ++t) {
        const auto i = static_cast<std::size_t>(t);
        const auto tab = static_cast<ChatTab>(t);
        const bool active = tab == _activeTab;
        if (auto* image = _tabImages[i].Get()) image->SetEnabled(active);
        if (auto* label = _tabLabels[i].Get()) {
            engine::Color color = active ? _tabActiveColor : _tabInactiveColor;
            const char* channel = tab == ChatTab::Global    ? GlobalColor
                                  : tab == ChatTab::Faction ? FactionChannelColor
                                  : tab == ChatTab::Guild   ? GuildColor
                                                            : nullptr;
            if (channel) {
                const engine::Color c = ColorOf(channel);
                // Moves the channel colour towards the inactive colour by TabInactiveDim, where 0
                // keeps the channel colour and 1 gives the plain inactive one. With a factor of
                // 0.5, a red of 1.0 and an inactive red of 0.6 give 0.8.
                color = active ? c
                               : engine::Color{c.r + (_tabInactiveColor.r - c.r) * TabInactiveDim,
                                               c.g + (_tabInactiveColor.g - c.g) * TabInactiveDim,
                                               c.b + (_tabInactiveColor.b - c.b) * TabInactiveDim,
                                               c.a + (_tabInactiveColor.a - c.a) * TabInactiveDim};
            }
            label->SetColor(color);
        }
        if (auto* dot = _tabUnreadDots[i].Get()) dot->SetActive(_tabUnread[i]);
    }
}

// A hidden tab falls back to All. With the panel open, the prefix is set before the focus, so the
// caret lands behind the finished text.
void ChatController::SetTab(ChatTab tab) {
    if (!TabVisible(tab)) tab = ChatTab::All;
    _activeTab = tab;
    _tabUnread[Index(tab)] = false;
    ApplyTabState();
    if (_isFullMode) {
        ApplyTabPrefix();
        FocusInputAtEnd();
        RebuildScrollViewContent();
    } else {
        RefreshGhostDisplay();
    }
}

// Steps to the next visible tab in the given direction, 1 or -1, and wraps at both ends.
void ChatController::CycleTab(int direction) {
    int tab = static_cast<int>(_activeTab);
    for (int step = 0; step < TabCount; ++step) {
        // Adding TabCount keeps the left side of % from going negative: with five tabs, going back
        // from index 0 gives (0 - 1 + 5) % 5 = 4.
        tab = (tab + direction + TabCount) % TabCount;
        if (TabVisible(static_cast<ChatTab>(tab))) break;
    }
    SetTab(static_cast<ChatTab>(tab));
}

void ChatController::LocalizeChat() {
    // The order has to match the ChatTab values, because the same index picks the label in
    // _tabLabels.
    static constexpr std::array<const char*, TabCount> keys = {"chat_tab_all", "chat_tab_system", "chat_tab_global",
                                                               "chat_tab_faction", "chat_tab_guild"};
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (auto* label = _tabLabels[i].Get()) label->SetText(UI::Loc::L(keys[i]));
    if (auto* field = _inputField.Get()) {
        if (auto* placeholder = field->PlaceholderText()) placeholder->SetText(UI::Loc::L("chat_placeholder"));
    }
    if (auto* send = _sendButton.Get()) {
        // (The panel, and the button with it, may be hidden.)
        if (auto* caption = send->GetObject().GetComponentInChildren<engine::ui::Text>(true))
            caption->SetText(UI::Loc::L("chat_send"));
    }
    if (_isFullMode) RebuildScrollViewContent();
}

// --- prefixes --------------------------------------------------------------------

bool ChatController::PrefixUsable(std::string_view prefix) const {
    // Only the three channel prefixes can be refused. A whisper prefix is always usable, so a
    // sticky whisper target survives any change of settings or membership.
    if (prefix == CmdGlobal) return !ChannelError(ChatChannel::Global);
    if (prefix == CmdFaction) return !ChannelError(ChatChannel::Faction);
    if (prefix == CmdGuild) return !ChannelError(ChatChannel::Guild);
    return true;
}

// Prefers the last prefix used, then the first usable of global, faction and guild. If none is
// usable the sticky one is returned all the same, and TrySend tells the player why it fails.
std::string ChatController::DefaultWritePrefix() const {
    if (PrefixUsable(_stickyPrefix)) return _stickyPrefix;
    for (const char* prefix : {CmdGlobal, CmdFaction, CmdGuild})
        if (PrefixUsable(prefix)) return prefix;
    return _stickyPrefix;
}

std::string ChatController::PrefixForTab(ChatTab tab) const {
    switch (tab) {
    case ChatTab::Global: return CmdGlobal;
    case ChatTab::Faction: return CmdFaction;
    case ChatTab::Guild: return CmdGuild;
    default: return DefaultWritePrefix();
    }
}

// A channel tab forces its own prefix onto the line and makes it sticky. All and System keep a
// usable channel or whisper prefix that is already typed and replace anything else with the
// default.
void ChatController::ApplyTabPrefix() {
    const std::string current = InputText();
    if (_activeTab == ChatTab::Global || _activeTab == ChatTab::Faction || _activeTab == ChatTab::Guild) {
        _stickyPrefix = PrefixForTab(_activeTab);
        SetInputText(ReplaceInputPrefix(current, _stickyPrefix));
        return;
    }
    if (const auto inField = FieldPrefix(current); inField && PrefixUsable(*inField) &&
                                                    (*inField == CmdGlobal || *inField == CmdFaction ||
                                                     *inField == CmdGuild || inField->starts_with("/w ")))
        return;
    SetInputText(ReplaceInputPrefix(current, DefaultWritePrefix()));
}

std::string ChatController::InputText() const {
    const engine::ui::InputField* field = _inputField.Get();
    return field ? field->GetText() : std::string();
}

void ChatController::SetInputText(const std::string& text) {
    engine::ui::InputField* field = _inputField.Get();
    if (!field) return;
    field->SetText(text);
    // The caret counts code points, not bytes: "né" is three bytes long but ends at 2. The length
    // is read back from the field, which may hold something other than the text passed in.
    field->SetCaretPosition(static_cast<int>(engine::ui::utf8::CodePointCount(field->GetText())));
}

// Puts the caret at the end and, unless a soft keyboard is in use, gives the field the keyboard.
// Update sets the caret once more in the next frame, through _caretFrame, in case the activation
// takes effect late and selects the text.
void ChatController::FocusInputAtEnd() {
    engine::ui::InputField* field = _inputField.Get();
    if (!field) return;
    const int end = static_cast<int>(engine::ui::utf8::CodePointCount(field->GetText()));
    field->SetCaretPosition(end);
    if (Mobile::PlatformHud::SoftKeyboard()) return;
    // The keyboard's keys and text go to the selected object: the line takes them,
    // with the caret after the text (an activation selects all of it).
    if (engine::ui::EventSystem* events = engine::ui::EventSystem::Current()) events->SetSelected(&field->GetObject());
    field->ActivateInputField();
    field->SetCaretPosition(end);
    _caretFrame = engine::Time::FrameCount() + 1;
}

// --- opening, closing, sending -------------------------------------------------------

void ChatController::OpenChat() {
    // Does nothing on an open chat, so callers need not check. The mode is set first because the
    // counter logic in OnInputChanged reads it, and the panel is shown before its field is
    // focused.
    if (_isFullMode) return;
    _isFullMode = true;
    _unreadDotOn = false;
    if (auto* dot = _unreadDot.Get()) dot->SetActive(false);
    if (auto* ghosts = _ghostContainer.Get()) ghosts->SetActive(false);
    if (auto* panel = _fullPanel.Get()) panel->SetActive(true);
    RebuildScrollViewContent();
    ApplyTabPrefix();
    // Run by hand to bring the counter up to date, as the text may be the same as when the chat
    // was closed.
    OnInputChanged(InputText());
    FocusInputAtEnd();
    _openedFrame = engine::Time::FrameCount();
}

void ChatController::CloseChat() {
    if (!_isFullMode) return;
    _isFullMode = false;
    // Update reads this frame number so that the press that closed the chat does not open it
    // again.
    _closedFrame = engine::Time::FrameCount();
    if (auto* ghosts = _ghostContainer.Get()) ghosts->SetActive(true);
    if (auto* panel = _fullPanel.Get()) panel->SetActive(false);
    if (auto* field = _inputField.Get()) {
        field->DeactivateInputField();
        // Nor does a closed line keep the keyboard (Enter on it would edit it again).
        engine::ui::EventSystem* events = engine::ui::EventSystem::Current();
        if (events && events->CurrentSelected() == &field->GetObject()) events->SetSelected(nullptr);
    }
    RefreshGhostDisplay();
}

void ChatController::ToggleChatMode() {
    if (_isFullMode) {
        CloseChat();
    } else {
        OpenChat();
    }
}

void ChatController::CloseOnRestriction() {
    // Only closes: when the restriction ends, the chat stays shut until the player opens it.
    if (HudRestriction::Active()) CloseChat();
}

std::size_t ChatController::CurrentLimit() const {
    return State::AdminCheatClientState::IsAdmin() ? AdminMaxMessageLength : MaxMessageLength;
}

// Sends a parsed line or explains why not, and returns whether it was sent. Callers must deal with
// ParseResult::Empty first, because it would be handled like Ok here. The first reason found wins:
// the prefix or channel, then the cooldown, then the connection. On an error the text stays in the
// line and keeps the focus.
bool ChatController::TrySend(ParseResult result, const ParsedMessage& parsed) {
    std::optional<std::string> error;
    if (result == ParseResult::UnknownCommand) {
        error = "chat.sys.unknown_command";
    } else if (result == ParseResult::NoPrefix) {
        error = "chat.sys.prefix_required";
    } else {
        error = ChannelError(parsed.Channel);
    }
    const float now = engine::Time::UnscaledTime();
    // (A tenth of a millisecond of slack: the clock's float steps never hold back a send on time.)
    if (!error && now - _lastSendTime < SendCooldown - 1e-4f) error = "chat.sys.too_fast";
    // A line that cannot leave the client is not counted as sent: the text stays, no throttle starts.
    if (!error && !State::CanReachServer()) error = "chat.sys.send_failed";
    if (error) {
        ShowSystemMessage(UI::Loc::L(*error), true);
        FocusInputAtEnd();
        return false;
    }
    Network::Packets::ChatMessageRequest request;
    // Cuts the body to the limit once more at the point of sending, whatever the field let
    // through.
    request.Text = CutToCodePoints(parsed.Body, CurrentLimit());
    request.Channel = parsed.Channel;
    if (parsed.Channel == ChatChannel::Whisper) request.Target = parsed.Target;
    State::SendToServer(Network::PacketType::ChatMessageRequest, request);
    _lastSendTime = now;
    _stickyPrefix = parsed.Prefix;
    // Has to follow the sticky prefix above: on All and System PrefixForTab falls back to it, so
    // after a whisper the next line starts with the same target. On a channel tab the tab's own
    // prefix returns.
    SetInputText(PrefixForTab(_activeTab) + " ");
    CloseChat();
    return true;
}

// Serves the send button and also the chat key when the line has no focus. An empty line closes
// the chat instead of sending.
void ChatController::OnSendClicked() {
    ParsedMessage parsed;
    const ParseResult result = Parse(InputText(), parsed);
    if (result == ParseResult::Empty) {
        CloseChat();
        return;
    }
    TrySend(result, parsed);
}

void ChatController::OnInputSubmit(const std::string& text) {
    const std::int64_t frame = engine::Time::FrameCount();
    // Tells Update that this frame's press has been used, so the same key does not send a second
    // time.
    _submitFrame = frame;
    ParsedMessage parsed;
    const ParseResult result = Parse(text, parsed);
    if (result == ParseResult::Empty) {
        // The press that opened the chat is not also a submit of the empty line.
        if (frame - _openedFrame > 1) CloseChat();
        return;
    }
    TrySend(result, parsed);
}

// Holds the line to the length limit and updates the counter. Only the body counts; the prefix is
// free.
void ChatController::OnInputChanged(const std::string& text) {
    const std::size_t limit = CurrentLimit();
    const std::size_t body = BodyLength(text);
    if (body > limit) {
        // Adds the prefix length to the limit. For a limit of 200 and a text of 210 code points
        // with a body of 205, the prefix takes 5, so 205 code points are kept.
        const std::size_t keep = limit + (engine::ui::utf8::CodePointCount(text) - body);
        if (auto* field = _inputField.Get()) field->SetText(CutToCodePoints(text, keep));
        return;
    }
    engine::ui::Text* counter = _counterText.Get();
    if (!counter) return;
    // The counter appears once the body reaches CounterFromRatio of the limit; with a soft
    // keyboard it shows the whole time the chat is open.
    const bool show = static_cast<float>(body) >= CounterFromRatio * static_cast<float>(limit) ||
                      (_isFullMode && Mobile::PlatformHud::SoftKeyboard());
    counter->GetObject().SetActive(show);
    counter->SetText(std::to_string(body) + "/" + std::to_string(limit));
    counter->SetColor(body >= limit ? UI::UiTypography::WarningOn(UI::UiSurface::Dark)
                                    : engine::Color{0xB2 / 255.0f, 0xB2 / 255.0f, 0xB2 / 255.0f, 1.0f});
}

// Puts a map position into the line. A second call replaces the position inserted before instead
// of adding another: "go 10:20" followed by 30:40 becomes "go 30:40". If the player has edited the
// old one away, the new one goes to the end.
void ChatController::SetPositionInInput(const std::string& position) {
    if (position.empty()) return;
    OpenChat();
    std::string text = InputText();
    // An empty search string would match at the end of the text and count as found, so it is ruled
    // out first.
    const std::size_t at = _insertedPosition.empty() ? std::string::npos : text.rfind(_insertedPosition);
    if (at != std::string::npos) {
        text.replace(at, _insertedPosition.size(), position);
    } else {
        if (!text.empty() && text.back() != ' ') text += ' ';
        text += position;
    }
    _insertedPosition = position;
    SetInputText(text);
    FocusInputAtEnd();
}

// A click on a sender's name turns the line into a whisper to them, keeping the text already
// typed. Links of another kind, and a whisper link without a name, are ignored.
void ChatController::OnRowLinkClicked(const std::string& linkId) {
    if (!_isFullMode) return;
    const std::string_view prefix = WhisperLinkPrefix;
    if (!linkId.starts_with(prefix) || linkId.size() == prefix.size()) return;
    _stickyPrefix = std::string(CmdWhisper) + " " + linkId.substr(prefix.size());
    SetInputText(ReplaceInputPrefix(InputText(), _stickyPrefix));
    FocusInputAtEnd();
}

// --- the frame ------------------------------------------------------------------------

void ChatController::Update() {
    // The frame number is read once and compared with the frames stored on opening, closing and
    // submitting.
    const std::int64_t frame = engine::Time::FrameCount();
    const Input::KeybindManager* keys = Input::KeybindManager::Instance();
    if (_isFullMode) {
        engine::ui::InputField* field = _inputField.Get();
        const bool focused = field && field->IsFocused();
        // Tab switches tabs only while the line has the focus; with shift held it goes backwards.
        if (const engine::Keyboard* keyboard = engine::Keyboard::Current();
            keyboard && focused && keyboard->WasPressedThisFrame(engine::Key::Tab)) {
            const bool shift =
                keyboard->IsPressed(engine::Key::LeftShift) || keyboard->IsPressed(engine::Key::RightShift);
            CycleTab(shift ? -1 : 1);
        }
        if (Mobile::PlatformHud::ChatClosesOnWorldTap() &&
            (Input::WorldActionInput::IsDown(Input::GameAction::Move) ||
             Input::WorldActionInput::IsDown(Input::GameAction::SelectTarget)) &&
            !Input::WorldActionInput::IsPointerOverUi()) {
            CloseChat();
        } else if (keys && !focused && !Input::UIInputState::IsTypingInInputField() && frame - _openedFrame > 1 &&
                   frame != _submitFrame && keys->IsKeyDown(Input::GameAction::OpenChat)) {
            // A focused line sends through its own Submitted event, so this path is for an
            // unfocused one. The frame checks rule out the press that opened the chat and a press
            // already used by a submit.
            OnSendClicked();
        }
        if (frame == _caretFrame && field && field->IsFocused())
            field->SetCaretPosition(static_cast<int>(engine::ui::utf8::CodePointCount(field->GetText())));
        if (frame == _scrollFrame) {
            // The rows added since the last layout count only once the canvas has laid them out.
            engine::ui::Canvas::ForceUpdateCanvases();
            // Position 0 is the bottom of the scroll range, where the newest row is.
            if (auto* scroll = _scrollView.Get()) scroll->SetVerticalNormalizedPosition(0.0f);
        }
    } else if (!IsTyping() && keys && frame - _closedFrame > 1 && keys->IsKeyDown(Input::GameAction::OpenChat) &&
               !HudRestriction::Active()) {
        // Reached only if nobody is typing, no restriction applies and more than one frame has
        // passed since closing: closed in frame 50, the key works again from frame 52.
        OpenChat();
    }
    // Runs in both modes, so the fades keep their time while the panel covers them.
    UpdateGhostFades();
}

}  // namespace QELT::Hud

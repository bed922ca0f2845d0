#pragma once
// The chat of the gameplay scene: the history of five tabs (100 entries each),
// the input line with its slash commands and the send throttle, the game-wide
// sink of system and feedback lines, the typing test of every hotkey reader,
// the rows of the open chat, reports and moderation, and the ghost lines that
// float over the HUD while it is closed.
//
// Names, tags and texts of other players and of the server are kept as
// received; they are escaped where they enter rich text, and their control
// characters show as visible escapes, so that no line can style, link or
// break into another. Times are unscaled seconds (engine::Time::UnscaledTime).
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "engine/ui/Graphic.h"
#include "hud/ChatEntry.h"
#include "protocol/ChatPackets.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace engine::ui

namespace QELT::Mobile {
class PlatformLayout;
}
namespace QELT::UI {
class UiResizeHandle;
}

namespace QELT::Hud {

class ChatMessageRowView;

enum class ParseResult : std::int32_t { Ok = 0, Empty = 1, NoPrefix = 2, UnknownCommand = 3 };

struct ParsedMessage {
    Network::Packets::ChatChannel Channel = Network::Packets::ChatChannel::Global;
    std::string Target;
    std::string Body;
    std::string Prefix;  // "/all", "/f", "/g" or "/w " + target
};

class ChatController : public engine::Component {
public:
    static constexpr std::size_t HistoryCapacity = ChatQueue::Capacity;
    static constexpr std::size_t MaxMessageLength = 150;
    static constexpr std::size_t AdminMaxMessageLength = 1000;
    static constexpr float CounterFromRatio = 0.8f;
    static constexpr float SendCooldown = 1.6f;
    static constexpr float ReportTimeout = 5.0f;  // a report without an answer may be sent again after this
    static constexpr const char* CmdGlobal = "/all";
    static constexpr const char* CmdFaction = "/f";
    static constexpr const char* CmdGuild = "/g";
    static constexpr const char* CmdWhisper = "/w";
    static constexpr const char* WhisperLinkPrefix = "w:";
    static constexpr float TabInactiveDim = 0.5f;
    // Ghost lines.
    static constexpr int GhostSlotCount = 8;
    static constexpr float GhostRowSpacing = 2.0f;
    static constexpr float GhostLifetime = 10.0f;
    static constexpr float GhostReadCharsPerSecond = 20.0f;
    static constexpr float GhostFadeDuration = 1.5f;
    // Moderated ids kept (more than the queues can show at once; the oldest go first).
    static constexpr std::size_t HiddenIdCapacity = 5 * HistoryCapacity + 12;

    // Colours of the rich text ("#RRGGBB").
    static constexpr const char* GlobalColor = "#EDEDED";
    static constexpr const char* FactionChannelColor = "#FF9F43";
    static constexpr const char* GuildColor = "#5CC8E8";
    static constexpr const char* WhisperColor = "#FF8AC8";
    static constexpr const char* AdminColor = "#A6E22E";
    static constexpr const char* SystemColor = "#B8AE9C";
    static constexpr const char* ErrorColor = "#FF5C5C";
    static constexpr const char* MetaColor = "#8E8E8E";

    static const std::array<const char*, 9> FeedbackLocKeys;
    static constexpr std::string_view PanelTemplatePath = "UI/ChatPanel";
    static constexpr std::string_view RowTemplatePath = "UI/ChatMessageRow";

    // Set by the panel template.
    engine::Ref<engine::ui::Button> _iconButton;
    engine::Ref<engine::Object> _unreadDot;
    engine::Ref<engine::Object> _ghostContainer;
    engine::Ref<engine::ui::CanvasGroup> _ghostContainerGroup;
    std::array<engine::Ref<engine::ui::RectTransform>, GhostSlotCount> _ghostSlots;
    std::array<engine::Ref<engine::ui::Text>, GhostSlotCount> _ghostTexts;
    std::array<engine::Ref<engine::ui::CanvasGroup>, GhostSlotCount> _ghostGroups;
    engine::Ref<engine::Object> _fullPanel;
    std::array<engine::Ref<engine::ui::Button>, TabCount> _tabButtons;
    std::array<engine::Ref<engine::ui::Image>, TabCount> _tabImages;
    std::array<engine::Ref<engine::ui::Text>, TabCount> _tabLabels;
    std::array<engine::Ref<engine::Object>, TabCount> _tabUnreadDots;
    engine::Ref<engine::ui::ScrollRect> _scrollView;
    engine::Ref<engine::ui::RectTransform> _content;
    engine::Ref<engine::ui::InputField> _inputField;
    engine::Ref<engine::ui::Button> _sendButton;
    engine::Ref<engine::ui::Text> _counterText;
    engine::Ref<UI::UiResizeHandle> _resizeHandle;
    engine::Ref<Mobile::PlatformLayout> _fullPanelLayout;
    std::shared_ptr<const engine::Template> chatMessageRowTemplate;
    engine::ui::SpriteRef _gemSapphire, _gemEmerald, _gemRuby;
    // Opens a player's profile (set by the panel's template; nothing without it).
    std::function<void(std::int32_t)> inspectPlayer;
    engine::Color _tabActiveColor{0.92f, 0.78f, 0.45f, 1.0f};
    engine::Color _tabInactiveColor{0.7f, 0.7f, 0.7f, 1.0f};

    std::string_view TypeName() const override { return "ChatController"; }

    // The live chat, or nullptr.
    static ChatController* Instance();
    // The chat's input or any other text field has the keyboard focus.
    static bool IsTyping();
    // The size the player last gave the panel; kept for the whole process, so a
    // chat made again after a scene load gets it back (none until a resize).
    static std::optional<engine::Vector2>& SessionPanelSize();

    void Awake() override;

    void OnDestroy() override;
    void Update() override;

    // A plain system line, or with feedback a line on every tab in the error
    // colour; the text is already localised.
    void ShowSystemMessage(const std::string& text, bool feedback = false);
    // A delivered line (packet 52).
    void ReceiveMessage(const Network::Packets::ChatMessageBroadcast& message);
    // The answer to a report (packet 64): taken only for a report in flight.
    void ReceiveReportAck(const Network::Packets::ChatMessageReportAck& ack);
    // A moderation change (packet 65).
    void ApplyModerationUpdate(std::uint64_t messageId, bool hidden);
    // Opens the chat and puts the map position into the input (replacing the one pasted before).
    void SetPositionInInput(const std::string& position);

    // Input parsing and prefixes (pure).
    static ParseResult Parse(std::string_view text, ParsedMessage& parsed);
    static std::size_t BodyLength(std::string_view text);
    static std::optional<std::string> FieldPrefix(std::string_view text);
    static std::string ReplaceInputPrefix(std::string_view text, std::string_view prefix);
    // The text with every control character (C0, DEL, C1, bidirectional
    // controls, line and paragraph separators) written as a visible escape.
    static std::string ShowControls(std::string_view text);

    // Opening, closing, tabs, sending.
    void OpenChat();
    void CloseChat();
    void ToggleChatMode();
    void SetTab(ChatTab tab);
    void CycleTab(int direction);
    void OnSendClicked();
    void OnInputSubmit(const std::string& text);
    void OnInputChanged(const std::string& text);
    // Sends the parsed input, or shows why not as a feedback line; true when sent.
    bool TrySend(ParseResult result, const ParsedMessage& parsed);
    // Reports a line (one report in flight per id); false when nothing was sent.
    bool ReportMessage(std::uint64_t messageId);
    // A link of a row was clicked ("w:" + name opens a whisper to name).
    void OnRowLinkClicked(const std::string& linkId);
    void OnChatVisibilityChanged();
    void RefreshTabVisibility();
    void UpdateGhostSuppression();
    void RefreshGhostDisplay();
    // The resize handle gave the panel a new size.
    void OnPanelResized(engine::Vector2 size);
    // The panel's platform layout placed it anew.
    void OnFullPanelLayoutApplied();

    // Reads.
    bool IsFullMode() const { return _isFullMode; }
    ChatTab ActiveTab() const { return _activeTab; }
    const ChatQueue& History(ChatTab tab) const { return _history[static_cast<std::size_t>(tab)]; }
    bool TabUnread(ChatTab tab) const { return _tabUnread[static_cast<std::size_t>(tab)]; }
    bool UnreadDotShown() const;
    const std::string& StickyPrefix() const { return _stickyPrefix; }
    std::string InputText() const;
    bool IsHidden(std::uint64_t messageId) const { return messageId != 0 && _hiddenMessageIds.contains(messageId); }
    bool IsReported(std::uint64_t messageId) const { return _reportedMessageIds.contains(messageId); }
    bool IsReportInFlight(std::uint64_t messageId) const;
    std::size_t ReportedCount() const { return _reportedMessageIds.size(); }
    std::size_t HiddenCount() const { return _hiddenMessageIds.size(); }
    bool TabVisible(ChatTab tab) const;
    static bool ShownOn(const ChatEntry& entry, ChatTab tab);
    std::size_t CurrentLimit() const;
    // The rows of the open chat, oldest first.
    std::vector<ChatMessageRowView*> Rows() const;
    // The ghost entries of a tab, oldest first; the lifetime of an entry.
    std::vector<const ChatEntry*> GhostEntries(ChatTab tab) const;
    static float GhostLifetimeFor(const ChatEntry& entry, std::string_view displayText);
    bool GhostSuppressed() const { return _ghostSuppressed; }
    float GhostAlpha(int slot) const;
    std::string GhostText(int slot) const;

    // Rich text of an entry, as rows and ghost lines show it.
    std::string GetDisplayText(const ChatEntry& entry) const;
    std::string FormatMeta(const ChatEntry& entry) const;
    std::string FormatBody(const ChatEntry& entry) const;
    static std::string EntryBodyColor(const ChatEntry& entry, bool hidden);
    static std::string AccentColor(const ChatEntry& entry);
    // A "#RRGGBB" colour as the toolkit's colour.
    static engine::Color ColorOf(std::string_view hex);
    // A name that can carry a whisper link: not empty, without '"', '<', '>', blanks or control characters.
    static bool LinkableName(std::string_view name);

private:
    void EnqueueEntry(const ChatEntry& entry);
    bool IsOwn(const ChatEntry& entry) const;
    static bool CategoryVisible(Network::Packets::ChatCategory category);
    std::optional<std::string> ChannelError(Network::Packets::ChatChannel channel) const;
    bool PrefixUsable(std::string_view prefix) const;
    std::string DefaultWritePrefix() const;
    std::string PrefixForTab(ChatTab tab) const;
    void ApplyTabPrefix();
    void SetInputText(const std::string& text);
    void FocusInputAtEnd();
    void SetTabUnread(ChatTab tab, bool unread);
    void ApplyTabState();
    void LocalizeChat();
    void PurgeHiddenChannels();
    void CloseOnRestriction();
    void WireRuntime();
    void WireTutorialAnchors();
    void RememberHidden(std::uint64_t messageId);

    // Rows.
    void AppendEntryToScrollView(const ChatEntry& entry, bool scrollToBottom);
    void BindRow(ChatMessageRowView& row, const ChatEntry& entry);
    void RebuildScrollViewContent();
    void DropOldestRow();
    void ScrollToBottomNextFrame();

    // Ghost lines.
    void HideGhostSlot(int slot);
    void UpdateGhostFades();
    std::string FormatGhost(const ChatEntry& entry) const;

    std::array<ChatQueue, TabCount> _history;
    std::unordered_set<std::uint64_t> _reportedMessageIds;
    std::unordered_set<std::uint64_t> _hiddenMessageIds;
    std::deque<std::uint64_t> _hiddenOrder;  // insertion order, for the cap
    std::unordered_map<std::uint64_t, float> _reportsInFlight;  // id -> sent at
    bool _isFullMode = false;
    ChatTab _activeTab = ChatTab::All;
    std::array<bool, TabCount> _tabUnread{};
    bool _unreadDotOn = false;
    std::string _stickyPrefix = CmdGlobal;
    std::string _insertedPosition;
    float _lastSendTime = -100.0f;
    std::int64_t _openedFrame = -10;
    std::int64_t _closedFrame = -10;
    std::int64_t _submitFrame = -10;
    std::int64_t _scrollFrame = -1;  // frame in which the list scrolls to the bottom
    std::int64_t _caretFrame = -1;   // frame in which the caret moves to the end
    bool _ghostSuppressed = false;
    std::array<float, GhostSlotCount> _ghostEnds{};  // unscaled end of each live slot's life, 0 when none
    std::vector<engine::Ref<ChatMessageRowView>> _rows;  // oldest first
    engine::Ref<ChatMessageRowView> _spareRow;           // a dropped row waiting to be rebound
    bool _rowTemplateMissingLogged = false;
    engine::EventToken _guildToken = 0, _restrictionToken = 0, _settingsToken = 0, _sidePanelToken = 0,
                       _localeToken = 0, _uiScaleToken = 0, _layoutToken = 0;
};

}  // namespace QELT::Hud

#pragma once
// The chat: the game-wide sink of system lines, the delivered chat lines with
// their moderation and report marks, the player's own sends and the typing
// test. Texts of other players and of the server are kept escaped for rich
// text, so that they show literally.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "protocol/ChatPackets.h"

namespace QELT::Hud {

class ChatController : public engine::Component {
public:
    // A sent line is cut to this many code points (an administrator's to the longer one).
    static constexpr std::size_t MaxLineLength = 150;
    static constexpr std::size_t MaxAdminLineLength = 1000;

    // One delivered line as the chat shows it.
    struct Line {
        std::uint64_t messageId = 0;
        Network::Packets::ChatCategory category = Network::Packets::ChatCategory::Player;
        std::int32_t senderPlayerId = 0;
        std::string sender;    // escaped
        std::string text;      // the localised key's text or the visible text, escaped
        std::string guildTag;  // escaped
        std::uint8_t factionId = 0;
        bool senderIsAdmin = false;
        std::string target;  // a whisper's recipient, escaped
        std::uint32_t serverTimestamp = 0;
    };

    std::string_view TypeName() const override { return "ChatController"; }

    // The live chat, or nullptr.
    static ChatController* Instance();

    // Becomes the instance and registers with the network client when it exists.
    void Awake() override;
    void OnDestroy() override;

    // Appends an already localised text as a system line.
    void ShowSystemMessage(const std::string& text);
    // Whether the player is typing: the chat's input accepts input, or any text
    // field has the keyboard focus (readers of hotkeys ignore keys then).
    static bool IsTyping();
    void SetTyping(bool typing) { _isTyping = typing; }

    // A delivered line: nothing when its category is switched off; otherwise
    // queued (a non-empty LocKey shows in place of VisibleText), its id
    // remembered as hidden when moderation hid it.
    void ReceiveMessage(const Network::Packets::ChatMessageBroadcast& message);
    // Marks the line reported when accepted; a LocKey becomes a system line.
    void ReceiveReportAck(const Network::Packets::ChatMessageReportAck& ack);
    // Adds the id to or removes it from the hidden lines.
    void ApplyModerationUpdate(std::uint64_t messageId, bool hidden);

    // Sends the player's line on a channel (target: a whisper's recipient),
    // cut to the line length; false when nothing was sent (an empty line, no
    // client, or no session).
    bool SendLine(std::string_view text, Network::Packets::ChatChannel channel, std::string_view target = {});
    // Reports a delivered line to the moderators; false when nothing was sent.
    bool ReportLine(std::uint64_t messageId);

    void SetCategoryVisible(Network::Packets::ChatCategory category, bool visible);
    bool IsCategoryVisible(Network::Packets::ChatCategory category) const;

    const std::vector<std::string>& SystemLines() const { return _systemLines; }
    const std::vector<Line>& Lines() const { return _lines; }
    bool IsHidden(std::uint64_t messageId) const { return _hidden.contains(messageId); }
    bool IsReported(std::uint64_t messageId) const { return _reported.contains(messageId); }

private:
    std::vector<std::string> _systemLines;
    std::vector<Line> _lines;
    std::set<std::uint64_t> _hidden;
    std::set<std::uint64_t> _reported;
    std::array<bool, 5> _categoryVisible{true, true, true, true, true};
    bool _isTyping = false;
};

}  // namespace QELT::Hud

#pragma once
// Chat messages: the player's lines to the server, the lines the server
// delivers, reports of delivered lines and the moderation state of lines
// already shown. Each record writes and reads its body in wire order; the
// packet type is passed by the sender. A missing string is written as empty.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// The category of a delivered line (52). The channel byte of a sent line (51)
// has its own numbering (ChatChannel); the two are not interchangeable.
enum class ChatCategory : std::uint8_t {
    Player = 0,
    System = 1,
    Guild = 2,
    Faction = 3,
    Whisper = 4,
};
inline constexpr EnumNames<ChatCategory, 5> ChatCategoryNames{{{
    {ChatCategory::Player, "Player"},
    {ChatCategory::System, "System"},
    {ChatCategory::Guild, "Guild"},
    {ChatCategory::Faction, "Faction"},
    {ChatCategory::Whisper, "Whisper"},
}}};
inline const char* EnumName(ChatCategory value) {
    return ChatCategoryNames.Find(value);
}

// The channel of a sent line, with the command that picks it in the chat.
enum class ChatChannel : std::uint8_t {
    Global = 0,   // "/all"
    Guild = 1,    // "/g"
    Faction = 2,  // "/f"
    Whisper = 3,  // "/w" followed by the recipient's name
};
inline constexpr EnumNames<ChatChannel, 4> ChatChannelNames{{{
    {ChatChannel::Global, "Global"},
    {ChatChannel::Guild, "Guild"},
    {ChatChannel::Faction, "Faction"},
    {ChatChannel::Whisper, "Whisper"},
}}};
inline const char* EnumName(ChatChannel value) {
    return ChatChannelNames.Find(value);
}

// 51, client to server: a line the player writes. Text string, Channel u8
// (ChatChannel), Target string (a whisper's recipient; empty otherwise).
struct ChatMessageRequest {
    std::string Text;
    ChatChannel Channel = ChatChannel::Global;
    std::string Target;

    template <class Io>
    void Fields(Io& io) {
        io.Str(Text);
        io.Enum(Channel);
        io.Str(Target);
    }
    QELT_RECORD_IO
    bool operator==(const ChatMessageRequest&) const = default;
};

// 52, server to client: one delivered line, fourteen fields in wire order.
struct ChatMessageBroadcast {
    std::uint64_t MessageId = 0;
    std::int32_t SenderPlayerId = 0;
    ChatCategory Category = ChatCategory::Player;
    std::string SenderName;
    std::string VisibleText;  // the text as the server lets it be seen
    bool IsModeratedHidden = false;
    std::uint32_t ServerTimestamp = 0;  // Unix seconds; 0 when none
    std::string LocKey;                 // when not empty: shown in place of VisibleText
    std::vector<std::string> LocArgs;   // argument tokens of LocKey (i32 count)
    std::string TargetName;             // a whisper's recipient
    std::string SenderGuildTag;
    std::uint8_t SenderFactionId = 0;
    bool SenderIsAdmin = false;
    std::int32_t TargetPlayerId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U64(MessageId);
        io.I32(SenderPlayerId);
        io.Enum(Category);
        io.Str(SenderName);
        io.Str(VisibleText);
        io.Bool(IsModeratedHidden);
        io.U32(ServerTimestamp);
        io.Str(LocKey);
        io.List(CountWidth::I32, LocArgs);
        io.Str(TargetName);
        io.Str(SenderGuildTag);
        io.U8(SenderFactionId);
        io.Bool(SenderIsAdmin);
        io.I32(TargetPlayerId);
    }
    QELT_RECORD_IO
    bool operator==(const ChatMessageBroadcast&) const = default;
};

// 63, client to server: reports a delivered line. MessageId u64.
struct ChatMessageReportRequest {
    std::uint64_t MessageId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U64(MessageId);
    }
    QELT_RECORD_IO
    bool operator==(const ChatMessageReportRequest&) const = default;
};

// 64, server to client: the answer to 63. MessageId u64, Accepted bool,
// AlreadyReportedByRequester bool, LocKey string (a system line when not empty).
struct ChatMessageReportAck {
    std::uint64_t MessageId = 0;
    bool Accepted = false;
    bool AlreadyReportedByRequester = false;
    std::string LocKey;

    template <class Io>
    void Fields(Io& io) {
        io.U64(MessageId);
        io.Bool(Accepted);
        io.Bool(AlreadyReportedByRequester);
        io.Str(LocKey);
    }
    QELT_RECORD_IO
    bool operator==(const ChatMessageReportAck&) const = default;
};

// 65, server to client: a line was hidden or shown again. MessageId u64, IsHidden bool.
struct ChatModerationStateUpdate {
    std::uint64_t MessageId = 0;
    bool IsHidden = false;

    template <class Io>
    void Fields(Io& io) {
        io.U64(MessageId);
        io.Bool(IsHidden);
    }
    QELT_RECORD_IO
    bool operator==(const ChatModerationStateUpdate&) const = default;
};

}  // namespace QELT::Network::Packets

// The chat's texts: parsing the input line, its channel prefixes, and the rich
// text of an entry (meta line, body, colours) that rows and ghost lines show.
#include <cstdio>
#include <ctime>

#include "engine/ui/RichText.h"
#include "engine/ui/Utf8.h"
#include "hud/ChatController.h"
#include "ui/Loc.h"

namespace QELT::Hud {

namespace {

using Network::Packets::ChatCategory;
using Network::Packets::ChatChannel;

// The set is spelled out instead of using std::isspace, so the result does not depend on the
// locale, and the bytes of a multi-byte UTF-8 character are never taken for blanks.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Returns a view into the caller's characters, as Trim and SplitFirstToken do, so the text behind
// it must outlive the result. Text made only of blanks gives an empty view.
std::string_view TrimStart(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    return s.substr(i);
}

std::string_view Trim(std::string_view s) {
    s = TrimStart(s);
    std::size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1])) --n;
    return s.substr(0, n);
}

// Leading white space trimmed, cut at the first blank (32): the token and the
// remainder with its leading white space trimmed.
std::pair<std::string_view, std::string_view> SplitFirstToken(std::string_view text) {
    // Only a space ends the token. A tab or line break inside the text stays part of it, although
    // both are trimmed at the edges. Without a space the whole text is the token and the remainder
    // is empty.
    text = TrimStart(text);
    const std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos) return {text, {}};
    return {text.substr(0, blank), TrimStart(text.substr(blank + 1))};
}

// Lowers ASCII letters only and leaves the bytes of other characters alone, so UTF-8 stays intact.
// Commands are compared after this step, so a Cmd constant has to be lower case to match.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Beyond the C0 and C1 controls and DEL, this covers the line and paragraph separators and the
// marks that change text direction. Left raw, those could break a row or reorder the text around
// them.
bool IsControl(char32_t cp) {
    return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// The digits argument is a minimum width, padded with zeros: 0x1B with 2 digits gives "1B". A
// 32-bit value needs at most 8 digits, so the small widths used here fit the buffer.
std::string Hex(char32_t cp, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, static_cast<unsigned>(cp));
    return buffer;
}

// "<color=" + colour + ">" + text + "</color>".
std::string Colored(std::string_view color, std::string_view text) {
    // Neither argument is escaped. Text from a player has to pass through Inert first, while
    // finished markup can be wrapped as it is.
    std::string out = "<color=";
    out += color;
    out += '>';
    out += text;
    out += "</color>";
    return out;
}

// Player and server text inside markup: its control characters visible, its tags inert.
std::string Inert(std::string_view text) {
    return engine::ui::RichText::Escape(ChatController::ShowControls(text));
}

}  // namespace

// Clears the result first, so the text must not be a view into that same object. Only Ok promises
// a full message: a whisper with a target but no body returns Empty with channel, target and
// prefix already set, while an unknown command leaves the cleared state.
ParseResult ChatController::Parse(std::string_view text, ParsedMessage& parsed) {
    parsed = ParsedMessage{};
    text = Trim(text);
    if (text.empty()) return ParseResult::Empty;
    if (text.front() != '/') return ParseResult::NoPrefix;
    auto [token, rest] = SplitFirstToken(text);
    const std::string command = Lower(token);
    if (command == CmdGlobal) {
        parsed.Channel = ChatChannel::Global;
        parsed.Prefix = CmdGlobal;
    } else if (command == CmdFaction) {
        parsed.Channel = ChatChannel::Faction;
        parsed.Prefix = CmdFaction;
    } else if (command == CmdGuild) {
        parsed.Channel = ChatChannel::Guild;
        parsed.Prefix = CmdGuild;
    } else if (command == CmdWhisper) {
        // A whisper carries a second token. If "Bob  hi there" follows the command, the target is
        // "Bob" and the body is "hi there". The target keeps its letter case, since only the
        // command was lowered.
        auto [target, body] = SplitFirstToken(rest);
        if (target.empty()) return ParseResult::Empty;
        parsed.Channel = ChatChannel::Whisper;
        parsed.Target = std::string(target);
        parsed.Prefix = std::string(CmdWhisper) + " " + parsed.Target;
        rest = body;
    } else {
        return ParseResult::UnknownCommand;
    }
    parsed.Body = std::string(rest);
    return parsed.Body.empty() ? ParseResult::Empty : ParseResult::Ok;
}

// Counts code points, not bytes, of what would be sent as the body, so the prefix and a whisper's
// target cost nothing. The command is not checked here: an unknown one is left out of the count
// too.
std::size_t ChatController::BodyLength(std::string_view text) {
    text = Trim(text);
    if (text.empty() || text.front() != '/') return engine::ui::utf8::CodePointCount(text);
    auto [token, rest] = SplitFirstToken(text);
    if (Lower(token) == CmdWhisper) rest = SplitFirstToken(rest).second;
    return engine::ui::utf8::CodePointCount(rest);
}

// Gives the prefix in a normal form: command lowered, single space, target as typed. A command
// that Parse would reject is returned as well. Text without a slash, or a whisper still lacking
// its target, has no prefix.
std::optional<std::string> ChatController::FieldPrefix(std::string_view text) {
    text = TrimStart(text);
    if (text.empty() || text.front() != '/') return std::nullopt;
    auto [token, rest] = SplitFirstToken(text);
    std::string command = Lower(token);
    if (command != CmdWhisper) return command;
    const std::string_view target = SplitFirstToken(rest).first;
    if (target.empty()) return std::nullopt;
    return command + " " + std::string(target);
}

// Drops the old command, and for a whisper its target too, then puts the new prefix before the
// body. Only leading blanks are trimmed, so a space just typed at the end survives. An empty body
// leaves the prefix and one space, ready for typing.
std::string ChatController::ReplaceInputPrefix(std::string_view text, std::string_view prefix) {
    text = TrimStart(text);
    if (!text.empty() && text.front() == '/') {
        auto [token, rest] = SplitFirstToken(text);
        text = Lower(token) == CmdWhisper ? SplitFirstToken(rest).second : rest;
    }
    std::string out(prefix);
    out += ' ';
    out += text;
    return out;
}

std::string ChatController::ShowControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        // Next moves i past the character it decodes, so start and i enclose its bytes. Copying
        // that range keeps valid text exactly as it came.
        const char32_t cp = engine::ui::utf8::Next(text, i);
        if (!IsControl(cp)) {
            // A replacement mark decoded from a single byte of 0x80 or above stands for input that
            // could not be decoded. One that was really in the text takes three bytes in UTF-8 and
            // goes through the plain copy below.
            if (cp == 0xFFFD && i - start == 1 && static_cast<unsigned char>(text[start]) >= 0x80) {
                engine::ui::utf8::Append(out, cp);  // a malformed byte shows as the replacement mark
            } else {
                out.append(text.substr(start, i - start));
            }
            continue;
        }
        switch (cp) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += cp <= 0xFF ? "\\x" + Hex(cp, 2) : "\\u" + Hex(cp, 4); break;
        }
    }
    return out;
}

// FormatMeta writes the name unescaped into a quoted link attribute, so a quote or angle bracket
// would break the tag. Spaces are refused because a whisper target ends at the first one, and
// 0xFFFD also catches bytes that do not decode.
bool ChatController::LinkableName(std::string_view name) {
    if (name.empty()) return false;
    std::size_t i = 0;
    while (i < name.size()) {
        const char32_t cp = engine::ui::utf8::Next(name, i);
        if (cp == '"' || cp == '<' || cp == '>' || cp == ' ' || cp == 0xA0 || cp == 0x3000 || cp == 0xFFFD ||
            IsControl(cp))
            return false;
    }
    return true;
}

std::string ChatController::AccentColor(const ChatEntry& entry) {
    // Tested before the category, so an admin keeps one colour in every channel.
    if (entry.SenderIsAdmin) return AdminColor;
    switch (entry.Category) {
    case ChatCategory::Player: return GlobalColor;
    case ChatCategory::Faction: return FactionChannelColor;
    case ChatCategory::Guild: return GuildColor;
    case ChatCategory::Whisper: return WhisperColor;
    default: return SystemColor;
    }
}

// The order decides. Feedback keeps the error colour even when hidden, and a system entry is
// settled before AccentColor, which would give it the admin colour if its sender were an admin.
std::string ChatController::EntryBodyColor(const ChatEntry& entry, bool hidden) {
    if (entry.Feedback) return ErrorColor;
    if (hidden) return MetaColor;
    if (entry.Category == ChatCategory::System) return SystemColor;
    return AccentColor(entry);
}

// Returns the text without escaping or tags; FormatBody is the counterpart that builds markup.
std::string ChatController::GetDisplayText(const ChatEntry& entry) const {
    return IsHidden(entry.MessageId) ? UI::Loc::L("chat.moderation.hidden") : entry.VisibleText;
}

std::string ChatController::FormatBody(const ChatEntry& entry) const {
    const bool hidden = IsHidden(entry.MessageId);
    // Text flagged as markup keeps its tags working and only has its controls made visible; other
    // text has its tags escaped too. In both cases a line break shows as "\n" in letters, so the
    // body stays on one line.
    std::string text = hidden ? UI::Loc::L("chat.moderation.hidden")
                              : (entry.TextIsMarkup ? ShowControls(entry.VisibleText) : Inert(entry.VisibleText));
    if (hidden || entry.SenderPlayerId == 0) return "<i>" + text + "</i>";
    return text;
}

// Sender id 0 means that no player wrote the entry. Such an entry gets only tag and time, a
// whisper gets a sentence and time, and the rest get name, tag and time.
std::string ChatController::FormatMeta(const ChatEntry& entry) const {
    const bool author = entry.SenderPlayerId != 0;
    const std::string accent = AccentColor(entry);

    std::string tag;
    switch (entry.Category) {
    case ChatCategory::Player: tag = UI::Loc::L("chat_tab_global"); break;
    case ChatCategory::Guild: tag = UI::Loc::L("chat_tab_guild"); break;
    case ChatCategory::Faction: tag = UI::Loc::L("chat_tab_faction"); break;
    // A whisper with an author gets no tag, because its sentence already tells what it is. Any
    // entry without an author that has no channel of its own is tagged as system.
    default:
        if (!author) tag = UI::Loc::L("chat_tab_system");
        break;
    }
    std::string channel;
    if (!tag.empty()) {
        channel = " ";
        channel += Colored(accent, std::string(author ? "@ " : "") + tag);
    }

    std::string time;
    // A timestamp of 0 leaves the clock out. Others are read as seconds and shown in UTC, whatever
    // the player's time zone: 3661 gives "01:01:01".
    if (entry.ServerTimestamp != 0) {
        const std::time_t seconds = static_cast<std::time_t>(entry.ServerTimestamp);
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        char clock[16];
        std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
        time = " ";
        time += Colored(MetaColor, std::string("· ") + clock);
    }

    // Channel and time each start with a space meant to follow a name. With no name in front, that
    // first space has to go.
    if (!author) return std::string(TrimStart(channel + time));

    // A name with its guild tag, linked for a whisper when asked and when the name can carry the link.
    const auto nick = [&](const std::string& name, const std::string& guildTag, bool link) {
        std::string out;
        // On the guild channel the guild tag is left out, as the channel already implies it.
        if (!guildTag.empty() && entry.Category != ChatCategory::Guild) {
            std::string bracketed = "[";
            bracketed += Inert(guildTag);
            bracketed += ']';
            out = Colored(MetaColor, bracketed);
            out += ' ';
        }
        std::string bold = "<b>";
        bold += Colored(accent, Inert(name));
        bold += "</b>";
        // The link holds the raw name, so that a click gives back exactly what was sent, while the
        // visible part is escaped. A name that fails the test is still shown, just without a link.
        if (link && LinkableName(name)) {
            out += "<link=\"";
            out += WhisperLinkPrefix;
            out += name;
            out += "\">";
            out += bold;
            out += "</link>";
            return out;
        }
        return out + bold;
    };
    const bool own = IsOwn(entry);
    std::string authorPiece;
    if (entry.Category == ChatCategory::Whisper) {
        // The sentence names the other side: the target for the player's own whisper, otherwise
        // the sender. That is why both are linked, while outside whispers the player's own name is
        // not.
        const std::string sentence = own ? UI::Loc::L("chat.ch.whisper_to", nick(entry.TargetName, "", true))
                                         : UI::Loc::L("chat.ch.whisper_from", nick(entry.SenderName,
                                                                                    entry.SenderGuildTag, true));
        return Colored(accent, sentence) + time;
    }
    authorPiece = nick(entry.SenderName, entry.SenderGuildTag, !own);
    return authorPiece + channel + time;
}

// The line break added here is the only one that does not come from a localised text, since names
// and body have theirs made visible. No colour is added to the body; EntryBodyColor supplies that
// separately.
std::string ChatController::FormatGhost(const ChatEntry& entry) const {
    return FormatMeta(entry) + "\n" + FormatBody(entry);
}

}  // namespace QELT::Hud

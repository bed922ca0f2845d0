/*
 * Passes chat lines, reports, moderation and emotes between the players online. A line runs
 * through HandleLine in a fixed order: it is cleaned and cut, Allow charges the sender, the
 * channel picks the receivers, and LineFrom builds the one message they all get. Player and system
 * lines draw their ids from one counter, and HandleReport judges by that counter alone whether a
 * line can still be reported.
 */
#include "server/LocalServerChat.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/ui/Utf8.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/PacketType.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConnection.h"

namespace QELT::Server {
namespace {

using namespace Network::Packets;
using Network::PacketType;

// The first max code points; a cut never splits a UTF-8 sequence.
std::string Cut(const std::string& text, std::size_t max) {
    return text.substr(0, engine::ui::utf8::ByteOffset(text, max));
}

}  // namespace

LocalServerChat::LocalServerChat(LocalServerAccounts& accounts, ServerOutput& output)
    : _accounts(accounts), _output(output) {}

bool LocalServerChat::Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body) {
    switch (static_cast<PacketType>(type)) {
    case PacketType::ChatMessageRequest:
        HandleLine(connection, body);
        return true;
    case PacketType::ChatMessageReportRequest:
        HandleReport(connection, body);
        return true;
    case PacketType::EmotePlayRequest:
        HandleEmote(connection, body);
        return true;
    default:
        return false;
    }
}

// Each call uses up an id, so it is called once per line, after the receivers are known, and not
// once per receiver.
ChatMessageBroadcast LocalServerChat::LineFrom(const LocalAccount& sender, ChatCategory category, std::string text) {
    ChatMessageBroadcast line;
    line.MessageId = _nextMessageId++;
    line.SenderPlayerId = sender.PlayerId;
    line.Category = category;
    line.SenderName = engine::WithoutControls(sender.Nickname);
    line.VisibleText = std::move(text);
    line.ServerTimestamp = static_cast<std::uint32_t>(_output.NowMs() / 1000);
    line.SenderGuildTag = sender.GuildTag;
    line.SenderFactionId = sender.FactionId;
    return line;
}

// Shares the id counter with player lines, so LinesDelivered counts these as well.
void LocalServerChat::SendSystemLine(ServerConnection& connection, const char* key, std::vector<std::string> args) {
    ChatMessageBroadcast line;
    line.MessageId = _nextMessageId++;
    line.Category = ChatCategory::System;
    line.ServerTimestamp = static_cast<std::uint32_t>(_output.NowMs() / 1000);
    line.LocKey = key;
    line.LocArgs = std::move(args);
    _output.Send(connection, PacketType::ChatMessageBroadcast, line);
}

void LocalServerChat::HandleLine(ServerConnection& connection, engine::transport::ByteReader& body) {
    ChatMessageRequest request;
    request.Deserialize(body);
    if (!connection.IsLoggedIn()) return;
    const LocalAccount& sender = *connection.Account;
    std::string text = Cut(engine::WithoutControls(request.Text), MaxLineLength);
    // An empty line is dropped before Allow runs and so costs nothing. A line that passes Allow
    // has been paid for even if the channel then has nowhere to send it.
    if (text.empty() || !Allow(connection)) return;

    // Who hears it: everyone online for a global line, else those the channel picks.
    std::vector<ServerConnection*> to;
    const auto each = [&](auto picks) {
        for (const auto& other : _output.Connections())
            if (other->IsLoggedIn() && picks(*other->Account)) to.push_back(other.get());
    };
    ChatCategory category = ChatCategory::Player;
    std::string targetName;
    std::int32_t targetId = 0;
    switch (request.Channel) {
    case ChatChannel::Global:
        each([](const LocalAccount&) { return true; });
        break;
    case ChatChannel::Guild:
        // 0 means no guild, so without this check all guildless players would match each other as
        // if they shared one.
        if (sender.GuildId == 0) return SendSystemLine(connection, NoGuildKey);
        category = ChatCategory::Guild;
        each([&](const LocalAccount& a) { return a.GuildId == sender.GuildId; });
        break;
    case ChatChannel::Faction:
        if (sender.FactionId == 0) return SendSystemLine(connection, NoFactionKey);
        category = ChatCategory::Faction;
        each([&](const LocalAccount& a) { return a.FactionId == sender.FactionId; });
        break;
    case ChatChannel::Whisper: {
        const LocalAccount* target = _accounts.FindByNickname(request.Target);
        each([&](const LocalAccount& a) { return target && a.PlayerId == target->PlayerId; });
        // An unknown nickname and a player who is offline both leave the list empty and get the
        // same answer. Past this point target cannot be null, since a null target picks nobody.
        if (to.empty())
            return SendSystemLine(connection, WhisperOfflineKey,
                                  {"txt:" + Cut(engine::WithoutControls(request.Target), 32)});
        category = ChatCategory::Whisper;
        targetName = engine::WithoutControls(target->Nickname);
        targetId = target->PlayerId;
        // A whisper to oneself already has the sender in the list; adding it again would show the
        // line twice.
        if (target->PlayerId != sender.PlayerId) to.push_back(&connection);  // the sender sees what it sent
        break;
    }
    default:
        if (_unknownChannel.Count()) {
            engine::Log::Warning("[LocalServer] Chat line on unknown channel " +
                                 std::to_string(static_cast<int>(request.Channel)) + " dropped (" +
                                 std::to_string(_unknownChannel.Total()) + " so far)");
        }
        return;
    }
    ChatMessageBroadcast line = LineFrom(sender, category, std::move(text));
    line.TargetName = targetName;
    line.TargetPlayerId = targetId;
    for (ServerConnection* peer : to) _output.Send(*peer, PacketType::ChatMessageBroadcast, line);
}

bool LocalServerChat::Allow(ServerConnection& connection) {
    // Each line takes ChatRefillMs of allowance; up to ChatBurstLines of it may be spent ahead.
    Allowance& a = _allowances[connection.PlayerId()];
    const std::int64_t now = _output.NowMs();
    // An idle player starts from now rather than from an old time, so unused time does not add up
    // to more than one full burst.
    const std::int64_t from = std::max(a.busyUntilMs, now);
    // With 5 lines and 1000 ms, five lines sent at time 0 move busyUntilMs to 5000, the fifth
    // passing at exactly 4000 ahead. A sixth finds 5000 and is refused; at time 1000 it is 4000
    // ahead again and passes. A refusal leaves busyUntilMs alone, so pressing on does not lengthen
    // the wait.
    if (from - now > static_cast<std::int64_t>(ChatBurstLines - 1) * ChatRefillMs) {
        if (!a.told) SendSystemLine(connection, SlowDownKey);
        a.told = true;
        return false;
    }
    a.busyUntilMs = from + ChatRefillMs;
    a.told = false;
    return true;
}

void LocalServerChat::HandleReport(ServerConnection& connection, engine::transport::ByteReader& body) {
    ChatMessageReportRequest request;
    request.Deserialize(body);
    if (!connection.IsLoggedIn()) return;
    ChatMessageReportAck ack;
    ack.MessageId = request.MessageId;
    const bool known = request.MessageId != 0 && request.MessageId < _nextMessageId &&
                       _nextMessageId - request.MessageId <= ReportableLines;
    if (known) {
        ack.AlreadyReportedByRequester = !_reports.emplace(connection.PlayerId(), request.MessageId).second;
        ack.Accepted = !ack.AlreadyReportedByRequester;
        if (ack.Accepted) ack.LocKey = ReportThanksKey;
    }
    _output.Send(connection, PacketType::ChatMessageReportAck, ack);
}

// Nothing is recorded and the id is not checked, so a player who logs in later does not learn of
// the change from here.
void LocalServerChat::Moderate(std::uint64_t messageId, bool hidden) {
    const Network::Packets::ChatModerationStateUpdate update{messageId, hidden};
    for (const auto& peer : _output.Connections())
        if (peer->IsLoggedIn()) _output.Send(*peer, Network::PacketType::ChatModerationStateUpdate, update);
}

void LocalServerChat::HandleEmote(ServerConnection& connection, engine::transport::ByteReader& body) {
    Network::Packets::EmotePlayRequest request;
    request.Deserialize(body);
    if (!connection.IsLoggedIn()) return;
    // Only an emote the player owns is played: a starter or one bought in the shop.
    const std::vector<std::int32_t>& owned = connection.Account->Looks.OwnedEmotes;
    // Emotes do not go through Allow, so they take nothing from the chat allowance. The player's
    // own session gets the broadcast too.
    if (std::find(owned.begin(), owned.end(), request.EmoteId) == owned.end()) return;
    const Network::Packets::EmotePlayed played{connection.PlayerId(), request.EmoteId};
    for (const auto& peer : _output.Connections())
        if (peer->IsLoggedIn()) _output.Send(*peer, Network::PacketType::EmotePlayed, played);
}

}  // namespace QELT::Server

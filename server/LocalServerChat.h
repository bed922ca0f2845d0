#pragma once
// The chat of the local server: a logged-in player's line goes to everyone
// online (global), to the online members of the sender's guild or faction, or
// to one player by nickname (whisper, echoed to the sender). A line that has
// nowhere to go is answered with a system line to the sender. Reports of
// delivered lines are acknowledged; a moderator's call hides a line or shows it
// again for everyone online. Played emotes go to everyone online. Each player
// may send ChatBurstLines lines at once and one more every ChatRefillMs; a line
// past that is dropped and the sender told once (SlowDownKey) until a line
// passes again. Control characters are taken out of every line and name before
// it is passed on. No history.
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "engine/LogThrottle.h"
#include "engine/transport/ByteReader.h"
#include "protocol/ChatPackets.h"

namespace QELT::Server {

struct LocalAccount;
struct ServerConnection;
class LocalServerAccounts;
class ServerOutput;

class LocalServerChat {
public:
    // A line is cut to this many code points before it is delivered.
    static constexpr std::size_t MaxLineLength = 150;
    // Lines remembered for reports (older ids can no longer be reported).
    static constexpr std::uint64_t ReportableLines = 1000;

    // The keys of the system lines it sends (the client has their texts).
    static constexpr const char* NoGuildKey = "chat.sys.no_guild";
    static constexpr const char* NoFactionKey = "chat.sys.no_faction";
    static constexpr const char* WhisperOfflineKey = "chat.sys.whisper_offline";
    static constexpr const char* ReportThanksKey = "chat.sys.report_received";
    static constexpr const char* SlowDownKey = "chat.sys.slow_down";

    static constexpr std::size_t ChatBurstLines = 5;
    static constexpr std::int64_t ChatRefillMs = 1000;

    LocalServerChat(LocalServerAccounts& accounts, ServerOutput& output);

    // A moderator hides a delivered line (or shows it again): everyone online is told.
    void Moderate(std::uint64_t messageId, bool hidden);

    // Handles one chat message; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);

    std::uint64_t LinesDelivered() const { return _nextMessageId - 1; }

private:
    void HandleLine(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleReport(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleEmote(ServerConnection& connection, engine::transport::ByteReader& body);
    Network::Packets::ChatMessageBroadcast LineFrom(const LocalAccount& sender, Network::Packets::ChatCategory category,
                                                    std::string text);
    void SendSystemLine(ServerConnection& connection, const char* key, std::vector<std::string> args = {});

    LocalServerAccounts& _accounts;
    ServerOutput& _output;
    std::uint64_t _nextMessageId = 1;
    std::set<std::pair<std::int32_t, std::uint64_t>> _reports;  // (reporter, line)
    bool Allow(ServerConnection& connection);
    struct Allowance {
        std::int64_t busyUntilMs = 0;  // when the player's spent allowance is back in full
        bool told = false;
    };
    std::map<std::int32_t, Allowance> _allowances;  // by player
    engine::LogThrottle _unknownChannel;
};

}  // namespace QELT::Server

#pragma once
// The progression and standings side of the local server, from its own small
// state: account settings (nickname, password), remote profiles, player
// search, leaderboards (the guild boards come from the rankings family), the
// journal, the skill-tree commit and the workshop upgrade. Every request needs a logged-in
// session; others are ignored.
//
// The skill tree, the workshop steps and the rune points are pushed at login.
// A skill-tree commit and a workshop step are taken only in a safe haven; a
// respec costs its gold and a workshop step its discounted price in gold and
// in silver, each answered with the wallet (121) before the snapshot.
//
// A nickname change is free once the free-change time has passed; the change
// moves that time a week on (NicknameFreeIntervalMs). Before it, a change costs
// NicknameChangeGoldCost from the wallet, and only when the request accepts a
// paid change (else PriceChanged). Password changes are limited to
// PasswordChangesPerWindow requests per PasswordWindowMs and account, wrong
// current passwords included; a refused one names the minutes to wait.
//
// Standings are figures of this server, not a game's: a player's score is
// its level, and on the player boards and profiles its rank tier is its place
// among all accounts by level (1 is the best).
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "protocol/ProfilePackets.h"

namespace QELT::Server {

class LocalServerAccounts;
class LocalServerEconomy;
struct LocalAccount;
struct ServerConnection;
class ServerOutput;

class LocalServerStandings {
public:
    static constexpr std::int32_t NicknameChangeGoldCost = 50;
    static constexpr std::size_t MaxSearchResults = 20;
    static constexpr std::int64_t DefaultNicknameFreeIntervalMs = 7LL * 24 * 60 * 60 * 1000;
    static constexpr std::size_t PasswordChangesPerWindow = 5;
    static constexpr std::int64_t PasswordWindowMs = 15 * 60 * 1000;

    LocalServerStandings(LocalServerAccounts& accounts, ServerOutput& output, LocalServerEconomy& economy);

    // Handles one message of the family; false when the type is not one.
    bool Handle(ServerConnection& connection, std::uint16_t type, engine::transport::ByteReader& body);

    // The skill tree (222), the workshop (229) and the rune points (190) of the session's player.
    void SendProgress(ServerConnection& connection);
    // The level of the player's discount rune (prices of the workshop and the port fee).
    std::int32_t DiscountLevelOf(std::int32_t playerId);

    // The wait between free nickname changes (tests shorten it).
    void SetNicknameFreeIntervalMs(std::int64_t ms) { _nicknameFreeIntervalMs = ms; }
    // The player's journal, newest last (tests and the server's own entries).
    const std::vector<Network::Packets::JournalEntry>& Journal(std::int32_t playerId,
                                                               Network::Packets::JournalCategory category);
    // Adds a line stamped now to the player's journal.
    void AddJournal(std::int32_t playerId, Network::Packets::JournalCategory category,
                    Network::Packets::JournalEntry entry);
    // The guild categories' boards (the rankings family's); none: empty boards.
    std::function<std::vector<Network::Packets::LeaderboardEntry>(Network::Packets::LeaderboardCategory)> GuildBoard;

private:
    struct Progress {
        std::uint64_t nodes = 0;
        std::array<std::uint8_t, 2> workshopSteps{};
        std::array<std::int32_t, 4> runePoints{};
        std::array<std::vector<Network::Packets::JournalEntry>, 3> journal;
        std::int64_t freeNicknameChangeAtMs = 0;  // 0 or less: the next change is free
        std::vector<std::int64_t> passwordChangeAtMs;  // the requests of the current window
    };

    Progress& ProgressOf(std::int32_t playerId) { return _progress[playerId]; }
    bool IsOnline(std::int32_t playerId) const;
    std::vector<const LocalAccount*> ByLevel() const;
    std::uint8_t RankTierOf(std::int32_t playerId) const;

    void HandleAccountInfo(ServerConnection& connection);
    void HandleNicknameChange(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandlePasswordChange(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleProfile(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleSearch(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleLeaderboard(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleJournal(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleSkillTreeCommit(ServerConnection& connection, engine::transport::ByteReader& body);
    void HandleWorkshopUpgrade(ServerConnection& connection, engine::transport::ByteReader& body);

    LocalServerAccounts& _accounts;
    ServerOutput& _output;
    LocalServerEconomy& _economy;
    std::map<std::int32_t, Progress> _progress;
    std::int64_t _nicknameFreeIntervalMs = DefaultNicknameFreeIntervalMs;
};

}  // namespace QELT::Server

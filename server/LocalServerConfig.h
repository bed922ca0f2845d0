#pragma once
// Configuration of the local development server: where it listens, which
// signing key it uses, the accounts it starts with and the switches of the
// login exchanges (terms, queue, registration, logout countdown).
//
// File format (see assets/local-server.conf): one "key = value" per line,
// '#' or ';' starts a comment line, and every "[account]", "[guild]" or
// "[island]" line opens a new seeded account, guild or island whose keys
// follow it; "[events]", "[treasury]", "[faction_vote]" and "[faction_island]"
// open the one section of that name. Unknown keys are warned about and skipped; a malformed value
// fails the whole load with its line number.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QELT::Server {

// What an account holds besides its secrets, as seeded and as kept.
struct LocalAccountProfile {
    std::string Nickname;
    std::int32_t PlayerId = 0;  // 0 in a seed: the next free id
    std::int32_t Level = 1;
    std::int32_t DesignId = 1;
    std::int32_t MapId = 1;
    float X = 0.0f;
    float Y = 0.0f;
    std::uint8_t FactionId = 0;
    bool PrologueDone = true;
    // The tutorial mission chain (LocalServerMissions): the open step, from 1;
    // 0 when the account has none (or finished it).
    std::uint8_t TutorialStep = 0;
    // Level-up bonus picks waiting per tier (element 0 is tier 1), and the picks
    // owned as SkillCatalog's mask.
    std::vector<std::uint8_t> PendingBonusTiers;
    std::int32_t OwnedSkillsMask = 0;
    // May switch the administrator toggles (AdminCheatToggle).
    bool Admin = false;
    // The bandera's computed day: sinks in milli units (1000 = one) and deaths.
    std::int64_t BanderaDaySinksMilli = 0;
    std::int32_t BanderaDayDeaths = 0;
    bool Blocked = false;
    std::string AcceptedTermsVersion;
};

// One account the server knows from the start.
struct LocalAccountSeed : LocalAccountProfile {
    std::string Email;
    std::string Password;  // development value from the config file; kept hashed in memory
};

// A guild the server starts with: its tag, its faction and its members'
// player ids, the captain first.
struct LocalGuildSeed {
    std::string Tag;
    std::uint8_t FactionId = 1;
    std::vector<std::int32_t> Members;
};

// An island a seeded guild holds: one bastion that cannot be attacked, at a
// point of a map, and the island's treasury.
struct LocalIslandSeed {
    std::string GuildTag;
    std::int32_t MapId = 1;
    float X = 0.0f;
    float Y = 0.0f;
    std::int64_t Balance = 0;
    std::int64_t Cap = 0;
    double LevelPointsPerSilver = 0.0;
};

// The scheduled events of the local server: one bounty raid and one grand
// battle, each from this long after the start for its length, then its
// results for a while. A length of 0 leaves the event out.
struct LocalEventSchedule {
    std::int32_t RaidMapId = 1;
    std::uint8_t RaidScoreMode = 2;  // BountyRaidScoreMode: solo
    std::int64_t RaidStartsAfterMs = 0;
    std::int64_t RaidDurationMs = 0;
    std::int64_t RaidResultsMs = 120000;
    std::int32_t GrandMapId = 1;
    std::int64_t GrandStartsAfterMs = 0;
    std::int64_t GrandDurationMs = 0;
    std::int64_t GrandResultsMs = 120000;
    std::int64_t PointsPerSink = 10;
};

// The islands' bastions, their upgrades and the owner bonuses ([treasury]).
struct LocalTreasurySettings {
    // Bastions on each island, the first at the island's point, the others 30 units apart along x.
    int Bastions = 1;
    // The price of the next tier from tier 1, 2, ...; a tier past the list has no price (not upgradable).
    std::vector<std::int64_t> UpgradeCosts;
    // The owner bonuses an island's owner may choose (kind 1 to 4, percent), the first in force at the start.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> BonusOptions;
    // The treasury limit of an island first taken in a battle.
    std::int64_t WonIslandCap = 10000;
    // Abandoning is refused (the state says so).
    bool AbandonLocked = false;
};

// The guilds' faction-change votes and the factions' population ([faction_vote]).
struct LocalFactionVoteSettings {
    // The captain must be online and of at least this level for a change.
    std::uint8_t RequiredCaptainLevel = 1;
    // After a change the guild waits this long before the next one.
    std::int64_t GuildChangeCooldownMs = 7LL * 24 * 60 * 60 * 1000;
    // Votes only between these whole UTC hours (open included, close excluded; may wrap midnight).
    bool WindowEnabled = false;
    int WindowOpenHourUtc = 18;
    int WindowCloseHourUtc = 22;
    // A faction is closed to others while its share of all level points is above this percent.
    int PopulationLockPct = 50;
};

// The faction island on map 16 ([faction_island]): its owner, its treasury,
// its towers (standing 30 units apart along x from the island's point, each
// with its tower number), the damage each faction dealt to it and the
// treasury's contributors.
struct LocalFactionIslandTower {
    std::uint8_t Index = 0;
    std::int32_t Hp = 0;  // 0 or less: the tower is down
    std::int32_t MaxHp = 1;
    std::uint8_t Tier = 1;  // 1 to 5
    bool operator==(const LocalFactionIslandTower&) const = default;
};
struct LocalFactionIslandContributor {
    std::int32_t PlayerId = 0;
    std::int64_t Silver = 0;
    std::string Nick;
    bool operator==(const LocalFactionIslandContributor&) const = default;
};
struct LocalFactionIslandSettings {
    // At most this many towers, numbered 0 to MaxTowers - 1.
    static constexpr std::size_t MaxTowers = 8;
    // The island is in play; otherwise its state says it is not, and no tower stands.
    bool Active = false;
    std::uint8_t OwnerFaction = 0;  // 0: nobody
    std::int64_t OwnerSinceMs = 0;  // Unix ms; 0: since the server started
    std::int64_t Balance = 0;
    std::int64_t Cap = 0;
    float X = 0.0f;
    float Y = 0.0f;
    // The treasury price of the next tier from tier 1, 2, 3 and 4; a tier past the list is the tower's top.
    std::vector<std::int64_t> UpgradeCosts;
    std::vector<LocalFactionIslandTower> Towers;
    std::vector<std::pair<std::uint8_t, std::int64_t>> Damage;  // faction, damage dealt
    std::vector<LocalFactionIslandContributor> Contributors;
};

// One lot of the local server's auction: its prize and the result of the
// previous auction that the first auction after start shows.
struct LocalAuctionLot {
    std::int32_t PrizeHp = 0;
    std::int32_t PrizeDays = 0;
    bool HasPrevResult = false;
    std::string PrevWinnerNick;  // empty with HasPrevResult: the previous auction had no winner
    bool operator==(const LocalAuctionLot&) const = default;
};

struct LocalServerConfig {
    // At most this many auction lots.
    static constexpr std::size_t MaxAuctionLots = 8;


    // Only loopback addresses are accepted (127.0.0.0/8).
    std::string ListenAddress = "127.0.0.1";
    std::uint16_t Port = 9050;
    // The file holding the development signing seed (key id 0). Relative paths
    // are tried against the working directory, then against the repository root.
    std::string DevKeyFile = "assets/dev-server.conf";

    // Terms the player must have accepted; empty means no terms check.
    std::string TermsVersion;
    bool RegistrationAllowed = true;
    // Login queue: 0 switches it off; otherwise a login starts at this position
    // and moves up one place every QueueStepMs.
    int QueueLength = 0;
    int QueueStepMs = 1000;
    int LogoutCountdownMs = 5000;
    // Computer-controlled ships patrolling around the origin (at most 1000).
    int NpcCount = 3;
    // Two wrecks and a treasure chest near the start of every map.
    bool LootStructures = false;
    // Their speed in units per second.
    float NpcSpeed = 4.0f;
    // The patrols fire back at the player who attacked them and can sink it.
    bool NpcReturnFire = false;
    // Radius of every player's area of interest around its ship: the patrols
    // within it are in view, entering and leaving as they and the player move.
    // 0: every patrol is in view wherever the player is.
    float AoiRadius = 0.0f;
    // Lowest accepted application build (dotted numbers); empty accepts any.
    std::string MinClientBuild;
    // Failed password logins of one account before it is rate limited.
    int MaxFailedLogins = 5;
    int RateLimitMinutes = 1;
    // Development switch: when set, every password reset uses this code instead
    // of a random one (codes are never logged). Empty: random codes.
    std::string PasswordResetCode;
    bool NewAccountPrologueDone = false;
    // New accounts start the tutorial mission chain.
    bool NewAccountTutorial = true;

    // The island battle every player may sign up for: its map, the freeze time
    // after the teleport in, the fighting time, the leaving countdown, the
    // finale before the end, the results window and the spawn buff.
    std::int32_t IslandBattleMapId = 7;
    int IslandBattleFreezeMs = 5000;
    int IslandBattleDurationMs = 120000;
    int IslandBattleExitCountdownMs = 3000;
    int IslandBattleFinaleMs = 3000;
    int IslandBattleResultsWindowMs = 60000;
    int IslandBattleSpawnBuffMs = 10000;
    // The score the leading side must reach for the battle to count; 0: none.
    std::int64_t IslandBattleValidMinScore = 0;

    // The auction: each auction_lot line ("prize_hp prize_days [previous
    // winner, or - for none]") is one lot; without any, two built-in lots. An
    // auction runs AuctionLengthMs, then none runs for AuctionPauseMs.
    std::vector<LocalAuctionLot> AuctionLots;
    int AuctionLengthMs = 60 * 60 * 1000;
    int AuctionPauseMs = 0;
    // Shards every new wallet starts with.
    std::int64_t StartShards = 500;
    // Deaths a day needs for a bandera, and the length of a port PvP window.
    int BanderaMinDeaths = 10;
    int BanderaPvpDurationMs = 15 * 60 * 1000;

    std::vector<LocalAccountSeed> Accounts;
    std::vector<LocalGuildSeed> Guilds;
    std::vector<LocalIslandSeed> Islands;
    LocalEventSchedule Events;  // the [events] section
    LocalTreasurySettings Treasury;
    LocalFactionVoteSettings FactionVote;
    LocalFactionIslandSettings FactionIsland;

    // Parses the file format above. On failure returns nullopt and sets error.
    static std::optional<LocalServerConfig> Parse(std::string_view text, std::string& error);
    // Reads and parses a file; relative paths resolved as DevKeyFile's.
    static std::optional<LocalServerConfig> Load(const std::string& path, std::string& error);
};

// Finds a file named by a relative or absolute path: as given, then below the
// repository root. Returns the path that exists, or nullopt.
std::optional<std::string> ResolveServerFile(const std::string& path);

// Reads the 32-byte development signing seed from the key file: the value of
// the first "key=value" line whose key contains "seed" (64 hexadecimal digits).
std::optional<std::vector<std::uint8_t>> LoadDevSigningSeed(const std::string& path, std::string& error);

// True for an IPv4 address text in 127.0.0.0/8.
bool IsLoopbackAddress(std::string_view address);

// Compares dotted build versions numerically ("1.10" > "1.9"); a part that is
// not a number compares as text. Negative, zero or positive like strcmp.
int CompareBuildVersions(std::string_view left, std::string_view right);

}  // namespace QELT::Server

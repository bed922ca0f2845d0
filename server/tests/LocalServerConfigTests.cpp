/*
 * Exercises the local server's text configuration, its signing seed, its connect handshake and its
 * account store by calling them directly, without a running server. The configuration tests hand a
 * literal text to the parser, then compare the fields of the result or expect an empty result with
 * a message in the error string. The handshake tests compare whole byte sequences and the verdict
 * on hand-built connect data. The account tests pass times as plain arguments, so expiry needs no
 * waiting, and they imitate a restart by building a new store over the same temporary file. Some
 * tests open files under assets/ by relative path and so depend on the working directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <sys/stat.h>

#include "engine/Log.h"
#include "engine/tests/TempDir.h"
#include "engine/transport/ByteWriter.h"
#include "net/crypto/CryptoPrimitives.h"
#include "net/crypto/PinnedServerKeys.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerHandshake.h"

namespace {

using namespace QELT::Server;
using QELT::Network::Crypto::CryptoPrimitives;
using QELT::Network::Crypto::PinnedServerKeys;
using QELT::Network::Crypto::ProtocolRejectReason;
using Bytes = std::vector<std::uint8_t>;

// Keys before the first section header set up the server itself, and each [account] header opens a
// further entry, so the two blocks give two accounts in file order. The second block ends its
// lines with \r\n; the exact match of its e-mail shows that the carriage return does not stay in
// the value.
TEST(LocalServerConfigTest, ParsesServerKeysAndAccounts) {
    const char* text =
        "# comment\n"
        "; another\n"
        "port = 9100\n"
        "terms_version = 2026-01\n"
        "registration_allowed = no\n"
        "queue_length = 3\n"
        "\n"
        "[account]\n"
        "email = a@localhost\n"
        "password = secret-one\n"
        "player_id = 7\n"
        "x = 1.5\n"
        "prologue_done = false\n"
        "bonus_tiers = 1, 0, 2\n"
        "[account]\r\n"
        "email = b@localhost\r\n";
    std::string error;
    const auto config = LocalServerConfig::Parse(text, error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->Port, 9100);
    EXPECT_EQ(config->TermsVersion, "2026-01");
    EXPECT_FALSE(config->RegistrationAllowed);
    EXPECT_EQ(config->QueueLength, 3);
    // The text does not mention the listen address, so this is the default, and it is a loopback
    // one.
    EXPECT_EQ(config->ListenAddress, "127.0.0.1");
    ASSERT_EQ(config->Accounts.size(), 2u);
    EXPECT_EQ(config->Accounts[0].Email, "a@localhost");
    EXPECT_EQ(config->Accounts[0].PlayerId, 7);
    EXPECT_FLOAT_EQ(config->Accounts[0].X, 1.5f);
    EXPECT_FALSE(config->Accounts[0].PrologueDone);
    // The zero in the middle and the order are kept: the list is a sequence as written, not a set.
    EXPECT_EQ(config->Accounts[0].PendingBonusTiers, (std::vector<std::uint8_t>{1, 0, 2}));
    EXPECT_TRUE(config->Accounts[1].PendingBonusTiers.empty());
    EXPECT_EQ(config->Accounts[1].Email, "b@localhost");
}

// An island refers to its guild by tag. Only one account is seeded while the guild lists two
// members, so parsing does not ask for an account behind every member id.
TEST(LocalServerConfigTest, ParsesGuildsAndTheIslandsTheyHold) {
    const char* text =
        "[account]\n"
        "email = a@localhost\n"
        "[guild]\n"
        "tag = SEA\n"
        "faction_id = 2\n"
        "members = 3, 1\n"
        "[island]\n"
        "guild = SEA\n"
        "map_id = 7\n"
        "x = -40\n"
        "y = 30.5\n"
        "balance = 900\n"
        "cap = 9000000000\n"
        "level_points_per_silver = 0.25\n";
    std::string error;
    const auto config = LocalServerConfig::Parse(text, error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(config->Accounts.size(), 1u);
    ASSERT_EQ(config->Guilds.size(), 1u);
    EXPECT_EQ(config->Guilds[0].Tag, "SEA");
    EXPECT_EQ(config->Guilds[0].FactionId, 2);
    // Members stay in the order of the file, 3 before 1, and are not sorted.
    EXPECT_EQ(config->Guilds[0].Members, (std::vector<std::int32_t>{3, 1}));
    ASSERT_EQ(config->Islands.size(), 1u);
    const LocalIslandSeed& island = config->Islands[0];
    EXPECT_EQ(island.GuildTag, "SEA");
    EXPECT_EQ(island.MapId, 7);
    EXPECT_FLOAT_EQ(island.X, -40.0f);
    EXPECT_FLOAT_EQ(island.Y, 30.5f);
    EXPECT_EQ(island.Balance, 900);
    // 9000000000 is above 4294967295, the largest 32-bit number, so a narrower field or parse
    // would fail here.
    EXPECT_EQ(island.Cap, 9000000000);
    EXPECT_DOUBLE_EQ(island.LevelPointsPerSilver, 0.25);
}

TEST(LocalServerConfigTest, RefusesBadValuesWithTheirLineAndNeverEchoesThem) {
    struct Case {
        const char* text;
        // Text that must occur in the error: the line at fault or, when a section lacks a key it
        // needs, the name of that key, since no single line is wrong then.
        const char* expectedLine;
    };
    const Case cases[] = {
        {"port = 70000\n", "line 1"},
        {"port = nine\n", "line 1"},
        {"\nlisten_address = 0.0.0.0\n", "line 2"},  // only loopback may be served
        {"listen_address = 192.168.1.10\n", "line 1"},
        {"queue_length = -1\n", "line 1"},
        {"registration_allowed = maybe\n", "line 1"},
        {"[account]\nemail = a@b\nplayer_id = 0\n", "line 3"},
        {"[account]\nemail = a@b\nx = nan\n", "line 3"},
        {"[guild]\ntag = SEA\nfaction_id = 4\n", "line 3"},
        {"[guild]\ntag = SEA\nmembers = 1, x\n", "line 3"},
        {"[guild]\ntag = SEA\nmembers = 1,\n", "line 3"},
        {"[account]\nemail = a@b\nbonus_tiers = 1, 256\n", "line 3"},
        {"[account]\nemail = a@b\nbonus_tiers = 1, 0, 0, 0, 1\n", "line 3"},
        {"[account]\nemail = a@b\nbonus_tiers = -1\n", "line 3"},
        {"[island]\nguild = SEA\nbalance = -1\n", "line 3"},
        {"[island]\nguild = SEA\nlevel_points_per_silver = inf\n", "line 3"},
        {"[island]\nguild = SEA\nlevel_points_per_silver = -0.5\n", "line 3"},
        {"[guild]\ntag = SEA\n", "members"},  // a guild of nobody
        {"[island]\nmap_id = 2\n", "guild"},
        {"[events]\nraid_score_mode = 3\n", "line 2"},
        {"[events]\nraid_duration_ms = -5\n", "line 2"},
        {"[faction_island]\nowner_faction = 4\n", "line 2"},
        {"[faction_island]\ntower = 0 100 100 6\n", "line 2"},  // tiers 1 to 5
        {"[faction_island]\ntower = 8 100 100 1\n", "line 2"},  // numbers 0 to 7
        {"[faction_island]\ntower = 0 200 100 1\n", "line 2"},  // more hp than its most
        {"[faction_island]\ntower = 0 100 100\n", "line 2"},
        {"[faction_island]\ntower = 0 100 100 1 9\n", "line 2"},
        {"[faction_island]\ntower = 1 1 1 1\ntower = 1 1 1 1\n", "line 3"},  // one line a tower
        {"[faction_island]\ndamage = 0 10\n", "line 2"},
        {"[faction_island]\ndamage = 2 10\ndamage = 2 5\n", "line 3"},
        {"[faction_island]\ncontributor = 3 10\n", "line 2"},  // no nickname
        {"[faction_island]\ncontributor = 3 -1 Nick\n", "line 2"},
        {"[faction_island]\nupgrade_costs = 500, 0\n", "line 2"},
        {"just words\n", "line 1"},
        {"[server]\n", "line 1"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, so a message left by an earlier case cannot satisfy this
        // one.
        std::string error;
        EXPECT_FALSE(LocalServerConfig::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.expectedLine), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    EXPECT_FALSE(LocalServerConfig::Parse("[account]\npassword = hunter22\n", error));  // no e-mail
    // The account is refused for its missing e-mail, and the message must not quote the password
    // that stood in the same section.
    EXPECT_EQ(error.find("hunter22"), std::string::npos);
    // A secret can end up under the wrong key. Here it stands where a number belongs, so even the
    // message about a malformed number has to leave the value out.
    EXPECT_FALSE(LocalServerConfig::Parse("[account]\nemail = a@b\nlevel = hunter22\n", error));
    EXPECT_EQ(error.find("hunter22"), std::string::npos);
}

// Every number in the section differs from the others, so a raid value stored in a grand battle
// field, or the reverse, fails a comparison.
TEST(LocalServerConfigTest, TheEventsSectionSchedulesTheRaidAndTheGrandBattle) {
    const std::string text =
        "[island]\n"
        "guild = SEA\n"
        "[events]\n"
        "raid_map_id = 4\n"
        "raid_score_mode = 1\n"
        "raid_starts_after_ms = 1000\n"
        "raid_duration_ms = 60000\n"
        "raid_results_ms = 5000\n"
        "grand_map_id = 6\n"
        "grand_starts_after_ms = 2000\n"
        "grand_duration_ms = 70000\n"
        "grand_results_ms = 6000\n"
        "points_per_sink = 7\n";
    std::string error;
    const auto config = LocalServerConfig::Parse(text, error);
    ASSERT_TRUE(config) << error;
    const auto& e = config->Events;
    // The [events] header closes the island entry before it; the island is still kept, once.
    EXPECT_EQ(config->Islands.size(), 1u);
    EXPECT_EQ(e.RaidMapId, 4);
    EXPECT_EQ(e.RaidScoreMode, 1);
    EXPECT_EQ(e.RaidStartsAfterMs, 1000);
    EXPECT_EQ(e.RaidDurationMs, 60000);
    EXPECT_EQ(e.RaidResultsMs, 5000);
    EXPECT_EQ(e.GrandMapId, 6);
    EXPECT_EQ(e.GrandStartsAfterMs, 2000);
    EXPECT_EQ(e.GrandDurationMs, 70000);
    EXPECT_EQ(e.GrandResultsMs, 6000);
    EXPECT_EQ(e.PointsPerSink, 7);
}

// The keys tower, damage and contributor may be repeated, and each line adds an entry in file
// order. A tower line gives its number, hp, most hp and tier, so "0 5000 5000 1" is tower 0 at
// full hp on tier 1.
TEST(LocalServerConfigTest, TheFactionIslandSectionSeedsItsOwnerTreasuryTowersDamageAndContributors) {
    const std::string text =
        "[faction_island]\n"
        "active = true\n"
        "owner_faction = 2\n"
        "owner_since_ms = 1700000000000\n"
        "balance = 3000\n"
        "cap = 20000\n"
        "x = 20\n"
        "y = -10.5\n"
        "upgrade_costs = 500, 1500\n"
        "tower = 0 5000 5000 1\n"
        "tower = 3 -5 5000 5\n"
        "damage = 1 12500\n"
        "contributor = 3 1800 Sea Wolf\n";
    std::string error;
    const auto config = LocalServerConfig::Parse(text, error);
    ASSERT_TRUE(config) << error;
    const auto& f = config->FactionIsland;
    EXPECT_TRUE(f.Active);
    EXPECT_EQ(f.OwnerFaction, 2);
    EXPECT_EQ(f.OwnerSinceMs, 1700000000000);
    EXPECT_EQ(f.Balance, 3000);
    EXPECT_EQ(f.Cap, 20000);
    EXPECT_FLOAT_EQ(f.X, 20.0f);
    EXPECT_FLOAT_EQ(f.Y, -10.5f);
    EXPECT_EQ(f.UpgradeCosts, (std::vector<std::int64_t>{500, 1500}));
    // Hp below zero is accepted and kept as written, -5 of 5000, while hp above the most, such as
    // 200 of 100, is refused in the bad-value test.
    EXPECT_EQ(f.Towers, (std::vector<LocalFactionIslandTower>{{0, 5000, 5000, 1}, {3, -5, 5000, 5}}));
    EXPECT_EQ(f.Damage, (std::vector<std::pair<std::uint8_t, std::int64_t>>{{1, 12500}}));
    // The nickname is the rest of the line after the two numbers, so it may contain a space.
    EXPECT_EQ(f.Contributors, (std::vector<LocalFactionIslandContributor>{{3, 1800, "Sea Wolf"}}));
    // Without the section the island is out of play.
    EXPECT_FALSE(LocalServerConfig::Parse("port = 9051\n", error)->FactionIsland.Active);
}

// A lot is two numbers and an optional rest of line. Without the rest there is no previous result;
// "-" means a previous result that nobody won, giving true with an empty name; anything else is
// the winner's nickname, spaces included. The double space in the second lot does not matter.
TEST(LocalServerConfigTest, AuctionLotsCarryTheirPrizeAndThePreviousResult) {
    std::string error;
    const auto config = LocalServerConfig::Parse(
        "auction_lot = 500 7\nauction_lot = 1000  14 -\nauction_lot = 250 3 Old Salt\nauction_pause_ms = 0\n"
        "start_shards = 40\n",
        error);
    ASSERT_TRUE(config) << error;
    const std::vector<LocalAuctionLot> expected{{500, 7, false, ""}, {1000, 14, true, ""}, {250, 3, true, "Old Salt"}};
    EXPECT_EQ(config->AuctionLots, expected);
    // A pause of 0 is valid, unlike an auction length of 10, which is refused below.
    EXPECT_EQ(config->AuctionPauseMs, 0);
    EXPECT_EQ(config->StartShards, 40);
    EXPECT_TRUE(LocalServerConfig::Parse("", error)->AuctionLots.empty());  // the built-in lots

    // Each of the nine lines has the shape accepted above, so it is the number of lots that gets
    // refused.
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += "auction_lot = 1 1\n";
    // The list holds plain character pointers, and the one from nine stays valid because that
    // string outlives the loop and is not changed in it.
    for (const std::string bad : {"auction_lot = 500\n", "auction_lot = -5 7\n", "auction_lot = 5 x\n",
                                  "auction_length_ms = 10\n", "start_shards = -1\n", nine.c_str()}) {
        EXPECT_FALSE(LocalServerConfig::Parse(bad, error)) << bad;
    }
}

// An unknown key is milder than a bad value: parsing goes on, and the port on the next line is
// still read.
TEST(LocalServerConfigTest, UnknownKeysAreWarnedAndSkipped) {
    // The capture has to exist before Parse runs, or the warning would be missed.
    engine::LogCapture log;
    std::string error;
    const auto config = LocalServerConfig::Parse("colour = blue\nport = 9051\n", error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->Port, 9051);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"colour\""));
}

// Ties the entries of the shipped file to each other rather than to fixed ids, so ids may change
// there as long as guild, island and account still agree. The development account has to stay
// first.
TEST(LocalServerConfigTest, ShippedConfigLoadsWithTheDevelopmentAccount) {
    std::string error;
    const auto config = LocalServerConfig::Load("assets/local-server.conf", error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->ListenAddress, "127.0.0.1");
    EXPECT_EQ(config->QueueLength, 0);
    EXPECT_TRUE(config->RegistrationAllowed);
    ASSERT_FALSE(config->Accounts.empty());
    EXPECT_EQ(config->Accounts[0].Email, "dev@localhost");
    // Its guild holds an island on the start map.
    ASSERT_EQ(config->Guilds.size(), 1u);
    // The guild has exactly one member, the first account; adding another to the file fails this
    // comparison.
    EXPECT_EQ(config->Guilds[0].Members, std::vector<std::int32_t>{config->Accounts[0].PlayerId});
    ASSERT_EQ(config->Islands.size(), 1u);
    EXPECT_EQ(config->Islands[0].GuildTag, config->Guilds[0].Tag);
    EXPECT_EQ(config->Islands[0].MapId, config->Accounts[0].MapId);
    // An account of the owning faction starts on the faction island, whose towers stand there.
    const auto& island = config->FactionIsland;
    EXPECT_TRUE(island.Active);
    EXPECT_FALSE(island.Towers.empty());
    // Searched by map instead of by index, so the position of this account in the file is free.
    const auto islander = std::find_if(config->Accounts.begin(), config->Accounts.end(),
                                       [](const LocalAccountSeed& a) { return a.MapId == 16; });
    // Must stop the test when nothing is found, because the end iterator may not be dereferenced
    // on the next line.
    ASSERT_NE(islander, config->Accounts.end());
    EXPECT_EQ(islander->FactionId, island.OwnerFaction);
}

// The committed development seed must be the private half of the key the
// client pins under id 0, or no client could ever accept the local server.
TEST(LocalServerConfigTest, DevelopmentSeedMatchesThePinnedDevelopmentKey) {
    std::string error;
    const auto seed = LoadDevSigningSeed("assets/dev-server.conf", error);
    ASSERT_TRUE(seed) << error;
    // Guards the fixed-size span below: building a span of 32 from any other count is undefined
    // behaviour.
    ASSERT_EQ(seed->size(), 32u);
    const auto publicKey =
        CryptoPrimitives::Ed25519PublicFromPrivate(std::span<const std::uint8_t, 32>(seed->data(), seed->size()));
    // Compared as text, so the pinned constant has to use the same letter case as ToHex.
    EXPECT_EQ(CryptoPrimitives::ToHex(publicKey), PinnedServerKeys::DevPublicKeyHex);
}

// Both a missing file and a readable file without a seed give an empty result, so a caller never
// receives an empty or partial seed for these.
TEST(LocalServerConfigTest, MissingOrMalformedKeyFilesAreRefused) {
    std::string error;
    EXPECT_FALSE(LoadDevSigningSeed("no/such/file.conf", error));
    EXPECT_NE(error.find("not found"), std::string::npos);
    EXPECT_FALSE(LoadDevSigningSeed("assets/local-server.conf", error));  // holds no seed
}

// Any address whose first part is 127 counts, not just 127.0.0.1.
TEST(LocalServerConfigTest, LoopbackAddresses) {
    EXPECT_TRUE(IsLoopbackAddress("127.0.0.1"));
    EXPECT_TRUE(IsLoopbackAddress("127.1.2.3"));
    // Only a complete dotted IPv4 address is taken. 127.0.0 has three parts, 127.0.0.1.5 has five,
    // 256 exceeds a byte and 127..0.1 has an empty part. The name localhost and the IPv6 form ::1
    // are refused too, although they commonly mean loopback.
    for (const char* address :
         {"0.0.0.0", "128.0.0.1", "127.0.0", "127.0.0.1.5", "127.0.0.256", "localhost", "", "127..0.1", "::1"}) {
        EXPECT_FALSE(IsLoopbackAddress(address)) << address;
    }
}

// Parts compare as numbers, so 1.10 is newer than 1.9 because 10 > 9, where a text comparison
// would say the opposite. Missing parts count as zero, which makes "1.0" equal to "1" and the
// empty text equal to "0". With equal numbers a trailing letter decides, as in 2.0b over 2.0a.
TEST(LocalServerConfigTest, BuildVersionsCompareNumerically) {
    struct Case {
        const char* left;
        const char* right;
        // Compared for equality, so the function has to return exactly 1, 0 or -1 and not just a
        // value of the right sign.
        int order;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1}, {"1.9", "1.10", -1},  {"1.0", "1", 0},     {"1.0.1", "1.0", 1},
        {"", "0", 0},       {"0.1.0", "0.2", -1}, {"2.0b", "2.0a", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CompareBuildVersions(c.left, c.right), c.order) << c.left << " " << c.right;
}

// The rejection record written out from its layout: 167, reason, minimum
// version u16 LE, then the required build only for ClientBuildTooOld.
TEST(LocalServerHandshakeTest, ProtocolRejectionBytes) {
    // A build is passed here but must not appear in the record, because this reason carries none.
    EXPECT_EQ(BuildProtocolRejection(ProtocolRejectReason::ClientTooOld, "9.9"), (Bytes{167, 1, 3, 0}));
    // The string prefix is the length plus one as u16 LE: "1.0" has three characters and gives 4,
    // 0.
    EXPECT_EQ(BuildProtocolRejection(ProtocolRejectReason::ClientBuildTooOld, "1.0"),
              (Bytes{167, 5, 3, 0, 4, 0, '1', '.', '0'}));
    // With no build to name, the record ends after the version, without even a prefix.
    EXPECT_EQ(BuildProtocolRejection(ProtocolRejectReason::ClientBuildTooOld, ""), (Bytes{167, 5, 3, 0}));
}

// Writes the two strings in the order in which CheckConnectData expects them: key first, then
// build.
Bytes ConnectData(const std::string& key, const std::string& build) {
    engine::transport::ByteWriter writer;
    writer.WriteString(key);
    writer.WriteString(build);
    return writer.Bytes();
}

// The number after the slash is held against version 3: 2 makes the client too old and 4 the
// server, while x or a foreign key gives no usable number and the reason Unknown. An empty
// minBuild sets no lower limit. With "1.2" as the limit, 1.2.0 passes as equal and 1.1.9 fails.
TEST(LocalServerHandshakeTest, ConnectDataChecks) {
    struct Case {
        Bytes data;
        const char* minBuild;
        bool accepted;
        // Compared only for refused data; in the accepted rows it merely fills the field.
        ProtocolRejectReason reason;
    };
    const Case cases[] = {
        {ConnectData("QELT/3", "0.1.0"), "", true, ProtocolRejectReason::Unknown},
        {ConnectData("QELT/3", "1.2.0"), "1.2", true, ProtocolRejectReason::Unknown},
        {ConnectData("QELT/2", "0.1.0"), "", false, ProtocolRejectReason::ClientTooOld},
        {ConnectData("QELT/4", "0.1.0"), "", false, ProtocolRejectReason::ServerTooOld},
        {ConnectData("QELT/x", "0.1.0"), "", false, ProtocolRejectReason::Unknown},
        {ConnectData("HELLO", "0.1.0"), "", false, ProtocolRejectReason::Unknown},
        {ConnectData("QELT/3", "1.1.9"), "1.2", false, ProtocolRejectReason::ClientBuildTooOld},
        {Bytes{0x05, 0x00, 'Q'}, "", false, ProtocolRejectReason::Unknown},  // prefix past the end
        {Bytes{}, "", false, ProtocolRejectReason::Unknown},
    };
    for (const auto& c : cases) {
        const auto check = CheckConnectData(c.data, c.minBuild);
        EXPECT_EQ(check.Accepted, c.accepted) << check.Why;
        if (!c.accepted) {
            EXPECT_EQ(check.Reason, c.reason) << check.Why;
        }
    }
}

TEST(LocalServerAccountsTest, SecretsAreCheckedButNotKeptInClear) {
    LocalServerAccounts accounts;
    LocalAccountSeed seed;
    seed.Email = "Dev@Localhost";
    seed.Password = "dev-password";
    seed.PlayerId = 4;
    accounts.Seed({seed}, 0);
    LocalAccount* account = accounts.FindByEmail("dev@localhost");  // case-insensitive
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->PlayerId, 4);
    EXPECT_TRUE(accounts.VerifyPassword(*account, "dev-password"));
    // Differs from the password in its last character only, so a check that stops early would be
    // caught.
    EXPECT_FALSE(accounts.VerifyPassword(*account, "dev-passwore"));
    EXPECT_FALSE(accounts.VerifyPassword(*account, ""));

    const std::string token = accounts.IssueDeviceToken(*account);
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(accounts.FindByDeviceToken(token), account);
    // A token with its first character cut off finds nothing, so the lookup needs the whole token.
    EXPECT_EQ(accounts.FindByDeviceToken(token.substr(1)), nullptr);
    EXPECT_EQ(accounts.FindByDeviceToken(""), nullptr);
    // The result tells whether a token was actually removed: true now, false for the second call
    // below.
    EXPECT_TRUE(accounts.RevokeDeviceToken(token));
    EXPECT_EQ(accounts.FindByDeviceToken(token), nullptr);
    EXPECT_FALSE(accounts.RevokeDeviceToken(token));

    // A new account never reuses a seeded id.
    EXPECT_NE(accounts.Create("new@localhost", "Newbie", "password-123", 0).PlayerId, 4);
}

// Each server below is a restart: accounts seeded anew, the kept file read again.
TEST(LocalServerAccountsTest, KeptDeviceTokensOutliveARestartAndTheirRevocation) {
    engine::test_support::TempDir folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string file = folder / "devices";
    LocalAccountSeed dev, other;
    dev.Email = "dev@localhost";
    dev.Password = "dev-password";
    other.Email = "other@localhost";
    other.Password = "other-password";
    // Seeding comes before the file is attached, so the accounts already exist when their kept
    // tokens are matched to them.
    auto restart = [&](const std::vector<LocalAccountSeed>& seeds) {
        auto accounts = std::make_unique<LocalServerAccounts>();
        accounts->Seed(seeds, 0);
        accounts->KeepDeviceTokensIn(file);
        return accounts;
    };

    std::string devToken, otherToken, goneToken;
    {
        auto first = restart({dev, other});
        devToken = first->IssueDeviceToken(*first->FindByEmail("dev@localhost"));
        otherToken = first->IssueDeviceToken(*first->FindByEmail("other@localhost"));
        // This account is created at run time and is not among the seeds, so the next start does
        // not know it.
        goneToken = first->IssueDeviceToken(first->Create("gone@localhost", "Gone", "gone-password", 0));
    }
    const std::string bytes = engine::test_support::TempDir::ReadAll(file);
    EXPECT_EQ(bytes.find(devToken), std::string::npos) << "only digests are kept";
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The mode also holds the file type, hence the mask. What remains must be exactly read and
    // write for the owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    {
        auto second = restart({dev, other});
        // Compares pointers: the token has to lead to the very account object the store holds for
        // that e-mail.
        EXPECT_EQ(second->FindByDeviceToken(devToken), second->FindByEmail("dev@localhost"));
        EXPECT_EQ(second->FindByDeviceToken(otherToken), second->FindByEmail("other@localhost"));
        EXPECT_EQ(second->FindByDeviceToken(goneToken), nullptr) << "its account was not seeded again";
        // The two ways to withdraw tokens, one by its value and the other for a whole account;
        // both have to reach the file for the third start to refuse them.
        EXPECT_TRUE(second->RevokeDeviceToken(devToken));
        second->ForgetDeviceTokens(*second->FindByEmail("other@localhost"));
    }
    auto third = restart({dev, other});
    EXPECT_EQ(third->FindByDeviceToken(devToken), nullptr);
    EXPECT_EQ(third->FindByDeviceToken(otherToken), nullptr);

    // Without a kept file nothing is written, and a damaged file gives back nothing false.
    LocalServerAccounts plain;
    plain.Seed({dev}, 0);
    plain.IssueDeviceToken(*plain.FindByEmail("dev@localhost"));
    // The list still names a single file, so the store without a kept file has not created one of
    // its own.
    EXPECT_EQ(engine::test_support::TempDir::List(folder.Path()), std::vector<std::string>{"devices"});
    // The first line is in order and the entry names an existing account, but "zz" cannot be a
    // digest, so the entry must not yield a token.
    engine::test_support::TempDir::WriteAll(file, "qelt-local-server-devices 1\ns\tzz\tdev@localhost\n");
    auto damaged = restart({dev});
    EXPECT_EQ(damaged->FindByDeviceToken(devToken), nullptr);
    // Its first change keeps the damaged file aside.
    const std::string fresh = damaged->IssueDeviceToken(*damaged->FindByEmail("dev@localhost"));
    // Checking by index relies on a sorted list, in which "devices" comes before the longer name
    // that starts with it.
    const std::vector<std::string> names = engine::test_support::TempDir::List(folder.Path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "devices");
    EXPECT_TRUE(names[1].starts_with("devices.damaged-")) << names[1];
    // The file written after the damage has to be complete again, so the new token must survive
    // one more start.
    auto after = restart({dev});
    EXPECT_EQ(after->FindByDeviceToken(fresh), after->FindByEmail("dev@localhost"));
}

TEST(LocalServerAccountsTest, ResetCodesExpireAndWrongGuessesVoidThem) {
    LocalServerAccounts accounts;
    auto& account = accounts.Create("a@localhost", "Alpha", "first-password", 0);

    std::string code = accounts.IssueResetCode(account, 1000);
    EXPECT_EQ(code.size(), 6u);
    // The lifetime excludes its end: a code issued at 1000 is already refused at exactly 1000 plus
    // the lifetime.
    EXPECT_FALSE(accounts.CheckResetCode(account, code, 1000 + LocalServerAccounts::ResetCodeLifetimeMs));

    // The third argument sets the code itself, so the test knows which guesses are wrong.
    code = accounts.IssueResetCode(account, 1000, "777777");
    EXPECT_EQ(code, "777777");
    EXPECT_TRUE(accounts.CheckResetCode(account, "777777", 2000));
    EXPECT_FALSE(accounts.CheckResetCode(account, "777777", 2000));  // used once only

    accounts.IssueResetCode(account, 1000, "123123");
    // Uses up the permitted wrong guesses. Afterwards even the right code fails at 2000, a time at
    // which the code checked above was still accepted.
    for (int i = 0; i < LocalServerAccounts::MaxResetCodeAttempts; ++i) {
        EXPECT_FALSE(accounts.CheckResetCode(account, "000000", 2000));
    }
    EXPECT_FALSE(accounts.CheckResetCode(account, "123123", 2000));  // voided by the guesses
}

TEST(LocalServerAccountsTest, PasswordNicknameAndEmailRules) {
    EXPECT_EQ(LocalServerAccounts::CheckPassword("short"), PasswordRule::TooShort);
    EXPECT_EQ(LocalServerAccounts::CheckPassword(std::string(65, 'x')), PasswordRule::TooLong);
    EXPECT_EQ(LocalServerAccounts::CheckPassword("Password"), PasswordRule::TooCommon);
    EXPECT_EQ(LocalServerAccounts::CheckPassword("a-fine-passphrase"), PasswordRule::Ok);
    EXPECT_EQ(LocalServerAccounts::CheckNickname("ab"), NicknameRule::Invalid);
    EXPECT_EQ(LocalServerAccounts::CheckNickname("has space"), NicknameRule::Invalid);
    EXPECT_EQ(LocalServerAccounts::CheckNickname("<b>bold</b>"), NicknameRule::Invalid);
    EXPECT_EQ(LocalServerAccounts::CheckNickname("Admin"), NicknameRule::Reserved);
    EXPECT_EQ(LocalServerAccounts::CheckNickname("Sea_Wolf7"), NicknameRule::Ok);
    EXPECT_TRUE(LocalServerAccounts::IsPlausibleEmail("dev@localhost"));
    // Both sides of a single @ must be non-empty and a space is refused. The host needs no dot, or
    // dev@localhost above would fail.
    for (const char* bad : {"", "@x", "x@", "no-at", "a@b@c", "a b@c"}) {
        EXPECT_FALSE(LocalServerAccounts::IsPlausibleEmail(bad)) << bad;
    }
}

}  // namespace

/*
 * Checks that remembered logins survive restarts, old layouts, damaged entries and refused writes,
 * with their tokens kept out of the preferences and the log. The fixture holds one in-memory store
 * for preferences and one for secrets and installs both as the process-wide instances that the
 * static store functions work on. A test fills them through Remember or by writing raw Acc_ keys,
 * often reinstalls them to stand for a restart, and then compares All() with the raw keys beneath.
 * Raw keys of an old layout go in before the first load, since loading rewrites them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SecretStore.h"
#include "engine/tests/TempDir.h"
#include "session/RememberedAccountsStore.h"

namespace {

using QELT::Network::RememberedAccount;
using QELT::Network::RememberedAccountsStore;
using Store = RememberedAccountsStore;

}  // namespace

namespace QELT::Network {
// GoogleTest finds this by argument-dependent lookup, which is why it stands in the account's own
// namespace. Without it a failed comparison prints the raw bytes of the struct.
void PrintTo(const RememberedAccount& a, std::ostream* os) {
    // Test output only; the tokens here are made up by the tests.
    *os << "{" << a.Email << ", " << a.Token << ", " << a.Server << ", " << a.LastUsedAt << ", " << a.Nickname << ", "
        << a.Level << ", " << a.DesignId << "}";
}
}  // namespace QELT::Network

namespace {

// Takes the key format from the store itself, so the tests cannot drift from it: Key(0, "Email")
// is "Acc_0_Email".
std::string Key(int i, std::string_view field) {
    return Store::IndexedKey(i, field);
}

// A secret store that refuses writes: every one (failFrom 1 with failOnlyOne
// false), or only the write with the given number (1-based), as a passing fault.
class FailingAfterSecretStore : public engine::MemorySecretStore {
public:
    int failFrom = 0;  // 0: never fail
    bool failOnlyOne = false;
    // Counts refused writes too. A test that picks a write by its number sets this back to 0
    // first, or the writes of its preparation would count as well.
    int writes = 0;
    bool Write(std::string_view key, std::string_view text) override {
        ++writes;
        // With failFrom 2, write 1 passes and write 2 is refused; write 3 passes again if
        // failOnlyOne is set and is refused otherwise. A refused write never reaches the base
        // class, so the old value stays readable.
        if (failFrom > 0 && (failOnlyOne ? writes == failFrom : writes >= failFrom)) return false;
        return MemorySecretStore::Write(key, text);
    }
};

class RememberedAccountsTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // Held by the fixture as well as by the engine, so the values outlive the moment in Restart
    // when no store is installed.
    std::shared_ptr<engine::MemoryPreferenceStore> prefs = std::make_shared<engine::MemoryPreferenceStore>();
    std::shared_ptr<FailingAfterSecretStore> secrets = std::make_shared<FailingAfterSecretStore>();

    void SetUp() override { Install(); }
    void TearDown() override {
        // The instances are process-wide; left in place they would carry this test's accounts into
        // the next one.
        engine::Preferences::SetInstance(nullptr);
        engine::SecretStore::SetInstance(nullptr);
    }

    // A restart: the program's store objects are made anew over the same lasting values.
    void Install() {
        engine::Preferences::SetInstance(prefs);
        engine::SecretStore::SetInstance(secrets);
    }
    void Restart() {
        // Stands for a new start of the program: whatever was tied to the installed stores has to
        // be read again. The write count and the failure settings belong to the secrets object, so
        // they carry over.
        engine::Preferences::SetInstance(nullptr);
        engine::SecretStore::SetInstance(nullptr);
        Install();
    }

    // A store as an earlier client wrote it: the given version, tokens as preference values.
    void WriteOldStore(int version, const std::vector<RememberedAccount>& entries) {
        // Tokens go into the preferences for any version, version 2 included. A test that wants a
        // proper version 2 store deletes the Token keys and writes the tokens to the secret store
        // itself.
        prefs->SetInt("Acc_Ver", version);
        prefs->SetInt("Acc_Count", static_cast<int>(entries.size()));
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            const RememberedAccount& e = entries[i];
            prefs->SetString(Key(i, "Email"), e.Email);
            prefs->SetString(Key(i, "Token"), e.Token);
            prefs->SetString(Key(i, "Server"), e.Server);
            // The time is kept as decimal text and not as an int, as a present-day time in
            // milliseconds does not fit 32 bits.
            prefs->SetString(Key(i, "Used"), std::to_string(e.LastUsedAt));
            prefs->SetString(Key(i, "Nick"), e.Nickname);
            prefs->SetInt(Key(i, "Level"), e.Level);
            prefs->SetInt(Key(i, "Design"), e.DesignId);
        }
    }

    // Every value of the preference store as text, for "never stored there" checks.
    std::string AllPreferenceText() const {
        std::string all;
        for (const std::string& key : prefs->Keys()) {
            all += key + "=" + prefs->GetString(key, "") + "\n";
        }
        return all;
    }

    void ExpectTokensOnlyInSecretStore(const std::vector<std::string>& tokens) {
        // The log is searched as well, back to its last Clear, since a token printed in a message
        // would also have left the secret store.
        const std::string text = AllPreferenceText() + log.AllText();
        for (const std::string& token : tokens) EXPECT_EQ(text.find(token), std::string::npos) << token;
        // Also catches a Token key left with an empty value, which the text search above cannot
        // see.
        for (const std::string& key : prefs->Keys()) EXPECT_EQ(key.find("Token"), std::string::npos) << key;
    }

    static RememberedAccount Account(std::string email, std::string token, std::string server, std::int64_t used,
                                     std::string nick = "", int level = 0, int design = 0) {
        return RememberedAccount{
            std::move(email), std::move(token), std::move(server), used, std::move(nick), level, design};
    }
};

TEST_F(RememberedAccountsTest, AccountsSurviveARestartWithTokensOnlyInTheSecretStore) {
    eng.Clock().SetUtcNowMs(1000);
    ASSERT_TRUE(Store::Remember("ala@example.com", "tok-ala-eu-1", "eu.example"));
    eng.Clock().SetUtcNowMs(2000);
    ASSERT_TRUE(Store::Remember("ala@example.com", "tok-ala-us-1", "us.example"));  // same e-mail, other server
    eng.Clock().SetUtcNowMs(3000);
    ASSERT_TRUE(Store::Remember("ola@example.com", "tok-ola-1", ""));
    // Changes the profile only; the time of use stays at 1000, so the account remains last in the
    // expected list.
    Store::UpdateProfile("ala@example.com", "eu.example", "Kapitan Ala", 12, 7);
    Store::RememberServer("eu.example");

    Restart();
    // All() gives the last used first, 3000, 2000, 1000, while the stored indexes keep the order
    // of remembering. The account at index 0 is therefore the last one here.
    const std::vector<RememberedAccount> expected = {
        Account("ola@example.com", "tok-ola-1", "", 3000),
        Account("ala@example.com", "tok-ala-us-1", "us.example", 2000),
        Account("ala@example.com", "tok-ala-eu-1", "eu.example", 1000, "Kapitan Ala", 12, 7),
    };
    EXPECT_EQ(Store::All(), expected);
    EXPECT_EQ(Store::LastServer(), "eu.example");
    EXPECT_TRUE(Store::IsRemembered("ala@example.com", "us.example"));
    EXPECT_FALSE(Store::IsRemembered("ALA@example.com", "us.example"));  // exact comparison
    EXPECT_TRUE(Store::All()[2].HasProfile());

    // The layout: entries in the order remembered, tokens under the same index in the secret store.
    EXPECT_EQ(prefs->GetInt("Acc_Ver"), 2);
    EXPECT_EQ(prefs->GetInt("Acc_Count"), 3);
    EXPECT_EQ(prefs->GetString("Acc_0_Email"), "ala@example.com");
    EXPECT_EQ(prefs->GetString("Acc_0_Server"), "eu.example");
    EXPECT_EQ(prefs->GetString("Acc_0_Used"), "1000");
    EXPECT_EQ(prefs->GetString("Acc_0_Nick"), "Kapitan Ala");
    EXPECT_EQ(prefs->GetInt("Acc_0_Level"), 12);
    EXPECT_EQ(prefs->GetInt("Acc_0_Design"), 7);
    EXPECT_EQ(prefs->GetString("Acc_LastServer"), "eu.example");
    EXPECT_EQ(secrets->Read("Acc_0_Token"), "tok-ala-eu-1");
    EXPECT_EQ(secrets->Read("Acc_1_Token"), "tok-ala-us-1");
    EXPECT_EQ(secrets->Read("Acc_2_Token"), "tok-ola-1");
    ExpectTokensOnlyInSecretStore({"tok-ala-eu-1", "tok-ala-us-1", "tok-ola-1"});
}

TEST_F(RememberedAccountsTest, FileBackedStoresReloadAfterARestart) {
    engine::test_support::TempDir dir;
    const std::string prefsPath = dir / "preferences";
    const std::string secretsPath = dir / "secrets";
    engine::Preferences::SetInstance(std::make_shared<engine::FilePreferenceStore>(prefsPath));
    engine::SecretStore::SetInstance(std::make_shared<engine::FileSecretStore>(secretsPath));
    eng.Clock().SetUtcNowMs(5000);
    ASSERT_TRUE(Store::Remember("ala@example.com", "tok-file-ala", "eu.example"));
    Store::UpdateProfile("ala@example.com", "eu.example", "Ala", 3, 2);

    // New store objects over the same paths hold nothing in memory, so what All() returns must
    // have come from the files.
    engine::Preferences::SetInstance(std::make_shared<engine::FilePreferenceStore>(prefsPath));
    engine::SecretStore::SetInstance(std::make_shared<engine::FileSecretStore>(secretsPath));
    EXPECT_EQ(Store::All(), (std::vector{Account("ala@example.com", "tok-file-ala", "eu.example", 5000, "Ala", 3, 2)}));
    EXPECT_EQ(engine::test_support::TempDir::ReadAll(prefsPath).find("tok-file-ala"), std::string::npos);
    EXPECT_EQ(log.AllText().find("tok-file-ala"), std::string::npos);
}

TEST_F(RememberedAccountsTest, VersionOneStoreIsRewrittenAsVersionTwoWithTokensMoved) {
    // b was used later (70 against 50), so it comes first in All() while a keeps index 0 in both
    // stores.
    WriteOldStore(1, {Account("a@x.pl", "tok-v1-a", "s1", 50, "Ania", 4, 9), Account("b@x.pl", "tok-v1-b", "", 70)});

    Restart();
    const std::vector<RememberedAccount> expected = {Account("b@x.pl", "tok-v1-b", "", 70),
                                                     Account("a@x.pl", "tok-v1-a", "s1", 50, "Ania", 4, 9)};
    EXPECT_EQ(Store::All(), expected);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "[RememberedAccounts] Magazyn w wersji 1 — przepisuję do 2 (2 kont)."));
    EXPECT_EQ(prefs->GetInt("Acc_Ver"), 2);
    EXPECT_EQ(secrets->Read("Acc_0_Token"), "tok-v1-a");
    EXPECT_EQ(secrets->Read("Acc_1_Token"), "tok-v1-b");
    ExpectTokensOnlyInSecretStore({"tok-v1-a", "tok-v1-b"});

    // Loaded again: already version 2, no further rewrite.
    log.Clear();
    Restart();
    EXPECT_EQ(Store::All(), expected);
    EXPECT_FALSE(log.Contains("Magazyn"));
}

TEST_F(RememberedAccountsTest, VersionOneMigrationWithAFailingSecretStoreLosesNothing) {
    WriteOldStore(1, {Account("a@x.pl", "tok-keep-a", "s1", 50)});
    // Refuses every write from now on, so the move of the tokens cannot even begin. All() still
    // answers with the token from the preferences.
    secrets->failFrom = 1;
    EXPECT_EQ(Store::All(), (std::vector{Account("a@x.pl", "tok-keep-a", "s1", 50)}));
    // The old store stays as it was, to be moved at a later load.
    EXPECT_EQ(prefs->GetInt("Acc_Ver"), 1);
    EXPECT_EQ(prefs->GetString("Acc_0_Token"), "tok-keep-a");

    secrets->failFrom = 0;
    Restart();
    EXPECT_EQ(Store::All(), (std::vector{Account("a@x.pl", "tok-keep-a", "s1", 50)}));
    // The version is raised and the plain token removed only once the secret store has taken the
    // token. In the failed load above both stayed, and that is what lets this load try again.
    EXPECT_EQ(prefs->GetInt("Acc_Ver"), 2);
    EXPECT_FALSE(prefs->HasKey("Acc_0_Token"));
    EXPECT_EQ(secrets->Read("Acc_0_Token"), "tok-keep-a");
}

TEST_F(RememberedAccountsTest, PlainTokenKeyOfAVersionTwoStoreIsRemoved) {
    WriteOldStore(2, {Account("a@x.pl", "tok-plain", "s1", 50)});
    ASSERT_TRUE(secrets->Write("Acc_0_Token", "tok-secret"));  // the secret store wins
    EXPECT_EQ(Store::All(), (std::vector{Account("a@x.pl", "tok-secret", "s1", 50)}));
    EXPECT_FALSE(prefs->HasKey("Acc_0_Token"));
    ExpectTokensOnlyInSecretStore({"tok-plain", "tok-secret"});

    // A plain token under an index past the count (a damaged store) goes at the next rewrite.
    prefs->SetString("Acc_9_Token", "tok-stray");
    // Touch changes the time of use and so rewrites the store, and the rewrite clears out Token
    // keys that lie beyond the count.
    Store::Touch("a@x.pl", "s1");
    ExpectTokensOnlyInSecretStore({"tok-stray"});

    // And so do both kinds of token in a store that has no version key at all.
    prefs->DeleteAll();
    prefs->SetString("Acc_3_Token", "tok-orphan");
    ASSERT_TRUE(secrets->Write("Acc_3_Token", "tok-orphan"));
    EXPECT_FALSE(Store::HasAny());
    ASSERT_TRUE(Store::Remember("new@x.pl", "tok-new", ""));
    ExpectTokensOnlyInSecretStore({"tok-orphan", "tok-new"});
    // Exactly one secret is left, so the orphan under index 3 is gone and index 0 holds the new
    // token, not the old one.
    EXPECT_EQ(secrets->Size(), 1u);
    EXPECT_EQ(secrets->Read("Acc_0_Token"), "tok-new");
}

TEST_F(RememberedAccountsTest, FailedSecretWritesLeaveEveryRememberedLoginIntact) {
    eng.Clock().SetUtcNowMs(100);
    ASSERT_TRUE(Store::Remember("a@x.pl", "tok-a", "s"));
    eng.Clock().SetUtcNowMs(200);
    ASSERT_TRUE(Store::Remember("b@x.pl", "tok-b", "s"));
    eng.Clock().SetUtcNowMs(300);
    ASSERT_TRUE(Store::Remember("c@x.pl", "tok-c", "s"));
    const std::vector<RememberedAccount> before = Store::All();
    eng.Clock().SetUtcNowMs(400);

    struct Row {
        const char* what;
        int failFrom;  // this write and all later ones fail; negative: only that one
        std::function<void()> run;
    };
    const Row rows[] = {
        {"new account", 1, [] { EXPECT_FALSE(Store::Remember("d@x.pl", "tok-d", "s")); }},
        {"new token of a known account", 1, [] { EXPECT_FALSE(Store::Remember("b@x.pl", "tok-b2", "s")); }},
        {"remove while the store refuses writes", 1, [] { Store::Remove("a@x.pl", "s"); }},
        // Removing the first entry moves b's and c's tokens down: the second move
        // fails, and the first is undone.
        {"remove with a failure half-way", -2, [] { Store::Remove("a@x.pl", "s"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Numbers the writes from the start of this row. In the last row, write 1 puts tok-b at
        // index 0, write 2, tok-c to index 1, is refused, and index 0 gets tok-a back; only write
        // 2 may fail, or the undoing would be refused too.
        secrets->writes = 0;
        secrets->failOnlyOne = row.failFrom < 0;
        secrets->failFrom = row.failFrom < 0 ? -row.failFrom : row.failFrom;
        row.run();
        // Writes work again before the restart, so the comparison sees what the failed operation
        // left behind and is not disturbed by a load that cannot write.
        secrets->failFrom = 0;
        secrets->failOnlyOne = false;
        Restart();
        EXPECT_EQ(Store::All(), before);
        EXPECT_EQ(secrets->Read("Acc_0_Token"), "tok-a");
        EXPECT_EQ(secrets->Read("Acc_1_Token"), "tok-b");
        EXPECT_EQ(secrets->Read("Acc_2_Token"), "tok-c");
        EXPECT_FALSE(secrets->Read("Acc_3_Token").has_value());
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[RememberedAccounts] Could not store a device token"));

    // Working again: the removal goes through and leaves no token behind.
    Store::Remove("a@x.pl", "s");
    // The list taken before is sorted by use, c, b, a, so its first two entries are the ones that
    // stay. In storage the order is b, c.
    EXPECT_EQ(Store::All(), (std::vector{before[0], before[1]}));
    EXPECT_EQ(secrets->Read("Acc_0_Token"), "tok-b");
    EXPECT_EQ(secrets->Read("Acc_1_Token"), "tok-c");
    EXPECT_FALSE(secrets->Read("Acc_2_Token").has_value());
    ExpectTokensOnlyInSecretStore({"tok-a", "tok-b", "tok-c", "tok-d", "tok-b2"});
}

TEST_F(RememberedAccountsTest, UnrecognisedVersionClearsTheStoreButKeepsTheLastServer) {
    // One version above the known ones and one below; neither is migrated.
    for (int version : {3, 0}) {
        SCOPED_TRACE(version);
        prefs->DeleteAll();
        WriteOldStore(version, {Account("a@x.pl", "tok-a", "s", 1), Account("b@x.pl", "tok-b", "s", 2)});
        ASSERT_TRUE(secrets->Write("Acc_0_Token", "tok-a"));
        prefs->SetString("Acc_LastServer", "eu.example");
        log.Clear();

        EXPECT_FALSE(Store::HasAny());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[RememberedAccounts] Nieznana wersja magazynu (" +
                                                                std::to_string(version) +
                                                                ", oczekiwano 2) — czyszczę zapamiętane konta."));
        EXPECT_EQ(prefs->GetInt("Acc_Ver"), 2);
        EXPECT_EQ(prefs->GetInt("Acc_Count"), 0);
        // The whole key list is compared, so no field of a cleared entry can stay behind
        // unnoticed.
        EXPECT_EQ(prefs->Keys(), (std::vector<std::string>{"Acc_Count", "Acc_LastServer", "Acc_Ver"}));
        EXPECT_EQ(Store::LastServer(), "eu.example");
        EXPECT_EQ(secrets->Size(), 0u);
    }
}

TEST_F(RememberedAccountsTest, EntriesWithoutAnEmailAreDroppedButAnUnreadableTokenKeepsItsAccount) {
    // Entry 3 has no e-mail and is dropped along with its secret. Entry 1 has an e-mail but no
    // secret and stays, so the four entries become three.
    WriteOldStore(2, {Account("a@x.pl", "", "s", 1), Account("b@x.pl", "", "s", 2), Account("c@x.pl", "", "s", 3),
                      Account("", "", "s", 4)});
    ASSERT_TRUE(secrets->Write("Acc_0_Token", "tok-a"));
    ASSERT_TRUE(secrets->Write("Acc_2_Token", "tok-c"));  // entry 1's token cannot be read
    ASSERT_TRUE(secrets->Write("Acc_3_Token", "tok-orphan"));
    // WriteOldStore made these keys, with empty values; they are removed so that the secret store
    // is the only place a token could come from.
    for (int i = 0; i < 4; ++i) prefs->DeleteKey(Key(i, "Token"));

    // The account whose token is gone stays, to log in with its password.
    EXPECT_EQ(Store::All(), (std::vector{Account("c@x.pl", "tok-c", "s", 3), Account("b@x.pl", "", "s", 2),
                                         Account("a@x.pl", "tok-a", "s", 1)}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[RememberedAccounts] Magazyn miał niekompletne wpisy — kompaktuję do 3."));
    EXPECT_EQ(prefs->GetInt("Acc_Count"), 3);
    EXPECT_EQ(prefs->GetString("Acc_1_Email"), "b@x.pl");
    EXPECT_FALSE(prefs->HasKey("Acc_3_Email"));
    EXPECT_EQ(secrets->Read("Acc_0_Token"), "tok-a");
    // The gap stays at index 1. Closing it would put tok-c under b's index and give b the token of
    // c.
    EXPECT_FALSE(secrets->Read("Acc_1_Token").has_value());
    EXPECT_EQ(secrets->Read("Acc_2_Token"), "tok-c");
    EXPECT_FALSE(secrets->Read("Acc_3_Token").has_value());
    // Every read of the store sees the same missing token: it is told once.
    EXPECT_TRUE(Store::HasAny());
    EXPECT_TRUE(Store::IsRemembered("b@x.pl", "s"));
    EXPECT_EQ(Store::All().size(), 3u);
    std::size_t told = 0;
    // Adds 1 for each entry that holds the message, the comparison being a bool; several reads
    // must still come to one.
    for (const auto& entry : log.Entries())
        told += entry.text.find("No device token could be read") != std::string::npos;
    EXPECT_EQ(told, 1u) << log.AllText();
}

TEST_F(RememberedAccountsTest, ARememberMeLoginAfterLostTokensKeepsEveryAccountAndTheIntactTokens) {
    eng.Clock().SetUtcNowMs(100);
    ASSERT_TRUE(Store::Remember("a@x.pl", "tok-a", "s"));
    ASSERT_TRUE(Store::Remember("b@x.pl", "tok-b", "s"));
    ASSERT_TRUE(Store::Remember("c@x.pl", "tok-c", "s"));
    ASSERT_TRUE(secrets->Delete("Acc_1_Token"));  // b's token could not be read (damaged secret file)
    Restart();

    eng.Clock().SetUtcNowMs(200);
    ASSERT_TRUE(Store::Remember("d@x.pl", "tok-d", "s"));
    Restart();
    const auto all = Store::All();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], Account("d@x.pl", "tok-d", "s", 200));
    EXPECT_EQ(Store::IsRemembered("b@x.pl", "s"), true);
    for (const auto& [email, token] :
         {std::pair{"a@x.pl", "tok-a"}, std::pair{"b@x.pl", ""}, std::pair{"c@x.pl", "tok-c"}}) {
        // Searched by e-mail, because these three share the time of use 100 and their order among
        // each other is not part of the test.
        auto it = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.Email == email; });
        ASSERT_NE(it, all.end()) << email;
        EXPECT_EQ(it->Token, token) << email;
    }
    // Logging b in again with remember-me gives it a token once more.
    ASSERT_TRUE(Store::Remember("b@x.pl", "tok-b2", "s"));
    // b is still at index 1: the known account is updated in place, not added again.
    EXPECT_EQ(secrets->Read("Acc_1_Token"), "tok-b2");
    ExpectTokensOnlyInSecretStore({"tok-a", "tok-b2", "tok-c", "tok-d"});
}

TEST_F(RememberedAccountsTest, CountIsReadUpToTheCeilingAndStaleTokensAreRemoved) {
    prefs->SetInt("Acc_Ver", 2);
    // Claims far more entries than the store reads. Indexes up to 999 are looked at, so e999 is
    // found and e1000 is not; the other indexes have no e-mail and drop out, leaving a count of 1.
    prefs->SetInt("Acc_Count", 5000);
    for (int i : {999, 1000}) {
        prefs->SetString(Key(i, "Email"), "e" + std::to_string(i) + "@x.pl");
        ASSERT_TRUE(secrets->Write(Key(i, "Token"), "tok-" + std::to_string(i)));
    }
    const auto all = Store::All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Email, "e999@x.pl");
    EXPECT_EQ(prefs->GetInt("Acc_Count"), 1);

    // A token under an index past the stored count belongs to no entry and goes at the next rewrite.
    ASSERT_TRUE(secrets->Write("Acc_7_Token", "tok-stale"));
    Store::Touch("e999@x.pl", "");
    EXPECT_FALSE(secrets->Read("Acc_7_Token").has_value());
    // The surviving entry moved from index 999 to 0, and its token moved with it.
    EXPECT_EQ(secrets->Read("Acc_0_Token"), "tok-999");
}

TEST_F(RememberedAccountsTest, RememberAKnownAccountKeepsProfileAndPosition) {
    eng.Clock().SetUtcNowMs(10);
    Store::Remember("a@x.pl", "tok-1", "s");
    Store::Remember("b@x.pl", "tok-b", "s");
    Store::UpdateProfile("a@x.pl", "s", "Ania", 5, 3);
    eng.Clock().SetUtcNowMs(99);
    ASSERT_TRUE(Store::Remember("a@x.pl", "tok-2", "s"));
    EXPECT_EQ(prefs->GetString("Acc_0_Email"), "a@x.pl");
    EXPECT_EQ(Store::All()[0], Account("a@x.pl", "tok-2", "s", 99, "Ania", 5, 3));

    eng.Clock().SetUtcNowMs(150);
    Store::Touch("b@x.pl", "s");
    EXPECT_EQ(Store::All()[0].Email, "b@x.pl");
    EXPECT_EQ(Store::All()[0].LastUsedAt, 150);
}

TEST_F(RememberedAccountsTest, OperationsThatChangeNothingWriteNothing) {
    Store::Remember("a@x.pl", "tok-a", "s");
    Store::UpdateProfile("a@x.pl", "s", "Ania", 5, 3);
    Store::RememberServer("s");
    // Counted after the preparation, so any save or secret write by the calls below shows as a
    // difference.
    const int saves = prefs->SaveCount();
    const int secretWrites = secrets->WriteCount();

    Store::UpdateProfile("a@x.pl", "s", "Ania", 5, 3);  // unchanged
    Store::UpdateProfile("a@x.pl", "s", "", 9, 9);      // empty nickname
    Store::UpdateProfile("nobody@x.pl", "s", "X", 1, 1);
    Store::Touch("nobody@x.pl", "s");
    Store::Remove("a@x.pl", "other");
    Store::RememberServer("s");
    EXPECT_FALSE(Store::Remember("", "tok", "s"));
    EXPECT_FALSE(Store::Remember("a@x.pl", "", "s"));
    EXPECT_EQ(prefs->SaveCount(), saves);
    EXPECT_EQ(secrets->WriteCount(), secretWrites);
    EXPECT_EQ(Store::All()[0], Account("a@x.pl", "tok-a", "s", engine::FakeClock::DefaultUtcMs, "Ania", 5, 3));
}

TEST_F(RememberedAccountsTest, AllSortsMostRecentFirstAndUnreadableTimesLast) {
    WriteOldStore(2, {Account("t5@x.pl", "", "", 5), Account("t9@x.pl", "", "", 9), Account("t7@x.pl", "", "", 7),
                      Account("bad@x.pl", "", "", 0)});
    // Read only up to the x this would be 12 and sort first, ahead of 9. The whole text has to be
    // a number, or the entry goes last.
    prefs->SetString("Acc_3_Used", "12x");
    for (int i = 0; i < 4; ++i) {
        prefs->DeleteKey(Key(i, "Token"));
        ASSERT_TRUE(secrets->Write(Key(i, "Token"), "tok-" + std::to_string(i)));
    }
    std::vector<std::string> order;
    for (const auto& e : Store::All()) order.push_back(e.Email);
    EXPECT_EQ(order, (std::vector<std::string>{"t9@x.pl", "t7@x.pl", "t5@x.pl", "bad@x.pl"}));
}

TEST_F(RememberedAccountsTest, IsRememberedWithAnEmptyEmailDoesNotLoad) {
    // Version 1 serves as a marker here: the first load raises it to 2, so the version tells
    // whether one took place.
    WriteOldStore(1, {Account("a@x.pl", "tok-a", "", 1)});
    EXPECT_FALSE(Store::IsRemembered("", ""));
    EXPECT_EQ(prefs->GetInt("Acc_Ver"), 1);  // a load would have rewritten it
    EXPECT_TRUE(Store::IsRemembered("a@x.pl", ""));
    EXPECT_EQ(prefs->GetInt("Acc_Ver"), 2);
}

TEST_F(RememberedAccountsTest, AFullStoreReplacesTheLeastRecentlyUsedAccount) {
    std::vector<RememberedAccount> many;
    for (int i = 0; i < Store::SaneCountCeiling; ++i) {
        // p500 gets time 1 and the rest 1000 + i, so the oldest account sits in the middle and not
        // at an end, where dropping the first or last entry would pass by chance.
        many.push_back(Account("p" + std::to_string(i) + "@x.pl", "", "", i == 500 ? 1 : 1000 + i));
    }
    WriteOldStore(2, many);
    for (int i = 0; i < Store::SaneCountCeiling; ++i) {
        prefs->DeleteKey(Key(i, "Token"));
        ASSERT_TRUE(secrets->Write(Key(i, "Token"), "tok-" + std::to_string(i)));
    }
    ASSERT_TRUE(Store::Remember("new@x.pl", "tok-new", ""));
    EXPECT_EQ(prefs->GetInt("Acc_Count"), Store::SaneCountCeiling);
    EXPECT_FALSE(Store::IsRemembered("p500@x.pl", ""));
    EXPECT_TRUE(Store::IsRemembered("new@x.pl", ""));
    EXPECT_EQ(Store::All().size(), static_cast<std::size_t>(Store::SaneCountCeiling));
    // Dropping index 500 shifts entries 501 to 999 down by one, with their tokens, and the new
    // account takes the freed index 999.
    EXPECT_EQ(secrets->Read("Acc_999_Token"), "tok-new");
    EXPECT_EQ(secrets->Read("Acc_500_Token"), "tok-501");
}

}  // namespace

// Damaged and strange files in place of the preference, secret and string-table
// files: what still reads is kept, the damaged file is never overwritten, and
// nothing blocks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/KeyValueFile.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/SecretStore.h"
#include "engine/tests/TempDir.h"
#include "engine/ui/Font.h"

using engine::FilePreferenceStore;
using engine::FileSecretStore;
using engine::LogCapture;
using engine::LogLevel;
using engine::test_support::TempDir;

namespace {

// Names in the folder that start with prefix.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& n : TempDir::List(folder))
        if (n.rfind(prefix, 0) == 0) out.push_back(n);
    return out;
}

// Writes a sound file through the real store and returns its bytes, so the damage cases start from
// what the store itself produces. The file stays in the folder, but its name does not begin with
// "preferences.damaged-", so it never counts as a kept copy.
std::string GoodPreferences(const TempDir& dir) {
    const std::string p = dir / "good-preferences";
    LogCapture quiet;
    FilePreferenceStore s(p);
    s.SetInt("Acc_Ver", 2);
    s.SetInt("Acc_Count", 3);
    s.SetString("Acc_0_Email", "first@example.com");
    s.SetString("Acc_1_Email", "second@example.com");
    s.SetString("Acc_2_Email", "third@example.com");
    s.SetFloat("Sett_Volume", 0.5f);
    s.Save();
    return TempDir::ReadAll(p);
}

// Unlike the preferences, nothing is saved explicitly: reading the file at the end relies on each
// Write having reached the disk by itself.
std::string GoodSecrets(const TempDir& dir) {
    const std::string p = dir / "good-secrets";
    LogCapture quiet;
    FileSecretStore s(p);
    s.Write("Acc_0_Token", "token-zero-aaaaaaaa");
    s.Write("Acc_1_Token", "token-one-bbbbbbbb");
    s.Write("Acc_2_Token", "token-two-cccccccc");
    return TempDir::ReadAll(p);
}

// One byte changed inside the given text of a file.
std::string Damage(std::string bytes, const std::string& inside) {
    const auto at = bytes.find(inside);
    EXPECT_NE(at, std::string::npos);
    bytes[at + inside.size() / 2] ^= 0x01;
    return bytes;
}

// Runs a load on another thread; a load that blocks is released by opening the
// pipe for writing, so the test fails instead of hanging.
bool FinishesWithoutBlocking(const std::string& fifo, std::function<void()> load) {
    // The explicit launch policy matters: a deferred task would not start until someone waited for
    // it, and wait_for would never report it ready.
    auto done = std::async(std::launch::async, std::move(load));
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) {
        // Passes on an exception thrown by the load, which would otherwise be lost with the
        // future.
        done.get();
        return true;
    }
    // A reader stuck in opening the pipe is let through once a writer appears, and closing the
    // writer gives it end of file. O_NONBLOCK makes this open fail at once, not hang, when no
    // reader is there.
    int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    // The load may hold references to the caller's variables, so it must have ended before this
    // returns.
    done.wait();
    return false;
}

}  // namespace

TEST(DamagedPreferenceFile, OneDamagedByteKeepsTheRestAndTheDamagedFileIsKeptAside) {
    TempDir dir;
    const std::string path = dir / "preferences";
    const std::string damaged = Damage(GoodPreferences(dir), "second@example.com");
    TempDir::WriteAll(path, damaged);

    LogCapture log;
    FilePreferenceStore s(path);
    // False means the file was not read as sound; the entries checked below are available all the
    // same.
    EXPECT_FALSE(s.LoadedFromFile());
    // Every entry but the damaged one still reads (the damaged one reads with
    // its changed byte: the format cannot tell which line the byte was in).
    EXPECT_EQ(s.GetInt("Acc_Ver"), 2);
    EXPECT_EQ(s.GetInt("Acc_Count"), 3);
    EXPECT_EQ(s.GetString("Acc_0_Email"), "first@example.com");
    EXPECT_EQ(s.GetString("Acc_2_Email"), "third@example.com");
    EXPECT_FLOAT_EQ(s.GetFloat("Sett_Volume"), 0.5f);
    ASSERT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, path));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "preferences.damaged-"));
    EXPECT_EQ(TempDir::ReadAll(path), damaged) << "nothing is written before a save";

    s.SetInt("Sett_Quality", 1);
    // The save is the step that sets the damaged file aside; until then it stays in its place
    // under its own name.
    ASSERT_TRUE(s.Save());
    const auto kept = NamesStartingWith(dir.Path(), "preferences.damaged-");
    // Must stop the test when it fails, since kept[0] is read next.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(TempDir::ReadAll(dir / kept[0]), damaged) << "the damaged file is kept byte for byte";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kept[0]));

    FilePreferenceStore again(path);
    EXPECT_TRUE(again.LoadedFromFile());
    EXPECT_EQ(again.GetString("Acc_2_Email"), "third@example.com");
    EXPECT_EQ(again.GetInt("Sett_Quality"), 1);

    // A second save keeps no second copy: the file is sound now.
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(NamesStartingWith(dir.Path(), "preferences.damaged-").size(), 1u);
}

// Feeds the store one kind of damage after another and compares the full key list, so both a lost
// entry and an unexpected one fail. The order counts too: the keys are expected sorted, although
// GoodPreferences sets Acc_Ver first. In the cut file Acc_2_Email loses its value and the entries
// after it are gone; in the broken line the tab after Acc_Count (9 characters) becomes a space,
// which costs that entry alone.
TEST(DamagedPreferenceFile, WhatStillReadsInEachKindOfDamage) {
    TempDir dir;
    const std::string good = GoodPreferences(dir);
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> keys;  // the keys that still read
    };
    const std::string header = "qelt-preferences 1\n";
    const Case cases[] = {
        {"cut in the middle of a line", good.substr(0, good.find("Acc_2_Email") + 5), {"Acc_0_Email", "Acc_1_Email"}},
        {"end marker lost",
         good.substr(0, good.find("end\t")),
         {"Acc_0_Email", "Acc_1_Email", "Acc_2_Email", "Acc_Count", "Acc_Ver", "Sett_Volume"}},
        {"one line broken",
         std::string(good).replace(good.find("Acc_Count\t") + 9, 1, " "),
         {"Acc_0_Email", "Acc_1_Email", "Acc_2_Email", "Acc_Ver", "Sett_Volume"}},
        {"one byte of the header",
         Damage(good, "preferences"),
         {"Acc_0_Email", "Acc_1_Email", "Acc_2_Email", "Acc_Count", "Acc_Ver", "Sett_Volume"}},
        {"a key twice: the first stays", header + "i\tk\t1\ni\tk\t2\nend\t2\t00000000\n", {"k"}},
        {"another file kind", "qelt-secrets 1\ns\tAcc_0_Token\tsecret\nend\t1\t00000000\n", {}},
        {"another version", "qelt-preferences 2\ni\tk\t1\nend\t1\t00000000\n", {}},
        {"garbage", "\x89PNG\r\n\x1a\n binary junk", {}},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "preferences";
        // The same path is overwritten for each case. No store here saves, so nothing is moved
        // aside and every case starts from exactly its own bytes.
        TempDir::WriteAll(path, c.bytes);
        LogCapture log;
        FilePreferenceStore s(path);
        EXPECT_EQ(s.Keys(), c.keys) << c.name;
        // One warning per file, however much of it is lost, even when no key survives.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.name;
        // The name is a C string; without the std::string this would compare addresses, not text.
        if (std::string(c.name) == "a key twice: the first stays") {
            EXPECT_EQ(s.GetInt("k"), 1);
        }
    }
}

TEST(DamagedSecretFile, OneDamagedTokenKeepsTheOthersAndTheNextWriteKeepsThem) {
    TempDir dir;
    const std::string path = dir / "secrets";
    const std::string damaged = Damage(GoodSecrets(dir), "token-one-bbbbbbbb");
    TempDir::WriteAll(path, damaged);
    ::chmod(path.c_str(), 0600);

    LogCapture log;
    {
        // The block ends this store before the next one opens the path, so the later checks read
        // what is on disk, not what this one holds in memory. Acc_1_Token is left unchecked
        // because its value was the damaged one.
        FileSecretStore s(path);
        EXPECT_EQ(s.Read("Acc_0_Token").value_or(""), "token-zero-aaaaaaaa");
        EXPECT_EQ(s.Read("Acc_2_Token").value_or(""), "token-two-cccccccc");
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        // A remember-me login stores its new token: the intact ones stay.
        ASSERT_TRUE(s.Write("Acc_3_Token", "token-three-dddddddd"));
    }
    FileSecretStore s(path);
    EXPECT_TRUE(s.LoadedFromFile());
    EXPECT_EQ(s.Read("Acc_0_Token").value_or(""), "token-zero-aaaaaaaa");
    EXPECT_EQ(s.Read("Acc_2_Token").value_or(""), "token-two-cccccccc");
    EXPECT_EQ(s.Read("Acc_3_Token").value_or(""), "token-three-dddddddd");

    const auto kept = NamesStartingWith(dir.Path(), "secrets.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(TempDir::ReadAll(dir / kept[0]), damaged);
    struct stat st {};
    ASSERT_EQ(::stat((dir / kept[0]).c_str(), &st), 0);
    // The mask 077 picks the permission bits of group and others: mode 0600 leaves 0, while 0644
    // would leave 044.
    EXPECT_EQ(st.st_mode & 077, 0u) << "the kept copy stays private";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kept[0]));
    // Only the start of each token is searched for, so a token logged in shortened form is caught
    // as well.
    for (const char* secret : {"token-zero", "token-two", "token-three"})
        EXPECT_EQ(log.AllText().find(secret), std::string::npos) << "secrets never reach the log";
}

TEST(DamagedSecretFile, AnUnreadableFileIsKeptAsideBeforeTheFirstWrite) {
    TempDir dir;
    const std::string path = dir / "secrets";
    const std::string good = GoodSecrets(dir);
    TempDir::WriteAll(path, good);
    ::chmod(path.c_str(), 0600);
    // The target does not exist; being a link is enough for the refusal. The sound "secrets" file
    // next to it is a bystander that must come through unchanged.
    ASSERT_EQ(::symlink("elsewhere", (dir / "secrets-link").c_str()), 0);  // refused as a private file

    LogCapture log;
    FileSecretStore s(dir / "secrets-link");
    EXPECT_FALSE(s.Read("Acc_0_Token").has_value());
    // A refused file must not stop new secrets from being stored: the link is moved away and the
    // write succeeds in its place.
    ASSERT_TRUE(s.Write("Acc_0_Token", "new-token"));
    const auto kept = NamesStartingWith(dir.Path(), "secrets-link.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    struct stat st {};
    // lstat describes the link itself; stat would follow it to the absent target and fail.
    ASSERT_EQ(::lstat((dir / kept[0]).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the refused file itself is moved aside, not its target";
    EXPECT_EQ(TempDir::ReadAll(path), good);
}

// Opening a pipe for reading normally waits until someone opens it for writing, so a loader that
// opens its path without precautions would hang here. Each loader gets a pipe that nobody writes
// to, must return in time and must say why it gave up.
TEST(NonRegularFiles, APipeInPlaceOfAFileNeverBlocks) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "strings").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir / "strings/en").c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::string path;
        std::function<void(const std::string&)> load;
        // Most loaders only warn; the font case overrides this with Error.
        LogLevel level = LogLevel::Warning;
    };
    const Case cases[] = {
        {"preferences", dir / "preferences",
         [](const std::string& p) {
             FilePreferenceStore s(p);
             EXPECT_EQ(s.Size(), 0u);
         }},
        {"secrets", dir / "secrets",
         [](const std::string& p) {
             FileSecretStore s(p);
             EXPECT_FALSE(s.Read("Acc_0_Token").has_value());
         }},
        {"string table", dir / "strings/en/ui.tsv",
         [&](const std::string&) {
             // The path argument is ignored, because this loader takes the root folder and finds
             // en/ui.tsv below it by itself.
             engine::Localisation loc;
             loc.LoadDirectory(dir / "strings");
         }},
        {"font face", dir / "face.ttf",
         [](const std::string& p) { EXPECT_FALSE(engine::ui::FontFace::Load(p)->Valid()); }, LogLevel::Error},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(::mkfifo(c.path.c_str(), 0600), 0) << c.name;
        LogCapture log;
        // Capturing c and its path by reference is fine, since the helper does not return before
        // the load has ended.
        EXPECT_TRUE(FinishesWithoutBlocking(c.path, [&] { c.load(c.path); })) << c.name;
        EXPECT_TRUE(log.Contains(c.level, "not a regular file")) << c.name << log.AllText();
    }
    // The pipe is moved aside, not written into, when the secrets are stored.
    LogCapture log;
    // The pipe made in the loop still stands at this path, as the loads only read.
    FileSecretStore s(dir / "secrets");
    std::future<bool> wrote = std::async(std::launch::async, [&] { return s.Write("Acc_0_Token", "t"); });
    ASSERT_EQ(wrote.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_TRUE(wrote.get());
    EXPECT_EQ(NamesStartingWith(dir.Path(), "secrets.damaged-").size(), 1u);
    // A new store proves that the token is in the file and not just in the memory of s.
    EXPECT_EQ(FileSecretStore(dir / "secrets").Read("Acc_0_Token").value_or(""), "t");
}

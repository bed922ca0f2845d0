/*
 * Checks the in-memory and the file-backed secret stores through the same write, read and delete
 * calls. The file tests run in temporary folders and usually open a second store on the same path,
 * so that values have to come from disk and not from the first store's memory. They also inspect
 * file modes, folder contents and captured log text, because keeping secrets private and out of
 * the log is part of what is tested.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "engine/Log.h"
#include "engine/SecretStore.h"
#include "engine/tests/TempDir.h"

using engine::FileSecretStore;
using engine::LogCapture;
using engine::LogLevel;
using engine::MemorySecretStore;
using engine::test_support::TempDir;

namespace {
// Keeps just the permission bits, which reach at most 0777. The failure value 0xFFFF lies outside
// that range, so a missing file cannot match an expected mode.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0xFFFF;
    return st.st_mode & 0777;
}
// The file tests search captured logs for this text, so it must stay distinctive enough not to
// turn up in a message by chance.
const char* kToken = "dev-token-6f1c0e";
}  // namespace

TEST(SecretStoreMemory, WriteReadDeleteAndFailingWrites) {
    MemorySecretStore s;
    EXPECT_FALSE(s.Read("Acc_0_Token").has_value());
    EXPECT_TRUE(s.Write("Acc_0_Token", kToken));
    EXPECT_EQ(s.Read("Acc_0_Token").value(), kToken);
    EXPECT_TRUE(s.Write("Acc_0_Token", "newer"));
    EXPECT_EQ(s.Read("Acc_0_Token").value(), "newer");

    s.SetFailWrites(true);
    EXPECT_FALSE(s.Write("Acc_0_Token", "lost"));
    EXPECT_FALSE(s.Write("Acc_1_Token", "lost"));
    // A refused write leaves the earlier value readable and creates no entry for a new key.
    EXPECT_EQ(s.Read("Acc_0_Token").value(), "newer");
    EXPECT_FALSE(s.Read("Acc_1_Token").has_value());
    s.SetFailWrites(false);

    EXPECT_TRUE(s.Delete("Acc_0_Token"));
    EXPECT_FALSE(s.Read("Acc_0_Token").has_value());
    // Deleting an absent key counts as success, so callers need not check for it first.
    EXPECT_TRUE(s.Delete("never-there"));
    // Counts the two accepted writes; the two refused ones and the deletes add nothing.
    EXPECT_EQ(s.WriteCount(), 2);
}

TEST(SecretStoreMemory, ProcessWideInstanceCanBeReplaced) {
    auto memory = std::make_shared<MemorySecretStore>();
    engine::SecretStore::SetInstance(memory);
    EXPECT_TRUE(engine::SecretStore::Instance().Write("k", "v"));
    EXPECT_EQ(memory->Read("k").value(), "v");
    // The instance outlives this test, so the memory store must not stay installed for whichever
    // test runs next.
    engine::SecretStore::SetInstance(nullptr);
}

TEST(SecretStoreFile, RoundTripInAPrivateFile) {
    TempDir dir;
    const std::string path = dir / "data/qelt/secrets";
    LogCapture log;
    {
        FileSecretStore s(path);
        EXPECT_TRUE(s.Write("Acc_0_Token", kToken));
        // Tab and newline also separate fields and records in the file, as the hand-written
        // samples further down show, so a value containing them survives only if it is encoded.
        EXPECT_TRUE(s.Write("Acc_1_Token", "line\nbreak\tand ünïcode"));
        EXPECT_TRUE(s.Write("Acc_2_Token", "gone soon"));
        EXPECT_TRUE(s.Delete("Acc_2_Token"));
    }
    EXPECT_EQ(ModeOf(path), 0600u);
    // The test never creates this folder itself: the store makes the missing parents, open to the
    // owner alone.
    EXPECT_EQ(ModeOf(dir / "data/qelt"), 0700u);
    // Finding a single entry shows that saving leaves no working files behind.
    EXPECT_EQ(TempDir::List(dir / "data/qelt"), std::vector<std::string>{"secrets"});
    FileSecretStore s(path);
    EXPECT_TRUE(s.LoadedFromFile());
    EXPECT_EQ(s.Read("Acc_0_Token").value(), kToken);
    EXPECT_EQ(s.Read("Acc_1_Token").value(), "line\nbreak\tand ünïcode");
    EXPECT_FALSE(s.Read("Acc_2_Token").has_value());
    // No secret ever reaches the log.
    EXPECT_EQ(log.AllText().find(kToken), std::string::npos);
    EXPECT_EQ(log.AllText().find("gone soon"), std::string::npos);
}

TEST(SecretStoreFile, ReadableFileIsRestrictedWithAWarning) {
    TempDir dir;
    const std::string path = dir / "secrets";
    {
        LogCapture quiet;
        FileSecretStore s(path);
        ASSERT_TRUE(s.Write("k", kToken));
    }
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    LogCapture log;
    FileSecretStore s(path);
    // Opening the store is enough to tighten the mode from 0644 to 0600; no read or write has
    // happened yet.
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "0600"));
    EXPECT_EQ(s.Read("k").value(), kToken);
    EXPECT_EQ(log.AllText().find(kToken), std::string::npos);
}

TEST(SecretStoreFile, SymbolicLinkIsRefused) {
    TempDir dir;
    {
        LogCapture quiet;
        FileSecretStore s(dir / "real");
        ASSERT_TRUE(s.Write("k", kToken));
    }
    ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
    LogCapture log;
    FileSecretStore s(dir / "link");
    // The target does hold this key, so an empty result shows that the link was not followed.
    EXPECT_FALSE(s.Read("k").has_value());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(SecretStoreFile, BadFilesWarnOnceAndStayUntouchedUntilTheNextWrite) {
    TempDir dir;
    const std::string path = dir / "secrets";
    const std::string good = [&] {
        LogCapture quiet;
        FileSecretStore s(dir / "good");
        s.Write("Acc_0_Token", kToken);
        return TempDir::ReadAll(dir / "good");
    }();
    struct Case {
        std::string bytes;
        // Separates files that are rejected whole from the truncated one, whose token record lies
        // complete before the cut and is still read, though with a warning.
        bool tokenStillReads;
    };
    const Case cases[] = {
        {"", false},
        {good.substr(0, good.size() - 3), true},  // only the end marker is cut
        {"qelt-preferences 1\nend\t0\t00000000\n", false},
        {"garbage\n\n\n", false},
        {"qelt-secrets 1\ni\tk\t1\nend\t1\t00000000\n", false},
    };
    for (const auto& [bytes, tokenStillReads] : cases) {
        TempDir::WriteAll(path, bytes);
        ::chmod(path.c_str(), 0600);
        LogCapture log;
        {
            FileSecretStore s(path);
            EXPECT_EQ(s.Read("Acc_0_Token").has_value(), tokenStillReads);
        }
        // Checked after the store is closed, so neither loading, reading nor closing may add a
        // second message or rewrite the file.
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
        EXPECT_EQ(TempDir::ReadAll(path), bytes);
    }
    // The next write keeps the bad file aside and writes a good one.
    LogCapture quiet;
    // The path still holds the bytes of the last case, so this store starts from a bad file.
    FileSecretStore s(path);
    ASSERT_TRUE(s.Write("fresh", "value"));
    EXPECT_EQ(FileSecretStore(path).Read("fresh").value(), "value");
    EXPECT_EQ(TempDir::List(dir.Path()).size(), 3u);  // good, secrets and the kept bad one
}

TEST(SecretStoreFile, FailedWriteKeepsThePreviousState) {
    TempDir dir;
    TempDir::WriteAll(dir / "blocker", "x");
    LogCapture log;
    // The parent of this path is a regular file, so the folder cannot be created, whatever rights
    // the test runs with.
    FileSecretStore s(dir / "blocker/secrets");
    EXPECT_FALSE(s.Write("Acc_0_Token", kToken));
    // The value must not linger in memory after the save failed, or the caller would read a secret
    // that is gone at the next start.
    EXPECT_FALSE(s.Read("Acc_0_Token").has_value());
    // The warning names the key, while the value stays out of the log.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Acc_0_Token"));
    EXPECT_EQ(log.AllText().find(kToken), std::string::npos);
}

TEST(SecretStoreFile, DefaultPathIsUnderTheDataFolder) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. Afterwards that pointer only
    // tells whether the variable was set, so that an unset one is removed again and not left
    // empty.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(FileSecretStore::DefaultPath(), "/data/home/qelt/secrets");
    if (old) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

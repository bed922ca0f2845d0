/*
 * Checks the preference stores at three levels: typed values in memory, the process-wide instance,
 * and the file that keeps them between runs. The file tests save with one store and load with a
 * second on the same path, so what is compared has really passed through the disk. Log captures
 * count the warnings a load gives, and they have to exist before the store is built because
 * loading happens in its constructor. Tests that change the shared instance or the environment put
 * it back at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/Engine.h"
#include "engine/KeyValueFile.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "engine/tests/TempDir.h"

using engine::FilePreferenceStore;
using engine::LogCapture;
using engine::LogLevel;
using engine::MemoryPreferenceStore;
using engine::test_support::TempDir;

TEST(PreferenceStore, TypedValuesAndDefaults) {
    MemoryPreferenceStore s;
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_FLOAT_EQ(s.GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(s.GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(s.HasKey("missing"));

    s.SetInt("Acc_Ver", 2);
    s.SetFloat("Sett_Volume", 0.25f);
    s.SetString("Acc_LastServer", "127.0.0.1:7777");
    EXPECT_EQ(s.GetInt("Acc_Ver"), 2);
    EXPECT_FLOAT_EQ(s.GetFloat("Sett_Volume"), 0.25f);
    EXPECT_EQ(s.GetString("Acc_LastServer"), "127.0.0.1:7777");
    // A key read as another kind gives the default.
    EXPECT_EQ(s.GetInt("Sett_Volume", -1), -1);
    // Kinds are not converted on reading: the stored int 2 does not come back as the text "2".
    EXPECT_EQ(s.GetString("Acc_Ver", "x"), "x");
    // Setting another kind replaces the value.
    s.SetString("Acc_Ver", "two");
    // A key holds one value of one kind, so the earlier int 2 is gone rather than kept beside the
    // string.
    EXPECT_EQ(s.GetInt("Acc_Ver", -1), -1);
    EXPECT_EQ(s.GetString("Acc_Ver"), "two");

    s.DeleteKey("Acc_Ver");
    EXPECT_FALSE(s.HasKey("Acc_Ver"));
    s.DeleteKey("never");  // harmless
    s.DeleteAll();
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_TRUE(s.Save());
    // Saving a memory store succeeds and is counted, which lets a test check that code asked for a
    // save.
    EXPECT_EQ(s.SaveCount(), 1);
}

TEST(PreferenceStore, ProcessWideInstanceCanBeReplaced) {
    auto memory = std::make_shared<MemoryPreferenceStore>();
    // The test keeps its own shared pointer to the store, so it can see what was written through
    // the global access.
    engine::Preferences::SetInstance(memory);
    engine::Preferences::Instance().SetInt("k", 3);
    EXPECT_EQ(memory->GetInt("k"), 3);
    // The instance outlives the test, so it is released here; otherwise later tests would start
    // with this store and its key.
    engine::Preferences::SetInstance(nullptr);
}

TEST(PreferenceStore, ATestEngineKeepsTestsOffThePlayersFile) {
    // Starts with no store installed, the case in which the test engine has to supply a memory one
    // itself.
    engine::Preferences::SetInstance(nullptr);
    {
        engine::TestEngine eng;
        EXPECT_NE(dynamic_cast<MemoryPreferenceStore*>(&engine::Preferences::Instance()), nullptr);
        EXPECT_EQ(dynamic_cast<FilePreferenceStore*>(&engine::Preferences::Instance()), nullptr);
    }
    auto installed = std::make_shared<MemoryPreferenceStore>();
    engine::Preferences::SetInstance(installed);
    {
        engine::TestEngine eng;
        // Compares addresses, since a fresh memory store would pass a check of the type alone.
        EXPECT_EQ(&engine::Preferences::Instance(), installed.get()) << "an installed store stays";
    }
    engine::Preferences::SetInstance(nullptr);
}

TEST(PreferenceFile, RoundTripsAnyBytes) {
    TempDir dir;
    const std::string path = dir / "cfg/qelt/preferences";  // folders are created on save
    {
        // The scope ends the first store and its capture before the reload, so the second capture
        // counts from zero.
        LogCapture log;
        FilePreferenceStore s(path);
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u);  // no file yet
        // The smallest int, written as a difference because the literal 2147483648 does not fit an
        // int.
        s.SetInt("Acc_Count", -2147483647 - 1);
        // Read back below with exact equality, so the text form needs enough digits to restore the
        // very same float.
        s.SetFloat("f", 0.1f);
        s.SetFloat("inf", std::numeric_limits<float>::infinity());
        // Tab and newline separate fields and lines in the file and the backslash starts an
        // escape, so unescaped they would split or alter this entry.
        s.SetString("multi\nline\tkey=with=equals", "value\r\nwith\\escapes\x01\x7f");
        s.SetString("Polski", "zażółć gęślą jaźń");
        s.SetString("", "empty key");
        s.SetString("emptyvalue", "");
        // The lengths are given because a string built from a plain literal would stop at the zero
        // byte.
        s.SetString(std::string("nul\0byte", 8), std::string("a\0b", 3));
        ASSERT_TRUE(s.Save());
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits; what remains has to be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(TempDir::List(dir / "cfg/qelt"), std::vector<std::string>{"preferences"});

    LogCapture log;
    FilePreferenceStore s(path);
    EXPECT_TRUE(s.LoadedFromFile());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    EXPECT_EQ(s.GetInt("Acc_Count"), -2147483647 - 1);
    EXPECT_EQ(s.GetFloat("f"), 0.1f);
    EXPECT_TRUE(std::isinf(s.GetFloat("inf")));
    EXPECT_EQ(s.GetString("multi\nline\tkey=with=equals"), "value\r\nwith\\escapes\x01\x7f");
    EXPECT_EQ(s.GetString("Polski"), "zażółć gęślą jaźń");
    EXPECT_EQ(s.GetString(""), "empty key");
    EXPECT_TRUE(s.HasKey("emptyvalue"));
    EXPECT_EQ(s.GetString(std::string("nul\0byte", 8)), std::string("a\0b", 3));
    EXPECT_EQ(s.Size(), 8u);

    // Deleting and saving again rewrites the file without the key.
    s.DeleteKey("Polski");
    ASSERT_TRUE(s.Save());
    FilePreferenceStore again(path);
    EXPECT_FALSE(again.HasKey("Polski"));
    EXPECT_EQ(again.Size(), 7u);
}

TEST(PreferenceFile, LayoutIsTheDocumentedText) {
    TempDir dir;
    const std::string path = dir / "preferences";
    {
        LogCapture quiet;
        FilePreferenceStore s(path);
        s.SetInt("a", 1);
        s.SetString("b", "x\ty");
        ASSERT_TRUE(s.Save());
    }
    // A header with the format version, then a line per entry: kind letter, key and value split by
    // tabs. The tab inside the value is stored as a backslash and a t.
    std::string body = "qelt-preferences 1\ni\ta\t1\ns\tb\tx\\ty\n";
    // Eight hex digits and the terminating zero; %08x keeps leading zeros, so the field has a
    // fixed width.
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", engine::kvfile::Crc32(body));
    // The end line carries the entry count and a checksum over all that precedes it, header
    // included.
    EXPECT_EQ(TempDir::ReadAll(path), body + "end\t2\t" + crc + "\n");
    // The CRC-32 is the standard IEEE one (check value of "123456789").
    EXPECT_EQ(engine::kvfile::Crc32("123456789"), 0xCBF43926u);
}

TEST(PreferenceFile, BadFilesWarnOnceAndStayUntouchedUntilTheNextSave) {
    TempDir dir;
    // The valid file comes from the store itself, so the damaged variants below follow the real
    // layout.
    const std::string good = [&] {
        const std::string p = dir / "good";
        LogCapture quiet;
        FilePreferenceStore s(p);
        s.SetInt("Acc_Ver", 2);
        s.SetString("Acc_0_Email", "a@b.c");
        s.Save();
        return TempDir::ReadAll(p);
    }();
    std::string badChecksum = good;
    // The last byte is the newline, so size() - 2 is the final checksum digit; it is swapped for
    // another valid digit.
    badChecksum[badChecksum.size() - 2] = badChecksum[badChecksum.size() - 2] == '0' ? '1' : '0';
    std::string changedValue = good;
    // Same length and still well formed, so nothing but the checksum can reveal the change.
    changedValue.replace(changedValue.find("a@b.c"), 5, "a@b.d");

    struct Case {
        const char* name;
        std::string bytes;
        size_t stillRead;  // entries salvaged
    };
    // Whole entry lines are salvaged when the header is right, even if the end line is missing or
    // wrong. Half of the 66-byte good file is 33 bytes: the 19-byte header and part of the first
    // entry, so nothing is salvaged there. A wrong header gives 0 entries.
    const Case cases[] = {
        {"empty", "", 0},
        {"truncated", good.substr(0, good.size() / 2), 0},
        {"no end marker", good.substr(0, good.find("end\t")), 2},
        {"end without newline", good.substr(0, good.size() - 1), 2},
        {"garbage", "\x89PNG\r\n\x1a\n binary junk", 0},
        {"key=value text", "Acc_Ver=2\nAcc_Count=1\n", 0},
        {"wrong version", "qelt-preferences 2\nend\t0\t00000000\n", 0},
        {"bad checksum", badChecksum, 2},
        {"changed value", changedValue, 2},
        {"data after end", good + "i\tx\t1\n", 2},
        {"secret file", "qelt-secrets 1\nend\t0\t00000000\n", 0},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "preferences";
        TempDir::WriteAll(path, c.bytes);
        LogCapture log;
        {
            FilePreferenceStore s(path);
            EXPECT_EQ(s.Size(), c.stillRead) << c.name;
            // False although entries may have been salvaged: it reports a fully valid file, not
            // whether values exist.
            EXPECT_FALSE(s.LoadedFromFile()) << c.name;
            // Destroying a store with unsaved changes must not write; the byte comparison below
            // would show it.
            s.SetInt("changed", 1);  // changed in memory but never saved
        }
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.name;
        // The single warning is also the sole line at any level.
        EXPECT_EQ(log.Entries().size(), 1u) << c.name;
        EXPECT_EQ(TempDir::ReadAll(path), c.bytes) << c.name << ": the file must be left as it was";
    }
    // A missing file also warns once and creates nothing.
    LogCapture log;
    {
        FilePreferenceStore s(dir / "absent/preferences");
        EXPECT_EQ(s.Size(), 0u);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    // Loading must not create the folder either; that waits for a save.
    EXPECT_TRUE(TempDir::List(dir / "absent").empty());
}

TEST(PreferenceFile, SaveReplacesAtomicallyAndLeavesNoTemporaryFiles) {
    TempDir dir;
    const std::string path = dir / "preferences";
    TempDir::WriteAll(path, "garbage");
    LogCapture quiet;
    FilePreferenceStore s(path);
    // Just the first save finds the damaged file; the later four replace a valid one and must not
    // set further copies aside.
    for (int i = 0; i < 5; ++i) {
        s.SetInt("round", i);
        ASSERT_TRUE(s.Save());
    }
    // The damaged file it started from is kept aside once; no temporary file stays.
    const auto names = TempDir::List(dir.Path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "preferences");
    // rfind with position 0 is a starts-with test; the rest of the name is left open.
    EXPECT_EQ(names[1].rfind("preferences.damaged-", 0), 0u);
    EXPECT_EQ(TempDir::ReadAll(dir / names[1]), "garbage");
    EXPECT_EQ(FilePreferenceStore(path).GetInt("round"), 4);
}

TEST(PreferenceFile, FailedSaveReportsAndKeepsValues) {
    TempDir dir;
    // A plain file stands where the folder should be, so creating the folder fails whatever rights
    // the user running the test has.
    TempDir::WriteAll(dir / "blocker", "a file where a folder is needed");
    LogCapture log;
    FilePreferenceStore s(dir / "blocker/preferences");
    s.SetInt("k", 1);
    EXPECT_FALSE(s.Save());
    // A failed save drops nothing from memory, so a later save can still write the value.
    EXPECT_EQ(s.GetInt("k"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Could not save"));
    EXPECT_EQ(TempDir::List(dir.Path()), std::vector<std::string>{"blocker"});
}

TEST(PreferenceFile, DefaultPathFollowsXdg) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    std::string saved = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", "/cfg/home", 1);
    EXPECT_EQ(FilePreferenceStore::DefaultPath(), "/cfg/home/qelt/preferences");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative value is ignored and the path falls back to .config; the folder before it depends
    // on the machine, so it is not compared.
    EXPECT_NE(FilePreferenceStore::DefaultPath().rfind("/.config/qelt/preferences"), std::string::npos);
    // Unset and empty are different states, so a variable that was absent is removed again rather
    // than set to empty text.
    if (old) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

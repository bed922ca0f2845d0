/*
 * Exercises engine::Localisation from raw table bytes up to formatted text: parsing, loading
 * locale folders, selecting a locale, then looking entries up with fallback. Each test builds its
 * own Localisation or calls the static parser, so no state passes between tests. Where warnings
 * matter, a LogCapture is created just before the call whose messages are counted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/tests/TempDir.h"

using engine::Localisation;
using engine::LogCapture;
using engine::LogLevel;
using engine::test_support::TempDir;

namespace {
// Creates a single level with owner-only access, so a parent has to be made before its children,
// as root is before root + "/en".
void MakeFolder(const std::string& path) {
    ::mkdir(path.c_str(), 0700);
}
}  // namespace

TEST(Localisation, ParseTableSkipsBadLinesWithWarnings) {
    const std::string bytes =
        "\xEF\xBB\xBF"
        "# comment\n"
        "greeting\tWitaj, {0}!\n"
        "\n"
        "multi\tfirst\\nsecond\\ttabbed \\\\ done\r\n"
        "no tab here\n"
        "\tempty key\n"
        "bad\tescape \\q\n"
        "greeting\tduplicate\n"
        "empty\t\n"
        "raw\ttab\tinside\n"
        "last\tno final newline";
    LogCapture log;
    auto entries = Localisation::ParseTable(bytes, "pl/UI.tsv");
    // Kept are greeting, multi, empty, raw and last. The assertion stops the test here on a
    // mismatch, because the indexing below needs all five.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"greeting", "Witaj, {0}!"}));
    EXPECT_EQ(entries[1].second, "first\nsecond\ttabbed \\ done");
    EXPECT_EQ(entries[2], (std::pair<std::string, std::string>{"empty", ""}));
    // Only the first tab separates key from text; later ones belong to the text.
    EXPECT_EQ(entries[3].second, "tab\tinside");
    EXPECT_EQ(entries[4].second, "no final newline");
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "pl/UI.tsv line 6"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "pl/UI.tsv line 8"));
}

TEST(Localisation, ParseTableBoundsItsWarnings) {
    std::string bytes;
    for (int i = 0; i < 500; ++i) bytes += "junk line\n";
    LogCapture log;
    EXPECT_TRUE(Localisation::ParseTable(bytes, "x").empty());
    // 20 individual warnings plus one summary make 21, and the summary accounts for the remaining
    // 500 - 20 = 480.
    EXPECT_LE(log.Count(LogLevel::Warning), 21u);
    EXPECT_TRUE(log.Contains("480 more bad lines"));
}

TEST(Localisation, LoadsFoldersOfTables) {
    TempDir dir;
    const std::string root = dir / "Localization";
    MakeFolder(root);
    MakeFolder(root + "/en");
    MakeFolder(root + "/pl");
    MakeFolder(root + "/de");  // a locale without tables
    TempDir::WriteAll(root + "/en/UI.tsv", "hello\tHello\nonly_en\tEnglish only\n");
    TempDir::WriteAll(root + "/pl/UI.tsv", "hello\tCześć\n");
    TempDir::WriteAll(root + "/pl/Items.tsv", "sword\tMiecz\n");
    TempDir::WriteAll(root + "/pl/notes.txt", "ignored");

    Localisation loc;
    EXPECT_EQ(loc.LoadDirectory(root), 3);
    EXPECT_EQ(loc.AvailableLocales(), (std::vector<std::string>{"de", "en", "pl"}));
    EXPECT_FALSE(loc.HasSelectedLocale());
    // Tables are reached through the selected locale, so there is none to return yet.
    EXPECT_EQ(loc.GetTable("UI"), nullptr);
    ASSERT_TRUE(loc.SetSelectedLocale("pl"));
    ASSERT_NE(loc.GetTable("UI"), nullptr);
    EXPECT_TRUE(loc.GetTable("UI")->HasEntry("hello"));
    // HasEntry looks at the Polish table alone, while Lookup below finds the same key through the
    // English fallback.
    EXPECT_FALSE(loc.GetTable("UI")->HasEntry("only_en"));
    EXPECT_EQ(loc.Lookup("UI", "hello").value(), "Cześć");
    EXPECT_EQ(loc.Lookup("Items", "sword").value(), "Miecz");
    // Falls back to English, then gives up.
    EXPECT_EQ(loc.Lookup("UI", "only_en").value(), "English only");
    EXPECT_FALSE(loc.Lookup("UI", "nowhere").has_value());
    EXPECT_FALSE(loc.Lookup("Missing", "hello").has_value());

    // Capturing starts after the first load, so the one warning counted comes from the absent
    // folder.
    LogCapture log;
    Localisation none;
    EXPECT_EQ(none.LoadDirectory(dir / "absent"), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(Localisation, SelectionCultureAndEvent) {
    Localisation loc;
    loc.AddEntry("en", "UI", "k", "v");
    loc.AddLocale("pl");
    std::vector<std::string> seen;
    loc.OnLocaleChanged.Subscribe([&](const std::string& code) { seen.push_back(code); });

    EXPECT_EQ(loc.SelectedCulture().decimalSeparator, ".");  // none selected: invariant
    EXPECT_FALSE(loc.SetSelectedLocale("fr"));               // not available
    EXPECT_TRUE(loc.SetSelectedLocale("pl"));
    EXPECT_EQ(loc.SelectedLocale(), "pl");
    EXPECT_EQ(loc.SelectedCulture().decimalSeparator, ",");
    EXPECT_TRUE(loc.SetSelectedLocale("pl"));  // no change, no event
    EXPECT_TRUE(loc.SetSelectedLocale("en"));
    EXPECT_EQ(loc.SelectedCulture().decimalSeparator, ".");
    // The rejected "fr" and the repeated "pl" leave no trace here, although the repeat still
    // returns true.
    EXPECT_EQ(seen, (std::vector<std::string>{"pl", "en"}));
}

TEST(Localisation, LookupWithPositionalArguments) {
    Localisation loc;
    loc.AddEntry("pl", "UI", "hp", "{0}: {1:F1} HP ({2})");
    loc.AddEntry("pl", "UI", "bad", "{0} and {3}");
    loc.AddEntry("pl", "UI", "plain", "no placeholders");
    ASSERT_TRUE(loc.SetSelectedLocale("pl"));
    // 12.25 is exact in binary, so F1 meets a true tie and rounds it away from zero to 12.3,
    // written with the Polish comma.
    EXPECT_EQ(loc.LookupFormat("UI", "hp", "Kuter", 12.25, true).value(), "Kuter: 12,3 HP (True)");
    // Placeholders that do not fit the arguments give the empty text.
    EXPECT_EQ(loc.LookupFormat("UI", "bad", "x").value(), "");
    // Surplus arguments are ignored. A missing key gives no value at all, unlike the empty text of
    // a failed format.
    EXPECT_EQ(loc.LookupFormat("UI", "plain", 1, 2).value(), "no placeholders");
    EXPECT_FALSE(loc.LookupFormat("UI", "absent", 1).has_value());
    std::vector<engine::FormatArg> args{"a", 2};
    EXPECT_EQ(loc.Lookup("UI", "bad", args).value(), "");
}

TEST(Localisation, RegionalLocaleFallsBackToItsLanguage) {
    Localisation loc;
    loc.AddEntry("pt", "UI", "k", "português");
    loc.AddEntry("en", "UI", "k", "english");
    loc.AddLocale("pt-BR");
    ASSERT_TRUE(loc.SetSelectedLocale("pt-BR"));
    // Both "pt" and "en" hold the key, which shows that the parent language is tried before
    // English.
    EXPECT_EQ(loc.Lookup("UI", "k").value(), "português");
    EXPECT_EQ(loc.SelectedCulture().decimalSeparator, ",");
    loc.Clear();
    EXPECT_TRUE(loc.AvailableLocales().empty());
    EXPECT_FALSE(loc.HasSelectedLocale());
}

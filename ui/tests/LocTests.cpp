// Text keys to display text over the "UI" table of the selected locale.
#include <gtest/gtest.h>

#include "engine/Localisation.h"
#include "engine/Log.h"
#include "ui/Loc.h"

namespace {

using QELT::UI::Loc;

class LocTest : public ::testing::Test {
protected:
    engine::Localisation& loc = engine::Localisation::Instance();
    engine::LogCapture log;
    void SetUp() override {
        loc.Clear();
        loc.AddEntry("en", "UI", "greet", "Hello {0}, you have {1} ships");
        loc.AddEntry("en", "UI", "empty", "");
        loc.AddEntry("en", "UI", "braces", "{{literal}}");
        loc.AddEntry("pl", "UI", "greet", "Cześć {0}, masz {1} statki");
        loc.AddEntry("en", "Other", "elsewhere", "not in UI");
        loc.SetSelectedLocale("en");
        Loc::ResetWarnings();
    }
    void TearDown() override { loc.Clear(); }
};

TEST_F(LocTest, ResolvesAndFormatsInTheSelectedLocale) {
    EXPECT_EQ(Loc::L("greet", "Ania", 3), "Hello Ania, you have 3 ships");
    EXPECT_EQ(Loc::L("braces"), "{literal}");
    loc.SetSelectedLocale("pl");
    EXPECT_EQ(Loc::L("greet", "Ania", 3), "Cześć Ania, masz 3 statki");
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(LocTest, FailuresFallBackAndWarnOncePerLocaleAndKeyWithTheirReason) {
    struct Case {
        const char* key;
        int args;             // how many arguments are passed
        const char* warning;  // "" for none
    };
    const Case cases[] = {
        {"", 0, ""},
        {"missing", 0, "[Loc] 'missing' (en): brak wpisu w tabeli"},
        {"elsewhere", 0, "[Loc] 'elsewhere' (en): brak wpisu w tabeli"},
        {"empty", 0, "[Loc] 'empty' (en): pusty wynik (zły placeholder albo pusty wpis)"},
        // Placeholders without their arguments make the service's result empty.
        {"greet", 1, "[Loc] 'greet' (en): pusty wynik (zły placeholder albo pusty wpis)"},
    };
    for (const Case& c : cases) {
        log.Clear();
        const std::string got = c.args == 0 ? Loc::L(c.key) : Loc::L(c.key, "only");
        EXPECT_EQ(got, c.key);
        EXPECT_EQ(Loc::LOr(c.key, "Fallback"), "Fallback") << c.key;
        if (*c.warning) {
            ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u) << c.key << log.AllText();
            EXPECT_TRUE(log.Contains(c.warning)) << log.AllText();
        } else {
            EXPECT_TRUE(log.Entries().empty()) << log.AllText();
        }
    }
    // Already warned in en; a new locale warns once more.
    log.Clear();
    EXPECT_EQ(Loc::L("missing"), "missing");
    EXPECT_TRUE(log.Entries().empty());
    loc.SetSelectedLocale("pl");
    EXPECT_EQ(Loc::L("missing"), "missing");
    EXPECT_EQ(Loc::L("missing"), "missing");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("[Loc] 'missing' (pl): brak wpisu w tabeli"));
}

// A key the server sent reaches the log escaped: no line break or escape sequence of its own.
TEST_F(LocTest, MissingKeyIsLoggedLogSafe) {
    EXPECT_EQ(Loc::L("k\n[Auth] Logged in\x1b]0;x\x07"), "k\n[Auth] Logged in\x1b]0;x\x07");
    ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("[Loc] 'k\\x0A[Auth] Logged in\\x1B]0;x\\x07' (en): brak wpisu w tabeli"))
        << log.AllText();
}

// A server's stream of distinct missing keys: the set of warned keys stays
// bounded, the warnings past it thin out to powers of two, and a long key is
// cut in the log.
TEST_F(LocTest, AFloodOfDistinctMissingKeysStaysBounded) {
    constexpr int flood = 15000;
    for (int i = 0; i < flood; ++i) EXPECT_EQ(Loc::L("flood." + std::to_string(i)), "flood." + std::to_string(i));
    EXPECT_LE(Loc::WarnedKeyCount(), Loc::MaxWarnedKeys);
    const std::size_t warnings = log.Count(engine::LogLevel::Warning);
    EXPECT_GE(warnings, Loc::MaxWarnedKeys);
    EXPECT_LE(warnings, Loc::MaxWarnedKeys + 16);  // one line per power of two past the list
    EXPECT_TRUE(log.Contains("[Loc] 'flood.0' (en): brak wpisu w tabeli")) << log.AllText();

    Loc::ResetWarnings();
    log.Clear();
    const std::string longKey = "ą" + std::string(100000, 'k');
    EXPECT_EQ(Loc::L(longKey), longKey);  // the text shown is still the whole key
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_LT(log.Entries()[0].text.size(), 300u);
    EXPECT_TRUE(log.Contains("[Loc] 'ąkkk")) << log.AllText();
}

TEST_F(LocTest, WithoutASelectedLocaleTheWarningNamesQuestionMark) {
    loc.Clear();
    EXPECT_EQ(Loc::L("nothing"), "nothing");
    EXPECT_TRUE(log.Contains("[Loc] 'nothing' (?): pusty wynik")) << log.AllText();
}

TEST_F(LocTest, LOrFallsBackToTheGivenText) {
    EXPECT_EQ(Loc::LOr("missing", "Fallback"), "Fallback");
    EXPECT_EQ(Loc::LOr("greet", "Fallback", "Ola", 1), "Hello Ola, you have 1 ships");
    EXPECT_EQ(Loc::LOr("", "Fallback"), "Fallback");
    EXPECT_EQ(Loc::L(""), "");
}

TEST(LocStart, StartingLocaleFollowsTheChoiceThenTheSystemThenEnglish) {
    engine::Localisation& loc = engine::Localisation::Instance();
    loc.Clear();
    loc.AddEntry("en", "UI", "k", "en");
    loc.AddEntry("pl", "UI", "k", "pl");
    loc.AddLocale("de");  // a locale without a UI table
    struct Case {
        std::optional<std::string> chosen;
        const char* system;
        const char* expected;
    };
    const Case cases[] = {
        {std::nullopt, "pl", "pl"},      {std::nullopt, "fr", "en"},      {std::nullopt, "", "en"},
        {std::nullopt, "de", "en"},      {std::string("en"), "pl", "en"}, {std::string("pl"), "en", "pl"},
        {std::string("xx"), "pl", "pl"}, {std::string(""), "pl", "pl"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Loc::StartingLocale(c.chosen, c.system), c.expected) << c.chosen.value_or("-") << "/" << c.system;
    loc.Clear();
}

}  // namespace

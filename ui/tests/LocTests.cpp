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
        loc.AddEntry("pl", "UI", "greet", "Cześć {0}, masz {1} statki");
        loc.AddEntry("en", "Other", "elsewhere", "not in UI");
        loc.SetSelectedLocale("en");
        Loc::ResetWarnings();
    }
    void TearDown() override { loc.Clear(); }
};

TEST_F(LocTest, ResolvesAndFormatsInTheSelectedLocale) {
    EXPECT_EQ(Loc::L("greet", "Ania", 3), "Hello Ania, you have 3 ships");
    loc.SetSelectedLocale("pl");
    EXPECT_EQ(Loc::L("greet", "Ania", 3), "Cześć Ania, masz 3 statki");
    EXPECT_TRUE(log.Entries().empty()) << log.AllText();
}

TEST_F(LocTest, MissesFallBackToTheKeyAndWarnOncePerLocaleAndKey) {
    struct Case {
        const char* key;
        std::string expected;
    };
    const Case cases[] = {{"missing", "missing"}, {"empty", "empty"}, {"elsewhere", "elsewhere"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(Loc::L(c.key), c.expected) << c.key;
    EXPECT_EQ(Loc::L("missing", 1, 2), "missing");
    // Three distinct misses, each warned once; the empty key is no miss.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u) << log.AllText();
    loc.SetSelectedLocale("pl");
    EXPECT_EQ(Loc::L("missing"), "missing");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4u);
}

TEST_F(LocTest, LOrFallsBackToTheGivenText) {
    EXPECT_EQ(Loc::LOr("missing", "Fallback"), "Fallback");
    EXPECT_EQ(Loc::LOr("greet", "Fallback", "Ola", 1), "Hello Ola, you have 1 ships");
    EXPECT_EQ(Loc::LOr("", "Fallback"), "Fallback");
}

}  // namespace

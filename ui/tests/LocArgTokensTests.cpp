// Server argument tokens turned into display values.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "input/KeybindManager.h"
#include "ui/Loc.h"
#include "ui/LocArgTokens.h"

namespace {

using QELT::UI::Loc;
using QELT::UI::LocArgTokens;

// Checks how argument tokens of the form prefix:value become display text, one at a time through
// ResolveOne and as a list through Resolve, whose values then fill a localised line. The fixture
// loads a small "UI" table in English and Polish into the shared Localisation instance and empties
// it afterwards. Bad input gives an empty string, with a warning for unknown actions and rarities
// and silently for malformed numbers and dates. This constant is the zero-width space in UTF-8,
// which the resolver puts into closing noparse tags found in the text.
const std::string Zwsp = "\xE2\x80\x8B";

class LocArgTokensTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Localisation& loc = engine::Localisation::Instance();
    void SetUp() override {
        // An in-memory store keeps the tests away from stored preferences; TearDown takes it out
        // again.
        engine::Preferences::SetInstance(std::make_shared<engine::MemoryPreferenceStore>());
        loc.Clear();
        for (const char* code : {"en", "pl"}) {
            loc.AddEntry(code, "UI", "map_label", std::string(code) == "pl" ? "Mapa" : "Map");
            loc.AddEntry(code, "UI", "rune.rarity.rare", std::string(code) == "pl" ? "Rzadka" : "Rare");
            loc.AddEntry(code, "UI", "hello", "Hi");
        }
        loc.SetSelectedLocale("en");
        // Loc warns once per locale and key, so a key already reported by an earlier test would
        // otherwise spoil the warning count.
        Loc::ResetWarnings();
    }
    void TearDown() override {
        loc.Clear();
        engine::Preferences::SetInstance(nullptr);
    }
};

TEST_F(LocArgTokensTest, EveryPrefix) {
    engine::Object* keys = engine::Object::Create("Keys");
    keys->AddComponent<QELT::Input::KeybindManager>();  // Repair on its default key C
    struct Case {
        std::string arg;
        std::string en;
        std::string pl;  // same as en when empty
    };
    // In a txt value a closing noparse tag in any letter case is broken up after "</", or it would
    // end the wrapper early and let the following tags take effect. A pct value counts hundredths:
    // 1250 gives 12.50 and -5 gives -0.05. A map list skips parts that are not numbers. A utc
    // value is in milliseconds since 1970, and 253402300799999, the last one of year 9999, still
    // works while the next gives nothing. Prefixes are case-sensitive, and text without a known
    // one passes unchanged.
    const Case cases[] = {
        {"txt:<b>x</b>", "<noparse><b>x</b></noparse>", ""},
        {"txt:a</NoParse><b>", "<noparse>a</" + Zwsp + "NoParse><b></noparse>", ""},
        {"txt:</noparse</NOPARSE>", "<noparse></" + Zwsp + "noparse</" + Zwsp + "NOPARSE></noparse>", ""},
        {"txt:", "<noparse></noparse>", ""},
        {"key:Repair", "C", ""},
        {"key:3", "C", ""},
        {"key: +3 ", "C", ""},
        {"loc:hello", "Hi", ""},
        {"loc:absent", "absent", ""},
        {"pct:1250", "12.50", "12,50"},
        {"pct:-5", "-0.05", "-0,05"},
        {"pct:0", "0.00", "0,00"},
        {"pct: 7 ", "0.07", "0,07"},
        {"pct:-9223372036854775808", "-92233720368547758.08", "-92233720368547758,08"},
        {"pct:abc", "", ""},
        {"pct:1.5", "", ""},
        {"rarity:1", "<color=#4DA6FF>Rare</color>", "<color=#4DA6FF>Rzadka</color>"},
        {"map:1,x,12", "Map 1, Map 12", "Mapa 1, Mapa 12"},
        {"map:", "", ""},
        {"map:,,", "", ""},
        {"utc:0", "01.01 00:00 UTC", ""},
        {"utc:1709647620000", "05.03 14:07 UTC", ""},
        {"utc:-1", "31.12 23:59 UTC", ""},
        {"utc:253402300799999", "31.12 23:59 UTC", ""},
        {"utc:253402300800000", "", ""},
        {"utc:-62135596800001", "", ""},
        {"utc:9223372036854775807", "", ""},
        {"utc:-9223372036854775808", "", ""},
        {"utc:99999999999999999999", "", ""},
        {"utc:", "", ""},
        {"plain", "plain", ""},
        {"TXT:shout", "TXT:shout", ""},
        {"", "", ""},
    };
    for (const char* locale : {"en", "pl"}) {
        loc.SetSelectedLocale(locale);
        for (const Case& c : cases) {
            // An empty Polish column means the same text as in English, except where that is empty
            // too.
            const std::string& expected = std::string(locale) == "pl" && !c.pl.empty() ? c.pl : c.en;
            EXPECT_EQ(LocArgTokens::ResolveOne(c.arg), expected) << locale << " " << c.arg;
        }
    }
    // The count also shows that the malformed pct, utc and map values above log nothing.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << log.AllText();  // loc:absent once per locale
}

// Unlike Loc, these warnings are not remembered, so the second round must log again. Action names
// are case-sensitive, which makes "repair" unknown.
TEST_F(LocArgTokensTest, UnknownActionsAndRaritiesWarnEveryTime) {
    const std::pair<const char*, const char*> cases[] = {
        {"key:NoSuchAction", "[LocArgTokens] Nieznana akcja klawisza 'NoSuchAction' w tokenie 'key:NoSuchAction'"},
        {"key:repair", "[LocArgTokens] Nieznana akcja klawisza 'repair' w tokenie 'key:repair'"},
        {"key:33", "[LocArgTokens] Nieznana akcja klawisza '33' w tokenie 'key:33'"},
        // A real action without a key binding service.
        {"key:Repair", "[LocArgTokens] Nieznana akcja klawisza 'Repair' w tokenie 'key:Repair'"},
        {"rarity:4", "[LocArgTokens] Nieznana rzadkość runy w tokenie 'rarity:4'"},
        {"rarity:-1", "[LocArgTokens] Nieznana rzadkość runy w tokenie 'rarity:-1'"},
        {"rarity:epic", "[LocArgTokens] Nieznana rzadkość runy w tokenie 'rarity:epic'"},
        // Server text goes to the log with its control bytes escaped, so it cannot forge a line.
        {"key:x\n[Auth] ok\x1b[2J",
         "[LocArgTokens] Nieznana akcja klawisza 'x\\x0A[Auth] ok\\x1B[2J' w tokenie 'key:x\\x0A[Auth] ok\\x1B[2J'"},
        {"rarity:\r\x9b", "[LocArgTokens] Nieznana rzadkość runy w tokenie 'rarity:\\x0D\\x9B'"},
    };
    // A control byte is expected as four visible characters, for example a line feed as \x0A, in
    // both places where the warning quotes the token.
    for (const auto& [arg, warning] : cases) {
        for (int round = 0; round < 2; ++round) {
            log.Clear();
            EXPECT_EQ(LocArgTokens::ResolveOne(arg), "") << arg;
            EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << arg;
            EXPECT_TRUE(log.Contains(warning)) << log.AllText();
        }
    }
}

// The position in the list decides the placeholder: the first token fills {0}, the second {1}, the
// third {2}. An empty list gives an empty result.
TEST_F(LocArgTokensTest, ResolveKeepsOrderAndFeedsL) {
    EXPECT_TRUE(LocArgTokens::Resolve({}).empty());
    loc.AddEntry("en", "UI", "line", "{0} won {1} at {2}");
    const std::vector<std::string> args = {"txt:Ola", "pct:250", "utc:0"};
    const std::vector<engine::FormatArg> values = LocArgTokens::Resolve(args);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(Loc::LArgs("line", values), "<noparse>Ola</noparse> won 2.50 at 01.01 00:00 UTC");
}

}  // namespace

/*
 * Checks the event name built from type, ruleset and mode against fixed English and Polish texts.
 * The ruleset changes the name of type 1 and the mode that of type 2; unknown values fall back to
 * a default name instead of failing. Each locale is loaded into the shared Loc table before its
 * pass over the cases.
 */
#include <gtest/gtest.h>

#include <string>

#include "AssetsDir.h"
#include "hud/GameEventText.h"
#include "ui/Loc.h"

namespace {

using QELT::UI::GameEventText;
using QELT::UI::Loc;

TEST(GameEventTextTest, NamesEachEventTypeInBothLocales) {
    struct Case {
        std::uint8_t type, ruleset, mode;
        const char* en;
        const char* pl;
    };
    // The odd rows pin the fallbacks: ruleset 7 reads as the plain island battle, mode 9 as
    // factions, and types 0 and 200 as the grand battle.
    const Case cases[] = {
        {1, 0, 0, "Island battle", "Bitwa o wyspę"},
        {1, 1, 0, "Island battle (unranked)", "Bitwa o wyspę (nierankingowa)"},
        {1, 7, 0, "Island battle", "Bitwa o wyspę"},
        {2, 0, 0, "Bounty raid: factions", "Rajd łowców nagród: frakcje"},
        {2, 0, 1, "Bounty raid: guilds", "Rajd łowców nagród: gildie"},
        {2, 0, 2, "Bounty raid: solo", "Rajd łowców nagród: solo"},
        {2, 0, 9, "Bounty raid: factions", "Rajd łowców nagród: frakcje"},
        {3, 0, 0, "Silver raid", "Rajd po srebro"},
        {4, 0, 0, "Treasure hunt", "Poszukiwanie skarbu"},
        {5, 0, 0, "Grand battle", "Wielka bitwa"},
        {0, 0, 0, "Grand battle", "Wielka bitwa"},
        {200, 1, 1, "Grand battle", "Wielka bitwa"},
    };
    for (const char* locale : {"en", "pl"}) {
        Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string(locale), "en");
        for (const Case& c : cases) {
            EXPECT_EQ(GameEventText::EventName(c.type, c.ruleset, c.mode), std::string(locale) == "en" ? c.en : c.pl)
                << locale << " type " << int(c.type) << " ruleset " << int(c.ruleset) << " mode " << int(c.mode);
        }
    }
    // Loc is static, so English is put back for whichever test runs next in this process.
    Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
}

}  // namespace

// The shipped "UI" string tables against the keys the code uses.
//
// Keys are found in the sources of the game folders (tests, fuzz targets and
// benchmarks left out): string literals passed first to the lookups (Loc::L,
// Loc::LOr, LArgs, LOrArgs, TryResolve, SessionHooks::Text) or to the login
// flow's helpers that take a key, and key-shaped literals assigned to a name
// ending in "Key" (NoResponseKey = "common.no_response"). Key tables built as
// data (the buy-now catalogue, rune rarities, guild reason codes, remaining
// times, island-battle reason codes) are read through their own API, over
// their whole input range.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "AssetsDir.h"
#include "economy/CosmeticShopPageView.h"
#include "economy/RuneRarityStyle.h"
#include "profile/RankEmblems.h"
#include "economy/RunesMenuController.h"
#include "economy/SkillTreeMenuController.h"
#include "economy/SkillTreeText.h"
#include "economy/WorkshopMenuController.h"
#include "engine/Localisation.h"
#include "guidance/LevelUpBonusMenu.h"
#include "guidance/LevelUpChoiceScreen.h"
#include "guidance/MissionsPanel.h"
#include "guidance/TutorialScript.h"
#include "protocol/EconomyPackets.h"
#include "state/FactionCatalog.h"
#include "state/IslandBattleReasonText.h"

namespace {

namespace fs = std::filesystem;

// Collects the localisation keys the game uses and checks them against the en and pl "UI" tables.
// ScanSources fills one map from key to origin in two ways: it matches literals in source files,
// then calls the compiled functions that turn ids and codes into keys. KeysInSources caches that
// map for the tests, and Table reads one locale's file through the engine's own parser. The tests
// then check that the scan works, that each collected key has a text, that the locales agree and
// that the loader takes both files. Sources and tables are read from disk at run time.
const fs::path SourceRoot = fs::path(QELT_ASSETS_DIR).parent_path();
// With QELT_ASSETS_DIR at /g/assets, SourceRoot is /g and this is /g/assets/Localization. The
// macro must not end in a slash: parent_path would then strip just the slash and the source
// folders would not be found.
const fs::path TableRoot = fs::path(QELT_ASSETS_DIR) / "Localization";
// Adding a locale here is not enough: the comparison test names en and pl itself, and the loader
// test expects exactly 2 from LoadDirectory.
constexpr const char* Locales[] = {"en", "pl"};

// Binary mode passes the bytes on without line-end conversion. A file that can't be opened gives
// an empty string and no error, so the failure shows up later as missing keys.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys the economy windows compose from their catalogs: tree names,
// summaries, stats, nodes, effects and results of the skill tree; the rune
// bonuses; the workshop's lines and results.
void AddEconomyWindowKeys(std::map<std::string, std::string>& keys) {
    using QELT::State::SkillTreeCatalog;
    using QELT::UI::SkillTree::SkillTreeMenuController;
    using QELT::UI::SkillTree::SkillTreeText;
    // These paths are labels for the failure message, not files that get opened. They have to be
    // changed by hand when the code moves.
    const char* tree = "economy/SkillTreeText.cpp";
    const char* window = "economy/SkillTreeMenuController.cpp";
    // The trees are listed by hand, so a new SkillTreeId needs an entry here before its keys are
    // checked.
    for (const auto id : {QELT::State::SkillTreeId::SlowField, QELT::State::SkillTreeId::Invisibility,
                          QELT::State::SkillTreeId::SelfHeal}) {
        keys.emplace(SkillTreeText::NameKey(id), tree);
        // Summaries and stats take the node mask, so both ends are asked: no nodes, and the full
        // ValidMask(). Where both give the same key, emplace drops the second.
        for (const std::uint64_t nodes : {std::uint64_t{0}, SkillTreeCatalog::ValidMask()}) {
            keys.emplace(SkillTreeText::SummaryKey(id, nodes), tree);
            for (const auto& row : SkillTreeText::Stats(id, nodes))
                keys.emplace(SkillTreeText::StatKey(row.first), tree);
        }
    }
    // Nodes are keyed by their place in the tree and effects by their kind, so nodes that share an
    // effect add its key once.
    for (const auto& node : SkillTreeCatalog::Nodes) {
        keys.emplace(SkillTreeMenuController::NodeKey(node.Tree, node.Arm, node.Depth), window);
        keys.emplace(SkillTreeMenuController::EffectTextKey(node.Effect), window);
    }
    // All 256 byte values are cast, including those without an enumerator, so the key given for an
    // unknown result needs a text too. The counter is an int because a byte would wrap from 255 to
    // 0 and never end the loop.
    for (int r = 0; r <= 255; ++r) {
        keys.emplace(SkillTreeMenuController::ResultTextKey(static_cast<QELT::State::SkillTreeResult>(r)), window);
        keys.emplace(
            QELT::UI::Workshop::WorkshopMenuController::ResultTextKey(static_cast<QELT::State::WorkshopResult>(r)),
            "economy/WorkshopMenuController.cpp");
    }
    for (int line = 0; line < QELT::State::WorkshopCatalog::LineCount; ++line) {
        const std::string key =
            QELT::UI::Workshop::WorkshopMenuController::LineTextKey(static_cast<QELT::State::WorkshopLine>(line));
        // A line key "k" stands for three texts: "k", "k.desc" and "k.tooltip". A line without one
        // of them fails the locale test.
        for (const char* suffix : {"", ".desc", ".tooltip"})
            keys.emplace(key + suffix, "economy/WorkshopMenuController.cpp");
    }
    for (int bonus = 0; bonus < QELT::State::RuneCatalog::BonusCount; ++bonus) {
        const std::string key =
            QELT::UI::Runes::RunesMenuController::BonusKey(static_cast<QELT::State::RuneBonus>(bonus));
        // Each bonus needs a name and a description, but unlike the workshop lines no tooltip.
        keys.emplace(key, "economy/RunesMenuController.cpp");
        keys.emplace(key + ".desc", "economy/RunesMenuController.cpp");
    }
    using QELT::UI::Shop::CosmeticShopPageView;
    const char* page = "economy/CosmeticShopPageView.cpp";
    // Themes are taken from the bundles on offer, so a theme is checked once some bundle uses it.
    for (const auto& bundle : QELT::Network::CosmeticShopCatalog::Bundles())
        keys.emplace(CosmeticShopPageView::BundleThemeKey(bundle.Theme), page);
    for (int tier = 0; tier <= 3; ++tier)
        keys.emplace(CosmeticShopPageView::TierKey(static_cast<QELT::Network::ShipTier>(tier)), page);
}

// Key literal -> first file that uses it.
std::map<std::string, std::string> ScanSources() {
    // The names are found by plain search; the expressions then run on a short
    // window from there (a call may wrap onto the next line).
    static const char* const calls[] = {"Loc::L",
                                        "Loc::LOr",
                                        "LArgs",
                                        "LOrArgs",
                                        "TryResolve",
                                        "SessionHooks::Text",
                                        "ReturnToLogin",
                                        "EndLoginWithFailure",
                                        "ShowFailureFeedback"};
    // Runs on the text right after a call name and captures the first argument if it is a plain
    // literal. A variable as first argument, an empty literal or one with a backslash doesn't
    // match.
    static const std::regex callArgs(R"re(\s*\(\s*"([^"\\]+)")re");
    // Takes lower-case segments joined by dots, so NoResponseKey = "common.no_response" matches
    // from "Key" on. A comparison with == fails at the second equals sign, and a literal with
    // capitals or blanks fails in the key part.
    static const std::regex constant(R"re(Key\s*=\s*"([a-z][a-z0-9_]*(?:\.[a-z0-9_]+)*)")re");
    // The cast is needed because isalnum is undefined for negative values, which bytes of
    // non-ASCII text have where char is signed.
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const char* folders[] = {"net",     "protocol", "state",   "world",    "ui",      "input",   "maps", "hud",
                             "profile", "guild",    "economy", "guidance", "effects", "session", "app"};
    std::map<std::string, std::string> keys;
    for (const char* folder : folders) {
        const fs::path dir = SourceRoot / folder;
        // The directory iterator would throw on a folder that doesn't exist.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            // The generic form has forward slashes on every platform, which the folder checks
            // below rely on. For example, "ui/tests/StringTableTests.cpp" is left out by
            // "/tests/"; otherwise the literals in tests would count as used keys.
            const std::string rel = fs::relative(entry.path(), SourceRoot).generic_string();
            if (rel.find("/tests/") != std::string::npos || rel.find("/fuzz/") != std::string::npos ||
                rel.find("/bench/") != std::string::npos)
                continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            const std::string text = ReadAll(entry.path());
            const auto scan = [&](std::string_view name, const std::regex& rest) {
                for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
                    // A colon is not a word character, so a call with a namespace in front of the
                    // name still counts.
                    if (at > 0 && isWord(text[at - 1])) continue;  // part of a longer name
                    const size_t from = at + name.size();
                    // This keeps "Loc::L" from matching inside "Loc::LOr", which has its own entry
                    // in the list.
                    if (from < text.size() && isWord(text[from])) continue;  // a longer name
                    // The key literal must end within 200 characters of the name. The window is a
                    // named string because the match holds iterators into it; from may equal
                    // text.size(), which gives an empty window.
                    const std::string window = text.substr(from, 200);
                    std::smatch m;
                    // match_continuous ties the match to the start of the window. Without it, a
                    // call with a variable argument would pick up the literal of a later call.
                    if (std::regex_search(window, m, rest, std::regex_constants::match_continuous))
                        keys.emplace(m[1].str(), rel);
                }
            };
            for (const char* name : calls) scan(name, callArgs);
            // "...Key = "..."": the search finds "Key", the expression needs the rest.
            for (size_t at = text.find("Key"); at != std::string::npos; at = text.find("Key", at + 1)) {
                std::smatch m;
                // The window starts at "Key" itself, since the expression begins with that word.
                // No check of the characters before it is wanted, because names that merely end in
                // "Key" are the target.
                const std::string window = text.substr(at, 200);
                if (std::regex_search(window, m, constant, std::regex_constants::match_continuous))
                    keys.emplace(m[1].str(), rel);
            }
        }
    }
    for (const auto& row : QELT::Network::Packets::BuyItemCatalog::Displayable()) {
        keys.emplace(row.NameLocKey, "protocol/EconomyPackets.cpp");
        keys.emplace(row.DescLocKey, "protocol/EconomyPackets.cpp");
    }
    for (int tier = 0; tier <= 17; ++tier) {
        // Rank names are asked for 1 to 16 only, while the bandera names below are also asked for
        // 0 and 17, so whatever key they give just outside the range needs a text as well.
        if (tier >= 1 && tier <= 16) keys.emplace(QELT::UI::Rank::RankTierNames::Key(tier), "profile/RankEmblems.cpp");
        keys.emplace(QELT::UI::Bandera::BanderaNames::Key(tier), "profile/RankEmblems.cpp");
    }
    for (int rarity = 0; rarity <= 3; ++rarity)
        keys.emplace(QELT::Economy::RuneRarityStyle::NameKey(rarity), "economy/RuneRarityStyle.cpp");
    // Runs after the file scan, and emplace leaves existing entries alone: a key already found as
    // a literal keeps the file it was found in.
    AddEconomyWindowKeys(keys);
    for (int reason = 0; reason <= 255; ++reason) {
        // Covers each value a uint8_t reason can hold, so the fallback for unknown codes is
        // checked along with the known ones.
        keys.emplace(QELT::State::FactionCatalog::ReasonKey(static_cast<std::uint8_t>(reason)),
                     "state/FactionCatalog.cpp");
        keys.emplace(QELT::Network::IslandBattleReasonText::KeyFor(static_cast<std::uint8_t>(reason)),
                     "state/IslandBattleReasonText.cpp");
    }
    for (int period = 0; period <= 255; ++period)
        keys.emplace(QELT::Guidance::MissionsPanelController::LabelFor(static_cast<std::uint8_t>(period)),
                     "guidance/MissionsPanel.cpp");
    // The display order serves as the list of kinds here; a kind left out of it is not checked.
    for (const auto kind : QELT::Guidance::LevelUpChoiceScreen::KindDisplayOrder)
        keys.emplace(QELT::Guidance::LevelUpBonusMenu::RowKey(kind), "guidance/LevelUpBonusMenu.cpp");
    // Four tiers of six stats make 24 calls; both bounds are written out and must follow the
    // screen's own.
    for (int tier = 1; tier <= 4; ++tier)
        for (int stat = 0; stat < 6; ++stat)
            keys.emplace(QELT::Guidance::LevelUpChoiceScreen::LabelKey(tier, stat), "guidance/LevelUpChoiceScreen.cpp");
    for (const auto& step : QELT::Guidance::TutorialScript::Authored().steps) {
        for (const auto& beat : step.beats) keys.emplace(beat.textKey, "guidance/TutorialScript.cpp");
    }
    // One span per unit, and the values either side of each unit's edge.
    for (const std::int64_t ms :
         {std::int64_t{-1}, std::int64_t{0}, std::int64_t{999}, QELT::State::FactionCatalog::MinMs - 1,
          QELT::State::FactionCatalog::MinMs, QELT::State::FactionCatalog::HourMs - 1,
          QELT::State::FactionCatalog::HourMs, QELT::State::FactionCatalog::DayMs - 1,
          QELT::State::FactionCatalog::DayMs, std::numeric_limits<std::int64_t>::max()})
        keys.emplace(QELT::State::FactionCatalog::RemainingParts(ms).Key, "state/FactionCatalog.cpp");
    return keys;
}

// The scan reads the whole source tree, so the local static runs it once, on first use, and later
// callers get the same map.
const std::map<std::string, std::string>& KeysInSources() {
    static const std::map<std::string, std::string> keys = ScanSources();
    return keys;
}

// Going through ParseTable means the tests see the rows as the engine's parser does. If a key
// comes twice, the first text is kept.
std::map<std::string, std::string> Table(const char* locale) {
    const fs::path path = TableRoot / locale / "UI.tsv";
    std::map<std::string, std::string> out;
    for (auto& [key, text] : engine::Localisation::ParseTable(ReadAll(path), path.string())) out.emplace(key, text);
    return out;
}

// The placeholder indices a text uses ("{0} and {1:F1}" -> {0, 1}).
std::set<int> Placeholders(const std::string& text) {
    // Captures just the index, so "{1:F1}" and "{1}" count as equal. As the result is a set, a
    // translation may reorder or repeat placeholders but not drop or add one.
    static const std::regex placeholder(R"re(\{(\d+)[^{}]*\})re");
    std::set<int> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        out.insert(std::stoi((*it)[1].str()));
    return out;
}

// Guards the tests that follow: if an expression stopped matching, the key map would shrink and
// the locale test would pass while checking less.
TEST(StringTables, TheScanSeesKeysOfEveryKind) {
    const auto keys = KeysInSources();
    // A lookup call, a forwarding helper, a hook call, a key constant, a catalogue row
    // and rows of the code-to-key tables (the last and fallback ones included).
    for (const char* key : {"nameplate_self", "login_scene_misconfigured", "server_identity_failed",
                            "common.no_response", "shop.desc_speed", "guild.reason.applicant_join_cooldown",
                            "faction.in_days", "ib.reason.map_level_too_low", "ib.reason.failed"})
        EXPECT_TRUE(keys.count(key)) << key;
}

TEST(StringTables, EveryKeyUsedInCodeHasATextInEveryLocale) {
    const auto keys = KeysInSources();
    for (const char* locale : Locales) {
        const auto table = Table(locale);
        for (const auto& [key, file] : keys) {
            const auto it = table.find(key);
            // A key with an empty text fails like a missing one. EXPECT lets the loop go on, so
            // one run lists every gap in both locales.
            EXPECT_TRUE(it != table.end() && !it->second.empty())
                << "key '" << key << "' (used in " << file << ") has no text in " << locale << "/UI.tsv";
        }
    }
}

TEST(StringTables, LocalesHoldTheSameKeysWithTheSamePlaceholders) {
    const auto en = Table("en");
    const auto pl = Table("pl");
    for (const auto& [key, text] : en) {
        const auto it = pl.find(key);
        if (it == pl.end()) {
            ADD_FAILURE() << "key '" << key << "' is in en but not in pl";
            // There is no Polish text to compare, and the end iterator must not be dereferenced
            // below.
            continue;
        }
        EXPECT_EQ(Placeholders(text), Placeholders(it->second)) << key;
        // Every placeholder formats: a malformed one would make the text resolve to nothing.
        std::vector<engine::FormatArg> args(10, engine::FormatArg("x"));
        // The ten arguments cover indices 0 to 9. They are strings, so this shows that a text
        // formats at all, not how its numbers come out.
        EXPECT_TRUE(engine::TryFormatArgs(text, args).has_value()) << "en " << key;
        EXPECT_TRUE(engine::TryFormatArgs(it->second, args).has_value()) << "pl " << key;
    }
    // The loop above walks the en keys, so a key found only in pl shows up here.
    for (const auto& [key, text] : pl) EXPECT_TRUE(en.count(key)) << "key '" << key << "' is in pl but not in en";
}

TEST(StringTables, TheLoaderReadsBothTablesWithoutWarnings) {
    engine::Localisation loc;
    EXPECT_EQ(loc.LoadDirectory(TableRoot.string()), 2);
    for (const char* locale : Locales) {
        // ASSERT, because the next line dereferences the table.
        ASSERT_NE(loc.GetTable("UI", locale), nullptr) << locale;
        // The loader's table must hold as many entries as a separate parse of the same file, so a
        // row lost while loading shows up.
        EXPECT_EQ(loc.GetTable("UI", locale)->Size(), Table(locale).size());
    }
}

}  // namespace

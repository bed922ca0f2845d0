// The design catalogues: rows by id, the template lookup that falls back to
// design 1 with its log lines, tints and names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <limits>
#include <optional>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "world/ProjectileDesignDatabase.h"
#include "world/ShipDesignDatabase.h"
#include "world/SpeedDesignDatabase.h"
#include "world/TeleportDesignDatabase.h"

namespace {

using engine::Color;
using engine::LogLevel;
using QELT::World::ProjectileDesignDatabase;
using QELT::World::ShipDesignDatabase;
using QELT::World::SpeedDesignDatabase;
using QELT::World::TeleportDesignDatabase;
using TemplatePtr = std::shared_ptr<const engine::Template>;

// Every call allocates a new template, so two made from the same name are still different
// pointers. The tests compare by pointer, which tells them exactly which row a lookup came from;
// the build function can stay empty, as the template is only passed around.
TemplatePtr MakeTemplate(const std::string& name) {
    return std::make_shared<const engine::Template>(engine::Template{name, name, [](engine::Object&) {}});
}

// GoogleTest builds a new fixture for each test, so the log capture starts empty and the two
// templates are new every time. A test that runs several cases has to clear the log itself.
class DesignCatalogueTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    TemplatePtr one = MakeTemplate("Fx/One");
    TemplatePtr three = MakeTemplate("Fx/Three");
};

// One lookup of each kind's template: what comes back and what the log says.
struct LookupCase {
    // Anything other than "projectile" or "speed" ends up in the teleport branch of the test.
    const char* kind;
    int id;
    // False keeps row 1 in the catalogue but takes its template away; row 3 has its template
    // either way.
    bool defaultHasTemplate;
    const char* expected;  // "one", "three" or "none"
    const char* logged;    // the warning or error expected, "" for a quiet lookup
};

// The kinds differ for ids of 0 and below. Projectile and speed lookups answer null without a log
// line, while a teleport lookup quietly takes design 1, so teleport 0 gives "one" and fails with
// an error only when row 1 has no template. An unknown positive id such as 7 falls back to row 1
// with a warning in all three.
TEST_F(DesignCatalogueTest, TemplateLookupFallsBackToTheDefaultDesignWithItsLogLines) {
    const LookupCase cases[] = {
        {"projectile", 3, true, "three", ""},
        {"projectile", 0, true, "none", ""},
        {"projectile", -5, true, "none", ""},
        {"projectile", 7, true, "one", "[ProjectileDesignDatabase] Brak wpisu/prefabu dla wyglądu 7 — fallback na 1"},
        {"projectile", 7, false, "none", "[ProjectileDesignDatabase] Brak prefabu dla domyślnego wyglądu 1"},
        {"projectile", 1, false, "none", "[ProjectileDesignDatabase] Brak prefabu dla domyślnego wyglądu 1"},
        {"speed", 3, true, "three", ""},
        {"speed", 0, true, "none", ""},
        {"speed", 7, true, "one", "[SpeedDesignDatabase] Brak wpisu/prefabu dla designId=7 — fallback na 1"},
        {"speed", 7, false, "none", "[SpeedDesignDatabase] Brak prefabu dla domyślnego designId=1"},
        {"teleport", 3, true, "three", ""},
        {"teleport", 0, true, "one", ""},
        {"teleport", -2, true, "one", ""},
        {"teleport", 7, true, "one", "[TeleportDesignDatabase] Brak wpisu/prefabu dla designId=7 — fallback na 1"},
        {"teleport", 0, false, "none", "[TeleportDesignDatabase] Brak prefabu dla domyślnego designId=1"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.id) + (c.defaultHasTemplate ? "" : " (no default)"));
        // One capture serves the whole table. Without this a line from an earlier case would break
        // the next quiet one, or satisfy a case that logged nothing.
        log.Clear();
        const TemplatePtr defaultTemplate = c.defaultHasTemplate ? one : nullptr;
        TemplatePtr got;
        if (std::string(c.kind) == "projectile") {
            ProjectileDesignDatabase db;
            db.designs = {{1, "Default", defaultTemplate, nullptr, {}}, {3, "Three", three, nullptr, {}}};
            got = db.GetPrefab(c.id);
        } else if (std::string(c.kind) == "speed") {
            SpeedDesignDatabase db;
            db.designs = {{1, "Default", defaultTemplate, nullptr}, {3, "Three", three, nullptr}};
            got = db.GetPrefab(c.id);
        } else {
            TeleportDesignDatabase db;
            db.designs = {{1, "Default", defaultTemplate, nullptr}, {3, "Three", three, nullptr}};
            got = db.GetPrefab(c.id);
        }
        const std::string expected = c.expected;
        EXPECT_EQ(got, expected == "one" ? one : expected == "three" ? three : nullptr);
        const std::string logged = c.logged;
        // A quiet case allows no entry at all, but a logged case only asks that its line is
        // present. For id 7 without a default template the table names just the error; the warning
        // that goes with it is counted in the next test.
        if (logged.empty()) {
            EXPECT_TRUE(log.Entries().empty()) << log.AllText();
        } else {
            EXPECT_TRUE(log.Contains(logged)) << log.AllText();
        }
    }
}

// Row 1 exists but has no template, so each lookup of 7 fails twice: once for 7 and once for the
// default. Two calls must give two of each level, which rules out a warn-once shortcut.
TEST_F(DesignCatalogueTest, AMissingDesignWarnsOnEveryCallAndAMissingDefaultAddsItsError) {
    SpeedDesignDatabase db;
    db.designs = {{1, "Default", nullptr, nullptr}};
    EXPECT_EQ(db.GetPrefab(7), nullptr);
    EXPECT_EQ(db.GetPrefab(7), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

TEST_F(DesignCatalogueTest, LookupsTakeTheFirstRowWithAnIdAndHasNeedsATemplate) {
    TeleportDesignDatabase db;
    db.designs = {{4, "", nullptr, nullptr}, {4, "Second", three, nullptr}, {5, "Five", one, nullptr}};
    // The first row with id 4 has no template: the second one is never read.
    EXPECT_FALSE(db.Has(4));
    EXPECT_TRUE(db.Has(5));
    // The blank name shows that the first row was found; the other row with id 4 would have
    // answered "Second".
    EXPECT_EQ(db.Find(4)->displayName, "");
    EXPECT_EQ(db.GetThumbnail(9), nullptr);
}

// Blank includes whitespace: a space with a tab counts as no name, just like an empty string. The
// teleport catalogue has no rows at all, so its text comes from the id alone.
TEST_F(DesignCatalogueTest, NamesFallBackToTheirFormattedTextsForBlankAndMissingRows) {
    ProjectileDesignDatabase projectiles;
    projectiles.designs = {{4, " \t", nullptr, nullptr, {}}, {5, "Żar", nullptr, nullptr, {}}};
    SpeedDesignDatabase speeds;
    speeds.designs = {{4, "", nullptr, nullptr}};
    TeleportDesignDatabase teleports;
    ShipDesignDatabase ships;
    // The entry is added with its default values and only the two fields that matter here are set,
    // so the test does not depend on the order of the other members.
    ships.designs.push_back({});
    ships.designs.back().designId = 17;
    ships.designs.back().displayName = "   ";

    EXPECT_EQ(projectiles.GetDisplayName(4), "Wygląd 4");
    EXPECT_EQ(projectiles.GetDisplayName(5), "Żar");
    EXPECT_EQ(projectiles.GetDisplayName(9), "Wygląd 9");
    EXPECT_EQ(speeds.GetDisplayName(4), "Speed 4");
    EXPECT_EQ(teleports.GetDisplayName(4), "Teleport 4");
    EXPECT_EQ(ships.GetDisplayName(17), "Design 17");
}

// Two colours ask the caller to pick at random and hand back white, one colour is handed back as
// it is, and an empty palette or a missing row answers false. Both outputs are written even when
// the answer is false.
TEST_F(DesignCatalogueTest, TintsFollowTheNumberOfColoursOfTheDesign) {
    ProjectileDesignDatabase db;
    db.designs = {{2, "Two", one, nullptr, {Color::Red(), Color::Blue()}},
                  {3, "Three", three, nullptr, {Color::Red()}},
                  {4, "Plain", one, nullptr, {}}};
    struct Case {
        int id;
        bool result;
        bool random;
        Color colour;
    };
    const Case cases[] = {{2, true, true, Color::White()},
                          {3, true, false, Color::Red()},
                          {4, false, false, Color::White()},
                          {9, false, false, Color::White()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Green appears in no row and the flag starts as the opposite of what is expected, so an
        // output the call forgot to write fails the check.
        Color colour = Color::Green();
        bool random = !c.random;
        EXPECT_EQ(db.TryGetTint(c.id, colour, random), c.result);
        EXPECT_EQ(random, c.random);
        EXPECT_EQ(colour, c.colour);
    }
}

TEST_F(DesignCatalogueTest, APaletteWithoutARowIsANewEmptyListEveryTime) {
    ProjectileDesignDatabase db;
    std::vector<Color> first = db.GetPalette(9);
    // The change goes into the list from the first call; the next lookup of the same id must not
    // show it.
    first.push_back(Color::Red());
    EXPECT_TRUE(db.GetPalette(9).empty());
}

// The row is found by its template pointer, not by a design id, and the colour index is the size
// of the ship design id modulo the palette length. The same hull therefore gets the same colour on
// each call.
TEST_F(DesignCatalogueTest, AHullsProjectileKeepsOneColourOfItsPalettePerShipDesign) {
    ProjectileDesignDatabase db;
    const Color c0 = Color::Red(), c1 = Color::Green(), c2 = Color::Blue();
    db.designs = {{6, "Palette", three, nullptr, {c0, c1, c2}}, {8, "Single", one, nullptr, {c2}}};
    EXPECT_EQ(db.NpcTintFor(three, -7), c1);  // |-7| mod 3
    EXPECT_EQ(db.NpcTintFor(three, 9), c0);
    // The magnitude of the smallest 32-bit integer, 2147483648, does not fit in the same type, so
    // a plain absolute value would overflow. Modulo 3 it leaves 2, the third colour.
    EXPECT_EQ(db.NpcTintFor(three, std::numeric_limits<std::int32_t>::min()), c2);  // 2^31 mod 3
    // With a single colour the index is 5 mod 1 = 0, so the ship's id makes no difference.
    EXPECT_EQ(db.NpcTintFor(one, 5), c2);
    EXPECT_EQ(db.NpcTintFor(MakeTemplate("Fx/Other"), 5), std::nullopt);
    EXPECT_EQ(db.NpcTintFor(nullptr, 5), std::nullopt);
}

// --- hull designs ---------------------------------------------------------------

TEST_F(DesignCatalogueTest, HullScaleRules) {
    // The scale is the size divided by 5 units, times the global scale: 7.5 / 5 * 1.2 = 1.8. A
    // size of zero or below counts as 5 units, which leaves the global 1.2.
    ShipDesignDatabase db;
    db.globalShipScale = 1.2f;
    auto add = [&](int id, float size) {
        ShipDesignDatabase::DesignEntry e;
        e.designId = id;
        e.sizeUnits = size;
        db.designs.push_back(e);
    };
    add(3, 7.5f);
    add(4, 0.0f);
    add(5, -2.0f);
    add(100001, 20.0f);
    EXPECT_NEAR(db.GetModelScale(3), 1.8f, 1e-6f);
    EXPECT_FLOAT_EQ(db.GetModelScale(4), 1.2f);
    EXPECT_FLOAT_EQ(db.GetModelScale(5), 1.2f);
    EXPECT_FLOAT_EQ(db.GetModelScale(99), 1.2f);      // no entry: the size of 5 units
    EXPECT_FLOAT_EQ(db.GetModelScale(100001), 1.0f);  // structures are never scaled
    // There is no row for this id, yet it gets 1 and not the 1.2 of id 99, so the structure rule
    // goes by the id and comes before the row lookup. By the formula, the 20 units of 100001 would
    // have given 4.8.
    EXPECT_FLOAT_EQ(db.GetModelScale(123456), 1.0f);
}

TEST_F(DesignCatalogueTest, AHullWithoutAnEntryStillHasAnswers) {
    ShipDesignDatabase db;
    // A real sprite is set so that the thumbnail check below cannot pass by comparing two nulls.
    db.defaultThumbnail = std::make_shared<engine::Sprite>();
    EXPECT_EQ(db.GetDesignPrefab(42), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[ShipDesignDatabase] Nie znaleziono prefabu dla DesignId=42"));
    // Only the model lookup is expected to warn. Its line is dropped here so that the last check
    // can demand silence from all the calls that follow.
    log.Clear();
    EXPECT_EQ(db.GetExplosionPrefab(42), nullptr);
    EXPECT_EQ(db.GetProjectilePrefab(42), nullptr);
    EXPECT_FALSE(db.IsAirborne(42));
    EXPECT_FALSE(db.HasDesign(42));
    EXPECT_FLOAT_EQ(db.GetWakeBowZ(42), 0.0f);
    EXPECT_EQ(db.GetThumbnail(42), db.defaultThumbnail);
    EXPECT_TRUE(log.Entries().empty());
}

}  // namespace

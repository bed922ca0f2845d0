// The map data files: the shipped tiles, registry and styles read whole and
// agree with the room table; damaged lines and files are logged and dropped.
#include <gtest/gtest.h>
#include "AssetsDir.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "maps/ClusterConfig.h"
#include "maps/MapData.h"
#include "maps/MapLayoutDef.h"
#include "content/MapTemplates.h"

namespace {

using QELT::Maps::MapData;

// Reads map data from the shipped asset folder, from damaged text held in memory and from a
// temporary folder. The shipped data must load without a tagged warning or error and agree with
// the room table and the cluster configuration. The other two tests expect damaged input to be
// logged and dropped while everything sound around it is kept. Each test starts its log capture
// before it parses, because the messages are part of what is checked.
TEST(MapDataTest, TheShippedDataCoversEveryRoomAndReadsWithoutComplaint) {
    engine::LogCapture log;
    // Tiles name their props by template path, so the templates are registered before the folder
    // is read; otherwise the prefab check below would meet null.
    QELT::Content::RegisterMapTemplates();
    const auto set = MapData::LoadFolder(std::string(QELT_ASSETS_DIR) + "/Maps");
    // The loader's messages open with a bracketed tag, so searching for the bracket alone catches
    // a complaint from whichever part wrote it.
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "["));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "["));
    ASSERT_EQ(set.tiles.size(), 16u);
    std::set<int> ids;
    for (const auto& tile : set.tiles) {
        SCOPED_TRACE(tile->name);
        // The grid is five columns wide and ids run row by row from 1: column 1, row 2 gives 1 +
        // 10 + 1 = 12.
        const int id = tile->gridPosition.x + tile->gridPosition.y * 5 + 1;
        ids.insert(id);
        QELT::Maps::RoomDef room;
        ASSERT_TRUE(QELT::Maps::MapLayoutDef::TryGetRoom(id, room));
        EXPECT_EQ(tile->biome == QELT::Maps::MapBiome::SafeHaven, QELT::Maps::ClusterConfig::IsSafeHaven(id));
        int banks = 0;
        // Prop positions are measured from the map's centre, so the limit is half the room's size.
        // Room 8 is 120 deep, which allows z from -60 to 60.
        for (const auto& prop : tile->mapObjects) {
            ASSERT_NE(prop.objectPrefab, nullptr);
            // Every prop stands on its map.
            EXPECT_LE(std::abs(prop.position.x), room.W / 2) << prop.objectPrefab->path;
            EXPECT_LE(std::abs(prop.position.z), room.H / 2) << prop.objectPrefab->path;
            banks += prop.objectPrefab->path == QELT::Content::BankStationPropPath ? 1 : 0;
        }
        EXPECT_EQ(banks, QELT::Maps::ClusterConfig::IsSafeHaven(id) ? 1 : 0);
        std::string name;
        EXPECT_TRUE(set.registry->TryGetDisplayName(id, name));
    }
    // Two tiles on the same grid cell would still make 16 tiles but only 15 distinct ids.
    EXPECT_EQ(ids.size(), 16u);
    EXPECT_NE(set.styles->defaultOcean, nullptr);
    EXPECT_EQ(set.styles->Styles().size(), 8u);  // one per biome
}

TEST(MapDataTest, DamagedLinesAreSkippedAndATileWithoutGridIsDropped) {
    engine::TestEngine eng;
    engine::LogCapture log;
    engine::Resources::RegisterTemplate("Test/Rock", [](engine::Object&) {});
    // The log counts lines from 1, so the sound ones here are 1, 15, 16 and 17. A damaged line
    // must leave its field at the default, which is why the checks below look for default values.
    const std::string text =
        "grid=1 2\n"
        "name=Test\tTab\n"          // control byte in a name
        "biome=Nowhere\n"            // unknown biome
        "show_clouds=maybe\n"
        "ground_size=10\n"           // one number
        "ground_size=nan 5\n"        // not finite
        "ambient=1 1 1\n"
        "can_go=north upward\n"
        "prop=Test/Rock | 1 2 3\n"    // too few fields
        "prop=Test/Rock | 1 2 x | 0 0 0 | 1 1 1\n"
        "prop=Test/Rock | 1 2 3 | 0 0 0 | 1 1 1 | interact=\n"
        "prop=Test/Rock | 1 2 3 | 0 0 0 | 1 1 1 | interact=reef -4\n"
        "no equals sign\n"
        "colour=red\n"
        "prop=Test/Rock | 1 2 3 | 0 90 0 | 2 2 2 | interact=reef_1 8\n"
        "prop=Test/Missing | 0 0 0 | 0 0 0 | 1 1 1\n"
        "can_go=east west\n";
    auto tile = MapData::ParseTile(text, "Bad.tile");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->gridPosition, (QELT::Maps::GridPosition{1, 2}));
    EXPECT_EQ(tile->mapName, "Unnamed Map");
    EXPECT_EQ(tile->biome, QELT::Maps::MapBiome::WorldBattle);
    EXPECT_TRUE(tile->showClouds);
    EXPECT_EQ(tile->groundSize, (engine::Vector2{500, 500}));
    EXPECT_FALSE(tile->useCustomAmbient);
    // A line is taken whole or not at all: the valid word north is dropped together with the
    // unknown one beside it.
    EXPECT_FALSE(tile->canGoNorth);
    EXPECT_TRUE(tile->canGoEast);
    EXPECT_TRUE(tile->canGoWest);
    ASSERT_EQ(tile->mapObjects.size(), 2u);
    EXPECT_EQ(tile->mapObjects[0].interactionId, "reef_1");
    EXPECT_EQ(tile->mapObjects[0].interactionRadius, 8.0f);
    EXPECT_EQ(tile->mapObjects[0].scale, (engine::Vector3{2, 2, 2}));
    EXPECT_EQ(tile->mapObjects[1].objectPrefab, nullptr);  // kept, reported, skipped by the loader
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MapTileConfig] Bad.tile: map object 1 has no prefab"));
    for (int line : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14})
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                                 "[MapData] Bad.tile: line " + std::to_string(line) + " does not read - skipped"))
            << line;
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "line 1 does"));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "line 15 does"));

    // Columns run 0 to 4 and rows 0 to 9, so 5 0 and 0 10 are each one step past the end. Without
    // a usable grid position the tile has no room id, and the whole tile is dropped.
    for (const char* bad : {"", "name=No grid\n", "grid=5 0\n", "grid=0 10\n", "grid=-1 0\n", "grid=1\n",
                            "grid=99999999999 1\n", "\xff\xfe\x00garbage"}) {
        EXPECT_EQ(MapData::ParseTile(bad, "X.tile"), nullptr) << bad;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MapData] X.tile: no grid position on the 5 by 10 grid - dropped"));

    // The line for map 3 is kept although its name is empty, and its code C3 is shown instead. The
    // non-numeric id and the line with a field missing are dropped.
    const auto registry = MapData::ParseRegistry("map=1 | A1 | Reef\nmap=x | B | C\nmap=2 | B2\nmap=3 | C3 | \n", "R");
    EXPECT_EQ(registry.Entries().size(), 2u);
    EXPECT_EQ(registry.GetDisplayName(3), "C3");
    const auto styles =
        MapData::ParseStyles("default_fog=0.1 0.2 0.3 1\nstyle=SafeHaven | 1 0 0 1\nstyle=Nope | 1 1 1 1 | 1 1 1 1\n", "S");
    // One style lacks its second colour and the other names an unknown biome, so neither is stored
    // and the fog colour falls back to the file's default.
    EXPECT_TRUE(styles.Styles().empty());
    EXPECT_EQ(styles.GetFogColor(QELT::Maps::MapBiome::SafeHaven), (engine::Color{0.1f, 0.2f, 0.3f, 1}));
    // This test has no fixture, so it removes its own Test/Rock template.
    engine::Resources::ResetForTests();
}

TEST(MapDataTest, AFolderWithMissingOrForeignFilesStillLoads) {
    engine::LogCapture log;
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("maps_data_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "Tiles");
    std::ofstream(folder / "Tiles" / "Good.tile") << "grid=0 0\nname=Good\n";
    std::ofstream(folder / "Tiles" / "Broken.tile") << "name=No grid\n";
    // The content would make a valid tile, so only the file's extension can keep it out; the
    // directory made next has the right extension but is not a file.
    std::ofstream(folder / "Tiles" / "notes.txt") << "grid=1 0\n";
    std::filesystem::create_directory(folder / "Tiles" / "Folder.tile");
    const auto set = MapData::LoadFolder(folder.string());
    ASSERT_EQ(set.tiles.size(), 1u);
    EXPECT_EQ(set.tiles[0]->mapName, "Good");
    // A missing registry or style file still yields an object, just an empty one, so callers get
    // something to query; only the default ocean stays null.
    ASSERT_NE(set.registry, nullptr);
    ASSERT_NE(set.styles, nullptr);
    EXPECT_EQ(set.styles->defaultOcean, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Registry.conf"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "BiomeStyles.conf"));
    std::filesystem::remove_all(folder);
}

}  // namespace

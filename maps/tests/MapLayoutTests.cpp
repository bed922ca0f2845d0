// The world layout's tables and rules: rooms, modes, access, exits, locks and
// grid labels, checked against the layout tables written out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maps/ClusterConfig.h"
#include "maps/MapAccess.h"
#include "maps/MapExits.h"
#include "maps/MapGrid.h"
#include "maps/MapLayoutDef.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalMissionCache.h"
#include "state/LocalPlayerCache.h"
#include "protocol/TutorialPackets.h"

namespace {

using namespace QELT::Maps;

// Compares the world layout, access rules, exits and grid labels with tables written out by hand.
// Rooms are given in chart coordinates that grow to the east and north, while exit spans and
// player positions are measured from the centre of one room. Both tables run in id order from 1 to
// 16, and the exit test relies on that when it picks its row by id - 1. Most tests read fixed
// layout data; the lock test also depends on static player and mission state, so it has a fixture
// that resets it.
struct RoomRow {
    int id;
    float x, y, w, h;
    std::vector<int> neighbors;
    int level, zone;
    bool released;
};

// The x and y of a room are its south-western corner. Neighbour lists are ascending and mutual: if
// 7 lists 13, then 13 lists 7. A change to one room's list therefore needs the matching change in
// the other's, and in the exit table below.
const std::vector<RoomRow> RoomTable = {
    {1, 0, 0, 240, 240, {2, 5}, 1, 1, true},
    {2, 240, 0, 240, 240, {1, 3, 6}, 3, 1, true},
    {3, 480, 0, 240, 240, {2, 4, 7}, 5, 1, true},
    {4, 720, 0, 240, 240, {3, 8}, 7, 1, true},
    {5, 0, 240, 240, 240, {1, 6, 10}, 11, 2, true},
    {6, 240, 240, 240, 240, {2, 5, 7, 11}, 13, 2, true},
    {7, 480, 240, 240, 240, {3, 6, 8, 9, 12, 13}, 15, 2, true},
    {8, 720, 240, 240, 120, {4, 7, 9}, 17, 2, true},
    {9, 720, 360, 240, 240, {7, 8, 13, 16}, 19, 2, true},
    {10, 0, 480, 240, 240, {5, 11, 14}, 21, 3, false},
    {11, 240, 480, 240, 240, {6, 10, 12, 14, 15}, 23, 3, false},
    {12, 480, 480, 120, 240, {7, 11, 13, 15, 16}, 25, 3, false},
    {13, 600, 480, 120, 120, {7, 9, 12, 16}, 27, 3, false},
    {14, 0, 720, 360, 240, {10, 11, 15}, 31, 4, false},
    {15, 360, 720, 240, 240, {11, 12, 14, 16}, 34, 4, false},
    {16, 600, 600, 360, 360, {9, 12, 13, 15}, 37, 4, false},
};

// Rooms are checked twice, by position in the list and by lookup with their id, so a reordered
// list fails even when each lookup still works.
TEST(MapLayoutTest, RoomsMatchTheTableInOrderAndTheLocalRoomIsKnown) {
    ASSERT_EQ(MapLayoutDef::Rooms().size(), RoomTable.size());
    for (std::size_t i = 0; i < RoomTable.size(); ++i) {
        const RoomRow& want = RoomTable[i];
        SCOPED_TRACE(want.id);
        EXPECT_EQ(MapLayoutDef::Rooms()[i].Id, want.id);
        RoomDef r;
        ASSERT_TRUE(MapLayoutDef::TryGetRoom(want.id, r));
        EXPECT_EQ(r.X, want.x);
        EXPECT_EQ(r.Y, want.y);
        EXPECT_EQ(r.W, want.w);
        EXPECT_EQ(r.H, want.h);
        EXPECT_EQ(r.Neighbors, want.neighbors);
        EXPECT_EQ(r.RequiredLevel, want.level);
        EXPECT_EQ(r.Zone, want.zone);
        EXPECT_EQ(r.Released, want.released);
        // The rooms tile the chart.
        EXPECT_LE(r.X + r.W, MapLayoutDef::CanvasWidth);
        // The chart measures its corners from 0, so corner plus size must stay within the canvas:
        // room 16 ends at 600 + 360 = 960 in both directions.
        EXPECT_LE(r.Y + r.H, MapLayoutDef::CanvasHeight);
    }
    RoomDef local;
    // Room 50 can be looked up but is not among the 16 listed rooms, so code that walks the list
    // does not meet it.
    ASSERT_TRUE(MapLayoutDef::TryGetRoom(50, local));
    EXPECT_EQ(local.W, 120.0f);
    EXPECT_EQ(local.H, 120.0f);
    EXPECT_TRUE(local.Neighbors.empty());
    EXPECT_EQ(local.Zone, 0);
    EXPECT_FALSE(local.Released);
    std::string key;
    EXPECT_TRUE(MapLayoutDef::TryGetLocalRoomNameKey(50, key));
    EXPECT_EQ(key, "prologue.name");
    std::string none;
    EXPECT_FALSE(MapLayoutDef::TryGetLocalRoomNameKey(1, none));
    EXPECT_TRUE(none.empty());

    RoomDef unknown;
    // The room is filled with values first to prove that a failed lookup clears it instead of
    // leaving the last room's data in place.
    unknown.Id = 5;
    unknown.W = 3.0f;
    for (int id : {0, -1, 17, 42, 49, 51}) {
        EXPECT_FALSE(MapLayoutDef::TryGetRoom(id, unknown)) << id;
        EXPECT_EQ(unknown.Id, 0);
        EXPECT_EQ(unknown.W, 0.0f);
    }
}

TEST(MapLayoutTest, ModesAccessAndZoneCaps) {
    struct Case {
        int id;
        MapMode mode;
        int level;
        int zone;
        bool released;
    };
    // Unknown maps such as 99 and 42 count as player-versus-player, unreleased and in zone 0.
    // Their required level is the largest int, which no real level reaches.
    const Case cases[] = {
        {1, MapMode::SafeHaven, 1, 1, true},   {12, MapMode::SafeHaven, 25, 3, false},
        {2, MapMode::Pve, 3, 1, true},         {3, MapMode::Pvp, 5, 1, true},
        {50, MapMode::Pvp, 1, 0, false},       {99, MapMode::Pvp, MapAccess::Unreachable, 0, false},
        {42, MapMode::Pvp, 2147483647, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ClusterConfig::ModeOf(c.id), c.mode);
        EXPECT_EQ(ClusterConfig::IsSafeHaven(c.id), c.mode == MapMode::SafeHaven);
        EXPECT_EQ(ClusterConfig::PvpAllowed(c.id), c.mode == MapMode::Pvp);
        EXPECT_EQ(MapAccess::RequiredLevel(c.id), c.level);
        EXPECT_EQ(MapAccess::Zone(c.id), c.zone);
        EXPECT_EQ(MapAccess::IsReleased(c.id), c.released);
    }
    EXPECT_FALSE(MapAccess::IsUnlocked(12, 99));  // zone 3 is not released
    EXPECT_TRUE(MapAccess::IsUnlocked(9, 19));
    EXPECT_FALSE(MapAccess::IsUnlocked(9, 18));
    // Room 50 asks only for level 1, so here it is the release flag alone that refuses a level 99
    // player.
    EXPECT_FALSE(MapAccess::IsUnlocked(50, 99));

    // The cap is ten levels per zone for zones 1 to 3. Zones from 4 up have no practical cap, and
    // a negative zone is treated like zone 0.
    const std::pair<int, int> caps[] = {{-1, 0}, {0, 0}, {1, 10}, {2, 20}, {3, 30}, {4, 2147483647}, {9, 2147483647}};
    for (auto [zone, cap] : caps) EXPECT_EQ(MapAccess::ZoneLevelCap(zone), cap) << zone;
}

// The exits of every map in Collect order: edge, neighbour, from, to.
struct ExitRow {
    MapEdge edge;
    int neighbor;
    // The span runs along the shared edge, measured from the centre of the map being left: x on
    // the north and south edges, z on the east and west ones.
    float from, to;
};
constexpr MapEdge N = MapEdge::North, S = MapEdge::South, E = MapEdge::East, W = MapEdge::West;

// A span is the overlap of the two rooms. Map 7 has its centre at y = 360 and map 8 covers y 240
// to 360, so that exit runs from -120 to 0, and map 9 takes the rest from 0 to 120. Exits follow
// the order of the room's neighbour list, not the order of the edges.
const std::vector<std::vector<ExitRow>> ExitTable = {
    /* 1 */ {{E, 2, -120, 120}, {N, 5, -120, 120}},
    /* 2 */ {{W, 1, -120, 120}, {E, 3, -120, 120}, {N, 6, -120, 120}},
    /* 3 */ {{W, 2, -120, 120}, {E, 4, -120, 120}, {N, 7, -120, 120}},
    /* 4 */ {{W, 3, -120, 120}, {N, 8, -120, 120}},
    /* 5 */ {{S, 1, -120, 120}, {E, 6, -120, 120}, {N, 10, -120, 120}},
    /* 6 */ {{S, 2, -120, 120}, {W, 5, -120, 120}, {E, 7, -120, 120}, {N, 11, -120, 120}},
    /* 7 */
    {{S, 3, -120, 120}, {W, 6, -120, 120}, {E, 8, -120, 0}, {E, 9, 0, 120}, {N, 12, -120, 0}, {N, 13, 0, 120}},
    /* 8 */ {{S, 4, -120, 120}, {W, 7, -60, 60}, {N, 9, -120, 120}},
    /* 9 */ {{W, 7, -120, 0}, {S, 8, -120, 120}, {W, 13, 0, 120}, {N, 16, -120, 120}},
    /* 10 */ {{S, 5, -120, 120}, {E, 11, -120, 120}, {N, 14, -120, 120}},
    /* 11 */ {{S, 6, -120, 120}, {W, 10, -120, 120}, {E, 12, -120, 120}, {N, 14, -120, 0}, {N, 15, 0, 120}},
    /* 12 */ {{S, 7, -60, 60}, {W, 11, -120, 120}, {E, 13, -120, 0}, {N, 15, -60, 60}, {E, 16, 0, 120}},
    /* 13 */ {{S, 7, -60, 60}, {E, 9, -60, 60}, {W, 12, -60, 60}, {N, 16, -60, 60}},
    /* 14 */ {{S, 10, -180, 60}, {S, 11, 60, 180}, {E, 15, -120, 120}},
    /* 15 */ {{S, 11, -120, 0}, {S, 12, 0, 120}, {W, 14, -120, 120}, {E, 16, -120, 120}},
    /* 16 */ {{S, 9, -60, 180}, {W, 12, -180, -60}, {S, 13, -180, -60}, {W, 15, -60, 180}},
};

TEST(MapLayoutTest, EveryMapsExitsMatchTheTable) {
    // The list starts with a made-up exit to show that Collect replaces the contents and does not
    // append.
    std::vector<MapExit> exits{{MapEdge::West, 1, 2, 3}};
    for (int id = 1; id <= 16; ++id) {
        SCOPED_TRACE(id);
        MapExits::Collect(id, exits);
        const auto& want = ExitTable[static_cast<std::size_t>(id - 1)];
        // The size is asserted, not just expected, because the loop below indexes both lists by
        // the same number.
        ASSERT_EQ(exits.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(exits[i].Edge, want[i].edge) << i;
            EXPECT_EQ(exits[i].NeighborId, want[i].neighbor) << i;
            EXPECT_EQ(exits[i].From, want[i].from) << i;
            EXPECT_EQ(exits[i].To, want[i].to) << i;
        }
    }
    // Room 50 exists but has no neighbours, while 0 and 42 are unknown; both cases empty the list
    // left over from the previous map.
    for (int id : {50, 0, 42}) {
        MapExits::Collect(id, exits);
        EXPECT_TRUE(exits.empty()) << id;
    }
}

TEST(MapLayoutTest, ExitAtAPositionPrefersNorthThenTheNearest) {
    RoomDef seven, eight;
    ASSERT_TRUE(MapLayoutDef::TryGetRoom(7, seven));
    ASSERT_TRUE(MapLayoutDef::TryGetRoom(8, eight));
    struct Case {
        const RoomDef* room;
        engine::Vector3 p;
        float tolerance;
        bool found;
        int neighbor;
        MapEdge edge;
    };
    // Distance to an edge is half the room's size minus the coordinate: in room 7, z = 114.5 lies
    // 120 - 114.5 = 5.5 from the north edge. The same two corner points are tried with tolerance
    // 6, where the nearer edge wins, and with 5, where neither edge is close enough.
    const Case cases[] = {
        {&seven, {60, 0, 118}, 5, true, 13, N},
        {&seven, {-60, 0, 118}, 5, true, 12, N},
        {&seven, {119, 0, 119}, 5, true, 13, N},        // both edges within 1: North comes first
        {&eight, {0, 0, 61}, 5, true, 9, N},            // outside the map: distance -1 still counts
        {&seven, {114.2f, 0, 114.5f}, 6, true, 13, N},  // 5.5 from north, 5.8 from east
        {&seven, {114.5f, 0, 114.2f}, 6, true, 9, E},   // 5.8 from north, 5.5 from east
        {&seven, {114.2f, 0, 114.5f}, 5, false, 0, N},
        {&seven, {114.5f, 0, 114.2f}, 5, false, 0, N},
        {&seven, {0, 0, 0}, 5, false, 0, N},
        {&seven, {-118, 0, 0}, 5, true, 6, W},
        {&seven, {0, 0, -118}, 5, true, 3, S},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room->Id << " (" << c.p.x << ", " << c.p.z << ") T=" << c.tolerance);
        // Both results start with values a miss must overwrite: a failed search reports neighbour
        // 0 and North.
        int neighbor = -7;
        MapEdge edge = MapEdge::West;
        EXPECT_EQ(MapExits::TryExitAt(*c.room, c.p, c.tolerance, neighbor, edge), c.found);
        EXPECT_EQ(neighbor, c.neighbor);
        EXPECT_EQ(edge, c.edge);
    }
    // At the point two neighbours share, the first listed wins (8 before 9 on 7's east edge).
    EXPECT_EQ(MapExits::NeighborAt(seven, {120, 0, 0}, E), 8);
    // One unit further north the point has left map 8's span of -120 to 0 and lies only in map
    // 9's.
    EXPECT_EQ(MapExits::NeighborAt(seven, {120, 0, 1}, E), 9);
    // Map 1 sits in the chart's south-western corner.
    RoomDef one;
    ASSERT_TRUE(MapLayoutDef::TryGetRoom(1, one));
    EXPECT_FALSE(MapExits::NeighborAt(one, {-120, 0, 0}, W).has_value());
    EXPECT_FALSE(MapExits::NeighborAt(one, {0, 0, -120}, S).has_value());
    EXPECT_EQ(MapExits::NeighborAt(one, {0, 0, 120}, N), 5);
}

// LockOf is given only a map id and takes the player's level and missions from static caches. They
// are reset after each test so that a level or an open tutorial does not reach the next one.
class ExitLockTest : public ::testing::Test {
protected:
    void TearDown() override {
        QELT::State::LocalPlayerCache::Reset();
        QELT::State::LocalMissionCache::Reset();
        QELT::Network::IslandBattleMatchClientState::Reset();
    }
};

void SetLevel(int level) {
    QELT::State::LocalPlayerCache::ApplyProgression(0, level, {}, 0, 0);
}

// A map can be locked for several reasons at once, and only the first is reported: release, then
// level, then tutorial. At level 10 map 12 is also too high, since it needs 25, yet the answer is
// Unreleased. An unknown map reads as unreleased too.
TEST_F(ExitLockTest, UnreleasedLevelThenTutorial) {
    SetLevel(10);
    EXPECT_EQ(MapExits::LockOf(12), ExitLock::Unreleased);
    EXPECT_EQ(MapExits::LockOf(9), ExitLock::Level);
    EXPECT_EQ(MapExits::LockOf(42), ExitLock::Unreleased);
    SetLevel(99);
    EXPECT_EQ(MapExits::LockOf(12), ExitLock::Unreleased);
    EXPECT_EQ(MapExits::LockOf(9), ExitLock::None);
    EXPECT_EQ(MapExits::LockOf(2), ExitLock::None);

    // An open tutorial mission keeps the player off the fighting maps only.
    QELT::Network::Packets::MissionEntry tutorial;
    tutorial.Period = 4;
    tutorial.Status = 1;
    QELT::State::LocalMissionCache::Apply(1, 1, {tutorial});
    // This guards the checks that follow: if the entry did not count as an open tutorial, the None
    // results for maps 2 and 1 would pass without proving anything.
    ASSERT_TRUE(QELT::State::LocalMissionCache::IsTutorialPending());
    EXPECT_EQ(MapExits::LockOf(9), ExitLock::Tutorial);
    EXPECT_EQ(MapExits::LockOf(2), ExitLock::None);  // player-versus-environment
    EXPECT_EQ(MapExits::LockOf(1), ExitLock::None);  // haven
    SetLevel(3);
    // The tutorial is still open here, but level 3 is below the 19 that map 9 needs, and that is
    // reported first.
    EXPECT_EQ(MapExits::LockOf(9), ExitLock::Level);  // the level speaks first
}

TEST(MapGridTest, CellsAndLabels) {
    struct Case {
        int map;
        float x, z;
        const char* label;
    };
    // Columns count from the west and rows from the north, at 51 steps across a map whatever its
    // size. The centre gives floor(25.5) = 25, and only the far edge itself reaches 51. The 1e30
    // row covers positions far too large to fit an int, so they have to be clamped before
    // conversion.
    const Case cases[] = {
        {1, 0, 0, "25 BB"},      {1, -120, 120, "00 AA"}, {1, 120, -120, "51 CD"},
        {42, 0, 0, "—"},         {8, 0, 0, "25 BB"},      {8, -120, 60, "00 AA"},
        {1, -500, 900, "00 AA"},  // off the map: clamped to the nearest edge
        {1, 900, -900, "51 CD"},  {1, 1e30f, -1e30f, "51 CD"},
    };
    for (const Case& c : cases) EXPECT_EQ(MapGrid::Format(c.map, c.x, c.z), c.label) << c.map << " " << c.x;

    int column = 9, row = 9;
    EXPECT_TRUE(MapGrid::TryGetCell(1, 120, -120, column, row));
    EXPECT_EQ(column, 51);
    EXPECT_EQ(row, 51);
    // A position off the map by a full half width gives (-240 + 120) / 240 x 51 = -25.5. Rounding
    // must go down to -26; cutting off the fraction would give -25.
    EXPECT_TRUE(MapGrid::TryGetCell(1, -240, 240, column, row));  // unclamped off the map
    EXPECT_EQ(column, -26);  // floor(-25.5)
    EXPECT_EQ(row, -26);
    // A failed lookup sets both outputs to 0, replacing the -26 left by the call before.
    EXPECT_FALSE(MapGrid::TryGetCell(42, 0, 0, column, row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);

    // The second letter cycles through 24 values, so 23 is AZ and 24 starts again at BA. Row 51 is
    // 2 x 24 + 3, hence CD, the last code; rows outside 0 to 51 are clamped.
    const std::pair<int, const char*> rows[] = {{0, "AA"}, {23, "AZ"}, {24, "BA"}, {47, "BZ"}, {48, "CA"},
                                                {51, "CD"}, {-3, "AA"}, {600, "CD"}};
    for (auto [r, code] : rows) EXPECT_EQ(MapGrid::RowCode(r), code) << r;
    EXPECT_EQ(MapGrid::ColCode(7), "07");
    EXPECT_EQ(MapGrid::ColCode(-1), "00");
    EXPECT_EQ(MapGrid::ColCode(1000), "51");

    // The span covers the five label characters and leaves out the sixth byte, so the terminator
    // that the string comparison needs is the one from this initial value.
    char buffer[6] = "xxxxx";
    MapGrid::WriteLabel(7, 26, std::span<char>(buffer, 5));
    EXPECT_STREQ(buffer, "07 BC");
    MapGrid::WriteLabel(-4, 9999, std::span<char>(buffer, 5));
    EXPECT_STREQ(buffer, "00 CD");
    MapGrid::WriteLabel(1, 1, std::span<char>(buffer, 4));  // too short: untouched
    EXPECT_STREQ(buffer, "00 CD");
}

}  // namespace

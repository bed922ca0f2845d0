/*
 * Runs the mission list template on a bare three-field mission type, so the rules for completion
 * and for a pending tutorial are checked without packets, a client or sound. In the rows, statuses
 * 0 and 1 count as open and 2, 3 and 5 as completed. The last test turns to the static mission
 * cache and its update event.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "state/LocalMissionCache.h"
#include "state/MissionListCache.h"

namespace {

struct Mission {
    std::int32_t MissionId = 0;
    std::uint8_t Period = 0;
    std::uint8_t Status = 0;
};

using Cache = QELT::State::MissionListCache<Mission>;

TEST(MissionListCache, MissionDoneOnlyWhenAHeldOpenMissionCompletes) {
    struct Row {
        const char* what;
        std::vector<Mission> held;
        std::vector<Mission> next;
        bool done;
    };
    const Row rows[] = {
        {"first list already holds completed missions", {}, {{1, 0, 2}, {2, 0, 3}}, false},
        {"open 1 becomes 2", {{1, 0, 1}}, {{1, 0, 2}}, true},
        {"open 0 becomes 5", {{1, 0, 0}, {2, 0, 3}}, {{2, 0, 3}, {1, 0, 5}}, true},
        {"new mission, already completed", {{1, 0, 1}}, {{1, 0, 1}, {9, 0, 2}}, false},
        {"completed stays completed", {{1, 0, 2}}, {{1, 0, 2}}, false},
        {"open stays open", {{1, 0, 0}}, {{1, 0, 1}}, false},
        {"completed mission reopens", {{1, 0, 2}}, {{1, 0, 0}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Cache cache;
        // An empty held list means no first Apply at all, so that row tests a cache that has never
        // had a list.
        if (!row.held.empty()) cache.Apply(1, 1, row.held);
        // Day and index go from 1, 1 to 3, 7, so they must be replaced even where no mission
        // completes.
        EXPECT_EQ(cache.Apply(3, 7, row.next), row.done);
        EXPECT_EQ(cache.Missions().size(), row.next.size());
        EXPECT_EQ(cache.SeasonDay(), 3);
        EXPECT_EQ(cache.SeasonIndex(), 7);
    }
}

TEST(MissionListCache, TutorialPendingWhileATutorialMissionIsOpen) {
    Cache cache;
    EXPECT_FALSE(cache.IsTutorialPending());
    // Mission 1 is open but has period 0, and mission 2 has period 4 but is completed: neither is
    // enough alone.
    cache.Apply(0, 0, {{1, 0, 0}, {2, 4, 2}});
    EXPECT_FALSE(cache.IsTutorialPending());
    cache.Apply(0, 0, {{1, 0, 0}, {2, 4, 1}});
    EXPECT_TRUE(cache.IsTutorialPending());
    cache.Reset();
    EXPECT_FALSE(cache.IsTutorialPending());
    EXPECT_TRUE(cache.Missions().empty());
    EXPECT_EQ(cache.SeasonDay(), 0);
}

TEST(LocalMissionCache, ResetRaisesOnUpdated) {
    int updates = 0;
    const auto token = QELT::State::LocalMissionCache::OnUpdated.Subscribe([&] { ++updates; });
    QELT::State::LocalMissionCache::Reset();
    QELT::State::LocalMissionCache::OnUpdated.Unsubscribe(token);
    EXPECT_EQ(updates, 1);
}

}  // namespace

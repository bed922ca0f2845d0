// The island-battle history store, the roster size rule and the reason texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/IbHistoryClientState.h"
#include "state/IslandBattleReasonText.h"
#include "state/IslandBattleRules.h"
#include "state/tests/StateTestSupport.h"
#include "testing/EventListener.h"

namespace {

namespace Packets = QELT::Network::Packets;
using History = QELT::Network::IbHistoryClientState;
using QELT::Network::IslandBattleReasonText;
using QELT::Network::IslandBattleRules;
using statetest::PacketType;

// The store is static, so it is reset on both sides of each test. No client is made here: some
// tests need to see what the store does without one and call MakeClient later or not at all.
class IbHistoryTest : public statetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        History::Reset();
    }
    void TearDown() override {
        History::Reset();
        StoreTest::TearDown();
    }
    // Map 3 marks the reply, so a test can tell a board taken from the cache from a default one.
    static Packets::IslandBattleLastResultResponse Scoreboard(std::int64_t eventId, bool hasResult = true) {
        Packets::IslandBattleLastResultResponse r;
        r.HasResult = hasResult;
        r.EventId = eventId;
        r.MapId = 3;
        return r;
    }
    std::size_t Asked() const { return recorder.Count(PacketType::IslandBattleLastResultRequest); }
};

// The throttle runs per battle id for five seconds. Id 0 sends nothing, 42 and 43 send one each,
// and the repeat of 42 goes out at about 5.1 seconds but not at 4.9.
TEST_F(IbHistoryTest, ScoreboardRequestsAreThrottledPerBattleAndSkippedOnceCached) {
    MakeClient();
    recorder.Capture<Packets::IslandBattleLastResultRequest>();
    History::RequestScoreboard(0);
    EXPECT_EQ(Asked(), 0u);
    History::RequestScoreboard(42);
    History::RequestScoreboard(42);
    History::RequestScoreboard(43);  // another battle is asked for at once
    EXPECT_EQ(Asked(), 2u);
    Advance(4.9);
    History::RequestScoreboard(42);
    EXPECT_EQ(Asked(), 2u);
    Advance(0.2);
    History::RequestScoreboard(42);
    EXPECT_EQ(Asked(), 3u);
    EXPECT_EQ(recorder.Last<Packets::IslandBattleLastResultRequest>().EventId, 42);

    std::vector<std::int64_t> cached;
    const auto t = QELT::Testing::Listen(History::OnScoreboard, [&](std::int64_t id) { cached.push_back(id); });
    History::HandleResult(Scoreboard(42));
    Packets::IslandBattleLastResultResponse out;
    ASSERT_TRUE(History::TryGetScoreboard(42, out));
    EXPECT_EQ(out.MapId, 3);
    EXPECT_FALSE(History::TryGetScoreboard(43, out));
    // The board of 42 is in the cache by now, so there is nothing to ask for and the count stays
    // at 3.
    History::RequestScoreboard(42);
    EXPECT_EQ(Asked(), 3u);
    EXPECT_EQ(cached, (std::vector<std::int64_t>{42}));
}

// A reply needs both a result and an id other than 0 to be stored. An id of 0 names no battle, so
// a board under it could not be found again.
TEST_F(IbHistoryTest, OnlyResultsWithAnEventIdAreCached) {
    History::HandleResult(Scoreboard(42, false));
    History::HandleResult(Scoreboard(0));
    Packets::IslandBattleLastResultResponse out;
    EXPECT_FALSE(History::TryGetScoreboard(42, out));
    EXPECT_FALSE(History::TryGetScoreboard(0, out));
    // The match store's own answer (asked with 0) is cached under the battle it names.
    History::HandleResult(Scoreboard(77));
    EXPECT_TRUE(History::TryGetScoreboard(77, out));
}

// Claiming takes the request off the pending list, which is why a second claim for 42 fails. It
// lets a caller find out whether a reply belongs to this store.
TEST_F(IbHistoryTest, ClaimPendingTakesOnlyOutstandingRequests) {
    EXPECT_FALSE(History::ClaimPending(42));  // never asked
    History::RequestScoreboard(42);           // pending even without a client
    EXPECT_FALSE(History::ClaimPending(0));
    EXPECT_TRUE(History::ClaimPending(42));
    EXPECT_FALSE(History::ClaimPending(42));

    // A claimed request with no result can be asked for again at once.
    MakeClient();
    History::RequestScoreboard(42);
    // The clock has not moved since the first request, so the claim must have ended the throttle
    // too. The count is 1 because the first request was made without a client and sent nothing.
    EXPECT_EQ(Asked(), 1u);
}

// The guard holds until the reply and not for a fixed time: the request at the end goes out
// although the clock has not moved.
TEST_F(IbHistoryTest, HistoryListIsGuardedAndReplacedWhole) {
    MakeClient();
    int lists = 0;
    const auto t = QELT::Testing::Listen(History::OnList, [&] { ++lists; });
    History::RequestList();
    History::RequestList();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleHistoryRequest), 1u);
    History::HandleHistory({Packets::IbHistoryEntry{}, Packets::IbHistoryEntry{}});
    EXPECT_EQ(History::Entries().size(), 2u);
    History::HandleHistory({});
    EXPECT_TRUE(History::Entries().empty());
    // An empty reply replaces the two old entries and still counts as fetched. That tells a player
    // without battles apart from a list that has not arrived.
    EXPECT_TRUE(History::ListFetched());
    EXPECT_EQ(lists, 2);
    History::RequestList();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleHistoryRequest), 2u);
}

// Each kind of state is filled first: the list, a cached board, a pending board and a running list
// request. A reply left over from before the reset then finds nothing waiting for it.
TEST_F(IbHistoryTest, ResetForgetsListScoreboardsAndPendingRequests) {
    History::HandleHistory({Packets::IbHistoryEntry{}});
    History::HandleResult(Scoreboard(42));
    History::RequestScoreboard(43);
    History::RequestList();
    History::Reset();
    Packets::IslandBattleLastResultResponse out;
    EXPECT_FALSE(History::ListFetched());
    EXPECT_TRUE(History::Entries().empty());
    EXPECT_FALSE(History::TryGetScoreboard(42, out));
    EXPECT_FALSE(History::ClaimPending(43));
    EXPECT_FALSE(History::ListInFlight());
}

// The limit is the team size plus two fifths of it, rounded down. A team of 4 gives 4 + 8/5 = 5, a
// team of 8 gives 8 + 16/5 = 11, and a team of 15 gives 15 + 6 = 21.
TEST(IslandBattleRules, MaxRosterAddsTwoFifthsOfTheTeamTruncated) {
    const std::int32_t expected[] = {0, 1, 2, 4, 5, 7, 8, 9, 11, 12, 14};
    for (std::int32_t t = 0; t <= 10; ++t) EXPECT_EQ(IslandBattleRules::MaxRoster(t), expected[t]) << t;
    EXPECT_EQ(IslandBattleRules::MaxRoster(15), 21);
    // The sum no longer fits into 32 bits here, so the result is held at the largest value and
    // does not wrap to a negative one.
    EXPECT_EQ(IslandBattleRules::MaxRoster(INT32_MAX), INT32_MAX);  // no overflow
    EXPECT_EQ(IslandBattleRules::SideAttack, 0);
    EXPECT_EQ(IslandBattleRules::SideDefend, 1);
    EXPECT_EQ(IslandBattleRules::NoSide, 255);
}

// Codes without a text of their own, such as 43 just past the last specific row, 200 and 255, end
// at the general failure key. Several codes borrow keys from the guild and chat texts.
TEST(IslandBattleReasonText, KeysOfTheTableAndTheFallback) {
    struct Row {
        int code;
        const char* key;
    };
    const Row rows[] = {
        {0, "ib.reason.ok"},
        {5, "ib.reason.already_registered"},
        {8, "guild.err.not_found"},
        {18, "chat.sys.server_error"},
        {20, "ib.entry.dead"},
        {23, "ib.roster_closed"},
        {24, "ib.roster_live"},
        {26, "ib.entry.in_combat"},
        {27, "ib.reason.failed"},
        {39, "ib.reason.challenge_map"},
        {42, "ib.reason.map_level_too_low"},
        {43, "ib.reason.failed"},
        {200, "ib.reason.failed"},
        {255, "ib.reason.failed"},
    };
    for (const Row& row : rows) {
        // The table holds the code as an int so that a failure prints a number and not a
        // character. Both overloads, for the raw byte and for the enumeration, have to give the
        // same key.
        const auto code = static_cast<std::uint8_t>(row.code);
        EXPECT_EQ(IslandBattleReasonText::KeyFor(code), row.key) << row.code;
        EXPECT_EQ(IslandBattleReasonText::KeyFor(static_cast<Packets::IslandBattleReasonCode>(code)), row.key);
    }
    // Every code of the enumeration has a key of its own row.
    for (const auto& entry : Packets::IslandBattleReasonCodeNames.Entries) {
        EXPECT_FALSE(IslandBattleReasonText::KeyFor(entry.Value).empty()) << entry.Name;
    }
}

}  // namespace

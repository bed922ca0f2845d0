// The leaderboard, journal, bandera details and bandera PvP skill stores:
// per-category guards, the journal's refetch window on the fake clock, the
// queued bandera-details request and the activation's event order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/AbilityPackets.h"
#include "protocol/ProfilePackets.h"
#include "state/BanderaDetailsClientState.h"
#include "state/BanderaPvpSkillClientState.h"
#include "state/JournalClientState.h"
#include "state/LeaderboardClientState.h"
#include "state/tests/StateTestSupport.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Packets::JournalCategory;
using Packets::LeaderboardCategory;
using QELT::Network::PacketType;
using QELT::State::BanderaDetailsClientState;
using QELT::State::BanderaPvpSkillClientState;
using QELT::State::JournalClientState;
using QELT::State::LeaderboardClientState;

// The stores are driven through their static functions, so the fixture resets them around a test.
// Requests end in the recorder, and the tests play the server by calling the Handle functions
// directly. Time moves only through Advance, so calls between two Advance calls happen at the same
// instant and the 5 s limits can be checked exactly.
class StandingsStoreTest : public statetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Store state is static and outlives the fixture object; without this a guard or answer
        // left by an earlier test could swallow the first request here.
        ResetAll();
        MakeClient();
    }
    void TearDown() override {
        ResetAll();
        StoreTest::TearDown();
    }
    static void ResetAll() {
        LeaderboardClientState::Reset();
        JournalClientState::Reset();
        BanderaDetailsClientState::Reset();
        BanderaPvpSkillClientState::Reset();
    }
    // Returns the copied records of one packet type in send order. T has to be the record type
    // captured for that packet.
    template <class T>
    std::vector<T> SentOf(PacketType type) {
        std::vector<T> out;
        // The any_cast throws std::bad_any_cast on an empty record, which is what the recorder
        // stores when no Capture<T>() ran before the send.
        for (const auto& s : recorder.sent)
            if (s.type == type) out.push_back(std::any_cast<const T&>(s.record));
        return out;
    }
};

// Sets only the time and kind; the journal tests look at how many entries are held, not at their
// contents.
Packets::JournalEntry Entry(std::int64_t atMs) {
    Packets::JournalEntry e;
    e.AtMs = atMs;
    e.Kind = Packets::JournalKind::LevelUp;
    return e;
}

// --- leaderboard ----------------------------------------------------------------------------

TEST_F(StandingsStoreTest, LeaderboardCategoriesHaveGuardsOfTheirOwn) {
    // Must come before the first send, because the recorder copies a record at the moment it is
    // intercepted.
    recorder.Capture<Packets::LeaderboardRequest>();
    LeaderboardClientState::SendRequest(LeaderboardCategory::PlayerTotalLp);
    LeaderboardClientState::SendRequest(LeaderboardCategory::PlayerTotalLp);  // outstanding: dropped
    LeaderboardClientState::SendRequest(LeaderboardCategory::PlayerSeasonLp);
    LeaderboardClientState::SendRequest(static_cast<LeaderboardCategory>(255));  // any byte has a guard
    const auto sent = SentOf<Packets::LeaderboardRequest>(PacketType::LeaderboardRequest);
    // Four calls leave three records: the total, the season and the 255 category. The repeated
    // total request is the one missing.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].Category, LeaderboardCategory::PlayerSeasonLp);
    EXPECT_EQ(static_cast<int>(sent[2].Category), 255);

    std::vector<Packets::LeaderboardEntry> entries;
    // Asking alone does not make a category readable; TryGet fails until an answer is stored.
    EXPECT_FALSE(LeaderboardClientState::TryGet(LeaderboardCategory::PlayerTotalLp, entries));
    std::vector<LeaderboardCategory> raised;
    const auto token =
        LeaderboardClientState::OnLeaderboard.Subscribe([&](LeaderboardCategory c) { raised.push_back(c); });
    LeaderboardClientState::HandleLeaderboard(LeaderboardCategory::PlayerTotalLp, {{1, 7, "a", 99, 2}});
    // An empty list is still an answer, so TryGet must tell it apart from a category that was
    // never answered.
    LeaderboardClientState::HandleLeaderboard(LeaderboardCategory::GuildTotalLp, {});  // pushed: stored too
    ASSERT_TRUE(LeaderboardClientState::TryGet(LeaderboardCategory::PlayerTotalLp, entries));
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_TRUE(LeaderboardClientState::TryGet(LeaderboardCategory::GuildTotalLp, entries));
    // The vector still held the one entry of the previous TryGet, so this also shows that the
    // contents are replaced and not appended to.
    EXPECT_TRUE(entries.empty());
    // Comparing the whole vector checks one event per answer, in order, including the answer
    // without entries.
    EXPECT_EQ(raised, (std::vector<LeaderboardCategory>{LeaderboardCategory::PlayerTotalLp,
                                                        LeaderboardCategory::GuildTotalLp}));

    // No freshness limit: asked again right after the answer, it is sent.
    LeaderboardClientState::SendRequest(LeaderboardCategory::PlayerTotalLp);
    // The clock has not moved since the first request, so it was the answer and not the 5 s limit
    // that freed this guard.
    EXPECT_EQ(recorder.Count(PacketType::LeaderboardRequest), 4u);
    // An outstanding category frees itself after 5 s.
    Advance(5.1);
    // The season request from the start was never answered, and 5.1 s have now passed. This send
    // takes the guard again, which the reset below relies on.
    LeaderboardClientState::SendRequest(LeaderboardCategory::PlayerSeasonLp);
    EXPECT_EQ(recorder.Count(PacketType::LeaderboardRequest), 5u);
    LeaderboardClientState::OnLeaderboard.Unsubscribe(token);

    LeaderboardClientState::Reset();
    EXPECT_FALSE(LeaderboardClientState::TryGet(LeaderboardCategory::PlayerTotalLp, entries));
    EXPECT_FALSE(LeaderboardClientState::TryGet(LeaderboardCategory::GuildTotalLp, entries));
    LeaderboardClientState::SendRequest(LeaderboardCategory::PlayerSeasonLp);  // guards free again
    // No time has passed since the fifth request and it has no answer, so only the reset can have
    // let the sixth through.
    EXPECT_EQ(recorder.Count(PacketType::LeaderboardRequest), 6u);
}

// --- journal --------------------------------------------------------------------------------------

TEST_F(StandingsStoreTest, JournalIsNotAskedAgainWithinFiveSecondsOfAnAnswer) {
    JournalClientState::Request(JournalCategory::Combat);
    JournalClientState::Request(JournalCategory::Combat);  // before the answer: the guard refuses
    EXPECT_EQ(recorder.Count(PacketType::JournalRequest), 1u);
    // Puts the answer 1 s after the request, so that a window counted from the answer differs from
    // one counted from the request.
    Advance(1.0);
    JournalClientState::HandleResponse(JournalCategory::Combat, {Entry(1), Entry(2)});
    EXPECT_TRUE(JournalClientState::IsFetched(JournalCategory::Combat));
    EXPECT_EQ(JournalClientState::Entries(JournalCategory::Combat).size(), 2u);

    // Now 4.9 s after the answer but 5.9 s after the request; a window counted from the request
    // would already let the next call through.
    Advance(4.9);
    JournalClientState::Request(JournalCategory::Combat);  // fresh: the held entries stand
    EXPECT_EQ(recorder.Count(PacketType::JournalRequest), 1u);
    JournalClientState::Request(JournalCategory::Economy);  // another category is not held back
    EXPECT_EQ(recorder.Count(PacketType::JournalRequest), 2u);
    // 4.9 + 0.2 = 5.1 s since the answer, just past the window, so Combat is sent again as the
    // third request.
    Advance(0.2);
    JournalClientState::Request(JournalCategory::Combat);
    EXPECT_EQ(recorder.Count(PacketType::JournalRequest), 3u);
}

TEST_F(StandingsStoreTest, JournalCategoriesOutsideTheTableAreIgnored) {
    std::vector<JournalCategory> raised;
    const auto token = JournalClientState::OnList.Subscribe([&](JournalCategory c) { raised.push_back(c); });
    // Unlike the leaderboard, which accepts any byte, the journal sends nothing for a category it
    // does not hold.
    JournalClientState::Request(static_cast<JournalCategory>(3));
    EXPECT_EQ(recorder.Count(PacketType::JournalRequest), 0u);
    JournalClientState::HandleResponse(static_cast<JournalCategory>(3), {Entry(1)});
    JournalClientState::HandleResponse(static_cast<JournalCategory>(200), {Entry(1)});
    EXPECT_TRUE(raised.empty());
    // Reading an unknown category gives an empty list, so callers need no range check of their
    // own.
    EXPECT_TRUE(JournalClientState::Entries(static_cast<JournalCategory>(3)).empty());
    EXPECT_FALSE(JournalClientState::IsFetched(static_cast<JournalCategory>(3)));
    // Catches a stray answer filed under a valid category, as would happen if 3 or 200 were
    // wrapped or clamped into range.
    for (int c = 0; c < JournalClientState::CategoryCount; ++c)
        EXPECT_FALSE(JournalClientState::IsFetched(static_cast<JournalCategory>(c)));

    // An empty answer still marks its category fetched.
    JournalClientState::HandleResponse(JournalCategory::Activity, {});
    EXPECT_TRUE(JournalClientState::IsFetched(JournalCategory::Activity));
    EXPECT_EQ(raised, (std::vector<JournalCategory>{JournalCategory::Activity}));
    JournalClientState::OnList.Unsubscribe(token);

    JournalClientState::Reset();
    EXPECT_FALSE(JournalClientState::IsFetched(JournalCategory::Activity));
    // Activity was answered at this same instant, so without the reset the refetch window would
    // hold this request back.
    JournalClientState::Request(JournalCategory::Activity);  // at once after a reset
    EXPECT_EQ(recorder.Count(PacketType::JournalRequest), 1u);
}

// --- bandera details and PvP skill --------------------------------------------------------------------

TEST_F(StandingsStoreTest, BanderaDetailsAskedWhileInFlightAreSentOnceMore) {
    BanderaDetailsClientState::Request();
    BanderaDetailsClientState::Request();
    BanderaDetailsClientState::Request();
    // The first call is sent; the other two are remembered as a single wish to ask again.
    EXPECT_EQ(recorder.Count(PacketType::BanderaDetailsRequest), 1u);
    int changes = 0;
    const auto token = BanderaDetailsClientState::Changed.Subscribe([&] { ++changes; });
    Packets::BanderaDetailsResponse answer;
    answer.Status = Packets::BanderaDetailsStatus::FewDeaths;
    answer.Cutoffs = {1, 2};
    BanderaDetailsClientState::HandleResponse(answer);
    // The answer releases the remembered request at once. Two waiting calls give one more send, so
    // the count is 2 and not 3.
    EXPECT_EQ(recorder.Count(PacketType::BanderaDetailsRequest), 2u);
    EXPECT_TRUE(BanderaDetailsClientState::IsFetched());
    EXPECT_EQ(BanderaDetailsClientState::Latest(), answer);
    // Sending the remembered request raises no further Changed; the one event belongs to the
    // answer.
    EXPECT_EQ(changes, 1);
    BanderaDetailsClientState::HandleResponse(answer);
    // Nothing was asked since the resend, so the second answer must not start another one, or the
    // store would keep polling the server.
    EXPECT_EQ(recorder.Count(PacketType::BanderaDetailsRequest), 2u);
    BanderaDetailsClientState::Changed.Unsubscribe(token);
    BanderaDetailsClientState::Reset();
    EXPECT_FALSE(BanderaDetailsClientState::IsFetched());
}

TEST_F(StandingsStoreTest, ActivationIsGuardedAndItsResultComesBeforeChanged) {
    std::vector<std::string> events;
    // Stores the activating state as seen inside the handler, so the list shows both the order of
    // events and the state at that time.
    const auto c = BanderaPvpSkillClientState::Changed.Subscribe(
        [&] { events.push_back(BanderaPvpSkillClientState::IsActivating() ? "changed activating" : "changed"); });
    const auto r = BanderaPvpSkillClientState::ActivateResult.Subscribe([&](Packets::BanderaPvpActivateReason reason) {
        events.push_back("result " + std::to_string(static_cast<int>(reason)));
    });

    BanderaPvpSkillClientState::Activate();
    BanderaPvpSkillClientState::Activate();
    EXPECT_EQ(recorder.Count(PacketType::BanderaPvpActivateRequest), 1u);
    EXPECT_TRUE(BanderaPvpSkillClientState::IsActivating());
    BanderaPvpSkillClientState::HandleActivateResponse(Packets::BanderaPvpActivateReason::NoPortOpen);
    EXPECT_FALSE(BanderaPvpSkillClientState::IsActivating());
    // The refused second Activate raises nothing. The flag is already set at the first Changed and
    // already cleared at the second, which follows the result.
    EXPECT_EQ(events, (std::vector<std::string>{"changed activating", "result 3", "changed"}));

    // Without an answer the button frees itself after 5 s.
    BanderaPvpSkillClientState::Activate();
    Advance(5.1);
    EXPECT_FALSE(BanderaPvpSkillClientState::IsActivating());
    BanderaPvpSkillClientState::Activate();
    // One answered activation, one that ran out after 5.1 s and the one just sent make three.
    EXPECT_EQ(recorder.Count(PacketType::BanderaPvpActivateRequest), 3u);

    BanderaPvpSkillClientState::HandleState({Packets::BanderaPvpSkillStatus::Active, 10, 20, 30000});
    EXPECT_EQ(BanderaPvpSkillClientState::Status(), Packets::BanderaPvpSkillStatus::Active);
    EXPECT_EQ(BanderaPvpSkillClientState::Latest().DurationMs, 30000);
    BanderaPvpSkillClientState::Changed.Unsubscribe(c);
    BanderaPvpSkillClientState::ActivateResult.Unsubscribe(r);
    BanderaPvpSkillClientState::Reset();
    EXPECT_EQ(BanderaPvpSkillClientState::Status(), Packets::BanderaPvpSkillStatus::None);
    // The last Activate got no activation response and its 5 s have not passed, yet nothing may
    // count as running after a reset.
    EXPECT_FALSE(BanderaPvpSkillClientState::IsActivating());
}

}  // namespace

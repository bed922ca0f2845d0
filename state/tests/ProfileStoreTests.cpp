// The account, remote profile, player search, rank, rank details and
// island-battle ranking stores: guards on the fake clock, the account sends
// that cannot leave, the keyed profile guard, the search's pending query and
// the queued rank-details request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/NetworkTime.h"
#include "protocol/IslandBattlePackets.h"
#include "protocol/ProfilePackets.h"
#include "protocol/SessionPackets.h"
#include "state/AccountClientState.h"
#include "state/PlayerSearchClientState.h"
#include "state/RankClientState.h"
#include "state/RankDetailsClientState.h"
#include "state/RankingClientState.h"
#include "state/RemoteProfileClientState.h"
#include "state/tests/StateTestSupport.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Network::NetworkClient;
using QELT::Network::PacketType;
using QELT::State::AccountClientState;
using QELT::State::PlayerSearchClientState;
using QELT::State::RankClientState;
using QELT::State::RankDetailsClientState;
using QELT::State::RankingClientState;
using QELT::State::RemoteProfileClientState;

// The stores keep their state in statics, so what one test leaves behind would be seen by the
// next. Resetting them on both sides of each test makes the tests independent of their order.
class ProfileStoreTest : public statetest::StoreTest {
protected:
    // The base goes first, so the resets run inside the surroundings it has prepared; TearDown
    // undoes this in the opposite order.
    void SetUp() override {
        StoreTest::SetUp();
        ResetAll();
    }
    void TearDown() override {
        ResetAll();
        StoreTest::TearDown();
    }
    // A store that a new test touches needs its own line here, or its guards and data carry over
    // into the next test.
    static void ResetAll() {
        AccountClientState::Reset();
        RemoteProfileClientState::Reset();
        PlayerSearchClientState::Reset();
        RankClientState::Reset();
        RankDetailsClientState::Reset();
        RankingClientState::Reset();
    }
};

// The name is derived from the id, so a test can tell whose answer it holds: Profile(7) is named
// "p7". The other fields keep their defaults.
Packets::PlayerProfileResponse Profile(std::int32_t id) {
    Packets::PlayerProfileResponse p;
    p.PlayerId = id;
    p.Name = "p" + std::to_string(id);
    return p;
}

// Lists the search texts in the order they were sent. The packet type is checked before the cast
// because std::any_cast to a reference throws on a different type. The tests that call this first
// tell the recorder to capture PlayerSearchRequest.
std::vector<std::string> SentQueries(const statetest::SendRecorder& recorder) {
    std::vector<std::string> out;
    for (const auto& s : recorder.sent)
        if (s.type == PacketType::PlayerSearchRequest)
            out.push_back(std::any_cast<const Packets::PlayerSearchRequest&>(s.record).Query);
    return out;
}

// --- account ---------------------------------------------------------------------------

// A change that cannot leave the client is not reported as sent and leaves
// its guard free, so the panel can try again as soon as a session exists.
TEST_F(ProfileStoreTest, AccountChangesThatCannotLeaveReportFalseAndBlockNothing) {
    // MakeClient has not been called yet, so this is the case with no client at all; the block
    // after it covers a client with nowhere to send.
    EXPECT_FALSE(AccountClientState::SendPasswordChange("pw-current-77", "pw-next-88"));
    EXPECT_FALSE(AccountClientState::SendNicknameChange("Kapitan", false));
    // If a failed send took its guard, the player's next try would be refused until the time-out,
    // although nothing had gone out.
    EXPECT_FALSE(AccountClientState::IsPasswordInFlight());
    EXPECT_FALSE(AccountClientState::IsNicknameInFlight());

    MakeClient();
    NetworkClient::SetLocalAuthority(nullptr);  // a client, but no session and nothing in its place
    EXPECT_FALSE(AccountClientState::SendPasswordChange("pw-current-77", "pw-next-88"));
    EXPECT_FALSE(AccountClientState::SendNicknameChange("Kapitan", false));
    EXPECT_FALSE(AccountClientState::IsPasswordInFlight());
    EXPECT_FALSE(AccountClientState::IsNicknameInFlight());

    // The clock is not advanced between the refusals above and the sends below. Their success
    // therefore shows that the failed attempts left no guard behind, not that a guard ran out.
    NetworkClient::SetLocalAuthority(&recorder);
    recorder.Capture<Packets::PasswordChangeRequest>();
    recorder.Capture<Packets::NicknameChangeRequest>();
    EXPECT_TRUE(AccountClientState::SendPasswordChange("pw-current-77", "pw-next-88"));
    EXPECT_TRUE(AccountClientState::SendNicknameChange("Kapitan", true));
    // Exactly two records: the four failed attempts recorded nothing. This is an ASSERT because
    // the next lines index into the list.
    ASSERT_EQ(recorder.sent.size(), 2u);
    const auto& password = std::any_cast<const Packets::PasswordChangeRequest&>(recorder.sent[0].record);
    EXPECT_EQ(password.CurrentPassword, "pw-current-77");
    EXPECT_EQ(password.NewPassword, "pw-next-88");
    EXPECT_FALSE(password.ReissueDeviceToken);  // no session coordinator
    // The failed attempts passed false for the flag and this one passes true, so the comparison
    // also shows that the flag reaches the packet as given.
    EXPECT_EQ(recorder.Last<Packets::NicknameChangeRequest>(), (Packets::NicknameChangeRequest{"Kapitan", true}));
    EXPECT_TRUE(AccountClientState::IsPasswordInFlight());
    // Both passwords begin with "pw-", so one search of the log covers the current and the new
    // one. Keep that prefix if the sample values change.
    EXPECT_EQ(log.AllText().find("pw-"), std::string::npos);
}

// The session's link: a remembered account asks for a new device token, and
// the token of a successful change goes to the session, not into the store.
TEST_F(ProfileStoreTest, PasswordChangeGoesThroughTheSessionLink) {
    MakeClient();
    recorder.Capture<Packets::PasswordChangeRequest>();
    std::vector<std::string> tokens;
    // The link is a pair of callbacks: the first answers whether a new token is wanted, the second
    // receives it. The second captures the local vector by reference, so the previous link is put
    // back at the end of the test.
    const auto previous = AccountClientState::SetSessionLink(
        {[] { return true; }, [&](const std::string& token) { tokens.push_back(token); }});
    ASSERT_TRUE(AccountClientState::SendPasswordChange("pw-a", "pw-b"));
    EXPECT_TRUE(recorder.Last<Packets::PasswordChangeRequest>().ReissueDeviceToken);
    // Success is left at its default, which counts as a failure. A token is filled in anyway, to
    // show that the store goes by the result and not by the presence of a token.
    Packets::PasswordChangeResponse failed;
    failed.DeviceToken = "ignored";
    AccountClientState::OnPasswordResult(failed);
    Packets::PasswordChangeResponse ok;
    ok.Success = true;
    ok.DeviceToken = "fresh-token";
    // Only one request went out, yet this second answer is still processed: the store does not
    // match answers to requests.
    AccountClientState::OnPasswordResult(ok);
    // One entry only: the token of the failed answer never reached the callback.
    EXPECT_EQ(tokens, (std::vector<std::string>{"fresh-token"}));
    EXPECT_TRUE(AccountClientState::LastPasswordResult().DeviceToken.empty());
    AccountClientState::SetSessionLink(previous);
}

TEST_F(ProfileStoreTest, AccountGuardsRefuseForFiveSecondsWithoutAnAnswer) {
    MakeClient();
    ASSERT_TRUE(AccountClientState::SendPasswordChange("a", "b"));
    // 4.9 s is just inside the five-second guard, so the same request is still refused.
    Advance(4.9);
    EXPECT_FALSE(AccountClientState::SendPasswordChange("a", "b"));
    EXPECT_TRUE(AccountClientState::SendNicknameChange("n1", false));  // a kind of its own
    // 5.1 s have now passed since the password request but only 0.2 s since the nickname request,
    // so only the password guard is checked as expired. No answer was delivered; time alone
    // released it.
    Advance(0.2);
    EXPECT_FALSE(AccountClientState::IsPasswordInFlight());
    EXPECT_TRUE(AccountClientState::SendPasswordChange("a", "b"));
    // The first and the last attempt were sent; the refused one at 4.9 s left no packet.
    EXPECT_EQ(recorder.Count(PacketType::PasswordChangeRequest), 2u);

    // RequestInfo is not checked through a return value here, so the guard shows only in the
    // packet count: two calls, one request.
    AccountClientState::RequestInfo();
    AccountClientState::RequestInfo();
    EXPECT_EQ(recorder.Count(PacketType::AccountInfoRequest), 1u);
    // The answer frees the guard at once. The clock does not move before the next request, so the
    // second packet cannot come from a time-out.
    AccountClientState::OnInfo({"Kapitan", 0, 50});
    AccountClientState::RequestInfo();
    EXPECT_EQ(recorder.Count(PacketType::AccountInfoRequest), 2u);
}

TEST_F(ProfileStoreTest, AccountAnswersUpdateTheVersions) {
    // Versions are compared with a starting value, never with a fixed number, because Reset does
    // not set them back to zero.
    const auto v0 = AccountClientState::DataVersion();
    // The three values are the nickname, the time of the next free change in Unix milliseconds,
    // and the gold cost.
    AccountClientState::OnInfo({"Kapitan", 0, 50});
    EXPECT_TRUE(AccountClientState::HasInfo());
    EXPECT_EQ(AccountClientState::Nickname(), "Kapitan");
    EXPECT_EQ(AccountClientState::NicknameChangeGoldCost(), 50);
    EXPECT_TRUE(AccountClientState::IsNicknameChangeFree());  // 0: free, whatever the clock

    // A failed change with no nickname keeps the name but takes the new free time.
    Packets::NicknameChangeResponse failed;
    failed.Success = false;
    // One minute ahead of the server clock, so the change is not free yet. The time is taken from
    // ServerNowMs because the store has to judge it against server time.
    failed.FreeNicknameChangeAtUnixMs = QELT::Network::NetworkTime::ServerNowMs() + 60000;
    const int nickVersion = AccountClientState::NicknameResultVersion();
    AccountClientState::OnNicknameResult(failed);
    EXPECT_EQ(AccountClientState::Nickname(), "Kapitan");
    EXPECT_EQ(AccountClientState::FreeNicknameChangeAtUnixMs(), failed.FreeNicknameChangeAtUnixMs);
    EXPECT_FALSE(AccountClientState::IsNicknameChangeFree());
    // A refused change still counts as a result. A panel that watches this version learns of the
    // failure even though the nickname stays the same.
    EXPECT_EQ(AccountClientState::NicknameResultVersion(), nickVersion + 1);

    // An empty name and the name already held are no rename. The version is read after both calls,
    // so the step checked below belongs to "Bosman" alone.
    AccountClientState::OnOwnNameChanged("");
    AccountClientState::OnOwnNameChanged("Kapitan");
    const auto beforeRename = AccountClientState::DataVersion();
    AccountClientState::OnOwnNameChanged("Bosman");
    EXPECT_EQ(AccountClientState::Nickname(), "Bosman");
    EXPECT_EQ(AccountClientState::DataVersion(), beforeRename + 1);

    // The password answer is kept without its device token.
    Packets::PasswordChangeResponse ok;
    ok.Success = true;
    ok.DeviceToken = "tok-secret";
    const int passVersion = AccountClientState::PasswordResultVersion();
    AccountClientState::OnPasswordResult(ok);
    EXPECT_TRUE(AccountClientState::LastPasswordResult().Success);
    EXPECT_TRUE(AccountClientState::LastPasswordResult().DeviceToken.empty());
    EXPECT_EQ(AccountClientState::PasswordResultVersion(), passVersion + 1);
    EXPECT_EQ(log.AllText().find("tok-secret"), std::string::npos);
    // The total fits one step each for the account info, the nickname answer, the rename and the
    // password answer, with none for the empty or repeated name.
    EXPECT_EQ(AccountClientState::DataVersion(), v0 + 4);

    AccountClientState::Reset();
    EXPECT_FALSE(AccountClientState::HasInfo());
    EXPECT_EQ(AccountClientState::Nickname(), "");
    EXPECT_EQ(AccountClientState::FreeNicknameChangeAtUnixMs(), 0);
    // Reset raises the data version although it clears the data, so a view that compares versions
    // notices the clearing. The password result version stays, since a reset is not an answer.
    EXPECT_EQ(AccountClientState::DataVersion(), v0 + 5);
    EXPECT_EQ(AccountClientState::PasswordResultVersion(), passVersion + 1);
}

// --- remote profile ------------------------------------------------------------------------

TEST_F(ProfileStoreTest, ProfileGuardFollowsThePlayerAskedForLast) {
    MakeClient();
    recorder.Capture<Packets::PlayerProfileRequest>();
    // The guard is keyed by player id: a repeat for 5 is dropped, while a request for 7 passes and
    // takes the guard over. Three calls therefore give two packets.
    RemoteProfileClientState::SendRequest(5);
    RemoteProfileClientState::SendRequest(5);  // in flight: dropped
    RemoteProfileClientState::SendRequest(7);  // another player: at once
    ASSERT_EQ(recorder.Count(PacketType::PlayerProfileRequest), 2u);
    EXPECT_EQ(recorder.Last<Packets::PlayerProfileRequest>().TargetPlayerId, 7);

    std::vector<std::int32_t> received;
    // The handler records ids in order of arrival, which later shows that the late answer for 5
    // raised the event too.
    const auto token = RemoteProfileClientState::OnReceived.Subscribe(
        [&](const Packets::PlayerProfileResponse& p) { received.push_back(p.PlayerId); });
    Packets::PlayerProfileResponse held;
    // The late answer for 5 is stored, but does not free the guard of 7.
    RemoteProfileClientState::Apply(Profile(5));
    EXPECT_TRUE(RemoteProfileClientState::TryGet(5, held));
    EXPECT_FALSE(RemoteProfileClientState::TryGet(7, held));
    // The failed lookup of 7 left the output argument untouched, so it still holds the profile of
    // 5 from the line before.
    EXPECT_EQ(held.PlayerId, 5);
    EXPECT_TRUE(RemoteProfileClientState::InFlight());
    RemoteProfileClientState::Apply(Profile(7));
    EXPECT_FALSE(RemoteProfileClientState::InFlight());
    EXPECT_TRUE(RemoteProfileClientState::TryGet(7, held));
    EXPECT_EQ(held.Name, "p7");
    // Only one profile is held at a time: storing 7 replaced 5.
    EXPECT_FALSE(RemoteProfileClientState::TryGet(5, held));
    EXPECT_EQ(received, (std::vector<std::int32_t>{5, 7}));
    RemoteProfileClientState::SendRequest(7);  // answered: asks again
    EXPECT_EQ(recorder.Count(PacketType::PlayerProfileRequest), 3u);
    // The handler captures a local by reference, so it is removed while that vector still exists.
    RemoteProfileClientState::OnReceived.Unsubscribe(token);

    // Id 0 stands for no player, so such an answer cannot be looked up afterwards.
    RemoteProfileClientState::Apply(Profile(0));
    EXPECT_FALSE(RemoteProfileClientState::TryGet(0, held));
    RemoteProfileClientState::Reset();
    EXPECT_FALSE(RemoteProfileClientState::TryGet(7, held));
}

// --- player search ---------------------------------------------------------------------------

TEST_F(ProfileStoreTest, SearchQueriesFollowThePattern) {
    // The rows mark the edges of the pattern: 2 characters fail and 3 pass, 14 pass and 15 fail.
    // ASCII letters, digits, underscore, dot and hyphen are accepted; space and slash are not.
    // "żółw" has four letters in seven UTF-8 bytes, so it fits the length either way and fails on
    // its letters.
    struct Row {
        const char* query;
        bool valid;
    };
    for (const Row& r :
         {Row{"ab", false}, Row{"abc", true}, Row{"a_b.c-9Z", true}, Row{"ab cd", false}, Row{"abcdefghijklmn", true},
          Row{"abcdefghijklmno", false}, Row{"", false}, Row{"żółw", false}, Row{"ab/cd", false}}) {
        EXPECT_EQ(PlayerSearchClientState::IsValidQuery(r.query), r.valid) << r.query;
    }
    // Only the ends are trimmed. An inner space stays, so "a b" still fails the pattern afterwards
    // instead of being joined into another query.
    EXPECT_EQ(PlayerSearchClientState::Normalize("  kap \t\n"), "kap");
    EXPECT_EQ(PlayerSearchClientState::Normalize(""), "");
    EXPECT_EQ(PlayerSearchClientState::Normalize(" a b "), "a b");

    MakeClient();
    recorder.Capture<Packets::PlayerSearchRequest>();
    int changes = 0;
    const auto token = PlayerSearchClientState::OnChanged.Subscribe([&] { ++changes; });
    // Invalid text is dropped before any state changes: no event, no requested query and no
    // packet. The valid query below then raises exactly one event, already on sending and before
    // any answer.
    PlayerSearchClientState::SendSearch("ab");
    PlayerSearchClientState::SendSearch("ab cd");
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(PlayerSearchClientState::Requested().has_value());
    PlayerSearchClientState::SendSearch("a_b.c-9Z");
    EXPECT_EQ(SentQueries(recorder), (std::vector<std::string>{"a_b.c-9Z"}));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(PlayerSearchClientState::InFlight());
    PlayerSearchClientState::OnChanged.Unsubscribe(token);
}

TEST_F(ProfileStoreTest, SearchWhileOneIsInFlightWaitsAndOnlyTheAskedAnswerIsKept) {
    MakeClient();
    recorder.Capture<Packets::PlayerSearchRequest>();
    // The store tracks the query in flight apart from the query asked for last. Here they are
    // "alpha" and "bravo", and only the first has been sent.
    PlayerSearchClientState::SendSearch("alpha");
    PlayerSearchClientState::SendSearch("bravo");
    EXPECT_EQ(SentQueries(recorder), (std::vector<std::string>{"alpha"}));

    Packets::PlayerSearchResponse got;
    // This answer does two things: it frees the guard, which lets the waiting "bravo" out, and it
    // is itself discarded, because "alpha" is no longer what the player wants.
    PlayerSearchClientState::HandleResponse({"alpha", Packets::PlayerSearchResult::Ok, {{1, "alpha1"}}});
    EXPECT_FALSE(PlayerSearchClientState::TryGet("alpha", got));  // not the query asked for
    EXPECT_EQ(SentQueries(recorder), (std::vector<std::string>{"alpha", "bravo"}));
    // Busy is a complete answer: it is stored with its empty list and ends the wait like Ok does.
    PlayerSearchClientState::HandleResponse({"bravo", Packets::PlayerSearchResult::Busy, {}});
    EXPECT_TRUE(PlayerSearchClientState::TryGet("bravo", got));
    EXPECT_EQ(got.Result, Packets::PlayerSearchResult::Busy);
    EXPECT_FALSE(PlayerSearchClientState::TryGet("Bravo", got));  // exact match
    EXPECT_FALSE(PlayerSearchClientState::InFlight());
}

TEST_F(ProfileStoreTest, SearchBackToTheQueryInFlightIsNotSentTwice) {
    MakeClient();
    recorder.Capture<Packets::PlayerSearchRequest>();
    PlayerSearchClientState::SendSearch("alpha");
    PlayerSearchClientState::SendSearch("bravo");
    // Asking for "alpha" again makes the wanted query equal to the one in flight, so the waiting
    // "bravo" is forgotten. The answer is then kept and nothing more is sent.
    PlayerSearchClientState::SendSearch("alpha");
    PlayerSearchClientState::HandleResponse({"alpha", Packets::PlayerSearchResult::Ok, {{1, "alpha1"}}});
    Packets::PlayerSearchResponse got;
    EXPECT_TRUE(PlayerSearchClientState::TryGet("alpha", got));
    EXPECT_EQ(got.Entries.size(), 1u);
    EXPECT_EQ(SentQueries(recorder), (std::vector<std::string>{"alpha"}));

    // An answer after 5 s without one: the next search goes out at once.
    PlayerSearchClientState::SendSearch("charlie");
    // "charlie" gets no answer. After 5.1 s its guard has run out, so "delta" is sent directly
    // instead of waiting behind it.
    Advance(5.1);
    PlayerSearchClientState::SendSearch("delta");
    EXPECT_EQ(SentQueries(recorder), (std::vector<std::string>{"alpha", "charlie", "delta"}));
    PlayerSearchClientState::Reset();
    EXPECT_FALSE(PlayerSearchClientState::TryGet("alpha", got));
    // "delta" was still the requested query when Reset ran, so the empty value is the work of
    // Reset.
    EXPECT_FALSE(PlayerSearchClientState::Requested().has_value());
}

// --- rank, rank details, rankings ----------------------------------------------------------------

TEST_F(ProfileStoreTest, OwnRankRaisesOnlyOnAChange) {
    int changes = 0;
    const auto token = RankClientState::Changed.Subscribe([&] { ++changes; });
    // These are the values left by the fixture's reset, so setting them is no change and raises
    // nothing.
    RankClientState::SetOwn(0, 0);
    EXPECT_EQ(changes, 0);
    RankClientState::SetOwn(3, 0);
    RankClientState::SetOwn(3, 0);
    RankClientState::SetOwn(3, 2);
    // The three calls raise twice: the tier going from 0 to 3, and then the second value going
    // from 0 to 2 with the tier unchanged. The identical call in between is silent.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(RankClientState::OwnTier(), 3);
    EXPECT_EQ(RankClientState::OwnBandera(), 2);
    RankClientState::Reset();
    // Reset clears the rank without raising Changed, so a view that depends on this event is not
    // told of a reset.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(RankClientState::OwnTier(), 0);
    RankClientState::Changed.Unsubscribe(token);
}

TEST_F(ProfileStoreTest, RankDetailsAskedWhileInFlightAreSentOnceAfterTheEvent) {
    MakeClient();
    std::vector<std::string> order;
    // The handler writes down how many requests had been sent when it ran, which makes the order
    // of event and follow-up request visible.
    const auto token = RankDetailsClientState::Changed.Subscribe(
        [&] { order.push_back("changed, sent " + std::to_string(recorder.Count(PacketType::RankDetailsRequest))); });
    // The first call is sent. The other three fold into a single queued request, because the queue
    // is a flag and not a count.
    RankDetailsClientState::Request();
    RankDetailsClientState::Request();
    RankDetailsClientState::Request();
    RankDetailsClientState::Request();
    EXPECT_EQ(recorder.Count(PacketType::RankDetailsRequest), 1u);
    Packets::RankDetailsResponse answer;
    answer.Tier = 4;
    answer.Weights = {0.5};
    // The answer raises Changed while the count is still 1 and only then sends the queued request,
    // bringing it to 2. Handlers thus see the fresh data before the next request starts.
    RankDetailsClientState::HandleResponse(answer);
    EXPECT_EQ(order, (std::vector<std::string>{"changed, sent 1"}));
    EXPECT_EQ(recorder.Count(PacketType::RankDetailsRequest), 2u);
    EXPECT_TRUE(RankDetailsClientState::IsFetched());
    EXPECT_EQ(RankDetailsClientState::Latest(), answer);
    // Nothing queued this time: the answer sends nothing more.
    RankDetailsClientState::HandleResponse(answer);
    EXPECT_EQ(recorder.Count(PacketType::RankDetailsRequest), 2u);
    RankDetailsClientState::Changed.Unsubscribe(token);
    RankDetailsClientState::Reset();
    EXPECT_FALSE(RankDetailsClientState::IsFetched());
    EXPECT_EQ(RankDetailsClientState::Latest(), Packets::RankDetailsResponse{});
}

TEST_F(ProfileStoreTest, IslandBattleRankingIsGuardedAndKeptPerSeasonDay) {
    MakeClient();
    RankingClientState::SendIslandBattleRankingRequest();
    RankingClientState::SendIslandBattleRankingRequest();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleRankingRequest), 1u);
    // Adds up the events carried by each answer, not the calls, so 2 means that the handler
    // received both entries.
    int raised = 0;
    const auto token = RankingClientState::OnRanking.Subscribe(
        [&](const Packets::IslandBattleRankingResponse& r) { raised += static_cast<int>(r.Events.size()); });
    Packets::IslandBattleRankingResponse answer;
    // The second entry has an empty list. It is still stored and counted, so an entry without
    // ranked rows is not filtered out.
    answer.Events = {{3, {{1, 70, "ABC", 100}}}, {4, {}}};
    RankingClientState::HandleRanking(answer);
    EXPECT_TRUE(RankingClientState::HasData());
    EXPECT_EQ(RankingClientState::LastEvents(), answer.Events);
    EXPECT_EQ(raised, 2);
    // The answer released the guard without any advance of the clock, so this request goes out as
    // the second packet.
    RankingClientState::SendIslandBattleRankingRequest();
    EXPECT_EQ(recorder.Count(PacketType::IslandBattleRankingRequest), 2u);
    RankingClientState::OnRanking.Unsubscribe(token);
    RankingClientState::Reset();
    EXPECT_FALSE(RankingClientState::HasData());
    EXPECT_TRUE(RankingClientState::LastEvents().empty());
}

}  // namespace

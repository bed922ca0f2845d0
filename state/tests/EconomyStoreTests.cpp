// The economy stores on the fake clock: the three awaited requests (bank
// deposit, buy-now purchase, auction bid) as one table — one request at a
// time, a lost answer reported once by TakeTimedOut, a late answer still
// raised — and what each answer changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Time.h"
#include "protocol/EconomyPackets.h"
#include "protocol/SessionPackets.h"
#include "state/ActionResultHub.h"
#include "state/AuctionClientState.h"
#include "state/BankClientState.h"
#include "state/BuyNowClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/tests/StateTestSupport.h"
#include "ui/ResultDialog.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Network::AuctionClientState;
using QELT::Network::BankClientState;
using QELT::Network::BuyNowClientState;
using QELT::State::ActionResultHub;
using QELT::State::LocalPlayerCache;
using statetest::PacketType;

// One awaited request kind: how to send it, answer it and watch its answers.
struct Awaited {
    std::string name;
    PacketType type;
    // True when the request was admitted and sent; false while another is in flight or when there
    // is no client.
    std::function<bool()> send;
    std::function<void()> answer;
    std::function<bool()> inFlight;
    // Reading the time-out also clears it, so it gives true once for each lost answer.
    std::function<bool()> takeTimedOut;
    std::function<void()> reset;
    // Subscribes a counter of raised answers; returns the unsubscription.
    std::function<engine::EventSubscription(int&)> watch;
};

// The table is built anew on each call but holds only functions. The state lives in the static
// stores, so separate calls, such as those in ResetAll and in a test's loop, act on the same
// requests.
std::vector<Awaited> Kinds() {
    return {
        {"bank deposit", PacketType::SellItemRequest,
         [] { return BankClientState::SendDeposit(Packets::SellItemId::Silver, 500); },
         [] {
             // A deposit's answer comes as a general action result that names the request type,
             // and the hub passes it on to the bank store.
             ActionResultHub::Apply(Packets::ActionResult{PacketType::SellItemRequest, true, ""});
         },
         &BankClientState::InFlight, &BankClientState::TakeTimedOut, &BankClientState::Reset,
         [](int& n) {
             // The handler keeps a reference to the caller's counter. Callers declare the counter
             // before the subscription, so the subscription is destroyed first and never writes to
             // a dead variable.
             return engine::EventSubscription(BankClientState::DepositResult,
                                              [&n](const Packets::ActionResult&) { ++n; });
         }},
        {"buy-now purchase", PacketType::BuyNowRequest,
         [] { return BuyNowClientState::SendBuy(Packets::BuyItemId::Speed, 3); },
         [] {
             // This answer is a refusal, which must end the wait just as a success does.
             BuyNowClientState::ApplyBuyResult(Packets::BuyNowResponse{false, 2, 0, 1});
         },
         &BuyNowClientState::InFlight, &BuyNowClientState::TakeTimedOut, &BuyNowClientState::Reset,
         [](int& n) {
             return engine::EventSubscription(BuyNowClientState::BuyResult,
                                              [&n](const Packets::BuyNowResponse&) { ++n; });
         }},
        {"auction bid", PacketType::AuctionBidRequest, [] { return AuctionClientState::SendBid(0, 100); },
         [] {
             // The bid is answered although no auction state has been received, so completing the
             // request cannot depend on finding the lot.
             AuctionClientState::OnBidResult(Packets::AuctionBidResponse{0, true, 0, 100, true, 0});
         },
         &AuctionClientState::BidInFlight, &AuctionClientState::TakeTimedOut, &AuctionClientState::Reset,
         [](int& n) {
             return engine::EventSubscription(AuctionClientState::BidResult,
                                              [&n](const Packets::AuctionBidResponse&) { ++n; });
         }},
    };
}

class EconomyStoreTest : public statetest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ResetAll();
        QELT::UI::ResultDialog::Clear();
    }
    void TearDown() override {
        ResetAll();
        QELT::UI::ResultDialog::Clear();
        StoreTest::TearDown();
    }
    // The player cache is reset with the stores because buy-now answers write expiry times into
    // it.
    static void ResetAll() {
        for (const Awaited& kind : Kinds()) kind.reset();
        LocalPlayerCache::Reset();
    }
};

TEST_F(EconomyStoreTest, WithoutAClientNothingIsSentAndTheGuardStaysFree) {
    for (const Awaited& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        // A send that fails for want of a client must not take the guard. Otherwise the first real
        // send below would be refused as a repeat.
        EXPECT_FALSE(kind.send());
        EXPECT_FALSE(kind.inFlight());
        EXPECT_FALSE(kind.takeTimedOut());
    }
    MakeClient();
    for (const Awaited& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        EXPECT_TRUE(kind.send());  // admitted at once
    }
    // All three requests are in flight at the same moment, so each store has its own guard.
    EXPECT_EQ(recorder.sent.size(), 3u);
}

TEST_F(EconomyStoreTest, ADoubleClickSendsOneRequestAndALostAnswerIsReportedOnce) {
    MakeClient();
    for (const Awaited& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        int answers = 0;
        const auto watching = kind.watch(answers);
        ASSERT_TRUE(kind.send());
        EXPECT_FALSE(kind.send());
        EXPECT_EQ(recorder.Count(kind.type), 1u);
        EXPECT_TRUE(kind.inFlight());
        EXPECT_FALSE(kind.takeTimedOut());
        // The limit lies at 5 s: at 4.9 s the request is still held and a new one refused, and 0.2
        // s later, at 5.1 s, it counts as lost.
        Advance(4.9);
        EXPECT_FALSE(kind.send());
        EXPECT_FALSE(kind.takeTimedOut());
        Advance(0.2);
        EXPECT_FALSE(kind.inFlight());
        // The first read takes the report and the second finds nothing, so code that polls every
        // frame shows one message.
        EXPECT_TRUE(kind.takeTimedOut());
        EXPECT_FALSE(kind.takeTimedOut());
        // Admitted again; the first request's late answer is still raised,
        // and completes the second one, which then never times out.
        ASSERT_TRUE(kind.send());
        EXPECT_EQ(recorder.Count(kind.type), 2u);
        kind.answer();
        EXPECT_EQ(answers, 1);
        EXPECT_FALSE(kind.inFlight());
        // Longer than the 5 s limit, so a request wrongly left open by the late answer would show
        // up as a time-out.
        Advance(6.0);
        EXPECT_FALSE(kind.takeTimedOut());
    }
}

TEST_F(EconomyStoreTest, AnAnswerInTimeMeansNoTimeOutAndResetRaisesNothing) {
    MakeClient();
    for (const Awaited& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        int answers = 0;
        const auto watching = kind.watch(answers);
        ASSERT_TRUE(kind.send());
        Advance(1.0);
        kind.answer();
        // Far past the limit: an answer after 1 s must have cancelled the time-out, not merely
        // delayed it.
        Advance(10.0);
        EXPECT_FALSE(kind.takeTimedOut());
        ASSERT_TRUE(kind.send());
        // Resetting with a request open drops it without a trace: no time-out later and no raised
        // answer, so the count stays at the 1 from before.
        kind.reset();
        EXPECT_FALSE(kind.inFlight());
        Advance(10.0);
        EXPECT_FALSE(kind.takeTimedOut());
        EXPECT_EQ(answers, 1);
    }
}

TEST_F(EconomyStoreTest, EveryDepositResultReachesTheBankAndNoDialogIsShown) {
    MakeClient();
    ASSERT_TRUE(BankClientState::SendDeposit(Packets::SellItemId::Silver, 250));
    // The bank is registered as the consumer of this answer type, so the result goes to its event
    // and the dialog checked below stays empty.
    EXPECT_TRUE(ActionResultHub::HasConsumer(PacketType::SellItemRequest));
    std::vector<bool> seen;
    engine::EventSubscription sub(BankClientState::DepositResult,
                                  [&](const Packets::ActionResult& r) { seen.push_back(r.Ok); });
    ActionResultHub::Apply(Packets::ActionResult{PacketType::SellItemRequest, false, "bank.deposit_invalid"});
    EXPECT_EQ(seen, (std::vector<bool>{false}));
    EXPECT_FALSE(QELT::UI::ResultDialog::Current().has_value());
    // A refused deposit is not sent again by the store.
    EXPECT_EQ(recorder.Count(PacketType::SellItemRequest), 1u);
}

TEST_F(EconomyStoreTest, ABuyNowAnswerStoresTheExpiryOnlyOnSuccessAndAlwaysNotifies) {
    int notified = 0;
    engine::EventSubscription sub(LocalPlayerCache::OnUpdated, [&] { ++notified; });
    // The refusal carries an expiry of 999, which must not reach the cache. Listeners are still
    // notified, so a view waiting for the outcome can refresh.
    BuyNowClientState::ApplyBuyResult(Packets::BuyNowResponse{false, 4, 999, 2});
    EXPECT_EQ(LocalPlayerCache::GetEntitlementExpiry(4), 0);
    EXPECT_EQ(notified, 1);
    // Setting an expiry directly does not notify. The count goes from 1 to 2 through the answer
    // that follows.
    LocalPlayerCache::SetEntitlementExpiry(4, 100);
    BuyNowClientState::ApplyBuyResult(Packets::BuyNowResponse{true, 4, 5000, 0});
    EXPECT_EQ(LocalPlayerCache::GetEntitlementExpiry(4), 5000);
    EXPECT_EQ(notified, 2);
}

TEST_F(EconomyStoreTest, AuctionStateAndBidAnswers) {
    EXPECT_TRUE(AuctionClientState::Lots().empty());
    EXPECT_FALSE(AuctionClientState::IsLive());
    Packets::AuctionStatePacket state;
    state.HasAuction = true;
    // The end is an absolute time in milliseconds taken from the fake clock, so advancing that
    // clock ends the auction.
    state.EndsAtMs = engine::Time::UtcNowMs() + 2000;
    // The lot numbers 0 and 3 differ from the positions 0 and 1 on purpose: an answer for lot 3
    // has to change Lots()[1], which shows that lots are found by number.
    state.Lots = {{0, "n", "d", 500, 7, 0, false, "Ala", "", false}, {3, "n", "d", 900, 14, 0, false, "", "", false}};
    // Versions are compared with this starting value because Reset raises the version instead of
    // setting it back to 0.
    const auto v0 = AuctionClientState::DataVersion();
    AuctionClientState::OnState(state);
    EXPECT_TRUE(AuctionClientState::HasState());
    EXPECT_TRUE(AuctionClientState::IsLive());
    EXPECT_EQ(AuctionClientState::DataVersion(), v0 + 1);

    std::vector<std::uint8_t> raised;
    engine::EventSubscription sub(AuctionClientState::BidResult,
                                  [&](const Packets::AuctionBidResponse& r) { raised.push_back(r.LotIndex); });
    // A successful bid on lot 3 changes that lot's own bid and lead only.
    AuctionClientState::OnBidResult(Packets::AuctionBidResponse{3, true, 0, 120, true, 0});
    EXPECT_EQ(AuctionClientState::Lots()[1].MyBid, 120);
    EXPECT_TRUE(AuctionClientState::Lots()[1].IsLeading);
    EXPECT_EQ(AuctionClientState::Lots()[0].MyBid, 0);
    // A refused bid and a bid on a lot not in the state change no lot but count.
    AuctionClientState::OnBidResult(Packets::AuctionBidResponse{0, false, 4, 50, true, 50});
    AuctionClientState::OnBidResult(Packets::AuctionBidResponse{9, true, 0, 70, true, 0});
    EXPECT_EQ(AuctionClientState::Lots()[0].MyBid, 0);
    EXPECT_EQ(AuctionClientState::Lots()[0].LeaderNick, "Ala");
    // One step for the state and one for each of the three bid answers, including the refused one
    // and the one for an unknown lot.
    EXPECT_EQ(AuctionClientState::DataVersion(), v0 + 4);
    EXPECT_EQ(raised, (std::vector<std::uint8_t>{3, 0, 9}));

    Advance(2.1);
    // The end comes from the clock alone and raises no version: the reset below brings it to v0 +
    // 5, with no step for the expiry. A view has to ask IsLive again by itself.
    EXPECT_FALSE(AuctionClientState::IsLive());
    AuctionClientState::Reset();
    EXPECT_TRUE(AuctionClientState::Lots().empty());
    EXPECT_FALSE(AuctionClientState::HasState());
    EXPECT_EQ(AuctionClientState::DataVersion(), v0 + 5);
}

TEST_F(EconomyStoreTest, TheAuctionStateRequestIsGuardedAndTheReplyFreesIt) {
    MakeClient();
    AuctionClientState::Request();
    AuctionClientState::Request();
    EXPECT_EQ(recorder.Count(PacketType::AuctionStateRequest), 1u);
    // Even a state without an auction counts as the reply and frees the guard.
    AuctionClientState::OnState(Packets::AuctionStatePacket{});
    AuctionClientState::Request();
    EXPECT_EQ(recorder.Count(PacketType::AuctionStateRequest), 2u);
}

}  // namespace

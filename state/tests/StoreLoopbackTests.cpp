// One request and its reply for each store of the progression, profile and
// economy families, between the client and the local server over real
// loopback UDP: account settings, remote profile, player search, rank details,
// island-battle rankings, leaderboard, journal, bandera details, bandera PvP
// skill, skill tree, workshop, buy-now purchases, auction bids and bank
// deposits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "net/NetworkClient.h"
#include "state/AccountClientState.h"
#include "state/AuctionClientState.h"
#include "state/BankClientState.h"
#include "state/BuyNowClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/BanderaDetailsClientState.h"
#include "state/BanderaPvpSkillClientState.h"
#include "state/JournalClientState.h"
#include "state/LeaderboardClientState.h"
#include "state/PlayerSearchClientState.h"
#include "state/RankDetailsClientState.h"
#include "state/RankingClientState.h"
#include "state/RemoteProfileClientState.h"
#include "state/RuneClientState.h"
#include "state/SkillTreeClientState.h"
#include "state/WorkshopClientState.h"
#include "testing/EndToEnd.h"
#include "server/LocalServer.h"
#include "server/LocalServerConfig.h"
#include "server/LocalServerEconomy.h"

namespace {

namespace Packets = QELT::Network::Packets;
namespace State = QELT::State;
using QELT::Network::AuctionClientState;
using QELT::Network::BankClientState;
using QELT::Network::BuyNowClientState;
using QELT::Network::NetworkClient;
using QELT::Network::PacketType;
using QELT::State::LocalPlayerCache;
using QELT::Server::LocalServerEconomy;

// Runs before the server starts and again after it has stopped. The stores are static, so data
// from one test would otherwise satisfy the next test's waits before its own reply arrives.
void ResetStores() {
    State::AccountClientState::Reset();
    State::RemoteProfileClientState::Reset();
    State::PlayerSearchClientState::Reset();
    State::RankDetailsClientState::Reset();
    State::RankingClientState::Reset();
    State::LeaderboardClientState::Reset();
    State::JournalClientState::Reset();
    State::BanderaDetailsClientState::Reset();
    State::BanderaPvpSkillClientState::Reset();
    State::SkillTreeClientState::Reset();
    State::WorkshopClientState::Reset();
    QELT::Network::AuctionClientState::Reset();
    QELT::Network::BankClientState::Reset();
    QELT::Network::BuyNowClientState::Reset();
    State::LocalPlayerCache::Reset();
}

// Builds an account whose password follows from its id: id 1 gives "dev-password-1", the text that
// the login in SetUp and the password test spell out. Changing the pattern breaks both.
QELT::Server::LocalAccountSeed Seed(std::int32_t id, const char* email, const char* nickname, std::int32_t level) {
    QELT::Server::LocalAccountSeed account;
    account.Email = email;
    account.Password = "dev-password-" + std::to_string(id);
    account.Nickname = nickname;
    account.PlayerId = id;
    account.Level = level;
    return account;
}

// Starts a real server and a logged-in client for a test. Account 1 is the player; account 2 stays
// offline and serves as the other party in searches, standings and the nickname clash. Nothing
// arrives unless Until steps both sides, so a test sends, waits on a store's state, and only then
// checks values.
class StoreLoopbackTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // Memory preferences, the shipped client configuration on loopback, ENet.
    QELT::Testing::ClientEnvironment environment;
    // Declared before the stepper, which keeps a raw pointer to it; members are destroyed in
    // reverse order, so the stepper goes first.
    std::unique_ptr<QELT::Server::LocalServer> server;
    std::unique_ptr<QELT::Testing::RealTimeStepper> stepper;
    // Not owned here: the component belongs to an engine object and ends with DestroyAllObjects in
    // TearDown.
    NetworkClient* client = nullptr;

    void SetUp() override {
        ResetStores();
        QELT::Server::LocalServerConfig config;
        config.ListenAddress = "127.0.0.1";
        config.NpcCount = 0;
        // The tests depend on these names and levels: "devo" matches Devotee but not Developer,
        // and level 14 gives the skill points that the tree test expects.
        config.Accounts.push_back(Seed(1, "dev@localhost", "Developer", 14));
        config.Accounts.push_back(Seed(2, "second@localhost", "Devotee", 20));
        server = std::make_unique<QELT::Server::LocalServer>(config);
        // Port 0 lets the system choose a free port, so runs side by side do not collide; the
        // client reads the chosen one from Port().
        ASSERT_TRUE(server->Start(0)) << log.AllText();
        stepper = std::make_unique<QELT::Testing::RealTimeStepper>(eng, server.get());

        client = engine::Object::Create("NetworkRoot")->AddComponent<NetworkClient>();
        client->ConnectToServer("127.0.0.1", server->Port());
        // Login has to wait for the channel. A failed ASSERT in SetUp skips the test body, but
        // TearDown still runs.
        ASSERT_TRUE(Until([&] { return client->Signals().ChannelReady; })) << log.AllText();
        client->SendLogin("dev@localhost", "dev-password-1", false, std::nullopt);
        ASSERT_TRUE(Until([&] { return client->IsAuthenticated(); })) << log.AllText();
    }

    void TearDown() override {
        // The client goes first, while its server is still running, and the stores are cleared
        // last, when neither side can fill them again.
        engine::Engine::DestroyAllObjects();
        server->Stop();
        ResetStores();
    }

    // Steps server and client on real time until pred holds; at most 8 s.
    bool Until(const std::function<bool()>& pred) { return stepper->Until(pred, 8.0); }
};

TEST_F(StoreLoopbackTest, ProfileSearchAndStandingsAreAnswered) {
    Packets::PlayerProfileResponse profile;
    // Player 2 never logs in, so the reply describes an offline account and IsOnline has to be
    // false.
    State::RemoteProfileClientState::SendRequest(2);
    ASSERT_TRUE(Until([&] { return State::RemoteProfileClientState::TryGet(2, profile); })) << log.AllText();
    EXPECT_EQ(profile.Name, "Devotee");
    EXPECT_EQ(profile.Level, 20);
    EXPECT_FALSE(profile.IsOnline);
    EXPECT_EQ(profile.RankTier, 1);

    State::PlayerSearchClientState::SendSearch("devo");
    Packets::PlayerSearchResponse found;
    // The answer is looked up by the search text, so this must be the same string that was sent.
    ASSERT_TRUE(Until([&] { return State::PlayerSearchClientState::TryGet("devo", found); })) << log.AllText();
    ASSERT_EQ(found.Entries.size(), 1u);
    EXPECT_EQ(found.Entries[0].Id, 2);

    State::LeaderboardClientState::SendRequest(Packets::LeaderboardCategory::PlayerTotalLp);
    std::vector<Packets::LeaderboardEntry> board;
    ASSERT_TRUE(Until([&] {
        return State::LeaderboardClientState::TryGet(Packets::LeaderboardCategory::PlayerTotalLp, board);
    })) << log.AllText();
    // Fatal on purpose: the lines below index the vector and must not run on a shorter one.
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].Name, "Devotee");
    // Ranks count from 1, so the entry at index 1 carries rank 2.
    EXPECT_EQ(board[1].Rank, 2);

    State::RankDetailsClientState::Request();
    ASSERT_TRUE(Until([&] { return State::RankDetailsClientState::IsFetched(); })) << log.AllText();
    // The player's own standing: tier 2 among two players, which agrees with the tier 1 that
    // Devotee's profile showed.
    EXPECT_EQ(State::RankDetailsClientState::Latest().Tier, 2);
    EXPECT_EQ(State::RankDetailsClientState::Latest().Population, 2);

    State::BanderaDetailsClientState::Request();
    ASSERT_TRUE(Until([&] { return State::BanderaDetailsClientState::IsFetched(); })) << log.AllText();
    // An inactive status is still an answer, so IsFetched turns true although there is nothing to
    // show.
    EXPECT_EQ(State::BanderaDetailsClientState::Latest().Status, Packets::BanderaDetailsStatus::Inactive);  // no day figures

    State::RankingClientState::SendIslandBattleRankingRequest();
    ASSERT_TRUE(Until([&] { return State::RankingClientState::HasData(); })) << log.AllText();

    int notHolder = 0;
    const auto token = State::BanderaPvpSkillClientState::ActivateResult.Subscribe(
        [&](Packets::BanderaPvpActivateReason r) { notHolder += r == Packets::BanderaPvpActivateReason::NotHolder; });
    State::BanderaPvpSkillClientState::Activate();
    ASSERT_TRUE(Until([&] { return notHolder == 1; })) << log.AllText();
    EXPECT_FALSE(State::BanderaPvpSkillClientState::IsActivating());
    State::BanderaPvpSkillClientState::ActivateResult.Unsubscribe(token);
}

TEST_F(StoreLoopbackTest, SkillTreeWorkshopAndTheirJournal) {
    // Level 14: four skill points.
    // The login pushes the tree, the workshop and the runes.
    ASSERT_TRUE(Until([&] {
        // Nothing was requested yet. Waiting for the login's pushes here keeps a late one from
        // being taken for the reply to the commit below.
        return State::SkillTreeClientState::HasData() && State::WorkshopClientState::HasData() &&
               State::RuneClientState::HasData();
    })) << log.AllText();
    // A pushed tree is not the answer to a commit, so it leaves the result at None.
    EXPECT_EQ(State::SkillTreeClientState::LastResult(), Packets::SkillTreeResult::None);
    // HasData is already true and cannot announce the reply; a snapshot number higher than this
    // one can.
    const int pushed = State::SkillTreeClientState::SnapshotSeq();
    // The mask names the whole set of nodes wanted, not the ones to add: 0b11 asks for the two
    // lowest.
    EXPECT_TRUE(State::SkillTreeClientState::SendCommit(0b11, 0));
    ASSERT_TRUE(Until([&] { return State::SkillTreeClientState::SnapshotSeq() > pushed; })) << log.AllText();
    EXPECT_EQ(State::SkillTreeClientState::LastResult(), Packets::SkillTreeResult::Ok);
    EXPECT_EQ(State::SkillTreeClientState::Nodes(), 0b11u);
    // Points stays at 4 with two nodes taken, so it is the total earned and not what is left to
    // spend.
    EXPECT_EQ(State::SkillTreeClientState::Points(), 4);
    // Giving up a node costs the respec price; offering none is refused.
    const int seq = State::SkillTreeClientState::SnapshotSeq();
    // Leaving bit 1 out of the mask gives up that node. The second argument is the price offered,
    // here 0.
    State::SkillTreeClientState::SendCommit(0b1, 0);
    // A refusal also brings a new snapshot, so the same wait works for it, and the nodes stay as
    // they were.
    ASSERT_TRUE(Until([&] { return State::SkillTreeClientState::SnapshotSeq() > seq; })) << log.AllText();
    EXPECT_EQ(State::SkillTreeClientState::LastResult(), Packets::SkillTreeResult::PriceChanged);
    EXPECT_EQ(State::SkillTreeClientState::Nodes(), 0b11u);

    // The step costs 1500 gold and 1500 silver; the account starts with 1000 gold.
    server->Economy().Credit(1, 0, 1000);
    ASSERT_TRUE(State::WorkshopClientState::SendUpgrade(Packets::WorkshopLine::TomeDamage, 1, 1500));
    // InFlight also ends when a request runs out of time, so the result and TakeTimedOut are
    // checked afterwards to show that a reply ended it.
    ASSERT_TRUE(Until([&] { return !State::WorkshopClientState::InFlight(); })) << log.AllText();
    EXPECT_EQ(State::WorkshopClientState::LastResult(), Packets::WorkshopResult::Ok);
    EXPECT_EQ(State::WorkshopClientState::StepOf(Packets::WorkshopLine::TomeDamage), 1);
    EXPECT_FALSE(State::WorkshopClientState::TakeTimedOut());
    // 1000 at the start + 1000 credited - 1500 = 500. The wallet gets a wait of its own, because
    // the workshop's answer does not prove that the new balance has arrived.
    ASSERT_TRUE(Until([&] { return State::LocalPlayerCache::Gold() == 500; })) << log.AllText();
    EXPECT_EQ(State::LocalPlayerCache::Silver(), QELT::Server::LocalServerEconomy::StartSilver - 1500);

    State::JournalClientState::Request(Packets::JournalCategory::Economy);
    ASSERT_TRUE(Until([&] { return State::JournalClientState::IsFetched(Packets::JournalCategory::Economy); }))
        << log.AllText();
    const auto& entries = State::JournalClientState::Entries(Packets::JournalCategory::Economy);
    // Just one entry: neither the skill tree commits nor the direct credit shows up in the Economy
    // journal.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Kind, Packets::JournalKind::WorkshopUpgrade);
    // Amounts are signed from the player's side, so spending is negative.
    EXPECT_EQ(entries[0].Gold, -1500);
}

TEST_F(StoreLoopbackTest, AccountSettingsAreAnsweredAndPasswordsNeverLogged) {
    State::AccountClientState::RequestInfo();
    ASSERT_TRUE(Until([&] { return State::AccountClientState::HasInfo(); })) << log.AllText();
    EXPECT_EQ(State::AccountClientState::Nickname(), "Developer");
    EXPECT_EQ(State::AccountClientState::NicknameChangeGoldCost(), 50);

    // Read before sending, since the last result alone cannot show whether it is new; a higher
    // version does.
    const int nickVersion = State::AccountClientState::NicknameResultVersion();
    // The return value says only that the request went out. The refusal comes from the server,
    // because account 2 holds this name.
    ASSERT_TRUE(State::AccountClientState::SendNicknameChange("Devotee", false));  // taken
    ASSERT_TRUE(Until([&] { return State::AccountClientState::NicknameResultVersion() > nickVersion; }));
    EXPECT_EQ(State::AccountClientState::LastNicknameResult().ErrorCode, Packets::NicknameChangeErrorCode::Taken);
    // The store must not take over the wanted name before the server agrees.
    EXPECT_EQ(State::AccountClientState::Nickname(), "Developer");

    const int passVersion = State::AccountClientState::PasswordResultVersion();
    ASSERT_TRUE(State::AccountClientState::SendPasswordChange("dev-password-1", "a-much-longer-secret-9"));
    ASSERT_TRUE(Until([&] { return State::AccountClientState::PasswordResultVersion() > passVersion; }));
    EXPECT_TRUE(State::AccountClientState::LastPasswordResult().Success);
    // The log capture has existed since before SetUp logged in with this password, so the search
    // covers the login as well as the change.
    EXPECT_EQ(log.AllText().find("dev-password-1"), std::string::npos);
    EXPECT_EQ(log.AllText().find("a-much-longer-secret-9"), std::string::npos);
}

TEST_F(StoreLoopbackTest, ABuyNowPurchaseExtendsTheItemAndChargesGold) {
    std::vector<Packets::BuyNowResponse> answers;
    // Declared after the vector its handler fills, so it is destroyed before that vector.
    engine::EventSubscription sub(BuyNowClientState::BuyResult,
                                  [&](const Packets::BuyNowResponse& r) { answers.push_back(r); });
    ASSERT_TRUE(BuyNowClientState::SendBuy(Packets::BuyItemId::Speed, 3));
    // Refused while the first purchase is outstanding; if both went out, the player would pay 240
    // gold and not 120.
    EXPECT_FALSE(BuyNowClientState::SendBuy(Packets::BuyItemId::Speed, 3));  // the double click
    ASSERT_TRUE(Until([&] {
        // Three days at 50 gold, less the shop's 20 % gold discount.
        return !answers.empty() && LocalPlayerCache::Gold() == LocalServerEconomy::StartGold - 3 * 40;
    })) << log.AllText();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].Success);
    // The client keeps the Speed item's expiry under entitlement id 2, and it must equal the time
    // the server answered with.
    EXPECT_EQ(LocalPlayerCache::GetEntitlementExpiry(2), answers[0].NewExpiryMs);
    EXPECT_EQ(LocalPlayerCache::Gold(), LocalServerEconomy::StartGold - 3 * 40);
    EXPECT_FALSE(BuyNowClientState::TakeTimedOut());

    // Thirty more days would pass the cap.
    ASSERT_TRUE(BuyNowClientState::SendBuy(Packets::BuyItemId::Speed, 30));
    // The client sends this purchase without judging the cap; with 3 days already bought, 30 more
    // make 33 and the server refuses.
    ASSERT_TRUE(Until([&] { return answers.size() == 2; })) << log.AllText();
    EXPECT_FALSE(answers[1].Success);
    EXPECT_EQ(answers[1].Reason, LocalServerEconomy::DayCapReached);
}

TEST_F(StoreLoopbackTest, BidsAreAnsweredOneAtATime) {
    AuctionClientState::Request();
    ASSERT_TRUE(Until([] { return AuctionClientState::HasState(); })) << log.AllText();
    ASSERT_EQ(AuctionClientState::Lots().size(), 2u);  // the server's built-in lots
    EXPECT_TRUE(AuctionClientState::IsLive());

    std::vector<Packets::AuctionBidResponse> answers;
    engine::EventSubscription sub(AuctionClientState::BidResult,
                                  [&](const Packets::AuctionBidResponse& r) { answers.push_back(r); });
    ASSERT_TRUE(AuctionClientState::SendBid(1, 120));
    EXPECT_FALSE(AuctionClientState::SendBid(1, 120));  // the double click sends nothing
    ASSERT_TRUE(Until([&] { return !answers.empty(); })) << log.AllText();
    EXPECT_TRUE(answers[0].Ok);
    EXPECT_TRUE(answers[0].IsLeading);
    // Read without a further wait: by the time the bid's answer is seen, the lot list already
    // carries the new bid.
    EXPECT_EQ(AuctionClientState::Lots()[1].MyBid, 120);
    EXPECT_TRUE(AuctionClientState::Lots()[1].IsLeading);
    // A leading bid takes its gold at once, so the wallet drops by the full 120.
    ASSERT_TRUE(Until([] { return LocalPlayerCache::Gold() == LocalServerEconomy::StartGold - 120; })) << log.AllText();

    // Higher than 120, yet refused, because a player who already leads a lot cannot outbid
    // himself.
    ASSERT_TRUE(AuctionClientState::SendBid(1, 200));
    ASSERT_TRUE(Until([&] { return answers.size() == 2; })) << log.AllText();
    EXPECT_FALSE(answers[1].Ok);
    EXPECT_EQ(answers[1].Reason, static_cast<std::uint8_t>(Packets::AuctionBidReason::AlreadyLeading));

    // Uses the lot the player does not lead, so that AlreadyLeading cannot hide the gold check;
    // ten times the starting gold is far beyond what is left.
    ASSERT_TRUE(AuctionClientState::SendBid(0, LocalServerEconomy::StartGold * 10));
    ASSERT_TRUE(Until([&] { return answers.size() == 3; })) << log.AllText();
    EXPECT_EQ(answers[2].Reason, static_cast<std::uint8_t>(Packets::AuctionBidReason::NotEnoughGold));
    EXPECT_FALSE(AuctionClientState::TakeTimedOut());
}

TEST_F(StoreLoopbackTest, ADepositIsAnsweredThroughTheActionResult) {
    std::vector<Packets::ActionResult> answers;
    engine::EventSubscription sub(BankClientState::DepositResult,
                                  [&](const Packets::ActionResult& r) { answers.push_back(r); });
    ASSERT_TRUE(BankClientState::SendDeposit(Packets::SellItemId::Silver, 700));
    // The login's wallet came first; the deposit's wallet follows its answer.
    ASSERT_TRUE(Until([&] {
        // The login's wallet shows the full StartSilver, so waiting for exactly 700 less cannot be
        // satisfied by it.
        return !answers.empty() && LocalPlayerCache::Silver() == LocalServerEconomy::StartSilver - 700;
    })) << log.AllText();
    EXPECT_TRUE(answers[0].Ok);
    EXPECT_EQ(answers[0].LocKey, LocalServerEconomy::DepositDoneKey);
    EXPECT_EQ(LocalPlayerCache::Silver(), LocalServerEconomy::StartSilver - 700);
    // Read straight from the server's books: the client's balance shows that the silver left the
    // wallet, and this shows that it reached the bank.
    EXPECT_EQ(server->Economy().WalletOf(1).Banked, 700);

    // Only StartSilver - 700 is left in the wallet, so depositing the full StartSilver asks for
    // 700 too much. It is still sent, and the server refuses it.
    ASSERT_TRUE(BankClientState::SendDeposit(Packets::SellItemId::Silver, LocalServerEconomy::StartSilver));
    ASSERT_TRUE(Until([&] { return answers.size() == 2; })) << log.AllText();
    EXPECT_FALSE(answers[1].Ok);
    EXPECT_EQ(answers[1].LocKey, LocalServerEconomy::DepositInvalidKey);
    // Both deposits ended with a reply, so no timeout may be waiting to be reported.
    EXPECT_FALSE(BankClientState::TakeTimedOut());
}

}  // namespace

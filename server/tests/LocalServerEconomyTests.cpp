// The local server's wallet, auction and cosmetic shop, driven by a scripted
// client over loopback with the server clock set by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "protocol/CosmeticPackets.h"
#include "protocol/EconomyPackets.h"
#include "protocol/SessionPackets.h"
#include "server/LocalServerAccounts.h"
#include "server/LocalServerEconomy.h"
#include "server/tests/LocalServerTestSupport.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Network::PacketType;
using QELT::Server::LocalServerEconomy;
using QELT::Testing::ScriptedClient;
using QELT::Testing::TestSupport::LocalServerFixture;
using Packets::AuctionBidReason;
using Packets::CosmeticBuyResult;

// Turns packet exchanges into plain calls: State, Bid and Buy fill in the packet types and leave
// the sending and waiting to Ask. Tests change config before StartServer, and move the server's
// time through now.
class LocalServerEconomyTest : public LocalServerFixture {
protected:
    // Everything of a type received so far, the latest kept.
    template <class Record>
    std::optional<Record> Latest(ScriptedClient& client, PacketType type) {
        // Reading empties the client's queue of this type, so a second call returns only what has
        // arrived since, or nothing.
        std::optional<Record> last;
        while (auto next = client.Take<Record>(type)) last = std::move(next);
        return last;
    }
    // Latest is called first just to discard earlier answers; otherwise WaitFor could be satisfied
    // by a stale one. If no answer comes, the test is marked as failed but goes on with a default
    // Record, as ASSERT cannot be used in a function that returns a value.
    template <class Record>
    Record Ask(ScriptedClient& client, PacketType request, const auto& body, PacketType answer) {
        Latest<Record>(client, answer);
        client.Send(request, body);
        EXPECT_TRUE(WaitFor(client, answer));
        return Latest<Record>(client, answer).value_or(Record{});
    }
    Packets::AuctionStatePacket State(ScriptedClient& client) {
        return Ask<Packets::AuctionStatePacket>(client, PacketType::AuctionStateRequest, Packets::AuctionStateRequest{},
                                                PacketType::AuctionState);
    }
    Packets::AuctionBidResponse Bid(ScriptedClient& client, std::uint8_t lot, std::int64_t amount) {
        return Ask<Packets::AuctionBidResponse>(client, PacketType::AuctionBidRequest,
                                                Packets::AuctionBidRequest{lot, amount},
                                                PacketType::AuctionBidResponse);
    }
    // The enums travel as plain bytes, so a test can also send a slot that does not exist, such as
    // 9.
    Packets::CosmeticBuyResponse Buy(ScriptedClient& client, QELT::Network::CosmeticSlot slot,
                                     Packets::CosmeticBuyKind kind, std::int32_t id) {
        return Ask<Packets::CosmeticBuyResponse>(
            client, PacketType::CosmeticBuyRequest,
            Packets::CosmeticBuyRequest{static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(kind), id},
            PacketType::CosmeticBuyResponse);
    }
};

TEST_F(LocalServerEconomyTest, TheWalletWithItsShardsComesWithTheLogin) {
    config.StartShards = 320;
    StartServer();
    ScriptedClient client;
    Secure(client);
    ASSERT_TRUE(Login(client, "dev@localhost", "dev-password").Success);
    // Nothing was requested after the login, so the server sends the wallet of its own accord.
    ASSERT_TRUE(WaitFor(client, PacketType::WalletUpdate));
    const auto wallet = Latest<Packets::WalletUpdate>(client, PacketType::WalletUpdate);
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->Silver, LocalServerEconomy::StartSilver);
    EXPECT_EQ(wallet->Gold, LocalServerEconomy::StartGold);
    EXPECT_EQ(wallet->Shards, 320);
}

// Moves the clock through one full round: running for 60000 ms, pausing for 30000 ms, running
// again. The three lots start with a named winner, a result without a winner, and no result, so
// each form is seen on the wire.
TEST_F(LocalServerEconomyTest, TheConfiguredAuctionPausesAndShowsItsWinners) {
    config.AuctionLots = {{500, 7, true, "Kapitan"}, {1000, 14, true, ""}, {250, 3, false, ""}};
    config.AuctionLengthMs = 60000;
    config.AuctionPauseMs = 30000;
    StartServer();
    ScriptedClient client;
    EnterWorld(client);

    auto state = State(client);
    ASSERT_TRUE(state.HasAuction);
    // Exact equality works because the clock moves only when the test moves it.
    EXPECT_EQ(state.EndsAtMs, now + 60000);
    ASSERT_EQ(state.Lots.size(), 3u);
    EXPECT_TRUE(state.Lots[0].HasPrevResult);
    EXPECT_EQ(state.Lots[0].PrevWinnerNick, "Kapitan");
    EXPECT_TRUE(state.Lots[1].HasPrevResult);
    EXPECT_EQ(state.Lots[1].PrevWinnerNick, "");
    EXPECT_FALSE(state.Lots[2].HasPrevResult);
    EXPECT_EQ(state.Lots[2].PrizeHp, 250);
    EXPECT_EQ(state.Lots[2].DescLocKey, "shop.auction_prize_desc");

    const auto bid = Bid(client, 0, 120);
    EXPECT_TRUE(bid.Ok);
    EXPECT_TRUE(bid.IsLeading);
    // Lots are numbered from 0, so with three of them 3 is the first unknown number.
    EXPECT_EQ(Bid(client, 3, 50).Reason, static_cast<std::uint8_t>(AuctionBidReason::UnknownLot));

    // Between auctions: none runs, bids are refused, the lots show the result.
    now += 60000;
    // The time now equals EndsAtMs exactly, and the auction already counts as over.
    state = State(client);
    EXPECT_FALSE(state.HasAuction);
    // The only bid, 120 on lot 0, has won and replaces the configured winner Kapitan. The leader
    // is cleared, since nobody leads between auctions.
    EXPECT_EQ(state.Lots[0].PrevWinnerNick, "Developer");
    EXPECT_EQ(state.Lots[0].LeaderNick, "");
    EXPECT_EQ(Bid(client, 1, 200).Reason, static_cast<std::uint8_t>(AuctionBidReason::NoAuction));

    // After the pause the next auction runs with the last one's winners.
    now += 30000;
    state = State(client);
    ASSERT_TRUE(state.HasAuction);
    EXPECT_EQ(state.EndsAtMs, now + 60000);
    EXPECT_EQ(state.Lots[0].PrevWinnerNick, "Developer");
    // Lot 2 started without a previous result and drew no bid. It now has one with an empty
    // winner, the same form that "-" gives in the configuration.
    EXPECT_TRUE(state.Lots[2].HasPrevResult);
    EXPECT_EQ(state.Lots[2].PrevWinnerNick, "");
    EXPECT_TRUE(Bid(client, 1, 200).Ok);
}

// The rows share one wallet and build on each other: 1000 - 600 leaves 400, and 500 less 20 %
// takes those 400. Reordering or inserting a row changes every later amount.
TEST_F(LocalServerEconomyTest, BuyNowChargesThePriceTheShopShows) {
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    using Packets::BuyItemId;
    struct Case {
        BuyItemId item;
        std::int32_t days;
        bool success;
        std::uint8_t reason;
        std::int64_t goldAfter;
    };
    const Case cases[] = {
        {BuyItemId::TomeDamage, 3, true, 0, 400},  // 750 less 20 %
        {BuyItemId::TomeRange, 3, false, LocalServerEconomy::NotEnoughCurrency, 400},
        {BuyItemId::Speed, 10, true, 0, 0},         // 500 less 20 %
        {BuyItemId::Speed, 21, false, LocalServerEconomy::DayCapReached, 0},
        {BuyItemId::Speed, 0, false, LocalServerEconomy::InvalidPurchase, 0},
        {static_cast<BuyItemId>(5), 1, false, LocalServerEconomy::InvalidPurchase, 0},
    };
    for (const Case& c : cases) {
        const auto answer = Ask<Packets::BuyNowResponse>(
            client, PacketType::BuyNowRequest, Packets::BuyNowRequest{static_cast<std::uint8_t>(c.item), c.days},
            PacketType::BuyNowResponse);
        EXPECT_EQ(answer.Success, c.success) << static_cast<int>(c.item) << " " << c.days;
        EXPECT_EQ(answer.Reason, c.reason) << static_cast<int>(c.item) << " " << c.days;
        if (c.success) {
            // Each successful row is the first purchase of its item, so the expiry counts from
            // now: 3 days for the tome, 10 for the speed.
            EXPECT_EQ(answer.NewExpiryMs, now + c.days * LocalServerEconomy::DayMs);
        }
        EXPECT_EQ(server->Economy().WalletOf(1).Gold, c.goldAfter);
    }
}

// The rows run in order on one wallet: 300 - 150 = 150 for the ship, then 10 for each of two
// emotes leaves 130. The bundle charges only for emotes not yet owned, 3 x 10 = 30, which leaves
// 100. Refused rows must leave the amount unchanged.
TEST_F(LocalServerEconomyTest, CosmeticPurchasesAreCheckedPaidAndOwned) {
    config.StartShards = 300;
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    using Slot = QELT::Network::CosmeticSlot;
    using Kind = Packets::CosmeticBuyKind;
    struct Case {
        Slot slot;
        Kind kind;
        std::int32_t id;
        CosmeticBuyResult result;
        std::int64_t shardsAfter;
    };
    const Case cases[] = {
        {Slot::Ship, Kind::Single, 34, CosmeticBuyResult::Ok, 150},              // rare: 150
        {Slot::Ship, Kind::Single, 34, CosmeticBuyResult::AlreadyOwned, 150},
        {Slot::Ship, Kind::Single, 38, CosmeticBuyResult::Insufficient, 150},    // legendary: 250
        {Slot::Ship, Kind::Single, 1, CosmeticBuyResult::Invalid, 150},          // everyone's
        {Slot::Ship, Kind::Single, 77, CosmeticBuyResult::Invalid, 150},         // not offered
        {Slot::Projectile, Kind::Single, 3, CosmeticBuyResult::Invalid, 150},    // not sold
        {Slot::Emote, Kind::Single, 101, CosmeticBuyResult::Invalid, 150},       // a starter
        {Slot::Emote, Kind::Single, 109, CosmeticBuyResult::Invalid, 150},       // a starter
        {Slot::Emote, Kind::Single, 102, CosmeticBuyResult::Ok, 140},            // of a bundle
        {Slot::Emote, Kind::Single, 102, CosmeticBuyResult::AlreadyOwned, 140},
        {Slot::Emote, Kind::Single, 106, CosmeticBuyResult::Ok, 130},
        {Slot::Emote, Kind::Bundle, 1, CosmeticBuyResult::Ok, 100},              // 103, 107 and 108 missing: 30
        {Slot::Emote, Kind::Bundle, 1, CosmeticBuyResult::AlreadyOwned, 100},
        {Slot::Emote, Kind::Bundle, 4, CosmeticBuyResult::Invalid, 100},         // no such bundle
        {Slot::Ship, Kind::Bundle, 1, CosmeticBuyResult::Invalid, 100},          // an emote bundle
        {static_cast<Slot>(9), Kind::Single, 2, CosmeticBuyResult::Invalid, 100},
    };
    for (const Case& c : cases) {
        const auto answer = Buy(client, c.slot, c.kind, c.id);
        // The answer repeats the slot of the request even when it is invalid, as in the row with
        // slot 9.
        EXPECT_EQ(answer.Slot, static_cast<std::uint8_t>(c.slot));
        EXPECT_EQ(answer.Result, static_cast<std::uint8_t>(c.result))
            << static_cast<int>(c.slot) << " " << static_cast<int>(c.kind) << " " << c.id;
        EXPECT_EQ(server->Economy().WalletOf(1).Shards, c.shardsAfter) << c.id;
    }
    // Each success sent the wallet and the ship data with the owned lists.
    Barrier(client);
    const auto wallet = Latest<Packets::WalletUpdate>(client, PacketType::WalletUpdate);
    ASSERT_TRUE(wallet);
    EXPECT_EQ(wallet->Shards, 100);
    // Ship data can arrive several times, and only the last holds every purchase, which is why the
    // latest is taken.
    const auto data = Latest<Packets::PlayerShipDataResponse>(client, PacketType::PlayerShipDataResponse);
    ASSERT_TRUE(data);
    EXPECT_NE(std::find(data->OwnedDesigns.begin(), data->OwnedDesigns.end(), 34), data->OwnedDesigns.end());
    // 102 and 106 were bought singly; 103, 107 and 108 came with the bundle.
    for (std::int32_t emote : {102, 103, 106, 107, 108})
        EXPECT_NE(std::find(data->OwnedEmotes.begin(), data->OwnedEmotes.end(), emote), data->OwnedEmotes.end())
            << emote;
}

// The starter emotes are the ones the shop's catalogue never offers: 101, 104,
// 105 and 109. The ship data gives them and a wheel of them; a play goes out
// only for an emote the player owns, bought ones included.
TEST_F(LocalServerEconomyTest, EveryoneStartsWithTheStarterEmotesAndPlaysOnlyWhatItOwns) {
    config.StartShards = 300;
    StartServer();
    ScriptedClient client;
    EnterWorld(client);
    // Entering the world already brought the ship data, so it is read here without a request.
    const auto data = Latest<Packets::PlayerShipDataResponse>(client, PacketType::PlayerShipDataResponse);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->OwnedEmotes, (std::vector<std::int32_t>{101, 104, 105, 109}));
    // The wheel has a fifth place that no starter emote fills, and 0 marks it as empty.
    EXPECT_EQ(data->EmoteWheel, (std::vector<std::int32_t>{101, 104, 105, 109, 0}));

    // A refused play shows only by the absence of a packet. The barrier ensures the request has
    // been handled before the queue is read, so no timeout is needed, and reading empties the
    // queue, so one play cannot count for the next.
    const auto plays = [&](std::int32_t emote) {
        client.Send(PacketType::EmotePlayRequest, Packets::EmotePlayRequest{emote});
        Barrier(client);
        const auto played = Latest<Packets::EmotePlayed>(client, PacketType::EmotePlayed);
        return played && played->EmoteId == emote && played->PlayerId == 1;
    };
    EXPECT_TRUE(plays(109));
    EXPECT_FALSE(plays(102));  // offered by the shop, not owned yet
    // 0 stands for an empty place on the wheel and is not an emote that can be played.
    EXPECT_FALSE(plays(0));
    ASSERT_EQ(Buy(client, QELT::Network::CosmeticSlot::Emote, Packets::CosmeticBuyKind::Single, 102).Result,
              static_cast<std::uint8_t>(CosmeticBuyResult::Ok));
    EXPECT_TRUE(plays(102));
}

}  // namespace

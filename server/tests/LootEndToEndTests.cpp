// Loot seen by two players on loopback (ENet) through the local server: the
// whole client as the development account and a scripted client as the second.
// The second player's salvage reaches the client as its channel line, which
// ends looted; its emote pops up over its ship; a chest opened by the client
// is shared with the second player of the same faction standing by: the ring
// channels in the ally colour with a thread to each ship, and the opening
// hides the chest and plays the finale with coins for both, while the second
// player is told the reward's tier.
#include <gtest/gtest.h>

#include <vector>

#include "effects/EmotePopup.h"
#include "effects/TreasureChannelFx.h"
#include "effects/TreasureChestFinale.h"
#include "effects/TreasureChestView.h"
#include "effects/WreckChannelVfx.h"
#include "engine/SceneGraph.h"
#include "net/NetworkClient.h"
#include "protocol/CosmeticPackets.h"
#include "protocol/WorldPackets.h"
#include "server/LocalServer.h"
#include "server/LocalServerLoot.h"
#include "server/tests/TwoPlayerEndToEnd.h"
#include "state/FactionCatalog.h"
#include "state/LootClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Network::PacketType;
using QELT::Server::LocalServerLoot;
using QELT::VFX::Treasure::TreasureChannelFx;
using QELT::VFX::Treasure::TreasureChestView;
using QELT::VFX::Wreck::WreckChannelVfx;

constexpr std::int32_t WreckId = -1001;  // at (14, 10)
constexpr std::int32_t ChestId = -1007;  // at (0, -16)

class LootEndToEndTest : public QELT::Testing::TestSupport::TwoPlayerEndToEndTest {
protected:
    std::vector<Packets::TreasureOpenUpdate> secondChest;

    void Configure(QELT::Server::LocalServerConfig& config) override {
        config.LootStructures = true;
        config.Accounts[0].X = 3.0f;  // by the chest
        config.Accounts[0].Y = -13.0f;
        config.Accounts[0].FactionId = 1;
        config.Accounts[1].FactionId = 1;
    }
    void OnSecondPolled() override {
        while (auto u = second.Take<Packets::TreasureOpenUpdate>(PacketType::TreasureOpenUpdate))
            secondChest.push_back(*u);
    }
    void TearDown() override {
        WreckChannelVfx::ResetForTests();
        TwoPlayerEndToEndTest::TearDown();
    }
    // The second player in the world, at its account's place; the client sees its ship.
    void SecondEnters() {
        Packets::PlayerReadyRequest ready;
        ready.SessionToken = secondToken;
        second.Send(PacketType::PlayerReady, ready);
        ASSERT_TRUE(Until([&] { return Entities() && Entities()->GetEntity(secondId); })) << log.AllText();
    }
    static QELT::World::NetworkEntityManager* Entities() {
        return engine::FindFirstObjectOfType<QELT::World::NetworkEntityManager>();
    }
};

class SalvageEndToEndTest : public LootEndToEndTest {
protected:
    void Configure(QELT::Server::LocalServerConfig& config) override {
        LootEndToEndTest::Configure(config);
        config.Accounts[1].X = 12.0f;  // 2.8 units from the wreck
        config.Accounts[1].Y = 8.0f;
    }
};

TEST_F(SalvageEndToEndTest, AnotherPlayersSalvageDrawsItsLineThatEndsLootedAndItsEmotePopsUp) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    SecondEnters();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Until([&] { return Entities()->GetEntity(WreckId) != nullptr; })) << log.AllText();

    second.Send(PacketType::WreckLootRequest, Packets::WreckLootRequest{WreckId});
    ASSERT_TRUE(Until([&] { return WreckChannelVfx::RemoteLine(secondId) != nullptr; })) << log.AllText();
    engine::Ref<QELT::VFX::Wreck::WreckSalvageLineView> line = WreckChannelVfx::RemoteLine(secondId);
    EXPECT_NEAR(line->Duration(), LocalServerLoot::SalvageMs / 1000.0f, 1e-3f);
    EXPECT_EQ(line->WreckObject(), &Entities()->GetEntity(WreckId)->GetObject());
    EXPECT_EQ(line->ShipObject(), &Entities()->GetEntity(secondId)->GetObject());
    EXPECT_EQ(WreckChannelVfx::OwnLine(), nullptr);

    // The emote relay: the second player's emote over its ship.
    second.Send(PacketType::EmotePlayRequest, Packets::EmotePlayRequest{104});
    ASSERT_TRUE(Until([&] {
        return QELT::VFX::Emotes::EmotePopup::Current(Entities()->GetEntity(secondId)->GetObject()) != nullptr;
    })) << log.AllText();
    EXPECT_EQ(QELT::VFX::Emotes::EmotePopup::Current(Entities()->GetEntity(secondId)->GetObject())
                  ->image->GetSprite()
                  ->Name(),
              "Emotes/104");

    // The salvage completes: the line plays its loot outro and is forgotten.
    ASSERT_TRUE(Until([&] { return !line.Get() || line->Ended(); }, 3 * Limit)) << log.AllText();
    if (line.Get()) EXPECT_TRUE(line->Looted());
    EXPECT_EQ(WreckChannelVfx::RemoteLine(secondId), nullptr);
}

class ChestEndToEndTest : public LootEndToEndTest {
protected:
    void Configure(QELT::Server::LocalServerConfig& config) override {
        LootEndToEndTest::Configure(config);
        config.Accounts[1].X = -4.0f;  // 5.7 units from the chest
        config.Accounts[1].Y = -12.0f;
    }
};

TEST_F(ChestEndToEndTest, AnOpeningIsSharedByTwoShipsOfOneFaction) {
    LogInBoth();
    ASSERT_FALSE(HasFatalFailure());
    SecondEnters();
    ASSERT_FALSE(HasFatalFailure());
    QELT::World::NetworkShipController* chest = nullptr;
    ASSERT_TRUE(Until([&] { return (chest = Entities()->GetEntity(ChestId)) != nullptr; })) << log.AllText();
    auto* view = chest->GetObject().GetComponentInChildren<TreasureChestView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(Until([&] { return view->Fx() != nullptr; }));
    const std::int32_t ownId = QELT::Network::NetworkClient::Instance()->LocalPlayerId();

    QELT::State::TreasureClientState::SendOpen(ChestId);
    ASSERT_TRUE(Until([&] { return view->Channel(); })) << log.AllText();
    TreasureChannelFx* ring = view->Fx();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->OpenerId(), ownId);
    EXPECT_EQ(ring->RuneColor(), QELT::State::FactionCatalog::NickAlly);
    ASSERT_TRUE(Until([&] { return ring->Threads().size() == 2; })) << log.AllText();
    EXPECT_EQ(ring->Threads().count(ownId), 1u);
    EXPECT_EQ(ring->Threads().count(secondId), 1u);
    ASSERT_TRUE(Until([&] { return !secondChest.empty(); }));
    EXPECT_EQ(secondChest.back().State, Packets::TreasureOpenState::Started);
    EXPECT_EQ(secondChest.back().OpenerId, ownId);

    // The opening's 20 s pass on the server's clock at once.
    server->Tick(server->NowMs() + LocalServerLoot::OpenMs);
    ASSERT_TRUE(Until([&] { return view->Hidden(); })) << log.AllText();
    auto* finale = engine::FindFirstObjectOfType<QELT::VFX::Treasure::TreasureChestFinale>();
    ASSERT_NE(finale, nullptr);
    EXPECT_EQ(finale->TargetCount(), 2u);
    ASSERT_TRUE(Until([&] { return secondChest.back().State == Packets::TreasureOpenState::Opened; }));
    EXPECT_NE(secondChest.back().Tier, Packets::TreasureOpenUpdate::NoTier);
    ASSERT_TRUE(Until([&] { return finale->CoinsLaunched(); }));
}

}  // namespace

// The own ship's requests as the server receives them over a logged-in
// connection: attacks with their pending window, the slow field, the speed
// boost request, the repair requests and the move command.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Resources.h"
#include "engine/render/ParticleSystem.h"
#include "hud/ChatController.h"
#include "testing/ChatReads.h"
#include "maps/MapTileLoader.h"
#include "net/tests/NetTestSupport.h"
#include "protocol/CombatPackets.h"
#include "protocol/WorldPackets.h"
#include "state/IslandBattleMatchClientState.h"
#include "state/LocalPlayerCache.h"
#include "world/NetworkShipController.h"
#include "world/ShipAttachedVfx.h"

namespace {

using engine::Vector3;
using QELT::World::NetworkShipController;
using QELT::World::ShipData;
namespace Packets = QELT::Network::Packets;
using QELT::Network::PacketType;

class OwnShipCommandTest : public nettest::NetClientTest {
protected:
    NetworkShipController* own = nullptr;
    NetworkShipController* target = nullptr;

    void SetUp() override {
        NetClientTest::SetUp();
        LoginReady(42);
        auto data = std::make_shared<ShipData>();
        data->reloadTime = 1.0f;
        data->attackRange = 10.0f;
        own = MakeShip("LocalPlayer_42", 42, true, {0, 0, 0}, data);
        target = MakeShip("RemotePlayer_7", 7, false, {5, 0, 0}, data);
        Frame();  // both start
        own->SetHPFromServer(1000, 1000);
        target->SetHPFromServer(1000, 1000);
        own->SetAttackRangeFromServer(10.0f);
        own->SetReloadTimeFromServer(1.0f);
    }
    void TearDown() override {
        QELT::State::LocalPlayerCache::Reset();
        QELT::Network::IslandBattleMatchClientState::Reset();
        NetClientTest::TearDown();
    }

    static NetworkShipController* MakeShip(const char* name, std::int32_t id, bool local, Vector3 at,
                                           std::shared_ptr<const ShipData> data) {
        engine::Object* o = engine::Object::Create(name);
        o->SetPosition(at);
        auto* ship = o->AddComponent<NetworkShipController>();
        ship->shipData = std::move(data);
        ship->Initialize(id, local);
        if (local) {
            // The aura plays a real particle system, so it needs a template that has one.
            engine::Resources::RegisterTemplate("Fx/TestHealAura",
                                                [](engine::Object& root) { engine::AddParticleSystem(root); });
            o->AddComponent<QELT::World::ShipHealAura>()->effectPrefab =
                engine::Resources::LoadTemplate("Fx/TestHealAura");
        }
        return ship;
    }
    // Frames that let the client's sends reach the server.
    int Count(PacketType type) {
        Frames(3);
        return server->CountOf(type);
    }
};

TEST_F(OwnShipCommandTest, TwoAttackWishesWithinTheWindowSendOne) {
    EXPECT_TRUE(own->AttackTarget(target));
    eng.Step(0.1);
    EXPECT_FALSE(own->AttackTarget(target));  // pending: no second command
    EXPECT_EQ(Count(PacketType::AttackCommand), 1);
    const auto sent = server->ReceivedOf<Packets::AttackCommand>(PacketType::AttackCommand);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Packets::AttackCommand{42, 7}));

    // No answer: the window lapses by itself and the next wish sends again.
    eng.Step(0.25);
    EXPECT_TRUE(own->AttackTarget(target));
    EXPECT_EQ(Count(PacketType::AttackCommand), 2);

    // The server's hit restarts the reload from its arrival: no attack for 1 s.
    own->ResetAttackCooldown();
    eng.Step(0.5);
    EXPECT_FALSE(own->AttackTarget(target));
    eng.Step(0.6);
    EXPECT_TRUE(own->AttackTarget(target));
    // A rejection clears the pending mark at once.
    own->OnAttackRejected();
    EXPECT_TRUE(own->AttackTarget(target));
    EXPECT_EQ(Count(PacketType::AttackCommand), 4);
}

TEST_F(OwnShipCommandTest, AttackableFlagHoldsForPlayersOnly) {
    struct Row {
        std::int32_t id;
        bool attackable;
        float distance;
        bool sent;
    } rows[] = {
        {7, true, 5.0f, true},
        {7, false, 5.0f, false},  // a player that may not be attacked
        {-7, false, 5.0f, true},  // computer-controlled: not held to the flag
        {7, true, 10.5f, false},  // out of range
    };
    int expected = 0;
    for (const Row& row : rows) {
        target->Initialize(row.id, false);
        target->SetAttackable(row.attackable);
        target->GetObject().SetPosition({row.distance, 0, 0});
        own->ClearAttackPending();
        EXPECT_EQ(own->AttackTarget(target), row.sent) << row.id << " " << row.attackable << " " << row.distance;
        expected += row.sent ? 1 : 0;
        EXPECT_EQ(Count(PacketType::AttackCommand), expected);
    }
    // A dead target is never attacked.
    target->Initialize(7, false);
    target->SetAttackable(true);
    target->GetObject().SetPosition({5, 0, 0});
    target->SetHPFromServer(1000, 0);
    own->ClearAttackPending();
    EXPECT_FALSE(own->AttackTarget(target));
}

TEST_F(OwnShipCommandTest, BoostRequestWaitsForConfirmationAndCooldown) {
    own->ActivateSpeedBoost();
    own->ActivateSpeedBoost();  // within 0.5 s: not again
    EXPECT_EQ(Count(PacketType::SpeedBoostCommand), 1);
    const auto sent = server->ReceivedOf<Packets::SpeedBoostCommand>(PacketType::SpeedBoostCommand);
    EXPECT_EQ(sent[0], (Packets::SpeedBoostCommand{42, 5.0f}));
    // The confirmation starts the boost; the own ship keeps the server's segment speed.
    own->SetMoveSpeedFromServer(4.0f);
    own->Boost()->ApplyServerConfirmed(1.5f, 5.0f);
    EXPECT_TRUE(own->IsSpeedBoosted());
    EXPECT_EQ(own->GetMoveSpeed(), 4.0f);
    own->ActivateSpeedBoost();  // cooling down
    EXPECT_EQ(Count(PacketType::SpeedBoostCommand), 1);
    // A remote ship boosts at once, at base speed x multiplier.
    target->SetMoveSpeedFromServer(2.0f);
    target->ActivateSpeedBoost();
    EXPECT_EQ(target->GetMoveSpeed(), 3.0f);
    for (int i = 0; i < 6; ++i) eng.Step(1.0);
    EXPECT_EQ(target->GetMoveSpeed(), 2.0f);
    EXPECT_FALSE(own->IsSpeedBoosted());
}

TEST_F(OwnShipCommandTest, SlowFieldNoticeWhereTheMapForbidsIt) {
    auto* chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
    auto* loader = engine::Object::Create("Map")->AddComponent<QELT::Maps::MapTileLoader>();
    loader->LoadMapTile(2);  // player-versus-environment
    QELT::State::LocalPlayerCache::SetEntitlementExpiry(NetworkShipController::SlowFieldItemId,
                                                        QELT::Network::NetworkTime::ServerNowMs() + 600000);
    own->ActivateSlowField();
    eng.Step(1.0);
    own->ActivateSlowField();  // within 2 s: no second notice
    eng.Step(1.1);
    own->ActivateSlowField();
    EXPECT_EQ(QELT::Testing::SystemTexts(*chat).size(), 2u);
    EXPECT_EQ(Count(PacketType::SlowFieldCommand), 0);

    // Without the item the command goes out when ready, once per pending window.
    QELT::State::LocalPlayerCache::Reset();
    own->ActivateSlowField();
    own->ActivateSlowField();
    EXPECT_EQ(Count(PacketType::SlowFieldCommand), 1);
    // The same zone confirmed twice starts the cooldown once.
    own->ApplyServerConfirmedSlowField(31, 6.0f);
    eng.Step(2.0);
    own->ApplyServerConfirmedSlowField(31, 6.0f);
    EXPECT_NEAR(own->GetSlowFieldCooldownLeft(), 58.0f, 1e-3f);
    EXPECT_NEAR(own->GetSlowFieldTimeLeft(), 4.0f, 1e-3f);
    own->ActivateSlowField();
    EXPECT_EQ(Count(PacketType::SlowFieldCommand), 1);
    // A seed from the login snapshot longer than the catalogue's cooldown wins.
    own->InitializeSlowFieldCooldownFromServer(90.0f);
    EXPECT_FLOAT_EQ(own->GetSlowFieldCooldown(), 90.0f);
    EXPECT_NEAR(own->GetSlowFieldCooldownLeft(), 90.0f, 1e-3f);
    own->InitializeSlowFieldCooldownFromServer(30.0f);
    EXPECT_FLOAT_EQ(own->GetSlowFieldCooldown(), 60.0f);
    EXPECT_NEAR(own->GetSlowFieldCooldownLeft(), 30.0f, 1e-3f);
}

TEST_F(OwnShipCommandTest, RepairRequestsFollowDelayAndInterval) {
    auto* aura = own->GetComponent<QELT::World::ShipHealAura>();
    // Frames of 0.1 s with the ship's step after each (a request reaches the server a frame later).
    auto run = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0 + 0.5); ++i) {
            Frame(0.1);
            own->Tick(0.1f);
        }
    };
    own->SetRegenDataFromServer(100.0f, 2.0f, 3.0f);
    own->SetRegenEnabled(true);
    own->SetHPFromServer(1000, 500);
    own->NotifyDamageReceived();
    own->Tick(0.0f);
    EXPECT_TRUE(aura->IsPlaying());
    run(2.7);
    EXPECT_EQ(server->CountOf(PacketType::HealRequestCommand), 0);  // not before the 3 s delay
    run(0.6);
    EXPECT_EQ(server->CountOf(PacketType::HealRequestCommand), 1);
    run(1.4);
    EXPECT_EQ(server->CountOf(PacketType::HealRequestCommand), 1);  // not more often than every 2 s
    run(0.6);
    EXPECT_EQ(server->CountOf(PacketType::HealRequestCommand), 2);
    // At full hit points the aura stops and nothing is asked.
    own->ApplyServerHeal(1000, 1000);
    run(3.0);
    EXPECT_FALSE(aura->Particles()->IsEmitting());  // ended; live particles may still fade out
    EXPECT_EQ(server->CountOf(PacketType::HealRequestCommand), 2);
}

TEST_F(OwnShipCommandTest, MoveOrderTravelsAsAnUnreliableCommand) {
    own->SetMoveSpeedFromServer(6.0f);
    own->SetReadyToPlay(true);
    own->SetDestination({10, 0, 4});
    EXPECT_FALSE(own->MoveCommandAcknowledged());
    Frames(3);
    std::vector<Packets::MoveCommand> moves;
    for (const nettest::Received& r : server->received) {
        if (r.type != static_cast<std::uint16_t>(PacketType::MoveCommand)) continue;
        EXPECT_EQ(r.method, engine::transport::DeliveryMethod::Unreliable);
        engine::transport::ByteReader reader(r.body);
        moves.emplace_back().Deserialize(reader);
    }
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].EndPos, (engine::Vector2{10.0f, 4.0f}));
    EXPECT_EQ(moves[0].Speed, 6.0f);
    EXPECT_EQ(moves[0].Timestamp, own->LastPredictedCommandMs());
    // The server's segment acknowledges the order.
    Packets::TrajectoryUpdate answer;
    answer.PlayerId = 42;
    answer.EndPos = {10.0f, 4.0f};
    answer.NewSpeed = 6.0f;
    answer.Timestamp = own->LastPredictedCommandMs();
    answer.AckCommandMs = own->LastPredictedCommandMs();
    eng.Step(0.05);
    own->OnTrajectoryUpdate(answer, false);
    EXPECT_TRUE(own->MoveCommandAcknowledged());
}

}  // namespace

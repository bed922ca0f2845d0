// Combat and ability handlers: record bytes written out by hand, fed to the
// handlers over a context with a scene (entity manager, own ship, a patrol,
// area zones, death screen), and followed into the ships and stores.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "content/CombatHudTemplates.h"
#include "engine/SceneGraph.h"
#include "hud/DeathScreenView.h"
#include "ui/UIManager.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/transport/WireError.h"
#include "hud/DeathScreenController.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/OwnShipEffectSeed.h"
#include "handlers/AbilityHandlers.h"
#include "handlers/CombatHandlers.h"
#include "protocol/tests/WireTestUtil.h"
#include "state/SelfStatusClientState.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipData.h"

namespace {

// The program's death overlay on a UIManager of the test's own.
void GiveDeathScreenTemplate(QELT::Hud::DeathScreenController& death) {
    // Adds a UIManager only when none is found, so a second call does not create another.
    if (!engine::FindFirstObjectOfType<QELT::UI::UIManager>(true))
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
    death.deathScreenTemplate = QELT::Content::DeathScreenTemplate();
}

using QELT::Audio::SfxId;
using QELT::Network::PacketType;
using QELT::Network::Handlers::NetworkHandlerContext;
using QELT::Network::Packets::Testing::Bytes;
using QELT::Network::Packets::Testing::Le;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;

constexpr std::int32_t OwnId = 42;

// Each test starts with own ship 42 at 1000 of 1000 hit points and patrol -1 at 500 of 500, both
// at rest in a bound scene. Messages go straight to the handlers as bytes; results are read from
// the ships, the zones, the death screen, the log and the played sounds.
class CombatHandlersTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // The own ship's slow-field confirmations, counted from its log lines.
    int SlowFieldConfirmations() const {
        // Counts matching log entries, each at most once. The count depends on the exact wording,
        // so a reworded log line makes it 0.
        int n = 0;
        for (const auto& entry : log.Entries())
            n += entry.text.find("confirmed by server, cooldown started") != std::string::npos;
        return n;
    }
    // Supplies the own id without a login. It is declared before the handlers and so destroyed
    // after them, which matters because they keep using it.
    NetworkHandlerContext context{[] { return OwnId; }};
    QELT::World::NetworkEntityManager* manager = nullptr;
    QELT::World::AoeZoneManager* zones = nullptr;
    QELT::Hud::DeathScreenController* death = nullptr;
    std::map<PacketType, std::unique_ptr<QELT::Network::IPacketHandler>> handlers;
    QELT::Testing::SoundRig sound;

    void SetUp() override {
        eng.Step(0.0);
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        // The template has to be set before the spawns below, which build their ships from it.
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        manager->SpawnLocalPlayer(OwnId, {0.0f, 0.0f, 0.0f});
        manager->LocalPlayer()->SetHPFromServer(1000, 1000);
        Packets::EntityEnterAOI patrol;
        patrol.EntityId = -1;
        patrol.MaxHp = patrol.CurrentHp = 500;
        manager->SpawnRemotePlayer(patrol);
        zones = engine::Object::Create("Zones")->AddComponent<QELT::World::AoeZoneManager>();
        // An empty template stands in for the decal, so zones can be placed without any real
        // asset.
        engine::Resources::RegisterTemplate("Test/ZoneDecal", [](engine::Object&) {});
        zones->zoneDecalPrefab = engine::Resources::LoadTemplate("Test/ZoneDecal");
        death = engine::Object::Create("Death")->AddComponent<QELT::Hud::DeathScreenController>();
        GiveDeathScreenTemplate(*death);
        context.EntityManager = manager;
        context.AoeZoneManager = zones;
        context.DeathScreenController = death;
        context.IsGameplaySceneBound = true;
        const auto sink = [this](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler> handler) {
            handlers[type] = std::move(handler);
        };
        // The handlers look at this context on each message instead of keeping a copy: later tests
        // change IsGameplaySceneBound and HitEventHandler after registration and expect the change
        // to take effect.
        QELT::Network::Handlers::RegisterCombatHandlers(context, sink);
        QELT::Network::Handlers::RegisterAbilityHandlers(context, sink);
        // The seed and the status store are static, so leftovers from an earlier test would spoil
        // the counts of pending effects and active statuses.
        QELT::Network::OwnShipEffectSeed::Reset();
        QELT::State::SelfStatusClientState::Reset();
    }
    void TearDown() override {
        QELT::Network::OwnShipEffectSeed::Reset();
        QELT::State::SelfStatusClientState::Reset();
        // From here on manager, zones and death point at destroyed objects. The fixture only
        // borrows them and must not use them again.
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }

    void Dispatch(PacketType type, const Bytes& body) {
        engine::transport::ByteReader reader(body);
        // With at(), a type that has no handler throws out_of_range and fails the test, where
        // operator[] would insert a null pointer and then call through it.
        handlers.at(type)->Handle(reader);
    }
    // Looked up afresh on each call because ClearAllEntities removes the ships, so a pointer kept
    // across it would be stale.
    NetworkShipController* Own() const { return manager->LocalPlayer(); }
    NetworkShipController* Patrol() const { return manager->GetEntity(-1); }
    // Writes the zone record field by field, 41 bytes in all. The cast time is not sent but
    // follows from expiresAt minus durationMs: now + 2000 with a duration of 6000 means a cast
    // 4000 ms ago.
    static Bytes ZoneBytes(std::int32_t id, std::int32_t owner, std::int64_t expiresAt, std::int32_t durationMs) {
        Le le;
        le.I32(id)
            .I32(owner)
            .F32(1.0f)
            .F32(2.0f)
            .F32(8.0f)
            .I64(expiresAt)
            .F32(0.5f)
            .I32(durationMs)
            .I32(0)
            .Boolean(false);
        return le.bytes;
    }
};

TEST_F(CombatHandlersTest, EveryCombatAndAbilityTypeHasOneHandler) {
    for (PacketType type :
         {PacketType::HitEvent, PacketType::KillEvent, PacketType::RespawnEvent, PacketType::AttackRejected,
          PacketType::SpeedModifierUpdate, PacketType::HpRegenEvent, PacketType::RegenStateUpdate,
          PacketType::AoeZoneCreated, PacketType::AoeZoneExpired, PacketType::InvisibilityState,
          PacketType::BookStanceChangedEvent, PacketType::SelfStatusUpdate, PacketType::SelfHealState,
          PacketType::ShipEffectState, PacketType::BanderaPvpSkillState, PacketType::BanderaPvpActivateResponse,
          PacketType::PortPvpState}) {
        EXPECT_TRUE(handlers.contains(type)) << QELT::Network::PacketTypeLabel(type);
    }
    // The 17 types listed above are all present, so a size of 17 means that no other type was
    // registered.
    EXPECT_EQ(handlers.size(), 17u);
}

// A body one byte short fails in the reader and leaves the ships as they were.
TEST_F(CombatHandlersTest, ShortBodiesChangeNothing) {
    // Complete and valid, this one proves that the handler works and leaves the patrol at 100, so
    // that the 400 in the short body below would be noticed if it were applied.
    const Bytes regen = Le().I32(-1).I32(100).I32(500).bytes;
    Dispatch(PacketType::HpRegenEvent, regen);
    EXPECT_EQ(Patrol()->GetCurrentHP(), 100);
    // The sunk ship is the second id, here the own ship; the first is the other party.
    const Bytes kill = Le().I32(7).I32(OwnId).Boolean(false).I32(0).bytes;
    const Bytes respawn = Le().I32(OwnId).F32(1.0f).F32(2.0f).I32(900).I32(1000).I32(1).I32(0).bytes;
    // The pairs are taken by value because the elements of an initializer list are const, while
    // pop_back needs a body it can change.
    for (auto [type, body] : {std::pair{PacketType::HpRegenEvent, Le().I32(-1).I32(400).I32(500).bytes},
                              std::pair{PacketType::KillEvent, kill}, std::pair{PacketType::RespawnEvent, respawn},
                              std::pair{PacketType::AoeZoneCreated, ZoneBytes(3, 7, 0, 1000)}}) {
        // Cuts into the last field only, so all the fields before it still decode. A handler that
        // acted on them before reading to the end would fail the checks after the loop.
        body.pop_back();
        EXPECT_THROW(Dispatch(type, body), engine::transport::WireError) << QELT::Network::PacketTypeLabel(type);
    }
    EXPECT_EQ(Patrol()->GetCurrentHP(), 100);
    EXPECT_FALSE(Own()->IsDead());
    EXPECT_FALSE(death->IsShown());
    EXPECT_TRUE(zones->Zones().empty());
    EXPECT_EQ(Own()->TeleportCount(), 0);
}

TEST_F(CombatHandlersTest, OwnSinkingShowsTheDeathScreenAndTheRespawnBringsTheShipBack) {
    Dispatch(PacketType::KillEvent, Le().I32(-1).I32(-1).Boolean(false).I32(0).bytes);  // another ship
    EXPECT_FALSE(Own()->IsDead());
    EXPECT_FALSE(death->IsShown());

    Dispatch(PacketType::KillEvent, Le().I32(-1).I32(OwnId).Boolean(false).I32(0).bytes);
    EXPECT_TRUE(Own()->IsDead());
    EXPECT_TRUE(death->IsShown());
    // No frame is stepped after the kill, so the overlay still shows its full starting count.
    EXPECT_FLOAT_EQ(death->Overlay()->CountdownSec(), 15.0f);

    // Another entity's respawn only logs.
    Dispatch(PacketType::RespawnEvent, Le().I32(-1).F32(5.0f).F32(6.0f).I32(500).I32(500).I32(1).I32(0).bytes);
    EXPECT_TRUE(log.Contains("[RespawnEventHandler] Respawn entity -1 → map 1 pos (5.0,6.0) HP 500/500"));
    EXPECT_TRUE(Own()->IsDead());

    // The teleport finds the own ship through the client instance.
    auto* client = engine::Object::Create("NetworkRoot")->AddComponent<QELT::Network::NetworkClient>();
    // The client has a handler context of its own, separate from the fixture's. Without the
    // manager there, the teleport would not find the ship even though the handler itself knows it.
    client->HandlerContext().SetEntityManager(manager);
    Dispatch(PacketType::RespawnEvent, Le().I32(OwnId).F32(30.5f).F32(-4.25f).I32(900).I32(1000).I32(1).I32(0).bytes);
    EXPECT_FALSE(Own()->IsDead());
    EXPECT_EQ(Own()->GetCurrentHP(), 900);
    EXPECT_EQ(Own()->GetMaxHP(), 1000);
    // The two coordinates on the wire are x and z, so the second value, -4.25, lands in z and not
    // in y. Both are exact in binary.
    EXPECT_FLOAT_EQ(Own()->GetObject().Position().x, 30.5f);
    EXPECT_FLOAT_EQ(Own()->GetObject().Position().z, -4.25f);
    EXPECT_FALSE(death->IsShown());
    // The whole list is compared, which also shows that the patrol's sinking and respawn made no
    // sound.
    EXPECT_EQ(sound.Played(), (std::vector<SfxId>{SfxId::DeathSting, SfxId::Respawn}));
}

TEST_F(CombatHandlersTest, RejectedAttackBoostAndRegeneration) {
    // Puts the ship into the state that a rejection ends; the message for ship 7 must leave it
    // alone, and the one for 42 must clear it.
    Own()->MarkAttackPending();
    Dispatch(PacketType::AttackRejected, Le().I32(7).bytes);  // not the own ship
    EXPECT_TRUE(Own()->IsAttackPending());
    Dispatch(PacketType::AttackRejected, Le().I32(OwnId).bytes);
    EXPECT_FALSE(Own()->IsAttackPending());

    // Duration 0: the multiplier is taken, no boost starts, no sound.
    Dispatch(PacketType::SpeedModifierUpdate, Le().I32(-1).F32(2.0f).F32(0.0f).bytes);
    EXPECT_FLOAT_EQ(Patrol()->GetSpeedBoostMultiplier(), 2.0f);
    EXPECT_FALSE(Patrol()->IsSpeedBoosted());
    Dispatch(PacketType::SpeedModifierUpdate, Le().I32(OwnId).F32(1.5f).F32(5.0f).bytes);
    EXPECT_TRUE(Own()->IsSpeedBoosted());
    Dispatch(PacketType::SpeedModifierUpdate, Le().I32(999).F32(1.5f).F32(5.0f).bytes);  // not in view: dropped

    // This message carries no ship id: it applies to the own ship.
    Dispatch(PacketType::RegenStateUpdate, Le().Boolean(true).bytes);
    EXPECT_TRUE(Own()->IsRegenEnabled());
    EXPECT_TRUE(log.Contains("[RegenStateUpdateHandler] Regen confirmed by server: ON"));
    Dispatch(PacketType::HpRegenEvent, Le().I32(OwnId).I32(700).I32(1000).bytes);
    // The message carries the resulting hit points, not an amount to add: the ship goes from 1000
    // to 700.
    EXPECT_EQ(Own()->GetCurrentHP(), 700);
    // One sound for each of the three messages that took effect on the own ship with something to
    // hear. The stranger's rejection, the patrol's multiplier and the regeneration switch stay
    // silent.
    EXPECT_EQ(sound.Played(), (std::vector<SfxId>{SfxId::AttackRejected, SfxId::SpeedBoost, SfxId::RegenTick}));
}

TEST_F(CombatHandlersTest, ZonesBeforeBindingAreDroppedAndLateOnesAreSilent) {
    // Read once, so that the expiry times of all the zones are measured from the same moment.
    const std::int64_t now = QELT::Network::NetworkTime::ServerNowMs();
    // Turns the scene gate off after registration, while the zone manager is still set, so only
    // the flag can cause the drop.
    context.IsGameplaySceneBound = false;
    Dispatch(PacketType::AoeZoneCreated, ZoneBytes(1, OwnId, now + 6000, 6000));
    EXPECT_TRUE(log.Contains("[AoeZoneCreatedHandler] Ignoring AoE zone 1 before gameplay scene is bound"));
    EXPECT_TRUE(zones->Zones().empty());
    context.IsGameplaySceneBound = true;

    // Fresh own zone, twice: placed once, the cooldown started once.
    Dispatch(PacketType::AoeZoneCreated, ZoneBytes(2, OwnId, now + 6000, 6000));
    Dispatch(PacketType::AoeZoneCreated, ZoneBytes(2, OwnId, now + 6000, 6000));
    // Zones are told apart by id: the repeated id 2 does not add a second one.
    EXPECT_EQ(zones->Zones().size(), 1u);
    EXPECT_EQ(SlowFieldConfirmations(), 1);
    // Cast 4 s ago (2 s of 6 left): placed silently, confirms nothing.
    Dispatch(PacketType::AoeZoneCreated, ZoneBytes(3, OwnId, now + 2000, 6000));
    EXPECT_EQ(zones->Zones().size(), 2u);
    EXPECT_EQ(SlowFieldConfirmations(), 1);
    // Both sounds belong to zone 2, since zone 1 was dropped and zone 3 was placed silently.
    EXPECT_EQ(sound.Played(), (std::vector<SfxId>{SfxId::IceCast, SfxId::IceCast}));

    Dispatch(PacketType::AoeZoneExpired, Le().I32(2).bytes);
    Dispatch(PacketType::AoeZoneExpired, Le().I32(77).bytes);  // unknown: nothing
    // Zone 2 is gone and zone 3 stays; the unknown id 77 removes nothing and does not throw.
    EXPECT_EQ(zones->Zones().size(), 1u);
}

TEST_F(CombatHandlersTest, ShipEffectsGoToTheShipOrWaitForTheOwnSpawn) {
    // Effect kind 3 on the wire is Counter, and the last field, 25, becomes its Strength.
    Dispatch(PacketType::ShipEffectState, Le().I32(-1).U8(3).I32(4000).U16(25).bytes);
    ASSERT_TRUE(Patrol()->Effect(Packets::ShipEffectKind::Counter).has_value());
    EXPECT_EQ(Patrol()->Effect(Packets::ShipEffectKind::Counter)->Strength, 25);

    // Without the own ship, the own frost waits in the seed; a stranger's is dropped.
    manager->ClearAllEntities();
    Dispatch(PacketType::ShipEffectState, Le().I32(OwnId).U8(1).I32(4000).U16(0).bytes);
    Dispatch(PacketType::ShipEffectState, Le().I32(OwnId).U8(4).I32(1000).U16(3).bytes);  // burst: not kept
    Dispatch(PacketType::ShipEffectState, Le().I32(-9).U8(1).I32(4000).U16(0).bytes);
    // Of the three messages only the first is kept: the second is the own ship's but of a kind
    // that is not held back, and the third names another ship. The size is asserted because
    // begin() of an empty container must not be dereferenced.
    ASSERT_EQ(QELT::Network::OwnShipEffectSeed::Pending().size(), 1u);
    EXPECT_EQ(QELT::Network::OwnShipEffectSeed::Pending().begin()->first, Packets::ShipEffectKind::Frost);
}

// A hit sets the target's hit points; a hit on a ship the client does not
// hold is dropped with a warning and both ids are asked for again.
TEST_F(CombatHandlersTest, HitsOnShipsNotHeldAreAskedForAgain) {
    auto* client = engine::Object::Create("NetworkRoot")->AddComponent<QELT::Network::NetworkClient>();
    client->HandlerContext().SetEntityManager(manager);
    auto* hits = engine::Object::Create("Hits")->AddComponent<QELT::World::HitEventHandler>();
    // SetUp leaves this pointer unset, so a test that sends a HitEvent has to supply the handler
    // first.
    context.HitEventHandler = hits;
    // The hp argument is what the target has left after the hit, not the damage. With 300 the
    // patrol drops from 500 to exactly 300, which here agrees with the 200 in the field before it.
    const auto hit = [](std::int32_t attacker, std::int32_t target, std::int32_t hp) {
        return Le().I32(attacker).I32(target).I32(200).I32(hp).I32(500).I32(0).Boolean(false).I32(1).I32(1).bytes;
    };
    Dispatch(PacketType::HitEvent, hit(OwnId, -1, 300));
    EXPECT_EQ(Patrol()->GetCurrentHP(), 300);
    // Neither ship is held, so both ids must end up on the resync list, while the patrol keeps its
    // 300.
    Dispatch(PacketType::HitEvent, hit(-77, -555, 0));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[HitEventHandler] Target ship -555 not found"));
    EXPECT_EQ(manager->PendingAoiResyncIds(), (std::vector<std::int32_t>{-555, -77}));  // target first
    EXPECT_EQ(Patrol()->GetCurrentHP(), 300);
}

TEST_F(CombatHandlersTest, SelfStatusKindsMapToTheStoreIds) {
    Dispatch(PacketType::SelfStatusUpdate, Le().U8(9).I32(-1).F32(1.0f).bytes);
    // The remaining time of -1 is stored as it came, and the status still counts as active in the
    // total at the end.
    EXPECT_EQ(QELT::State::SelfStatusClientState::RemainingMs(QELT::State::SelfStatusId::HullDamaged), -1);
    Dispatch(PacketType::SelfStatusUpdate, Le().U8(1).I32(3000).F32(0.4f).bytes);
    EXPECT_EQ(QELT::State::SelfStatusClientState::RemainingMs(QELT::State::SelfStatusId::Slowed), 3000);
    Dispatch(PacketType::SelfStatusUpdate, Le().U8(10).I32(3000).F32(0.4f).bytes);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[SelfStatusUpdate] Nieznany status 10"));
    // Kinds 9 and 1 make the two entries. The unknown kind 10 is logged and adds nothing, although
    // its body is otherwise well formed.
    EXPECT_EQ(QELT::State::SelfStatusClientState::Active().size(), 2u);
}

}  // namespace

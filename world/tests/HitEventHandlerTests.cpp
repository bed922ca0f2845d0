// Confirmed hits on the fake clock: the number shown is the drop of the
// target's hit points; a hit without a shooter is shown at once; a hit whose
// attacker is not in view waits 0.6 s of unscaled time for it; a kill shows
// its explosion and starts the sinking, or is left to the island-battle finale.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "hud/DamagePopup.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "state/IslandBattleMatchClientState.h"
#include "world/GameConstants.h"
#include "protocol/CombatPackets.h"
#include "protocol/WorldPackets.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipData.h"
#include "world/ShipController.h"

namespace {

using QELT::World::HitEventHandler;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
using QELT::World::ShipController;
namespace Packets = QELT::Network::Packets;

constexpr std::int32_t OwnId = 42;

class HitEventHandlerTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    NetworkEntityManager* manager = nullptr;
    HitEventHandler* hits = nullptr;
    std::shared_ptr<const engine::Template> boom;
    std::shared_ptr<const QELT::World::ShipData> armed;
    std::shared_ptr<const QELT::World::ShipData> plain;
    std::vector<int> numbers;
    std::vector<const engine::Object*> anchors;
    engine::EventToken popupToken = 0;

    void SetUp() override {
        engine::SceneManager::RegisterScene("HitTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("HitTest");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Test/Boom", [](engine::Object&) {});
        boom = engine::Resources::LoadTemplate("Test/Boom");
        engine::Resources::RegisterTemplate("Test/Ball",
                                            [](engine::Object& root) { root.AddComponent<QELT::World::Projectile>(); });
        auto data = std::make_shared<QELT::World::ShipData>();
        data->projectilePrefab = engine::Resources::LoadTemplate("Test/Ball");
        data->projectileSpeed = 40.0f;
        armed = data;
        // Ship data without a cannonball: the own ship needs ship data to spawn.
        plain = std::make_shared<const QELT::World::ShipData>();
        // Both ships without a bobbing, which cannot sink: a killed one is pooled at once.
        engine::Resources::RegisterTemplate("Test/Ship", [this](engine::Object& root) {
            auto* ship = root.AddComponent<NetworkShipController>();
            ship->_explosionPrefab = boom;
            ship->shipData = plain;
        });
        engine::Resources::RegisterTemplate("Test/Gunship", [this](engine::Object& root) {
            auto* ship = root.AddComponent<NetworkShipController>();
            ship->_explosionPrefab = boom;
            ship->shipData = armed;
        });
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        manager->shipBasePrefab = engine::Resources::LoadTemplate("Test/Ship");
        manager->SpawnLocalPlayer(OwnId, {0, 0, 0});
        hits = engine::Object::Create("Hits")->AddComponent<HitEventHandler>();
        eng.Step(1.0 / 60.0);
        popupToken = QELT::Hud::DamagePopup::Created.Subscribe([this](const QELT::Hud::DamagePopup& popup) {
            numbers.push_back(popup.Damage());
            anchors.push_back(popup.Anchor());
        });
    }
    void TearDown() override {
        QELT::Hud::DamagePopup::Created.Unsubscribe(popupToken);
        QELT::Maps::IslandBattleFinaleSequence::EndNow();
        QELT::Network::IslandBattleMatchClientState::Reset();
        engine::Engine::DestroyAllObjects();
        QELT::World::Projectile::ResetForTests();
        ShipController::ResetShotsForTests();
        engine::Resources::ResetForTests();
    }
    NetworkShipController* Enter(std::int32_t id, int hp = 500, const char* templ = "Test/Ship", float x = 0.0f) {
        manager->shipBasePrefab = engine::Resources::LoadTemplate(templ);
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {x, 0.0f};
        entry.Destination = entry.Position;
        entry.MaxHp = 500;
        entry.CurrentHp = hp;
        manager->SpawnRemotePlayer(entry);
        eng.Step(0.0);  // its first frame applies the entry's hit points
        NetworkShipController* ship = manager->GetEntity(id);
        ship->SetHPFromServer(500, hp);
        return ship;
    }
    static Packets::HitEvent Hit(std::int32_t attacker, std::int32_t target, int hpAfter, int damage = 50) {
        Packets::HitEvent h;
        h.AttackerId = attacker;
        h.TargetId = target;
        h.Damage = damage;
        h.TargetCurrentHP = hpAfter;
        h.TargetMaxHP = 500;
        return h;
    }
};

// The number shown is the drop of the hit points, never below 0.
TEST_F(HitEventHandlerTest, ShownNumberIsTheDropOfHitPoints) {
    const struct { int before, after, shown; } cases[] = {{500, 380, 120}, {380, 380, 0}, {300, 420, 0}, {50, -20, 70}};
    std::int32_t id = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        NetworkShipController* ship = Enter(id, c.before);
        numbers.clear();
        anchors.clear();
        hits->Handle(Hit(0, id, c.after, 999));
        EXPECT_EQ(ship->GetCurrentHP(), std::max(c.after, 0));  // the mirror keeps no negative value
        ASSERT_EQ(numbers.size(), 1u);
        EXPECT_EQ(numbers[0], c.shown);
        EXPECT_EQ(anchors[0], &ship->GetObject());
        --id;
    }
}

// Hit points at the ends of their range: the drop is worked out wide and the
// number shown is capped at the largest one, never a wrapped value.
TEST_F(HitEventHandlerTest, DropAcrossTheWholeRangeIsCapped) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
    NetworkShipController* ship = Enter(-1);
    Packets::HitEvent first = Hit(0, -1, top);
    first.TargetMaxHP = top;
    hits->Handle(first);
    ASSERT_EQ(ship->GetCurrentHP(), top);
    numbers.clear();
    Packets::HitEvent second = Hit(0, -1, bottom);
    second.TargetMaxHP = top;
    hits->Handle(second);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0], top);
}

// A killing hit without a shooter shows the number and the explosion at once
// and starts the sinking with no hold: a ship that cannot sink goes to the pool.
TEST_F(HitEventHandlerTest, KillWithoutShooterExplodesAndSinksAtOnce) {
    NetworkShipController* ship = Enter(-7);
    hits->Handle(Hit(0, -7, 0));
    EXPECT_EQ(numbers, (std::vector<int>{500}));
    EXPECT_EQ(ShipController::SpawnedEffectCount(), 1u);
    EXPECT_TRUE(ship->HasExploded());
    EXPECT_EQ(manager->GetEntity(-7), nullptr);
    EXPECT_EQ(manager->PooledShipCount(), 1u);
}

// A hit whose attacker never comes into view is shown after 0.6 s and the attacker is asked for.
TEST_F(HitEventHandlerTest, MissingAttackerWaitsThenShowsAndAsksForIt) {
    Enter(-3);
    hits->Handle(Hit(-99, -3, 400));
    EXPECT_TRUE(numbers.empty());
    ASSERT_EQ(hits->PendingShots().size(), 1u);
    eng.Step(0.5);
    EXPECT_TRUE(numbers.empty());
    eng.Step(0.15);
    EXPECT_EQ(numbers, (std::vector<int>{100}));
    EXPECT_TRUE(hits->PendingShots().empty());
    const auto& asked = manager->PendingAoiResyncIds();
    EXPECT_NE(std::find(asked.begin(), asked.end(), -99), asked.end());
}

// A killing hit whose attacker is missing marks the ship at once, so that its
// removal waits for the shot.
TEST_F(HitEventHandlerTest, KillFromMissingAttackerMarksTheShipAtOnce) {
    NetworkShipController* ship = Enter(-4);
    hits->Handle(Hit(-98, -4, 0));
    EXPECT_TRUE(ship->PendingProjectileDeath());
    EXPECT_TRUE(ship->HasExploded());
    EXPECT_EQ(manager->GetEntity(-4), ship);  // nothing shown yet
    eng.Step(0.7);
    EXPECT_EQ(numbers, (std::vector<int>{500}));
    EXPECT_EQ(manager->GetEntity(-4), nullptr);
}

// A pending shot whose target went to the pool meanwhile is dropped without any display.
TEST_F(HitEventHandlerTest, PendingShotOfAPooledTargetIsDropped) {
    Enter(-5);
    hits->Handle(Hit(-97, -5, 450));
    Packets::EntityLeaveAOI leave;
    leave.EntityId = -5;
    manager->DespawnRemotePlayer(leave);
    eng.Step(0.7);
    EXPECT_TRUE(hits->PendingShots().empty());
    EXPECT_TRUE(numbers.empty());
}

// A hit from an attacker that comes into view 0.3 s later flies as its shot;
// the number shows at the impact, and a kill sinks the target there.
TEST_F(HitEventHandlerTest, LateAttackerFiresThePendingShot) {
    NetworkShipController* target = Enter(-3, 500, "Test/Ship", 20.0f);
    hits->Handle(Hit(-30, -3, 0));
    EXPECT_TRUE(target->PendingProjectileDeath());
    eng.Step(0.3);
    NetworkShipController* gunner = Enter(-30, 500, "Test/Gunship", 0.0f);
    eng.Step(1.0 / 60.0);
    EXPECT_TRUE(hits->PendingShots().empty());
    ASSERT_EQ(QELT::World::Projectile::InFlightCount(), 1u);
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(manager->GetEntity(-3), target);  // still in the map while the shot flies
    for (int i = 0; i < 60 && QELT::World::Projectile::InFlightCount() > 0; ++i) eng.Step(1.0 / 60.0);
    EXPECT_EQ(numbers, (std::vector<int>{500}));
    EXPECT_EQ(anchors[0], &target->GetObject());
    EXPECT_EQ(ShipController::SpawnedEffectCount(), 1u);  // the kill's explosion at the impact
    EXPECT_EQ(manager->GetEntity(-3), nullptr);           // sinking (no bobbing: straight to the pool)
    EXPECT_NE(gunner, nullptr);
}

// An attacker in view whose shot cannot be fired: the hit is shown at once without it.
TEST_F(HitEventHandlerTest, UnfireableShotFallsBackToTheDirectDisplay) {
    Enter(-6);
    Enter(-8);
    hits->Handle(Hit(-8, -6, 470));
    EXPECT_EQ(numbers, (std::vector<int>{30}));
    EXPECT_TRUE(hits->PendingShots().empty());
}

// The own ship: hit taken and hit landed are told; its own kill starts its own sinking.
TEST_F(HitEventHandlerTest, OwnShipHitsAreTold) {
    NetworkShipController* own = manager->LocalPlayer();
    own->SetHPFromServer(500, 500);
    own->MarkAttackPending();
    Enter(-2);
    eng.Step(2.0);
    int taken = 0, landed = 0;
    HitEventHandler::OnLocalPlayerHitTaken().Subscribe([&](const Packets::HitEvent&) { ++taken; });
    HitEventHandler::OnLocalPlayerHitLanded().Subscribe([&](const Packets::HitEvent&) { ++landed; });
    hits->Handle(Hit(OwnId, -2, 450));
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(own->IsAttackPending());  // confirmed: the reload runs from now
    own->OnLocalPlayerKilled();            // the server's death message came first
    hits->Handle(Hit(0, OwnId, 0));
    EXPECT_EQ(taken, 1);
    EXPECT_NEAR(own->GetLastDamageTime(), engine::Time::ScaledTime(), 1e-4f);
    EXPECT_TRUE(own->HasSunkVisual());  // sinks, or its hull is hidden without a bobbing
    EXPECT_LT(own->SunkHideAt(), 0.0f);
    EXPECT_EQ(manager->LocalPlayer(), own);  // the own ship is never pooled by a hit
    HitEventHandler::OnLocalPlayerHitTaken().Clear();
    HitEventHandler::OnLocalPlayerHitLanded().Clear();
}

// In an island battle the last attackable bastion's explosion is held for
// the finale: a bastion killed while another stands explodes at once, the last
// one not (the kill is still marked); with no finale it blows 3 s later.
TEST_F(HitEventHandlerTest, FinaleTakesTheLastBastionOver) {
    QELT::Network::IslandBattleMatchClientState::OnTeleport({7, 0.0f, 0.0f, 0, 0, 0, true, 0});
    manager->shipBasePrefab = QELT::Content::ShipTemplate();
    const auto bastion = [this](std::int32_t id, float x) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.DesignId = QELT::World::GameConstants::DesignIds::BastionT1;
        entry.Position = {x, 20.0f};
        entry.Destination = entry.Position;
        entry.MaxHp = 500;
        entry.CurrentHp = 500;
        entry.Attackable = true;
        manager->SpawnRemotePlayer(entry);
        eng.Step(0.0);
        NetworkShipController* ship = manager->GetEntity(id);
        ship->SetHPFromServer(500, 500);
        return ship;
    };
    // The explosions that play now (each removes itself when it is over).
    const auto explosions = [] {
        int count = 0;
        engine::ForEachLoadedObject([&count](engine::Object& o) {
            count += o.Name() == "ShipExplosion";
            return false;
        });
        return count;
    };
    NetworkShipController* first = bastion(-9, -10.0f);
    NetworkShipController* last = bastion(-10, 10.0f);
    ASSERT_TRUE(first->IsBastionVisual());
    hits->Handle(Hit(0, -9, 0));
    eng.Step();
    EXPECT_EQ(explosions(), 1);
    EXPECT_FALSE(QELT::Maps::IslandBattleFinaleSequence::Instance() &&
                 QELT::Maps::IslandBattleFinaleSequence::Instance()->Armed(-9));
    eng.StepFrames(600, 1.0 / 60.0);  // that explosion is over
    ASSERT_EQ(explosions(), 0);

    hits->Handle(Hit(0, -10, 0));
    EXPECT_TRUE(last->HasExploded());
    eng.Step();
    EXPECT_EQ(explosions(), 0);
    ASSERT_NE(QELT::Maps::IslandBattleFinaleSequence::Instance(), nullptr);
    EXPECT_TRUE(QELT::Maps::IslandBattleFinaleSequence::Instance()->Armed(-10));
    eng.Step(2.8);
    EXPECT_EQ(explosions(), 0);
    eng.Step(0.2);
    EXPECT_EQ(explosions(), 1);
    EXPECT_FALSE(QELT::Maps::IslandBattleFinaleSequence::Instance()->Armed(-10));
    EXPECT_NE(engine::FindObject("FinaleBastion_-10"), nullptr);
    eng.Step(0.6);
    EXPECT_EQ(engine::FindObject("FinaleBastion_-10"), nullptr);
}

// A target the client does not hold: nothing is shown; both ids are asked for.
TEST_F(HitEventHandlerTest, UnknownTargetAsksForBothIds) {
    hits->Handle(Hit(-50, -51, 10));
    EXPECT_TRUE(numbers.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[HitEventHandler] Target ship -51 not found"));
    EXPECT_EQ(manager->PendingAoiResyncIds(), (std::vector<std::int32_t>{-51, -50}));
}

}  // namespace

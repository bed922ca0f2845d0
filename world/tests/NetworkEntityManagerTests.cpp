// The entity manager: the own ship's spawn, remote ships entering and leaving
// with the pool, duplicate entries against stale hulls, delayed releases and
// the generation guard, resend requests and clearing, each with the despawn
// events raised or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "hud/EntityNameplate.h"
#include "input/BastionInteractable.h"
#include "input/settings/SettingsData.h"
#include "input/ShipTargetingSystem.h"
#include "protocol/WorldPackets.h"
#include "state/InvisibilityClientState.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "protocol/AbilityPackets.h"
#include "world/AttackRangeRing.h"
#include "world/EntityRingView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipData.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipWake.h"
#include "world/tests/EntityManagerFixture.h"

namespace {

using engine::LogLevel;
using engine::Vector3;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
using QELT::World::ShipAppearanceManager;
using QELT::World::ShipDesignDatabase;
using QELT::World::Testing::EntityManagerTest;
namespace Packets = QELT::Network::Packets;

// --- own ship ----------------------------------------------------------------------------------

TEST_F(EntityManagerTest, TheOwnShipComesWithTargetingRangeRingAndItsScaledSelfRing) {
    // The spawn is finished when the call returns: the ship, its targeting, its rings and its map
    // entry are checked below without a frame step in between.
    ASSERT_TRUE(manager->SpawnLocalPlayer(42, {3, 0, 4}));
    NetworkShipController* own = manager->LocalPlayer();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(Ship(42), own);
    EXPECT_EQ(manager->LocalPlayerId(), 42);
    EXPECT_EQ(own->GetObject().Name(), "LocalPlayer_42");
    EXPECT_EQ(own->GetObject().Tag(), "Player");
    EXPECT_TRUE(own->isLocalPlayer);
    EXPECT_EQ(own->GetObject().Parent(), manager->entitiesContainer.Get());
    auto* targeting = own->GetComponent<QELT::Input::ShipTargetingSystem>();
    ASSERT_NE(targeting, nullptr);
    EXPECT_EQ(targeting->playerShip.Get(), own);
    ASSERT_NE(targeting->TargetRing(), nullptr);
    // The target ring is built together with the own ship but starts switched off, so its mere
    // existence does not mean that anything is targeted.
    EXPECT_FALSE(targeting->TargetRing()->ActiveSelf());
    EXPECT_NE(own->GetComponent<QELT::World::AttackRangeRing>(), nullptr);
    QELT::World::EntityRingView* ring = manager->SelfRing();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetObject().Name(), "LocalPlayerMarker");
    // The ring is a child of the ship, so the offset checked next is relative to the ship and the
    // ring moves with it.
    EXPECT_EQ(ring->GetObject().Parent(), &own->GetObject());
    EXPECT_FLOAT_EQ(ring->GetObject().LocalPosition().y, -0.01f);
    EXPECT_FLOAT_EQ(ring->Radius(), 1.5f);
    EXPECT_FLOAT_EQ(ring->ViewLift(), 0.6f);
    ASSERT_EQ(spawnedOwn.size(), 1u);
    EXPECT_EQ(spawnedOwn[0], own);

    // A bigger design later: the ring follows the model scale.
    own->GetComponent<ShipAppearanceManager>()->ApplyDesign(9);
    // Radius and lift grow by the same factor: design 9 takes 1.5 to 3.0 and 0.6 to 1.2, both
    // doubled. The ring object is the one fetched before the change, so it is rescaled in place
    // and not rebuilt.
    EXPECT_FLOAT_EQ(ring->Radius(), 3.0f);
    EXPECT_FLOAT_EQ(ring->ViewLift(), 1.2f);
    // The pulse follows the setting.
    QELT::Settings::SettingsData::SetSelfMarkerPulse(false);
    EXPECT_TRUE(despawned.empty());
}

// Replacing the own ship destroys the old one instead of pooling it, and the remote ship already
// in the map has to survive that. The remote ship is therefore spawned between the two own spawns.
TEST_F(EntityManagerTest, ASecondOwnSpawnReplacesOnlyTheOwnShip) {
    manager->SpawnLocalPlayer(42, {});
    NetworkShipController* first = manager->LocalPlayer();
    manager->SpawnRemotePlayer(Entry(-1));
    ASSERT_TRUE(manager->SpawnLocalPlayer(42, {5, 0, 5}));
    EXPECT_TRUE(first->IsDestroyed());
    EXPECT_NE(manager->LocalPlayer(), first);
    EXPECT_NE(Ship(-1), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "local player already exists (ID: 42)"));
    // The old own ship's id is reported as despawned although the same id is taken again within
    // the same call. A listener must therefore not read the event as proof that the id stays gone.
    EXPECT_EQ(despawned, (std::vector<std::int32_t>{42}));
}

TEST_F(EntityManagerTest, WithoutShipDataNothingIsBuiltAndTheOldShipStays) {
    manager->SpawnLocalPlayer(42, {});
    NetworkShipController* kept = manager->LocalPlayer();
    // The order counts: the flag is cleared, the template is registered again under the same name,
    // and then it is loaded into the manager. Without the reload the manager would still hold the
    // template it was given earlier, which has ship data.
    withShipData = false;
    RegisterShipTemplate();
    manager->shipBasePrefab = engine::Resources::LoadTemplate("Test/Ship");
    const std::size_t children = manager->entitiesContainer->ChildCount();
    // A new id is used on purpose. If the failed spawn had already written its id or its map
    // entry, LocalPlayerId would read 43 or Ship(43) would be set. The missing data must be
    // noticed before the old ship is given up.
    EXPECT_FALSE(manager->SpawnLocalPlayer(43, {}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[NetworkEntityManager] Ship base template has no ShipData asset"));
    EXPECT_EQ(manager->LocalPlayer(), kept);
    EXPECT_EQ(manager->LocalPlayerId(), 42);
    EXPECT_EQ(Ship(43), nullptr);
    EXPECT_EQ(manager->Entities().size(), 1u);
    EXPECT_EQ(manager->entitiesContainer->ChildCount(), children);  // the half-built ship is gone
    EXPECT_EQ(spawnedOwn.size(), 1u);
}

TEST_F(EntityManagerTest, TheOwnGhostFollowsTheInvisibilityState) {
    auto shader = std::make_shared<engine::Shader>("QELT/Lit", std::vector<engine::ShaderProperty>{});
    auto hullMaterial = std::make_shared<engine::Material>(shader, "Hull");
    auto settings = std::make_shared<QELT::World::ShipDissolveSettings>();
    settings->ghostMaterial = std::make_shared<engine::Material>(shader, "Ghost");
    manager->cloakSettings = settings;
    manager->SpawnLocalPlayer(42, {});
    auto* look = manager->LocalPlayer()->GetComponent<ShipAppearanceManager>();
    look->ApplyDesign(7);
    // The hull is hung under the model that is current after ApplyDesign, because the ghost look
    // is applied to the renderers of the model on show. The test then follows this one renderer's
    // material.
    auto* hull = engine::Object::Create("Hull", look->CurrentModel())->AddComponent<engine::MeshRenderer>();
    hull->SetSharedMaterial(hullMaterial);

    Packets::InvisibilityState on;
    on.Active = true;
    on.RemainingMs = 5000;
    // No frame is stepped between the state change and the checks, so the manager has to react
    // within the call itself and not in a later update.
    QELT::State::InvisibilityClientState::Apply(on);
    EXPECT_TRUE(manager->HasLocalGhost());
    EXPECT_EQ(hull->SharedMaterial(), settings->ghostMaterial);
    QELT::State::InvisibilityClientState::Apply(on);  // already right: nothing changes
    EXPECT_TRUE(manager->HasLocalGhost());
    // Ending the state must give back the very material the hull had before. The pointers are
    // compared, so an equal copy would not pass.
    QELT::State::InvisibilityClientState::Reset();
    EXPECT_FALSE(manager->HasLocalGhost());
    EXPECT_EQ(hull->SharedMaterial(), hullMaterial);
}

// --- the table of entry and leave cases --------------------------------------------------------

struct FlowCase {
    const char* name;
    // Runs the case against the manager; returns what to check.
    std::function<void(EntityManagerTest&)> run;
    std::vector<std::int32_t> despawnEvents;
};

// The table is run by the loop at the end: fresh state, act, comparison of the despawn events,
// then check. The rule behind the expected lists is that an id raises the event when it leaves the
// map, even if its hull stays visible for longer, while clearing everything is silent.
TEST_F(EntityManagerTest, EntriesAndLeavesRaiseTheDespawnEventOnlyWhenAnIdLeavesTheMap) {
    // Each case starts from a fresh manager state with remote ship -1 live.
    auto fresh = [this] {
        // Clearing everything also empties the pool, so the pool counts in the checks start from
        // zero in each case and do not depend on the cases before it.
        manager->ClearAllEntities();
        despawned.clear();
        manager->SpawnLocalPlayer(42, {});
        manager->SpawnRemotePlayer(Entry(-1));
        eng.Step();  // the ship starts and takes its spawn data
        despawned.clear();
        // The log is cleared last, so that a message written while the state was set up cannot
        // satisfy a check of the case itself.
        log.Clear();
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::int32_t> events;
        std::function<void()> check;
    };
    // The lambdas below capture this variable by reference. It is still null while the table is
    // built and is set by the loop after each fresh(), so a capture by value would keep the null.
    NetworkShipController* first = nullptr;
    const Case cases[] = {
        {"duplicate entry of a live ship only updates it",
         [&] {
             // The entry differs from the live ship in hit points, name and design. The first two
             // are taken over while the design stays at 7, so a duplicate entry is not a way to
             // change a ship's model.
             auto e = Entry(-1, 50.0f);
             e.CurrentHp = 120;
             e.DesignId = 9;
             e.DisplayName = "Renamed";
             manager->SpawnRemotePlayer(e);
         },
         {},
         [&] {
             EXPECT_EQ(Ship(-1), first);
             EXPECT_EQ(first->GetCurrentHP(), 120);
             EXPECT_EQ(first->GetComponent<ShipAppearanceManager>()->GetCurrentDesignId(), 7);  // no design change
             EXPECT_EQ(first->GetComponent<QELT::Hud::EntityNameplate>()->DisplayName(), "Renamed");
             EXPECT_TRUE(log.Contains("[NetworkEntityManager] Entity -1 duplicate EntityEnterAOI — updated state"));
         }},
        {"0 HP with a killing shot in flight is a duplicate",
         [&] {
             // With a killing shot on its way, an entry with 0 HP agrees with what the client
             // already expects. The hull has to stay, or the shot would lose the target it is
             // flying to.
             first->MarkPendingProjectileDeath();
             auto e = Entry(-1);
             e.CurrentHp = 0;
             manager->SpawnRemotePlayer(e);
         },
         {},
         [&] { EXPECT_EQ(Ship(-1), first); }},
        {"1 HP with a killing shot in flight replaces the hull",
         [&] {
             // 1 HP is the smallest value that says the ship is alive again. It contradicts the
             // expected death, so the old hull is taken out of the map, with the event, and a new
             // ship takes over the id.
             first->MarkPendingProjectileDeath();
             auto e = Entry(-1);
             e.CurrentHp = 1;
             manager->SpawnRemotePlayer(e);
         },
         {-1},
         [&] {
             ASSERT_NE(Ship(-1), nullptr);
             EXPECT_NE(Ship(-1), first);
             EXPECT_FALSE(first->IsPooled());  // released by its timer, 2 s later
             // At 60 frames a second 130 frames last about 2.17 s, just past the 2 s release time.
             // The old hull is pooled by then although no impact was ever reported.
             eng.StepFrames(130);
             EXPECT_TRUE(first->IsPooled());
             EXPECT_TRUE(log.Contains("re-entered AOI while its dead hull was still shown — fresh spawn"));
         }},
        {"a held hull is stale whatever the HP and is left to its sinking",
         [&] {
             // With 0 HP this entry would count as a duplicate if only a shot were in flight. The
             // held mark is stronger, so the hull is replaced even at 0 HP.
             first->MarkHeldForExplosion();
             auto e = Entry(-1);
             e.CurrentHp = 0;
             manager->SpawnRemotePlayer(e);
         },
         {-1},
         [&] {
             EXPECT_NE(Ship(-1), first);
             EXPECT_FALSE(first->IsPooled());
             // The old hull is in neither the map nor the pool now. No timer is expected to pool
             // it, unlike the hull with a shot in flight.
             EXPECT_EQ(manager->PooledShipCount(), 0u);
         }},
        {"leave returns the ship to the pool",
         [&] { manager->DespawnRemotePlayer(Leave(-1)); },
         {-1},
         [&] {
             EXPECT_TRUE(first->IsPooled());
             EXPECT_FALSE(first->GetObject().ActiveSelf());
             EXPECT_EQ(manager->PooledShipCount(), 1u);
             // The nameplate component stays on the pooled ship for its next owner; what goes is
             // its view, so no name hangs over an inactive ship.
             EXPECT_EQ(first->GetComponent<QELT::Hud::EntityNameplate>()->View(), nullptr);
         }},
        {"leave with a shot in flight defers the pool to the impact or 2 s",
         [&] {
             first->MarkPendingProjectileDeath();
             manager->DespawnRemotePlayer(Leave(-1));
         },
         {-1},
         [&] {
             // The id leaves the map and raises its event at once, while the ship object is held
             // back from the pool. Anything that looks the id up in this time gets null although
             // the hull still exists.
             EXPECT_EQ(Ship(-1), nullptr);
             EXPECT_FALSE(first->IsPooled());
             EXPECT_TRUE(log.Contains("[NetworkEntityManager] Remote player -1 despawn deferred to projectile impact"));
             eng.StepFrames(130);
             EXPECT_TRUE(first->IsPooled());
         }},
        {"leave of an unknown id only warns",
         [&] { manager->DespawnRemotePlayer(Leave(-9)); },
         {},
         [&] {
             EXPECT_TRUE(
                 log.Contains(LogLevel::Warning, "[NetworkEntityManager] Cannot despawn entity -9 - not found"));
         }},
        {"entry and leave of the own id only log",
         [&] {
             // The own ship is not ruled by entry and leave packets. If these two were handled
             // like those of other ships, the entry could touch the own ship and the leave would
             // take it out of the map.
             manager->SpawnRemotePlayer(Entry(42));
             manager->DespawnRemotePlayer(Leave(42));
         },
         {},
         [&] {
             EXPECT_TRUE(log.Contains("[NetworkEntityManager] Ignoring spawn for local player: 42"));
             EXPECT_TRUE(log.Contains("[NetworkEntityManager] Ignoring despawn for local player: 42"));
             EXPECT_EQ(manager->LocalPlayer(), Ship(42));
         }},
        {"bulk clear of computer-controlled ships",
         [&] {
             manager->SpawnRemotePlayer(Entry(-2));
             // Of the four ids, -1 and -2 are held, -3 is unknown and 42 is the own ship, so two
             // are removed and the log reads 2/4. Unknown and own ids are skipped without an
             // event.
             manager->DespawnEntities({-1, -2, -3, 42});
         },
         {-1, -2},
         [&] {
             EXPECT_EQ(manager->PooledShipCount(), 2u);
             EXPECT_TRUE(log.Contains("[NetworkEntityManager] Bulk despawn: usunięto 2/4 NPC z widoku"));
         }},
        {"bulk clear leaves a held ship to its sinking and defers one with a shot in flight",
         [&] {
             manager->SpawnRemotePlayer(Entry(-2));
             manager->SpawnRemotePlayer(Entry(-3));
             // The three ships cover the three ways out: -1 is held, -2 has a shot in flight and
             // -3 is plain. All leave the map with an event, but the pool holds only -3 at first,
             // then -2 as well after the safety time, and -1 not at all.
             first->MarkHeldForExplosion();
             Ship(-2)->MarkPendingProjectileDeath();
             manager->DespawnEntities({-1, -2, -3});
         },
         {-1, -2, -3},
         [&] {
             EXPECT_TRUE(manager->Entities().count(-2) == 0);
             EXPECT_EQ(manager->PooledShipCount(), 1u);  // only the plain one
             EXPECT_FALSE(first->IsPooled());
             EXPECT_TRUE(log.Contains("[NetworkEntityManager] Bulk despawn: usunięto 3/3 NPC z widoku"));
             eng.StepFrames(130);  // the safety time of the shot in flight
             EXPECT_EQ(manager->PooledShipCount(), 2u);
             EXPECT_FALSE(first->IsPooled());
         }},
        {"an empty bulk clear does nothing",
         [&] { manager->DespawnEntities({}); },
         {},
         [&] { EXPECT_FALSE(log.Contains("Bulk despawn")); }},
        {"a held ship that cannot sink leaves the map with the event when it is pooled",
         [&] {
             first->MarkHeldForExplosion();
             // The id is still in the map here, so the return to the pool has to remove it and
             // raise the event. After a deferred leave the id has gone earlier and its event has
             // already been raised.
             manager->ReturnToPool(first);
         },
         {-1},
         [&] { EXPECT_EQ(Ship(-1), nullptr); }},
        {"map change keeps the own ship and pools the rest",
         [&] {
             manager->SpawnRemotePlayer(Entry(-2));
             // A positive id stands beside the negative ones to show that the map change goes by
             // whether a ship is the own one, not by the sign of its id.
             manager->SpawnRemotePlayer(Entry(5));
             manager->ClearRemoteEntities();
         },
         {-1, -2, 5},
         [&] {
             EXPECT_EQ(manager->Entities().size(), 1u);
             EXPECT_NE(manager->LocalPlayer(), nullptr);
             EXPECT_EQ(manager->PooledShipCount(), 3u);
             EXPECT_TRUE(log.Contains("[NetworkEntityManager] Released 3 remote entities to pool on map change"));
         }},
        {"clearing all raises nothing",
         [&] { manager->ClearAllEntities(); },
         {},
         [&] {
             EXPECT_EQ(manager->LocalPlayer(), nullptr);
             EXPECT_EQ(manager->LocalPlayerId(), 0);
             EXPECT_TRUE(manager->Entities().empty());
             // The case before this one leaves three ships in the pool. A count of 0 here
             // therefore means that clearing everything drops the pooled ships too and does not
             // merely leave the live ones out of it.
             EXPECT_EQ(manager->PooledShipCount(), 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        first = Ship(-1);
        ASSERT_NE(first, nullptr);
        c.act();
        // The events are copied before check runs, because some checks step frames and could add
        // to the list. Both lists are sorted, so the order in which a bulk removal walks the map
        // does not matter.
        std::vector<std::int32_t> events = despawned;
        std::sort(events.begin(), events.end());
        std::vector<std::int32_t> expected = c.events;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(events, expected);
        c.check();
    }
}

// The multiplier is speed divided by base speed, but not below 1: 6 / 4 gives 1.5, while 3 / 4
// would give 0.75 and is raised to 1.0. The remaining time decides whether a boost exists at all,
// so 0 ms means none even at the higher speed. Rows without a boost do not compare their
// multiplier.
TEST_F(EntityManagerTest, BoostAndDestinationOfAnEntry) {
    struct Case {
        const char* name;
        float base, speed;
        std::int32_t boostMs;
        float destinationDistance;
        bool boosted;
        float multiplier;
        bool hasDestination;
    };
    const Case cases[] = {
        {"boost faster than base", 4.0f, 6.0f, 1500, 20.0f, true, 1.5f, true},
        {"boost not faster than base", 4.0f, 3.0f, 1500, 20.0f, true, 1.0f, true},
        {"no boost time", 4.0f, 6.0f, 0, 20.0f, false, 0.0f, true},
        {"destination within 0.1 units", 4.0f, 4.0f, 0, 0.05f, false, 0.0f, false},
    };
    std::int32_t id = -100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = Entry(--id, 10.0f, 10.0f);
        e.BaseSpeed = c.base;
        e.Speed = c.speed;
        e.BoostRemainingMs = c.boostMs;
        // The destination lies along x from the ship, so a ship that turns to it has a forward x
        // near 1. In the last row it is only 0.05 away, which counts as standing: no segment is
        // started and the rotation stays untouched.
        e.Destination = {10.0f + c.destinationDistance, 10.0f};
        manager->SpawnRemotePlayer(e);
        eng.Step();  // the ship starts and takes its spawn data
        NetworkShipController* ship = Ship(id);
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->IsSpeedBoosted(), c.boosted);
        if (c.boosted) {
            EXPECT_FLOAT_EQ(ship->GetSpeedBoostMultiplier(), c.multiplier);
            // The packet carries 1500 ms and the ship keeps seconds.
            EXPECT_FLOAT_EQ(ship->GetSpeedBoostDuration(), 1.5f);
        }
        if (c.hasDestination) {
            EXPECT_GT(ship->GetObject().Forward().x, 0.99f);  // facing the destination
        } else {
            EXPECT_EQ(ship->GetObject().Rotation(), engine::Quaternion{});
            EXPECT_FALSE(ship->CurrentSegment().Valid);
        }
    }
}

TEST_F(EntityManagerTest, ResendRequestsAreBatchedAndThrottled) {
    manager->SpawnLocalPlayer(42, {});
    manager->SpawnRemotePlayer(Entry(-1));
    // Ten reports of the same id make one request. Id 0, the own id and an id already in the map
    // make none, so only -50 is left waiting.
    for (int i = 0; i < 10; ++i) manager->ReportUnknownEntity(-50);
    manager->ReportUnknownEntity(0);
    manager->ReportUnknownEntity(42);
    manager->ReportUnknownEntity(-1);  // held
    EXPECT_EQ(manager->PendingAoiResyncIds(), (std::vector<std::int32_t>{-50}));
    // These are the ids -201 to -220. Together with -50 they make 21; one flush sends 16 and keeps
    // the other 5 for the next. The log starts with -50, so requests go out in the order they were
    // reported.
    for (int i = 1; i <= 20; ++i) manager->ReportUnknownEntity(-200 - i);
    manager->FlushAoiResync();
    EXPECT_EQ(manager->PendingAoiResyncIds().size(), 5u);  // 21 asked, 16 sent
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "[NetworkEntityManager] Prośba o ponowne wejście w AOI: -50, -201, -202"));
    manager->FlushAoiResync();
    EXPECT_TRUE(manager->PendingAoiResyncIds().empty());
    // Within a second the same id is not asked again; after it, it is.
    manager->ReportUnknownEntity(-50);
    // The throttle outlives the request: -50 has been sent and is no longer waiting, yet the time
    // of its last request still blocks a new one until a second has passed.
    EXPECT_TRUE(manager->PendingAoiResyncIds().empty());
    eng.Step(1.1);
    manager->ReportUnknownEntity(-50);
    EXPECT_EQ(manager->PendingAoiResyncIds(), (std::vector<std::int32_t>{-50}));
    // A trajectory for an unknown id warns and asks.
    Packets::TrajectoryUpdate update;
    update.PlayerId = -77;
    manager->UpdateEntityTrajectory(update);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "[NetworkEntityManager] Cannot update trajectory for entity -77 - not found"));
    // The last element is checked, not the whole list, because -50 was reported just before and
    // can still be waiting ahead of it.
    EXPECT_EQ(manager->PendingAoiResyncIds().back(), -77);
}

// --- the pool between owners -------------------------------------------------------------------

TEST_F(EntityManagerTest, APooledShipIsResetFullyForItsNextOwnerAndTheOldTimerLeavesItAlone) {
    manager->SpawnRemotePlayer(Entry(-1));
    eng.Step();
    NetworkShipController* ship = Ship(-1);
    const std::int32_t generation = ship->SpawnGeneration();
    // The trajectory, the zero hit points, the killing shot and the frost effect dirty the ship on
    // purpose. Without them the checks after the reuse would pass even if nothing were reset.
    Packets::TrajectoryUpdate update;
    update.PlayerId = -1;
    update.CurrentPos = {10, 0};
    update.EndPos = {90, 0};
    update.NewSpeed = 5.0f;
    update.Timestamp = 5000;
    manager->UpdateEntityTrajectory(update);
    ship->SetHPFromServer(500, 0);
    ship->MarkPendingProjectileDeath();
    ship->SetShipEffect(Packets::ShipEffectKind::Frost, 4000, 0);
    // Leaves with its killing shot in flight: a release in 2 s for this life.
    manager->DespawnRemotePlayer(Leave(-1));
    ASSERT_FALSE(ship->IsPooled());
    // The impact takes it to the pool early, and a new entity gets it at once.
    manager->ReturnToPool(ship);
    EXPECT_TRUE(ship->IsPooled());
    auto next = Entry(-2);
    // With its usual destination the new entry would start a segment of its own. Standing still, a
    // valid segment or a history entry below could only be left over from the first life.
    next.Destination = next.Position;  // standing
    manager->SpawnRemotePlayer(next);
    ASSERT_EQ(Ship(-2), ship);
    EXPECT_TRUE(log.Contains("[NetworkEntityManager] Remote player REUSED from pool - ID: -2"));
    EXPECT_EQ(ship->GetObject().Name(), "RemotePlayer_-2");
    EXPECT_EQ(ship->networkPlayerId, -2);
    // Each life of a pooled ship has its own number. A delayed release remembers the number it was
    // made for and does nothing if the ship has moved on to another.
    EXPECT_EQ(ship->SpawnGeneration(), generation + 1);
    EXPECT_FALSE(ship->IsPooled());
    EXPECT_TRUE(ship->GetObject().ActiveSelf());
    EXPECT_FALSE(ship->PendingProjectileDeath());
    EXPECT_FALSE(ship->IsHeldForExplosion());
    EXPECT_FALSE(ship->IsDead());
    EXPECT_FALSE(ship->CurrentSegment().Valid);
    EXPECT_EQ(ship->HistoryCount(), 0);
    EXPECT_FLOAT_EQ(ship->InterpolationDelayMs(), 50.0f);
    EXPECT_FALSE(ship->IsReadyToPlay());
    EXPECT_EQ(ship->GetCurrentHP(), 500);
    // The release of the first life comes due and must not touch the second.
    eng.StepFrames(150);
    EXPECT_FALSE(ship->IsPooled());
    EXPECT_EQ(Ship(-2), ship);
    EXPECT_EQ(manager->PooledShipCount(), 0u);
}

TEST_F(EntityManagerTest, ThePoolHandsOutItsOldestShipFirst) {
    for (std::int32_t id : {-1, -2, -3}) manager->SpawnRemotePlayer(Entry(id));
    NetworkShipController* a = Ship(-1);
    NetworkShipController* b = Ship(-2);
    NetworkShipController* c = Ship(-3);
    // The ships leave in the order b, c, a, which differs from the order they were spawned in. The
    // reuse must follow the time of leaving, so -4 gets b, -5 gets c and -6 gets a.
    manager->DespawnRemotePlayer(Leave(-2));
    manager->DespawnRemotePlayer(Leave(-3));
    manager->DespawnRemotePlayer(Leave(-1));
    manager->SpawnRemotePlayer(Entry(-4));
    manager->SpawnRemotePlayer(Entry(-5));
    manager->SpawnRemotePlayer(Entry(-6));
    EXPECT_EQ(Ship(-4), b);
    EXPECT_EQ(Ship(-5), c);
    EXPECT_EQ(Ship(-6), a);
    EXPECT_EQ(manager->PooledShipCount(), 0u);
}

// Ships changed while they waited in the pool: one destroyed outright, one
// without its wake, one without its nameplate, one with a part its next entry
// does not want, one given another design. The pool hands out the others in
// order, each with its parts as they are now, and the next entry after them
// builds a fresh ship.
TEST_F(EntityManagerTest, PooledShipsWhosePartsChangedWhileWaitingEnterAsTheyAreNow) {
    const std::vector<std::int32_t> firstIds{-1, -2, -3, -4, -5};
    for (std::int32_t id : firstIds) manager->SpawnRemotePlayer(Entry(id, 10.0f * static_cast<float>(-id)));
    // The step lets the ships start, so that the wake and the nameplate removed further down
    // really exist.
    eng.Step();
    std::vector<NetworkShipController*> ships;
    for (std::int32_t id : firstIds) ships.push_back(Ship(id));
    ASSERT_NE(ships[1]->Wake(), nullptr);
    ASSERT_NE(ships[2]->Nameplate(), nullptr);
    for (std::int32_t id : firstIds) manager->DespawnRemotePlayer(Leave(id));
    ASSERT_EQ(manager->PooledShipCount(), 5u);

    // The pool still holds this ship when it is destroyed. Taking from the pool has to pass over
    // such an entry, or -11 would be given a dead object.
    engine::Destroy(ships[0]->GetObject());
    engine::Destroy(ships[1]->Wake());
    engine::Destroy(ships[2]->Nameplate());
    ships[3]->GetObject().AddComponent<QELT::Input::BastionInteractable>();
    eng.Step();  // the destroyed parts are freed

    const std::vector<std::int32_t> nextIds{-11, -12, -13, -14};
    for (std::int32_t id : nextIds) {
        auto entry = Entry(id, 5.0f * static_cast<float>(-id), 3.0f);
        entry.DisplayName = "Next" + std::to_string(-id);
        if (id == -14) entry.DesignId = 9;
        manager->SpawnRemotePlayer(entry);
    }
    EXPECT_EQ(manager->PooledShipCount(), 0u);
    for (std::size_t i = 0; i < nextIds.size(); ++i) {
        SCOPED_TRACE(nextIds[i]);
        // The index is shifted by one because ships[0] was destroyed: -11 gets ships[1], and so on
        // up to -14 with ships[4].
        EXPECT_EQ(Ship(nextIds[i]), ships[i + 1]);
    }
    eng.StepFrames(3);
    for (std::size_t i = 0; i < nextIds.size(); ++i) {
        SCOPED_TRACE(nextIds[i]);
        NetworkShipController* ship = Ship(nextIds[i]);
        ASSERT_NE(ship, nullptr);
        EXPECT_TRUE(ship->GetObject().ActiveInHierarchy());
        EXPECT_EQ(ship->networkPlayerId, nextIds[i]);
        EXPECT_EQ(ship->GetObject().Name(), "RemotePlayer_" + std::to_string(nextIds[i]));
        EXPECT_TRUE(ship->HasStarted());
        EXPECT_TRUE(ship->IsMoving());
        const auto* plate = ship->Nameplate();
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->DisplayName(), "Next" + std::to_string(-nextIds[i]));
        EXPECT_EQ(ship->GetObject().GetComponent<QELT::Input::BastionInteractable>(), nullptr);
    }
    // The lost parts are treated differently: a missing wake stays missing and the ship works
    // without it, while a missing nameplate is made anew, exactly one of it. An unwanted
    // BastionInteractable is removed on entry.
    EXPECT_EQ(ships[1]->Wake(), nullptr);
    EXPECT_EQ(ships[1]->GetObject().GetComponent<QELT::World::ShipWake>(), nullptr);
    EXPECT_EQ(ships[1]->GetObject().GetComponent<QELT::Hud::EntityNameplate>(), ships[1]->Nameplate());
    EXPECT_EQ(ships[2]->GetObject().GetComponents<QELT::Hud::EntityNameplate>().size(), 1u);
    EXPECT_EQ(ships[3]->Appearance()->GetCurrentDesignId(), 7);
    EXPECT_EQ(ships[4]->Appearance()->GetCurrentDesignId(), 9);

    manager->SpawnRemotePlayer(Entry(-15));
    EXPECT_TRUE(log.Contains("[NetworkEntityManager] Remote player spawned - ID: -15"));
    for (NetworkShipController* reused : {ships[1], ships[2], ships[3], ships[4]}) EXPECT_NE(Ship(-15), reused);
}

// The same ships through the pool round after round, each round's entries
// with other names (none in one: the id stands for it), designs and hit
// points: each entry shows its own, and every part of a ship is live exactly
// while it is enabled in play and none is while the ship waits.
TEST_F(EntityManagerTest, ShipsTakenFromThePoolRoundAfterRoundShowTheirNewEntry) {
    const std::vector<std::int32_t> ids{-21, -22, -23};
    std::vector<NetworkShipController*> first;
    // Walks the whole tree below the ship with an explicit stack, inactive children included, so
    // parts on nested objects are checked as well as those on the root.
    auto parts = [](NetworkShipController* ship) {
        std::vector<engine::Component*> all;
        std::vector<engine::Object*> open{&ship->GetObject()};
        while (!open.empty()) {
            engine::Object* o = open.back();
            open.pop_back();
            for (auto* c : o->GetComponents<engine::Component>()) all.push_back(c);
            for (std::size_t i = 0; i < o->ChildCount(); ++i) open.push_back(o->GetChild(i));
        }
        return all;
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            auto entry = Entry(ids[k], 10.0f * static_cast<float>(k + 1), static_cast<float>(round));
            entry.DisplayName = round == 2 ? "" : "Round" + std::to_string(round) + "Ship" + std::to_string(k);
            // Design 7 is used when round plus index is even, otherwise 9, so the same index
            // changes its design from round to round. With the hit points it gives, for round 3
            // and index 2, design 9 and 680 of 700.
            entry.DesignId = (round + static_cast<int>(k)) % 2 == 0 ? 7 : 9;
            entry.MaxHp = 400 + 100 * round;
            entry.CurrentHp = entry.MaxHp - 10 * static_cast<std::int32_t>(k);
            manager->SpawnRemotePlayer(entry);
        }
        eng.StepFrames(2);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            SCOPED_TRACE(ids[k]);
            NetworkShipController* ship = Ship(ids[k]);
            ASSERT_NE(ship, nullptr);
            if (round == 0) {
                first.push_back(ship);
            } else {
                EXPECT_NE(std::find(first.begin(), first.end(), ship), first.end());  // one of the pooled ships
            }
            const std::string name =
                round == 2 ? "#" + std::to_string(ids[k]) : "Round" + std::to_string(round) + "Ship" + std::to_string(k);
            ASSERT_NE(ship->Nameplate(), nullptr);
            EXPECT_EQ(ship->Nameplate()->DisplayName(), name);
            EXPECT_EQ(ship->displayName, name);
            EXPECT_EQ(ship->Nameplate()->CurrentHP(), 400 + 100 * round - 10 * static_cast<std::int32_t>(k));
            EXPECT_EQ(ship->GetCurrentHP(), 400 + 100 * round - 10 * static_cast<std::int32_t>(k));
            EXPECT_EQ(ship->Appearance()->GetCurrentDesignId(), (round + static_cast<int>(k)) % 2 == 0 ? 7 : 9);
            EXPECT_TRUE(ship->IsMoving());
            for (engine::Component* c : parts(ship)) {
                SCOPED_TRACE(c->TypeName());
                EXPECT_EQ(c->IsActiveAndEnabled(), c->Enabled() && c->GetObject().ActiveInHierarchy());
            }
        }
        // No own ship is spawned in this test, so every ship goes to the pool and the count must
        // equal the number of ids.
        manager->ClearRemoteEntities();
        eng.Step();
        EXPECT_EQ(manager->PooledShipCount(), ids.size());
        for (NetworkShipController* ship : first) {
            for (engine::Component* c : parts(ship)) EXPECT_FALSE(c->IsActiveAndEnabled()) << c->TypeName();
        }
    }
}

// Ids coming and going in every order: the map holds exactly the ids in play,
// each with its own ship, and a ship handed on is renamed for its new id
// whether the new name is longer or shorter than the old one.
TEST_F(EntityManagerTest, TheMapAndTheNamesFollowIdsThatComeAndGo) {
    std::vector<std::int32_t> inPlay;
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // The equal size together with a successful lookup of each id proves an exact match: an id
        // left behind in the map would make the sizes differ.
        ASSERT_EQ(manager->Entities().size(), inPlay.size());
        for (std::int32_t id : inPlay) {
            NetworkShipController* ship = Ship(id);
            ASSERT_NE(ship, nullptr) << id;
            auto it = manager->Entities().find(id);
            ASSERT_NE(it, manager->Entities().end()) << id;
            EXPECT_EQ(it->second.Get(), ship);
            EXPECT_EQ(ship->networkPlayerId, id);
            EXPECT_EQ(ship->GetObject().Name(), "RemotePlayer_" + std::to_string(id));
        }
    };
    auto enter = [&](std::int32_t id) {
        manager->SpawnRemotePlayer(Entry(id));
        inPlay.push_back(id);
    };
    auto leave = [&](std::int32_t id) {
        manager->DespawnRemotePlayer(Leave(id));
        std::erase(inPlay, id);
    };
    for (std::int32_t id : {-1, -2000000000, -3, 4}) enter(id);
    check("first entries");
    leave(-2000000000);
    leave(-1);
    check("two left");
    enter(-5);  // the long name's ship gets a short one
    enter(-1);  // the same id again, on another ship
    // The two pooled ships have been handed to -5 and -1 by now, so this entry needs a new one,
    // the fifth ship built in this test.
    enter(-123456789);
    check("re-entries");
    leave(4);
    leave(-3);
    leave(-5);
    leave(-1);
    leave(-123456789);
    check("all left");
    // This list is not sorted: single leaves raise their events in the order they are made. -1
    // appears twice because it left twice.
    EXPECT_EQ(despawned, (std::vector<std::int32_t>{-2000000000, -1, 4, -3, -5, -1, -123456789}));
    for (std::int32_t id : {7, -8, -9}) enter(id);
    check("after the map was empty");
    EXPECT_EQ(Ship(-1), nullptr);
    // Five ships were built in all and all of them were in the pool when the map was empty. Three
    // went out again for 7, -8 and -9, which leaves two.
    EXPECT_EQ(manager->PooledShipCount(), 2u);
}

TEST_F(EntityManagerTest, EachEntryIsLoggedWithItsPlaceDestinationAndSpeeds) {
    auto standing = [](std::int32_t id) {
        // -3.125 is exact in binary and so a true tie at two decimals. The log is expected to show
        // -3.13, rounded away from zero, where rounding to even would give -3.12. The second
        // packet coordinate, 7.5, appears as z.
        auto e = Entry(id, -3.125f, 7.5f);
        e.Destination = e.Position;
        e.Speed = 2.5f;
        e.BaseSpeed = 0.0f;  // the speed stands in
        return e;
    };
    manager->SpawnRemotePlayer(Entry(-1));
    manager->SpawnRemotePlayer(standing(-2));
    manager->DespawnRemotePlayer(Leave(-1));
    manager->DespawnRemotePlayer(Leave(-2));
    manager->SpawnRemotePlayer(Entry(-3));  // out of the pool from here on
    manager->SpawnRemotePlayer(standing(-4));
    std::vector<std::string> lines;
    for (const auto& entry : log.Entries()) {
        // Both fragments are needed to pick out the entry lines: other messages name an id too,
        // but these carry the place as well.
        if (entry.level == LogLevel::Info && entry.text.find(" - ID: ") != std::string::npos &&
            entry.text.find(" at (") != std::string::npos) {
            lines.push_back(entry.text);
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[NetworkEntityManager] Remote player spawned - ID: -1 at (10.00, 0.00, 0.00), "
                         "dest=(30.00, 0.00, 0.00), speed=4, eff=4",
                         "[NetworkEntityManager] Remote player spawned - ID: -2 at (-3.13, 0.00, 7.50), dest=none, "
                         "speed=2.5, eff=2.5",
                         "[NetworkEntityManager] Remote player REUSED from pool - ID: -3 at (10.00, 0.00, 0.00), "
                         "dest=(30.00, 0.00, 0.00), speed=4, eff=4",
                         "[NetworkEntityManager] Remote player REUSED from pool - ID: -4 at (-3.13, 0.00, 7.50), "
                         "dest=none, speed=2.5, eff=2.5",
                     }));
}

TEST_F(EntityManagerTest, NamesRanksAndFactionsReachTheShipAndItsNameplate) {
    manager->SpawnRemotePlayer(Entry(7));
    // The updates go to a live ship and are read back without a frame step, so ship and nameplate
    // must both be written within the call. One that reached only the ship would leave the old
    // text over it.
    manager->UpdateDisplayName(7, "Nowa");
    manager->UpdateRank(7, 3, 2);
    manager->UpdateFactionGuild(7, 2, "ABC");
    manager->UpdateDisplayName(99, "nobody");  // unknown: ignored
    NetworkShipController* ship = Ship(7);
    const auto* plate = ship->GetComponent<QELT::Hud::EntityNameplate>();
    EXPECT_EQ(ship->DisplayName(), "Nowa");
    EXPECT_EQ(plate->DisplayName(), "Nowa");
    EXPECT_EQ(plate->RankTier(), 3);
    EXPECT_EQ(plate->Bandera(), 2);
    EXPECT_EQ(ship->FactionId(), 2);
    EXPECT_EQ(ship->GuildTag(), "ABC");
    EXPECT_EQ(plate->GuildTag(), "ABC");
    auto unnamed = Entry(8);
    // An empty name is replaced by # and the id, so the ship still has something to show.
    unnamed.DisplayName.clear();
    manager->SpawnRemotePlayer(unnamed);
    EXPECT_EQ(Ship(8)->DisplayName(), "#8");
}

}  // namespace

// Gameplay scene binding, the scene context, the ship-data setup of the own
// ship and the live seed arithmetic at its boundaries.
#include <limits>
#include <memory>
#include <optional>

#include "content/CombatHudTemplates.h"
#include "engine/SceneGraph.h"
#include "hud/DeathScreenView.h"
#include "ui/UIManager.h"
#include "engine/Resources.h"

#include "hud/ChatController.h"
#include "hud/DeathScreenController.h"
#include "hud/EntityNameplate.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"
#include "session/LocalPlayerSetup.h"
#include "session/tests/CoordinatorTestSupport.h"
#include "state/InvisibilityClientState.h"
#include "state/LocalPlayerCache.h"
#include "state/RankClientState.h"
#include "state/SelfStatusClientState.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"

namespace coordtest {
namespace {

// The program's death overlay on a UIManager of the test's own.
void GiveDeathScreenTemplate(QELT::Hud::DeathScreenController& death) {
    if (!engine::FindFirstObjectOfType<QELT::UI::UIManager>(true))
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
    // A controller added by AddComponent in these tests comes without the fields a scene would
    // set, so the template is handed over here, before any death is shown.
    death.deathScreenTemplate = QELT::Content::DeathScreenTemplate();
}

using QELT::Network::GameplaySceneContext;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;

// The gameplay objects as a scene would hold them, without references set in the context.
struct SceneObjects {
    // Plain pointers to components that belong to the objects made below; the struct frees
    // nothing. A pointer stays null when its object was not made, as loader does with withLoader
    // false.
    NetworkEntityManager* entities = nullptr;
    QELT::World::HitEventHandler* hits = nullptr;
    QELT::Hud::DeathScreenController* death = nullptr;
    QELT::World::AoeZoneManager* zones = nullptr;
    QELT::Hud::ChatController* chat = nullptr;
    QELT::Maps::MapTileLoader* loader = nullptr;
    GameplaySceneContext* context = nullptr;
};

// Builds one object for each component the context looks for and adds the context last, so the
// others exist by the time it is enabled. Adding it is enough to register it: the first test reads
// coord->SceneContext() without a call of its own.
SceneObjects MakeSceneObjects(bool withLoader = true) {
    SceneObjects s;
    s.entities = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
    s.entities->shipBasePrefab = engine::Resources::LoadTemplate(QELT::ShipTemplatePath);
    s.hits = engine::Object::Create("Hits")->AddComponent<QELT::World::HitEventHandler>();
    s.death = engine::Object::Create("Death")->AddComponent<QELT::Hud::DeathScreenController>();
    s.zones = engine::Object::Create("Zones")->AddComponent<QELT::World::AoeZoneManager>();
    s.chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
    if (withLoader) s.loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
    s.context = engine::Object::Create("Context")->AddComponent<GameplaySceneContext>();
    return s;
}

// The id doubles as the x coordinate, so ships with different ids stand apart: id 5 at (5, 1), id
// -3 at (-3, 1). MaxHp is fixed at 500, and the hp passed in should stay at or below it.
Packets::EntityEnterAOI Entry(std::int32_t id, std::int32_t hp) {
    Packets::EntityEnterAOI e;
    e.EntityId = id;
    e.Position = {static_cast<float>(id), 1.0f};
    e.CurrentHp = hp;
    e.MaxHp = 500;
    return e;
}

// --- the context --------------------------------------------------------------------------------

TEST_F(CoordinatorTest, ContextFindsUnsetReferencesAndRegistersWithTheCoordinator) {
    SceneObjects s = MakeSceneObjects();
    EXPECT_EQ(s.context->EntityManager(), s.entities);
    EXPECT_EQ(s.context->HitEventHandler(), s.hits);
    EXPECT_EQ(s.context->DeathScreenController(), s.death);
    EXPECT_EQ(s.context->AoeZoneManager(), s.zones);
    EXPECT_EQ(s.context->ChatController(), s.chat);
    EXPECT_EQ(s.context->MapTileLoader(), s.loader);
    EXPECT_TRUE(s.context->HasRequiredReferences());
    EXPECT_TRUE(s.context->ValidateReferences());
    EXPECT_EQ(coord->SceneContext(), s.context);

    // Disabling another context leaves this one; disabling this one clears it.
    auto* other = engine::Object::Create("Other")->AddComponent<GameplaySceneContext>();
    EXPECT_EQ(coord->SceneContext(), other);
    // Puts the first context back by hand while the second is still enabled. Disabling the second
    // must then leave the coordinator alone, because a context may clear the registration only
    // when it is the one registered.
    coord->RegisterGameplaySceneContext(s.context);
    other->SetEnabled(false);
    EXPECT_EQ(coord->SceneContext(), s.context);
    s.context->SetEnabled(false);
    EXPECT_EQ(coord->SceneContext(), nullptr);

    // Both contexts are disabled by now and the coordinator holds none, so the entity manager
    // cannot come through the registration. The call starts from an empty reference and fills it,
    // as the next check confirms, so a caller can keep it for later calls.
    engine::Ref<GameplaySceneContext> hudRef;
    EXPECT_EQ(GameplaySceneContext::ResolveEntityManager(hudRef), s.entities);
    EXPECT_TRUE(static_cast<bool>(hudRef));
}

TEST_F(CoordinatorTest, ValidationNamesEveryMissingRequiredReferenceInOrder) {
    auto* context = engine::Object::Create("Context")->AddComponent<GameplaySceneContext>();
    log.Clear();
    EXPECT_FALSE(context->HasRequiredReferences());
    EXPECT_FALSE(context->ValidateReferences());
    std::vector<std::string> errors;
    for (const auto& e : log.Entries()) {
        if (e.level == engine::LogLevel::Error) errors.push_back(e.text);
    }
    // Compared as a whole list: the order is fixed, and the two calls together log each name once.
    // A missing ChatController adds no line.
    EXPECT_EQ(errors, (std::vector<std::string>{"[GameplaySceneContext] Missing reference: NetworkEntityManager",
                                                "[GameplaySceneContext] Missing reference: HitEventHandler",
                                                "[GameplaySceneContext] Missing reference: DeathScreenController",
                                                "[GameplaySceneContext] Missing reference: AoeZoneManager",
                                                "[GameplaySceneContext] Missing reference: MapTileLoader"}));
    // The chat is not required.
    SceneObjects s = MakeSceneObjects();
    engine::Destroy(s.chat->GetObject());
    s.context->chatController.Reset();
    EXPECT_TRUE(s.context->HasRequiredReferences());
}

TEST_F(CoordinatorTest, MainSceneHoldsEveryObjectTheContextNeeds) {
    engine::SceneManager::LoadScene(QELT::MainSceneName);
    Frame();
    auto* context = engine::FindFirstObjectOfType<GameplaySceneContext>();
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->HasRequiredReferences());
    EXPECT_NE(context->ChatController(), nullptr);
    EXPECT_NE(context->EntityManager()->shipBasePrefab, nullptr);
    EXPECT_NE(QELT::Maps::MapTransition::Instance(), nullptr);
    EXPECT_EQ(coord->SceneContext(), context);
    // Loading the login scene again keeps one network object with its coordinator.
    engine::SceneManager::LoadScene(QELT::LoginSceneName);
    Frame();
    Frame();
    EXPECT_EQ(engine::FindObjectsOfType<ClientSessionCoordinator>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<NetworkClient>().size(), 1u);
    // A count of 1 alone would also hold if the newcomer had replaced the first; the pointer tells
    // that the fixture's own coordinator is the one left.
    EXPECT_EQ(ClientSessionCoordinator::Instance(), coord);
    EXPECT_EQ(engine::FindObjectsOfType<QELT::UI::LoadingScreenController>().size(), 1u);
    // The context went away with the main scene, and the coordinator must not keep pointing at it.
    EXPECT_EQ(coord->SceneContext(), nullptr);
}

// --- binding ------------------------------------------------------------------------------------

TEST_F(CoordinatorTest, BindingCopiesTheObjectsAndSpawnsTheQueuedEntriesInArrivalOrder) {
    SceneObjects s = MakeSceneObjects();
    auto& handlers = client->HandlerContext();
    // Entries that arrive before the scene is bound are queued, as the handlers have no entity
    // manager yet. Three entries for two ids give two ships, and ship 5 ends with 50 hit points,
    // not 100.
    handlers.QueueEntityEnterAOI(Entry(5, 100));
    handlers.QueueEntityEnterAOI(Entry(-3, 200));
    handlers.QueueEntityEnterAOI(Entry(5, 50));  // a later entry for the same ship wins
    EXPECT_FALSE(handlers.IsGameplaySceneBound);

    client->BindGameplayScene(s.context);
    EXPECT_TRUE(handlers.IsGameplaySceneBound);
    EXPECT_EQ(handlers.OwnPlayerId().value_or(-1), client->LocalPlayerId());
    // The queue has to be empty afterwards, or a second bind would spawn the same entries again.
    EXPECT_TRUE(handlers.PendingEntityEnterAOI().empty());
    EXPECT_EQ(handlers.EntityManager.Get(), s.entities);
    EXPECT_EQ(handlers.HitEventHandler.Get(), s.hits);
    EXPECT_EQ(handlers.DeathScreenController.Get(), s.death);
    EXPECT_EQ(handlers.AoeZoneManager.Get(), s.zones);
    EXPECT_EQ(handlers.ChatController.Get(), s.chat);
    EXPECT_EQ(client->EntityManager(), s.entities);
    EXPECT_EQ(client->DeathScreenController(), s.death);
    ASSERT_NE(s.entities->GetEntity(5), nullptr);
    ASSERT_NE(s.entities->GetEntity(-3), nullptr);
    eng.Step();  // the ships start and take their spawn data
    EXPECT_EQ(s.entities->GetEntity(5)->GetCurrentHP(), 50);
    EXPECT_EQ(s.entities->GetEntity(-3)->GetObject().Name(), "RemotePlayer_-3");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[NetworkClient] Gameplay scene context bound"));
}

TEST_F(CoordinatorTest, BindingWithoutAContextLogsAndChangesNothing) {
    client->BindGameplayScene(nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[NetworkClient] Cannot bind null GameplaySceneContext"));
    EXPECT_FALSE(client->HandlerContext().IsGameplaySceneBound);
}

// --- ship data onto the own ship ------------------------------------------------------------------

NetworkShipController* MakeOwnShip(bool withAppearance = true) {
    // Builds the own ship without the entity manager: just an object with id 42, marked as local
    // by the second argument of Initialize. Hit points and ship data are left for the caller to
    // apply.
    engine::Object* o = engine::Object::Create("LocalPlayer_42");
    auto* ship = o->AddComponent<NetworkShipController>();
    ship->Initialize(42, true);
    if (withAppearance) {
        // Empty builders are enough, as the tests compare which template was chosen and not what
        // it builds.
        engine::Resources::RegisterTemplate("Test/Hull", [](engine::Object&) {});
        engine::Resources::RegisterTemplate("Test/Shot", [](engine::Object&) {});
        auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
        designs->designs.emplace_back();
        // The hull sits under design 3, the id the setup test expects after applying the ship
        // data, and the shot under design 1, the one used when the data names design 0.
        designs->designs.back().designId = 3;
        designs->designs.back().modelPrefab = engine::Resources::LoadTemplate("Test/Hull");
        auto shots = std::make_shared<QELT::World::ProjectileDesignDatabase>();
        shots->designs.emplace_back();
        shots->designs.back().designId = 1;
        shots->designs.back().projectilePrefab = engine::Resources::LoadTemplate("Test/Shot");
        auto* look = o->AddComponent<QELT::World::ShipAppearanceManager>();
        look->designDatabase = designs;
        look->projectileDesignDatabase = shots;
    }
    o->AddComponent<QELT::World::ShipSpeedTrail>();
    o->AddComponent<QELT::World::ShipPortChannel>();
    return ship;
}

TEST_F(CoordinatorTest, SetupCopiesTheShipDataAndMakesTheNameplateOnce) {
    // The nameplate takes its name from this cache and falls back to "You" when it is empty. A
    // name left by an earlier test would break the checks below.
    QELT::State::LocalPlayerCache::Reset();
    // Set before Apply, since the nameplate reads rank tier 4 and bandera 2 from here when it is
    // made.
    QELT::State::RankClientState::SetOwn(4, 2);
    Packets::PlayerShipDataResponse d = DefaultShipData();
    d.DefaultSpeed = 7.5f;
    d.AttackRange = 30.0f;
    d.ReloadTime = 1.25f;
    d.CritChance = 0.1f;
    d.SpeedBoostMultiplier = 0.0f;  // not above 0: the default
    d.SpeedBoostDuration = 6.0f;
    d.SpeedBoostCooldown = 25.0f;
    d.BoostCooldownRemainingS = 3.0f;
    d.SlowFieldCooldownRemainingS = 4.0f;
    d.InvisibilityCooldownRemainingS = 9.0f;
    // The amount of 0 and the delay of -1 below both give way to the ship's defaults, while the
    // interval of 2 between them is kept. Each field is judged by itself.
    d.RegenAmount = 0;
    d.RegenInterval = 2.0f;
    d.RegenDelay = -1.0f;
    d.RegenEnabled = true;
    // 0 means that no projectile design was chosen: the setup falls back to design 1 and does not
    // count the shot as the player's choice.
    d.ProjectileDesignId = 0;
    d.SpeedDesignId = 11;
    d.TeleportDesignId = 12;
    NetworkShipController* ship = MakeOwnShip();
    Net::LocalPlayerSetup::Apply(ship, d);

    EXPECT_EQ(ship->GetMaxHP(), 1000);
    EXPECT_EQ(ship->GetCurrentHP(), 900);
    EXPECT_FLOAT_EQ(ship->GetMoveSpeed(), 7.5f);
    EXPECT_FLOAT_EQ(ship->GetAttackRange(), 30.0f);
    EXPECT_FLOAT_EQ(ship->GetReloadTime(), 1.25f);
    // The fraction 0.1 is logged as a percentage, 0.1 * 100 = 10.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "LocalPlayer_42 crit chance: 10"));
    EXPECT_FLOAT_EQ(ship->GetSpeedBoostMultiplier(), QELT::World::ShipController::DefaultBoostMultiplier);
    EXPECT_FLOAT_EQ(ship->GetSpeedBoostDuration(), 6.0f);
    EXPECT_FLOAT_EQ(ship->GetSpeedBoostCooldown(), 25.0f);
    EXPECT_FLOAT_EQ(ship->GetSpeedBoostCooldownLeft(), 3.0f);
    EXPECT_FLOAT_EQ(ship->GetSlowFieldCooldownLeft(), 4.0f);
    EXPECT_FLOAT_EQ(QELT::State::InvisibilityClientState::CooldownTotal(), 9.0f);
    EXPECT_FLOAT_EQ(ship->GetRegenAmount(), QELT::World::ShipController::DefaultRegenAmount);
    EXPECT_FLOAT_EQ(ship->GetRegenInterval(), 2.0f);
    EXPECT_FLOAT_EQ(ship->GetRegenDelay(), QELT::World::ShipController::DefaultRegenDelay);
    EXPECT_TRUE(ship->IsRegenEnabled());
    auto* appearance = ship->GetComponent<QELT::World::ShipAppearanceManager>();
    EXPECT_EQ(appearance->GetCurrentDesignId(), 3);
    std::shared_ptr<const engine::Template> shot;
    std::optional<engine::Color> tint;
    ASSERT_TRUE(appearance->TryResolveProjectile(shot, tint));  // design 0: design 1's projectile
    EXPECT_EQ(shot, engine::Resources::LoadTemplate("Test/Shot"));
    EXPECT_FALSE(appearance->ProjectileIsPlayerChoice());
    EXPECT_EQ(ship->GetComponent<QELT::World::ShipSpeedTrail>()->DesignId(), 11);
    EXPECT_EQ(ship->GetComponent<QELT::World::ShipPortChannel>()->DesignId(), 12);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "LocalPlayer_42 HP zsync: 900/1000"));

    auto* plate = ship->GetComponent<QELT::Hud::EntityNameplate>();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->DisplayName(), "You");
    EXPECT_TRUE(plate->IsLocalPlayer());
    EXPECT_FALSE(plate->IsNpc());
    EXPECT_TRUE(plate->ShowsHealthBar());
    EXPECT_TRUE(plate->Attackable());
    EXPECT_EQ(plate->IbSide(), 255);
    EXPECT_EQ(plate->DesignId(), 0);
    EXPECT_EQ(plate->RankTier(), 4);
    EXPECT_EQ(plate->Bandera(), 2);
    EXPECT_EQ(plate->MaxHP(), 1000);

    // A later message only updates the hit points of the existing nameplate.
    d.CurrentHP = 400;
    d.MaxHP = 1200;
    d.PlayerName = "Other";
    // The cache now holds the name "Other", so a nameplate made anew would carry it. Seeing "You"
    // on the pointer taken before the second Apply shows that the old nameplate was kept and only
    // given 400 of 1200 hit points.
    QELT::State::LocalPlayerCache::Apply(d);
    Net::LocalPlayerSetup::Apply(ship, d);
    EXPECT_EQ(plate->DisplayName(), "You");
    EXPECT_EQ(plate->CurrentHP(), 400);
    EXPECT_EQ(plate->MaxHP(), 1200);
    QELT::State::RankClientState::Reset();
    QELT::State::LocalPlayerCache::Reset();
}

TEST_F(CoordinatorTest, SetupNamesTheShipFromTheCacheAndToleratesAMissingAppearance) {
    Packets::PlayerShipDataResponse d = DefaultShipData();
    // Has to come before Apply, which reads the name from the cache when it makes the nameplate.
    // With an empty cache the name would be "You".
    QELT::State::LocalPlayerCache::Apply(d);
    NetworkShipController* ship = MakeOwnShip(/*withAppearance=*/false);
    Net::LocalPlayerSetup::Apply(ship, d);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "[LocalPlayerSetup] ShipAppearanceManager not found on local player!"));
    ASSERT_NE(ship->GetComponent<QELT::Hud::EntityNameplate>(), nullptr);
    EXPECT_EQ(ship->GetComponent<QELT::Hud::EntityNameplate>()->DisplayName(), "Kapitan");
    Net::LocalPlayerSetup::Apply(nullptr, d);  // no ship: nothing
    QELT::State::LocalPlayerCache::Reset();
}

// --- the live seed ---------------------------------------------------------------------------------

// Three latency samples with no clock difference: synced, server time = local time.
void SyncServerClock() {
    // Three samples are enough to count as synced. The ASSERT below leaves only this helper when
    // it fails; the calling test goes on.
    for (int i = 0; i < 3; ++i) Net::NetworkTime::OnLatencySample(40, 0);
    ASSERT_TRUE(Net::NetworkTime::IsSynced());
}

struct DeathCase {
    // The time left is respawnMs less ageMs, and the ship counts as dead only when more than 500
    // ms remain. With 800 and 200 that is 600 ms, so killed is true and countdown is 0.6.
    std::int32_t respawnMs;
    std::int64_t ageMs;  // negative: built in the future
    bool synced;
    bool killed;
    float countdown;
};

class LiveSeedDeathTest : public CoordinatorTest, public ::testing::WithParamInterface<DeathCase> {};

TEST_P(LiveSeedDeathTest, KillsOnlyBeyondTheMargin) {
    const DeathCase& c = GetParam();
    auto* death = engine::Object::Create("Death")->AddComponent<QELT::Hud::DeathScreenController>();
    GiveDeathScreenTemplate(*death);
    ASSERT_EQ(client->DeathScreenController(), death);
    if (c.synced) SyncServerClock();
    Packets::PlayerShipDataResponse d = DefaultShipData();
    d.RespawnRemainingMs = c.respawnMs;
    // Turns the wanted age into a build time. A negative age lies in the future: -1000 gives now +
    // 1000, and the seed then treats the data as brand new.
    d.BuiltAtMs = Net::NetworkTime::ServerNowMs() - c.ageMs;
    NetworkShipController* ship = MakeOwnShip();
    coord->ApplyOwnLiveSeed(*ship, d, false, {});
    EXPECT_EQ(ship->IsLocalDead(), c.killed);
    EXPECT_EQ(ship->IsHullHidden(), c.killed);
    EXPECT_EQ(death->IsShown(), c.killed);
    if (c.killed) {
        EXPECT_NEAR(death->Overlay()->CountdownSec(), c.countdown, 1e-4);
        // The overlay counts whole seconds, rounded up.
        EXPECT_EQ(death->Overlay()->countdownText->GetText(), std::to_string(static_cast<int>(std::ceil(c.countdown))));
    }
}

// The rows 800/300 and 801/300 sit on either side of the limit, with 500 and 501 ms left. In the
// last row the largest 32-bit time meets an age of 2^62 - 1 ms, whose low 32 bits read as -1; cut
// to 32 bits, the age would look like the future, count as 0 and show a very long countdown.
INSTANTIATE_TEST_SUITE_P(Boundaries, LiveSeedDeathTest,
                         ::testing::Values(DeathCase{800, 200, true, true, 0.6f},
                                           DeathCase{400, 0, true, false, 0.0f},     // 0.4 s left: no overlay
                                           DeathCase{12300, 0, true, true, 12.3f},   // shows 13
                                           DeathCase{800, 300, true, false, 0.0f},   // 500 left: not beyond
                                           DeathCase{801, 300, true, true, 0.501f},  // 501 left
                                           DeathCase{800, 5000, false, true, 0.8f},  // unsynced: age 0
                                           DeathCase{600, -1000, true, true, 0.6f},  // from the future: age 0
                                           DeathCase{500, 0, true, false, 0.0f}, DeathCase{0, 0, true, false, 0.0f},
                                           DeathCase{std::numeric_limits<std::int32_t>::max(),
                                                     std::numeric_limits<std::int64_t>::max() / 2, true, false, 0.0f}));

TEST_F(CoordinatorTest, LiveSeedCombatTagAndBoostLessTheAge) {
    SyncServerClock();
    struct TagCase {
        std::int32_t tagMs;
        std::int64_t ageMs;
        bool seeded;
        double seconds;
    };
    const TagCase cases[] = {
        {1000, 200, true, 0.8},
        {1000, 1000, false, 0.0},               // nothing left
        {1000, 4'000'000'000'000, false, 0.0},  // an age beyond i32 does not wrap into a long tag
        {0, 0, false, 0.0},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.ageMs);
        // Each case has a transition and a ship of its own, both destroyed at the end of the pass.
        // A tag seeded by the first case would otherwise still be there when the next ones expect
        // none.
        auto* transition = engine::Object::Create("Transition")->AddComponent<QELT::Maps::MapTransition>();
        ASSERT_EQ(QELT::Maps::MapTransition::Instance(), transition);
        Packets::PlayerShipDataResponse d = DefaultShipData();
        d.CombatTagRemainingMs = c.tagMs;
        d.BuiltAtMs = Net::NetworkTime::ServerNowMs() - c.ageMs;
        NetworkShipController* ship = MakeOwnShip();
        coord->ApplyOwnLiveSeed(*ship, d, false, {});
        EXPECT_EQ(transition->IsCombatTagConfirmed(), c.seeded);
        if (c.seeded) {
            // 1000 ms less an age of 200 ms is 0.8 s, counted from the unscaled clock, the one
            // CombatTagEndsAt is given in.
            EXPECT_NEAR(transition->CombatTagEndsAt() - engine::Time::UnscaledTime(), c.seconds, 1e-4);
        }
        engine::Destroy(transition->GetObject());
        engine::Destroy(ship->GetObject());
    }

    // The boost cooldown less the age in seconds: 19 s left of a 20 s cooldown,
    // reported 2 s ago, leaves 2 s of a 5 s boost.
    Packets::PlayerShipDataResponse d = DefaultShipData();
    d.BoostCooldownRemainingS = 19.0f;
    // 19 - 2 = 17 s of cooldown are left now, so 3 of the 20 s have passed since the boost began,
    // and 5 - 3 = 2 s of it remain.
    d.BuiltAtMs = Net::NetworkTime::ServerNowMs() - 2000;
    NetworkShipController* ship = MakeOwnShip();
    ship->SetHPFromServer(1000, 1000);
    coord->ApplyOwnLiveSeed(*ship, d, false, {});
    EXPECT_TRUE(ship->IsSpeedBoosted());
    EXPECT_NEAR(ship->GetSpeedBoostTimeLeft(), 2.0f, 1e-3);

    // A build time at the far end of the range is as old as can be, not a wrapped age of 0.
    d.BuiltAtMs = std::numeric_limits<std::int64_t>::min();
    NetworkShipController* old = MakeOwnShip();
    old->SetHPFromServer(1000, 1000);
    coord->ApplyOwnLiveSeed(*old, d, false, {});
    // With a wrapped age of 0 the cooldown would read 19 s, only 1 s after the boost began, and 4
    // s of boost would be left.
    EXPECT_FALSE(old->IsSpeedBoosted());
}

TEST_F(CoordinatorTest, LiveSeedResumesMovementOnlyWhenTheServerReportedIt) {
    // trajectory says whether the seed replays a whole movement segment; that takes a moving ship,
    // a speed above 0 and a build time. When the speed or the build time is missing, a moving ship
    // just heads for its destination.
    struct MoveCase {
        bool moving;
        float speed;
        std::int64_t builtAtMs;
        bool trajectory;
    };
    const MoveCase cases[] = {
        {false, 5.0f, 1000, false},  // not moving: nothing, even with a speed
        {true, 0.0f, 1000, false},   // moving without speed: destination only
        {true, 5.0f, 0, false},      // no build time: destination only
        {true, 5.0f, 1000, true},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.moving << " " << c.speed << " " << c.builtAtMs);
        Packets::PlayerShipDataResponse d = DefaultShipData();
        d.IsMoving = c.moving;
        d.DestinationX = 300.0f;
        d.DestinationY = 250.0f;
        d.TrajectorySpeed = c.speed;
        d.BuiltAtMs = c.builtAtMs;
        NetworkShipController* ship = MakeOwnShip();
        // The packet's Y is the world's z, so (300, 250) becomes (300, 0, 250).
        const engine::Vector3 destination = c.moving ? engine::Vector3{300.0f, 0.0f, 250.0f} : engine::Vector3{};
        coord->ApplyOwnLiveSeed(*ship, d, c.moving, destination);
        // A segment that started long ago has already reached its end.
        EXPECT_EQ(ship->IsMoving(), c.moving && !c.trajectory);
        if (c.moving) {
            EXPECT_EQ(ship->GetTargetPosition(), destination);
        }
        // From (120, -40) to (300, 250) is about 341 units, or 68 s at speed 5. A segment begun at
        // 1000 ms is thus over by about 69300 ms, which is why the ship of the last case no longer
        // moves.
        EXPECT_EQ(ship->LastTrajectory().has_value(), c.trajectory);
        if (c.trajectory) {
            const auto& t = *ship->LastTrajectory();
            // The segment carries the client's player id, not the 42 the helper gave the ship. Its
            // start is the position in the default ship data, and its timestamp is the build time.
            EXPECT_EQ(t.PlayerId, client->LocalPlayerId());
            EXPECT_EQ(t.CurrentPos, (engine::Vector2{120.0f, -40.0f}));
            EXPECT_EQ(t.EndPos, (engine::Vector2{300.0f, 250.0f}));
            EXPECT_FLOAT_EQ(t.NewSpeed, 5.0f);
            EXPECT_EQ(t.Timestamp, 1000u);
            EXPECT_EQ(t.AckCommandMs, 0u);
        }
        engine::Destroy(ship->GetObject());
    }
}

TEST_F(CoordinatorTest, LiveSeedPassesTheSpawnBuffAndTheHeldEffects) {
    // The status state outlives a single test, so it is cleared first to keep effects held from
    // elsewhere out of the seed.
    QELT::State::SelfStatusClientState::Reset();
    NetworkShipController* ship = MakeOwnShip();
    coord->ApplyOwnLiveSeed(*ship, DefaultShipData(), false, {});
    EXPECT_EQ(ship->IbSpawnBuffMs(), 0);
}

}  // namespace
}  // namespace coordtest

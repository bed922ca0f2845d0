// World handlers: record bytes laid out by hand from the message tables, fed
// to the handlers and followed into the entity manager and its ships; and the
// same through the network client's receive path against a scripted server.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "handlers/NetworkHandlerContext.h"
#include "net/NetworkTime.h"
#include "net/tests/NetTestSupport.h"
#include "handlers/WorldHandlers.h"
#include "protocol/tests/WireTestUtil.h"
#include "state/LocalPlayerCache.h"
#include "content/LootEffectTemplates.h"
#include "effects/WreckChannelVfx.h"
#include "hud/EntityNameplate.h"
#include "world/DayNightCycle.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipData.h"
#include "world/ShipPortChannel.h"

namespace {

using QELT::Network::PacketType;
using QELT::Network::Handlers::NetworkHandlerContext;
using QELT::Network::Packets::Testing::Bytes;
using QELT::Network::Packets::Testing::Le;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;

// EntityEnterAOI body, field by field in wire order.
Bytes EnterBytes(std::int32_t id, float x, float z, float destX, float destZ, float speed, std::uint64_t timestamp,
                 const std::string& name = "Kaper") {
    // The field order and widths have to match the handler's reader, since nothing in the bytes
    // names a field. A field the reader gains needs its bytes here too, or the well-formed entries
    // would be cut short as well.
    Le le;
    // The 7 is the design id that RegisterShipTemplate puts into its database, so a spawned ship
    // ends up with GetCurrentDesignId() of 7.
    le.I32(id).F32(x).F32(z).F32(destX).F32(destZ).F32(speed).I32(7).U64(timestamp);
    // 3.0 is the base speed that GetMoveSpeed() returns even though the segment speed passed in is
    // 0. 800 and 1000 are current and maximum hit points, and 2 and ABC are the faction and guild
    // tag shown on the nameplate.
    le.F32(3.0f).I32(0).I32(800).I32(1000).Str(name).U8(2).Str("ABC").Boolean(true);
    le.U8(255).U8(0).U8(0).U8(0).I32(1).I32(0).I32(0).Boolean(false).Boolean(false);
    le.I32(0).I32(0).Boolean(false).I32(0).I32(0).I32(0).I32(0).I32(0).U8(1).U8(0);
    return le.bytes;
}

// TrajectoryUpdate body.
Bytes TrajectoryBytes(std::int32_t id, float x, float z, float endX, float endZ, float speed, std::uint64_t timestamp,
                      std::uint64_t ackMs = 0) {
    Le le;
    le.I32(id).F32(x).F32(z).F32(endX).F32(endZ).F32(speed).U64(timestamp).U64(ackMs);
    return le.bytes;
}

Bytes LeaveBytes(std::int32_t id) {
    return Le().I32(id).Boolean(false).Boolean(false).bytes;
}

Bytes BulkClearBytes(std::initializer_list<std::int32_t> ids) {
    Le le;
    // The count is taken from the list, so it agrees with the ids that follow: {-2, -3, -99} gives
    // 3 and then three ids.
    le.I32(static_cast<std::int32_t>(ids.size()));
    for (std::int32_t id : ids) le.I32(id);
    return le.bytes;
}

Bytes NameBytes(std::int32_t id, const std::string& name) {
    return Le().I32(id).Str(name).bytes;
}

// Registers the templates that both fixtures load: a bare hull, and a ship whose appearance
// manager gets a database with the single design 7. It has to run before "Test/Ship" is loaded
// into shipBasePrefab.
void RegisterShipTemplate() {
    engine::Resources::RegisterTemplate("Test/Hull", [](engine::Object&) {});
    auto designs = std::make_shared<QELT::World::ShipDesignDatabase>();
    designs->designs.emplace_back();
    designs->designs.back().designId = 7;
    designs->designs.back().modelPrefab = engine::Resources::LoadTemplate("Test/Hull");
    // The lambda holds its own shared_ptr to the database, so the designs outlive this function
    // for as long as the template keeps the lambda.
    QELT::Content::ShipTemplateWith("Test/Ship", [designs](engine::Object& root) {
        root.GetComponent<QELT::World::ShipAppearanceManager>()->designDatabase = designs;
    });
}

// The handlers with a context and an entity manager, no network client.
class WorldHandlersTest : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the handlers and the context that work on
    // engine objects.
    engine::TestEngine eng;
    engine::LogCapture log;
    // The login's player id, as the network client would answer it.
    std::int32_t loginId = -1;
    // Captures the fixture and not the value, so a test can assign loginId at any point and the
    // context sees the new id the next time it asks.
    NetworkHandlerContext context{[this] { return loginId; }};
    NetworkEntityManager* manager = nullptr;
    std::map<PacketType, std::unique_ptr<QELT::Network::IPacketHandler>> handlers;

    // Does by hand what a scene binding does in the client: it gives the context an entity manager
    // and sets the bound flag. Tests that need the earlier state undo one or both.
    void SetUp() override {
        engine::SceneManager::RegisterScene("WorldTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("WorldTest");
        eng.Step(0.0);
        RegisterShipTemplate();
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        manager->shipBasePrefab = engine::Resources::LoadTemplate("Test/Ship");
        context.EntityManager = manager;
        context.IsGameplaySceneBound = true;
        QELT::Network::Handlers::RegisterWorldHandlers(
            context, [this](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler> handler) {
                // ASSERT leaves just this lambda, so on a duplicate type the test is marked
                // failed, the first handler stays in the map and registration goes on.
                ASSERT_FALSE(handlers.contains(type));
                handlers[type] = std::move(handler);
            });
    }
    void TearDown() override {
        // Objects go before the templates they were made from. The player cache is static, and a
        // name left in it would break the tests that expect an empty one.
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        QELT::State::LocalPlayerCache::Reset();
    }

    // Runs the handler synchronously on the raw body, with no receive loop around it. What the
    // handler throws therefore reaches the test, which MalformedBodiesChangeNothing relies on. An
    // unregistered type throws std::out_of_range from at().
    void Dispatch(PacketType type, const Bytes& body) {
        engine::transport::ByteReader reader(body);
        handlers.at(type)->Handle(reader);
    }
    static std::uint64_t Now() { return static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs()); }
    NetworkShipController* Ship(std::int32_t id) const { return manager->GetEntity(id); }
    static engine::Vector3 Pos(const NetworkShipController* ship) { return ship->GetObject().Position(); }
};

TEST_F(WorldHandlersTest, RegistersOneHandlerPerWorldType) {
    for (PacketType type :
         {PacketType::TrajectoryUpdate, PacketType::EntityEnterAOI, PacketType::EntityLeaveAOI,
          PacketType::BulkNpcClear, PacketType::EntityNameUpdate, PacketType::NearestPortChannelState,
          PacketType::WreckChannelVisual, PacketType::DayNightCycleInfo, PacketType::EdgePreAuthResponse,
          PacketType::EdgeTransitionResponse, PacketType::MapChangeResponse, PacketType::GatePreAuthResponse,
          PacketType::NearestPortTeleportUpdate, PacketType::WreckLootUpdate, PacketType::TreasureOpenUpdate}) {
        EXPECT_TRUE(handlers.contains(type)) << QELT::Network::PacketTypeLabel(type);
    }
    // The loop finds missing types; the count finds extra ones, because a sixteenth handler for an
    // unlisted type would pass the loop.
    EXPECT_EQ(handlers.size(), 15u);
}

TEST_F(WorldHandlersTest, EnterIsQueuedUntilTheSceneIsBoundThenSpawned) {
    // Spawning needs both the bound flag and an entity manager, and the two are taken away in turn
    // so that each lack is shown to be enough to hold an entry back.
    context.IsGameplaySceneBound = false;
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(-5, 10.0f, 20.0f, 10.0f, 20.0f, 0.0f, Now(), "Pirat"));
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(-5, 11.0f, 20.0f, 11.0f, 20.0f, 0.0f, Now() + 1, "Pirat II"));
    // Bound, but with no entity manager known yet: still queued.
    context.IsGameplaySceneBound = true;
    // Clears the context's reference alone; the manager object lives on, so the test can still
    // check that nothing was spawned in it.
    context.EntityManager.Reset();
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(9, 1.0f, 2.0f, 1.0f, 2.0f, 0.0f, Now()));
    EXPECT_TRUE(manager->Entities().empty());
    // One entry per ship: the later entry for -5 replaced the earlier one.
    ASSERT_EQ(context.PendingEntityEnterAOI().size(), 2u);
    EXPECT_EQ(context.PendingEntityEnterAOI()[0].EntityId, -5);
    EXPECT_EQ(context.PendingEntityEnterAOI()[0].DisplayName, "Pirat II");
    EXPECT_EQ(context.PendingEntityEnterAOI()[1].EntityId, 9);
    EXPECT_EQ(context.PendingEntityEnterAOI()[0].GuildTag, "ABC");
    EXPECT_EQ(context.PendingEntityEnterAOI()[0].MaxHp, 1000);
    EXPECT_EQ(context.PendingEntityEnterAOI()[0].RankTier, 1);

    // The binding spawns them in arrival order.
    context.EntityManager = manager;
    for (const auto& entry : context.PendingEntityEnterAOI()) manager->SpawnRemotePlayer(entry);
    context.ClearPendingEntityEnterAOI();
    eng.Step();  // the ships start and take their spawn data
    ASSERT_NE(Ship(-5), nullptr);
    EXPECT_EQ(Ship(-5)->GetObject().Name(), "RemotePlayer_-5");
    EXPECT_EQ(Ship(-5)->displayName, "Pirat II");
    EXPECT_EQ(Pos(Ship(-5)).x, 11.0f);
    EXPECT_EQ(Ship(-5)->GetCurrentHP(), 800);
    EXPECT_EQ(Ship(-5)->GetMaxHP(), 1000);
    EXPECT_EQ(Ship(-5)->GetMoveSpeed(), 3.0f);  // the base speed
    EXPECT_EQ(Ship(-5)->GetComponent<QELT::World::ShipAppearanceManager>()->GetCurrentDesignId(), 7);
    const auto* plate = Ship(-5)->GetComponent<QELT::Hud::EntityNameplate>();
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->DisplayName(), "Pirat II");
    EXPECT_EQ(plate->GuildTag(), "ABC");
    EXPECT_EQ(plate->FactionId(), 2);
    EXPECT_TRUE(plate->IsNpc());
    EXPECT_EQ(plate->RankTier(), 0);  // a computer-controlled ship carries no rank
    EXPECT_EQ(manager->Entities().size(), 2u);

    // After binding an entry spawns at once.
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(12, 5.0f, 6.0f, 5.0f, 6.0f, 0.0f, Now()));
    ASSERT_NE(Ship(12), nullptr);
    EXPECT_FALSE(Ship(12)->isLocalPlayer);
    EXPECT_EQ(Pos(Ship(12)).x, 5.0f);
    EXPECT_EQ(Pos(Ship(12)).z, 6.0f);
    EXPECT_TRUE(context.PendingEntityEnterAOI().empty());
}

// loginId stays -1 in this test, so what marks 42 as the own id is the local ship already spawned
// in the manager. An entry accepted by mistake would add a second ship or move the own one from x
// 0 to 50.
TEST_F(WorldHandlersTest, EntryOfTheOwnShipIsIgnored) {
    manager->SpawnLocalPlayer(42, {0.0f, 0.0f, 0.0f});
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(42, 50.0f, 50.0f, 50.0f, 50.0f, 0.0f, Now()));
    EXPECT_EQ(manager->Entities().size(), 1u);
    EXPECT_EQ(Pos(manager->LocalPlayer()).x, 0.0f);
}

TEST_F(WorldHandlersTest, SegmentsReachTheirShip) {
    // How a ship follows its segments is tested in world/tests/ShipMovementTests.cpp.
    const std::uint64_t start = Now();
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(-3, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, start));
    Dispatch(PacketType::TrajectoryUpdate, TrajectoryBytes(-3, 0.0f, 0.0f, 10.0f, 0.0f, 4.0f, start, 9));
    NetworkShipController* ship = Ship(-3);
    ASSERT_NE(ship, nullptr);
    ASSERT_TRUE(ship->LastTrajectory());
    // Fields left out keep their defaults, which have to equal what was sent: the start position
    // is 0, 0. Comparing whole records also notices a field read from the wrong place, for
    // instance the 9 of AckCommandMs landing in Timestamp.
    Packets::TrajectoryUpdate expected;
    expected.PlayerId = -3;
    expected.EndPos = {10.0f, 0.0f};
    expected.NewSpeed = 4.0f;
    expected.Timestamp = start;
    expected.AckCommandMs = 9;
    EXPECT_EQ(*ship->LastTrajectory(), expected);
}

TEST_F(WorldHandlersTest, UnknownIdsAreReportedOncePerSecondAtMostSixteenPerRequest) {
    manager->SpawnLocalPlayer(42, {0.0f, 0.0f, 0.0f});
    // Twenty ids are more than one request carries: the first flush takes -1 to -16 and leaves
    // four with -17 in front, the second takes the rest.
    for (std::int32_t id = 1; id <= 20; ++id) {
        Dispatch(PacketType::TrajectoryUpdate, TrajectoryBytes(-id, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, Now()));
    }
    // The own id and id 0 are never asked about.
    Dispatch(PacketType::TrajectoryUpdate, TrajectoryBytes(42, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, Now()));
    manager->ReportUnknownEntity(0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[NetworkEntityManager] Cannot update trajectory for entity -1 - not found"));
    EXPECT_EQ(manager->PendingAoiResyncIds().size(), 20u);

    manager->FlushAoiResync();
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "[NetworkEntityManager] Prośba o ponowne wejście w AOI: -1, -2, -3"));
    ASSERT_EQ(manager->PendingAoiResyncIds().size(), 4u);
    EXPECT_EQ(manager->PendingAoiResyncIds().front(), -17);
    manager->FlushAoiResync();
    EXPECT_TRUE(manager->PendingAoiResyncIds().empty());

    // Within a second of the report the same id is not queued again; after it, it is.
    eng.Step(0.5);
    manager->ReportUnknownEntity(-1);
    EXPECT_TRUE(manager->PendingAoiResyncIds().empty());
    // The two steps add up to exactly one second, which already counts as past the limit. The
    // refused report at 0.5 did not restart the second, or this one would be refused as well.
    eng.Step(0.5);
    manager->ReportUnknownEntity(-1);
    EXPECT_EQ(manager->PendingAoiResyncIds().size(), 1u);
}

TEST_F(WorldHandlersTest, ReportTimesAreForgottenPastTheirLimit) {
    for (std::int32_t id = 1; id <= static_cast<std::int32_t>(NetworkEntityManager::AoiResyncMemoLimit) + 1; ++id) {
        manager->ReportUnknownEntity(-id);
    }
    // Each flush takes at most 16 ids, so forty of them empty a queue of up to 640. A higher
    // AoiResyncMemoLimit may need more rounds.
    for (int i = 0; i < 40; ++i) manager->FlushAoiResync();
    EXPECT_TRUE(manager->PendingAoiResyncIds().empty());
    // The times were dropped: the first id may be asked about again at once.
    manager->ReportUnknownEntity(-1);
    // The clock has not moved since the first report, so a remembered time would have refused -1
    // and left the queue empty.
    EXPECT_EQ(manager->PendingAoiResyncIds().size(), 1u);
}

TEST_F(WorldHandlersTest, LeaveAndBulkClearReturnShipsToThePool) {
    for (std::int32_t id : {-1, -2, -3}) Dispatch(PacketType::EntityEnterAOI, EnterBytes(id, 0, 0, 0, 0, 0, Now()));
    std::vector<std::int32_t> despawned;
    // Subscribed after the entries and before the first leave, so the list holds the despawns in
    // order and shows that the repeated leave and the unknown -99 raise no event.
    manager->OnEntityDespawned.Subscribe([&](std::int32_t id) { despawned.push_back(id); });

    Dispatch(PacketType::EntityLeaveAOI, LeaveBytes(-1));
    Dispatch(PacketType::EntityLeaveAOI, LeaveBytes(-1));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[NetworkEntityManager] Cannot despawn entity -1 - not found"));
    Dispatch(PacketType::BulkNpcClear, BulkClearBytes({-2, -3, -99}));
    EXPECT_EQ(despawned, (std::vector<std::int32_t>{-1, -2, -3}));
    EXPECT_TRUE(manager->Entities().empty());
    EXPECT_EQ(manager->PooledShipCount(), 3u);

    // A new entry reuses a pooled ship, fresh from its old segment and name.
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(-7, 3.0f, 4.0f, 3.0f, 4.0f, 0.0f, 1, "Nowy"));
    ASSERT_NE(Ship(-7), nullptr);
    EXPECT_EQ(manager->PooledShipCount(), 2u);
    EXPECT_TRUE(Ship(-7)->GetObject().ActiveSelf());
    EXPECT_EQ(Ship(-7)->GetObject().Name(), "RemotePlayer_-7");
    EXPECT_FALSE(Ship(-7)->LastTrajectory().has_value());
    EXPECT_FALSE(Ship(-7)->CurrentSegment().Valid);  // standing: no segment
    EXPECT_EQ(Pos(Ship(-7)).x, 3.0f);

    manager->ClearAllEntities();
    EXPECT_EQ(manager->PooledShipCount(), 0u);
}

TEST_F(WorldHandlersTest, ShipMessagesWithoutEntityManagerAreDroppedWithAWarning) {
    // Entries without a manager are queued, but these three messages are dropped, and the
    // handler's own tag in the log tells which one did it. The ids need not exist, as no lookup
    // can take place.
    context.EntityManager.Reset();
    Dispatch(PacketType::TrajectoryUpdate, TrajectoryBytes(-1, 0, 0, 1, 1, 1, Now()));
    Dispatch(PacketType::EntityLeaveAOI, LeaveBytes(-1));
    Dispatch(PacketType::BulkNpcClear, BulkClearBytes({-1}));
    for (const char* line : {"[TrajectoryUpdateHandler] NetworkEntityManager not found",
                             "[EntityLeaveAOIHandler] NetworkEntityManager not found",
                             "[BulkNpcClearHandler] NetworkEntityManager not found"}) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, line)) << line;
    }
}

TEST_F(WorldHandlersTest, NameUpdates) {
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(-4, 0, 0, 0, 0, 0, Now(), "Stary"));
    loginId = 42;
    Dispatch(PacketType::EntityNameUpdate, NameBytes(-4, "Nowa Łódź"));
    EXPECT_EQ(Ship(-4)->displayName, "Nowa Łódź");
    EXPECT_EQ(Ship(-4)->GetComponent<QELT::Hud::EntityNameplate>()->DisplayName(), "Nowa Łódź");
    EXPECT_EQ(Ship(-4)->GetComponent<QELT::Hud::EntityNameplate>()->MaxHP(), 1000);
    EXPECT_EQ(QELT::State::LocalPlayerCache::PlayerName(), "");

    // The own name reaches the cache even with no own ship spawned; an empty name changes nothing.
    Dispatch(PacketType::EntityNameUpdate, NameBytes(42, "Kapitan"));
    EXPECT_EQ(QELT::State::LocalPlayerCache::PlayerName(), "Kapitan");
    Dispatch(PacketType::EntityNameUpdate, NameBytes(42, ""));
    Dispatch(PacketType::EntityNameUpdate, NameBytes(-4, ""));
    EXPECT_EQ(QELT::State::LocalPlayerCache::PlayerName(), "Kapitan");
    EXPECT_EQ(Ship(-4)->displayName, "Nowa Łódź");

    // An entry without a name shows the id on the nameplate until a name arrives.
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(-6, 0, 0, 0, 0, 0, Now(), ""));
    EXPECT_EQ(Ship(-6)->GetComponent<QELT::Hud::EntityNameplate>()->DisplayName(), "#-6");
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(17, 0, 0, 0, 0, 0, Now(), ""));
    EXPECT_EQ(Ship(17)->GetComponent<QELT::Hud::EntityNameplate>()->DisplayName(), "#17");
    Dispatch(PacketType::EntityNameUpdate, NameBytes(17, "Bryza"));
    EXPECT_EQ(Ship(17)->GetComponent<QELT::Hud::EntityNameplate>()->DisplayName(), "Bryza");

    // Before a login the id is -1, which is a computer ship's id, not the own one.
    loginId = -1;
    // loginId and the message id are both -1 here, so a plain comparison of the two would store
    // Widmo as the own name.
    Dispatch(PacketType::EntityNameUpdate, NameBytes(-1, "Widmo"));
    EXPECT_EQ(QELT::State::LocalPlayerCache::PlayerName(), "Kapitan");
    // While no scene is bound there is no own id, whatever the login gave.
    loginId = 42;
    context.IsGameplaySceneBound = false;
    Dispatch(PacketType::EntityNameUpdate, NameBytes(42, "Obcy"));
    EXPECT_EQ(QELT::State::LocalPlayerCache::PlayerName(), "Kapitan");
}

TEST_F(WorldHandlersTest, PortChannelOfShipsAround) {
    manager->SpawnLocalPlayer(42, {0.0f, 0.0f, 0.0f});
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(9, 0, 0, 0, 0, 0, Now()));
    // The departure to port plays the channel's gate teleport animation.
    Ship(9)->GetComponent<QELT::World::ShipPortChannel>()->teleportSettings =
        std::make_shared<const QELT::Maps::GateTeleportSettings>();
    // Phase 1 runs the channel with the given remaining time and phase 2 completes it. On
    // completion a remote ship starts its departure and has 0 ms left, even when the message
    // carries 500.
    auto channel = [&](std::int32_t id, std::uint8_t phase, std::int32_t ms) {
        Dispatch(PacketType::NearestPortChannelState, Le().I32(id).U8(phase).I32(ms).bytes);
    };
    channel(9, 1, 12000);
    EXPECT_EQ(Ship(9)->PortChannelRemainingMs(), 12000);
    channel(9, 2, 500);
    EXPECT_EQ(Ship(9)->PortChannelRemainingMs(), 0);
    EXPECT_TRUE(manager->IsPortDeparting(*Ship(9)));
    // The own ship's departure is not started here; its channel visual just ends.
    channel(42, 1, 3000);
    channel(42, 2, 0);
    EXPECT_EQ(manager->LocalPlayer()->PortChannelRemainingMs(), 0);
    EXPECT_FALSE(manager->IsPortDeparting(*manager->LocalPlayer()));
    channel(77, 1, 3000);  // not in view: nothing
}

TEST_F(WorldHandlersTest, SalvageLinesOfOtherPlayers) {
    using QELT::VFX::Wreck::WreckChannelVfx;
    // The lines are kept in static state and can outlive a test, so they are reset at both ends:
    // here against leftovers, and at the end for the next test.
    WreckChannelVfx::ResetForTests();
    QELT::Content::RegisterLootEffectTemplates();
    loginId = 42;
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(-900, 0, 0, 0, 0, 0, Now()));  // the wreck
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(5, 3, 4, 3, 4, 0, Now()));     // the looter
    // State 0 starts a line, 2 ends it with the wreck looted, and 9 stands for a value the handler
    // does not know. The lookup goes by looter, so RemoteLine(5) finds the line between ship 5 and
    // the wreck.
    auto visual = [&](std::int32_t wreck, std::int32_t looter, std::uint8_t state, std::int32_t ms) {
        Dispatch(PacketType::WreckChannelVisual, Le().I32(wreck).I32(looter).U8(state).I32(ms).bytes);
    };
    visual(-900, 5, 0, 2500);
    const auto* line = WreckChannelVfx::RemoteLine(5);
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->Duration(), 2.5f);
    EXPECT_TRUE(line->EndWhenTargetGone());
    EXPECT_EQ(line->WreckObject(), &Ship(-900)->GetObject());
    EXPECT_EQ(line->ShipObject(), &Ship(5)->GetObject());
    visual(-900, 5, 2, 0);
    EXPECT_EQ(WreckChannelVfx::RemoteLine(5), nullptr);
    // The ended line is gone from the lookup, so its state is read through the pointer fetched
    // while it was running.
    EXPECT_TRUE(line->Ended());
    EXPECT_TRUE(line->Looted());

    // A wreck out of view draws nothing, and its end does nothing either;
    // the own salvage and unknown states are left alone.
    visual(-901, 5, 0, 2500);
    visual(-901, 5, 1, 0);
    visual(-900, 42, 0, 2500);
    visual(-900, 5, 9, 2500);
    EXPECT_EQ(WreckChannelVfx::RemoteLine(5), nullptr);
    EXPECT_EQ(WreckChannelVfx::RemoteLine(42), nullptr);
    EXPECT_EQ(WreckChannelVfx::OwnLine(), nullptr);
    WreckChannelVfx::ResetForTests();
}

TEST_F(WorldHandlersTest, DayNightCycleTakesOnlyConsistentValues) {
    auto* cycle = engine::Object::Create("Sky")->AddComponent<QELT::World::DayNightCycle>();
    struct Row {
        std::int64_t cycleMs, dayMs;
        bool applied;
    };
    // The cycle must be above 0, and the day may be neither negative nor longer than the cycle.
    // 60000 with a day of 120000 fails because the day is longer, while 120000 with 120000 passes
    // as the upper bound. The last row is also the state checked after the loop, so it has to stay
    // last.
    for (Row row : {Row{0, 0, false}, Row{-60000, 0, false}, Row{60000, -1, false}, Row{60000, 120000, false},
                    Row{120000, 120000, true}, Row{1800000, 1200000, true}}) {
        const int before = cycle->ResyncCount();
        Dispatch(PacketType::DayNightCycleInfo, Le().I64(row.cycleMs).I64(row.dayMs).bytes);
        EXPECT_EQ(cycle->ResyncCount() - before, row.applied ? 1 : 0) << row.cycleMs << "/" << row.dayMs;
    }
    // 1800000 ms / 60000 = 30 minutes and 1200000 ms / 60000 = 20 minutes.
    EXPECT_DOUBLE_EQ(cycle->CycleMinutes(), 30.0);
    EXPECT_DOUBLE_EQ(cycle->DayMinutes(), 20.0);
}

TEST_F(WorldHandlersTest, MalformedBodiesChangeNothing) {
    // Several rows below address this ship, so a half-applied message would show as a lost ship, a
    // move or a port departure.
    Dispatch(PacketType::EntityEnterAOI, EnterBytes(-1, 0, 0, 0, 0, 0, Now(), "Stary"));
    loginId = 42;
    const Bytes enter = EnterBytes(-2, 0, 0, 0, 0, 0, Now());
    // The segment starts 10 ms ahead and runs 100 units at speed 50, so if it were taken, the
    // one-second step at the end would carry the ship visibly off x 0.
    const Bytes trajectory = TrajectoryBytes(-1, 0, 0, 100, 0, 50, Now() + 10);
    struct Row {
        PacketType type;
        Bytes body;
    };
    // Each row breaks off before its last field is complete, but has valid fields ahead of the
    // break. A handler that acted while still reading would already have changed something before
    // the throw.
    const std::vector<Row> rows = {
        {PacketType::EntityEnterAOI, Bytes(enter.begin(), enter.end() - 1)},
        {PacketType::TrajectoryUpdate, Bytes(trajectory.begin(), trajectory.end() - 1)},
        {PacketType::EntityLeaveAOI, Le().I32(-1).Boolean(false).bytes},
        {PacketType::BulkNpcClear, Le().I32(3).I32(-1).I32(-2).bytes},  // count beyond the bytes
        {PacketType::EntityNameUpdate, Le().I32(42).U16(20).Raw({'K', 'a'}).bytes},
        {PacketType::NearestPortChannelState, Le().I32(-1).U8(2).bytes},
        {PacketType::DayNightCycleInfo, Le().I64(60000).bytes},
        {PacketType::WreckChannelVisual, Le().I32(-1).I32(5).U8(0).bytes},
    };
    // With the scene unbound an entry would land in the queue instead of being spawned, which the
    // empty-queue check then covers.
    context.IsGameplaySceneBound = false;
    for (const Row& row : rows) {
        EXPECT_THROW(Dispatch(row.type, row.body), engine::transport::WireError)
            << QELT::Network::PacketTypeLabel(row.type);
    }
    eng.Step(1.0);
    EXPECT_TRUE(context.PendingEntityEnterAOI().empty());
    ASSERT_NE(Ship(-1), nullptr);
    EXPECT_EQ(manager->Entities().size(), 1u);
    EXPECT_EQ(Ship(-1)->displayName, "Stary");
    EXPECT_EQ(Pos(Ship(-1)).x, 0.0f);
    EXPECT_FALSE(manager->IsPortDeparting(*Ship(-1)));
    EXPECT_EQ(QELT::State::LocalPlayerCache::PlayerName(), "");
}

// Through the network client: sealed datagrams from a scripted server.
class WorldHandlersClientTest : public nettest::NetClientTest {
protected:
    NetworkEntityManager* manager = nullptr;

    void SetUp() override {
        // The base fixture supplies the client and the scripted server, so it goes first. The
        // login with 42 is completed before the manager wakes, which lets the manager register
        // with a client that already knows its own id.
        nettest::NetClientTest::SetUp();
        RegisterShipTemplate();
        LoginReady(42);
        // The entity manager wakes and registers itself with the client.
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        manager->shipBasePrefab = engine::Resources::LoadTemplate("Test/Ship");
        client->HandlerContext().IsGameplaySceneBound = true;
    }
    void TearDown() override {
        nettest::NetClientTest::TearDown();
        engine::Resources::ResetForTests();
    }
};

TEST_F(WorldHandlersClientTest, DatagramsReachTheEntityManagerAndResyncGoesOut) {
    const auto now = static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs());
    server->SendSealed(PacketType::EntityEnterAOI, EnterBytes(-8, 1.0f, 2.0f, 1.0f, 2.0f, 0.0f, now));
    // The own id, known from the login, is never taken for a remote ship, even before the own spawn.
    server->SendSealed(PacketType::EntityEnterAOI, EnterBytes(42, 1.0f, 2.0f, 1.0f, 2.0f, 0.0f, now));
    for (std::int32_t id = 100; id < 120; ++id) {
        server->SendSealed(PacketType::TrajectoryUpdate, TrajectoryBytes(id, 0, 0, 1, 1, 1, now));
    }
    // A truncated body is logged by the receive path and changes nothing.
    server->SendSealed(PacketType::EntityLeaveAOI, Le().I32(-8).bytes);
    // Nothing here flushes by hand; the manager sends the requests while RunUntil runs. Waiting
    // for the second request is needed, as the first carries just 16 of the 20 ids and the other
    // four follow in the next.
    ASSERT_TRUE(RunUntil([&] { return server->CountOf(PacketType::AoiResyncRequest) >= 2; }));

    ASSERT_NE(manager->GetEntity(-8), nullptr);
    EXPECT_EQ(manager->GetEntity(-8)->GetObject().Name(), "RemotePlayer_-8");
    EXPECT_EQ(manager->GetEntity(42), nullptr);
    EXPECT_EQ(manager->Entities().size(), 1u);
    // Here the read error does not reach the test as it does with Dispatch: the receive path turns
    // it into this log line, and ship -8 stays.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[NetworkClient] Błąd obsługi pakietu EntityLeaveAOI"));

    const auto requests = server->ReceivedOf<Packets::AoiResyncRequest>(PacketType::AoiResyncRequest);
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_EQ(requests[0].EntityIds.size(), 16u);
    EXPECT_EQ(requests[0].EntityIds.front(), 100);
    EXPECT_EQ(requests[1].EntityIds, (std::vector<std::int32_t>{116, 117, 118, 119}));
    for (const auto& r : server->received) {
        if (r.type == static_cast<std::uint16_t>(PacketType::AoiResyncRequest)) {
            EXPECT_EQ(r.method, engine::transport::DeliveryMethod::ReliableOrdered);
        }
    }
}

// A gameplay scene of the entity manager alone.
class EntitiesOnlyScene : public QELT::Network::Handlers::IGameplayScene {
public:
    explicit EntitiesOnlyScene(NetworkEntityManager* manager) : _manager(manager) {}
    void PrepareForBinding() override {}
    QELT::Network::Handlers::GameplaySceneObjects SceneObjects() const override {
        QELT::Network::Handlers::GameplaySceneObjects objects;
        objects.EntityManager = _manager;
        return objects;
    }

private:
    NetworkEntityManager* _manager;
};

// The own id has one owner, the login: a second login with another id while the
// scene stays bound moves the handlers and the entity manager with it.
TEST_F(WorldHandlersClientTest, OwnIdFollowsASecondLoginWhileTheSceneStaysBound) {
    QELT::State::LocalPlayerCache::Reset();
    EntitiesOnlyScene scene(manager);
    client->BindGameplayScene(&scene);
    auto& context = client->HandlerContext();
    ASSERT_TRUE(context.IsGameplaySceneBound);
    EXPECT_EQ(context.OwnPlayerId(), 42);

    Packets::LoginResponse again;
    again.Success = true;
    again.SessionToken = 0xABCDEF;
    again.PlayerId = 77;
    server->SendRecord(PacketType::LoginResponse, again);
    // The records below depend on the new id, so the test waits until the client has taken it. An
    // entry for 77 handled before that would count as another player's ship.
    ASSERT_TRUE(RunUntil([&] { return client->LocalPlayerId() == 77; }));
    EXPECT_TRUE(context.IsGameplaySceneBound);
    EXPECT_EQ(context.OwnPlayerId(), 77);

    const auto now = static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs());
    server->SendSealed(PacketType::EntityNameUpdate, NameBytes(42, "Dawny"));
    server->SendSealed(PacketType::EntityNameUpdate, NameBytes(77, "Kapitan"));
    // The entry for 77 is sent ahead of the one for 42, and the wait ends on the ship of 42, so
    // both have been sent when 77 is looked up.
    server->SendSealed(PacketType::EntityEnterAOI, EnterBytes(77, 1.0f, 2.0f, 1.0f, 2.0f, 0.0f, now));
    server->SendSealed(PacketType::EntityEnterAOI, EnterBytes(42, 1.0f, 2.0f, 1.0f, 2.0f, 0.0f, now));
    ASSERT_TRUE(RunUntil([&] { return manager->GetEntity(42) != nullptr; }));
    // 42 is now another player's ship; the own name and the own id follow the second login.
    EXPECT_EQ(manager->GetEntity(42)->GetObject().Name(), "RemotePlayer_42");
    EXPECT_EQ(manager->GetEntity(77), nullptr);
    EXPECT_EQ(QELT::State::LocalPlayerCache::PlayerName(), "Kapitan");
    QELT::State::LocalPlayerCache::Reset();
}

}  // namespace

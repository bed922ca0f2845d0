// The event and economy handlers: record bytes laid out by hand from the
// message tables, fed to the handlers and followed into the stores, the own
// ship, the gain feed, the lava view and the bank station.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "content/ShipTemplate.h"
#include "content/GuidanceTemplates.h"
#include "effects/ResourceGainFeed.h"
#include "content/TimedEventTemplates.h"
#include "effects/TimedEventLavaView.h"
#include "world/Projectile.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "input/BankStation.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "handlers/EconomyHandlers.h"
#include "handlers/EventHandlers.h"
#include "protocol/tests/WireTestUtil.h"
#include "state/AuctionClientState.h"
#include "state/BountyRaidClientState.h"
#include "state/GameEventCalendarClientState.h"
#include "state/GrandBattleClientState.h"
#include "state/TimedEventClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/ShipData.h"

namespace {

namespace Packets = QELT::Network::Packets;
namespace Handlers = QELT::Network::Handlers;
using QELT::Effects::ResourceGainFeed;
using QELT::Effects::TimedEventLavaView;
using QELT::Network::PacketType;
using QELT::Network::Packets::ResourceId;
using QELT::Network::Packets::Testing::Bytes;
using QELT::Network::Packets::Testing::Le;
using QELT::World::NetworkShipController;

// The stores, the gain feed, the lava view and the projectile list are reached through static
// calls, so what one test leaves there would be seen by the next. The fixture runs this both
// before and after each test.
void ResetStores() {
    QELT::Network::BountyRaidClientState::Reset();
    QELT::Network::GrandBattleClientState::Reset();
    QELT::Network::TimedEventClientState::Reset();
    QELT::Network::GameEventCalendarClientState::Reset();
    QELT::Network::AuctionClientState::Reset();
    ResourceGainFeed::Init();
    TimedEventLavaView::ResetForTests();
    QELT::World::Projectile::ResetForTests();
}

// Holds one handler per packet type and feeds it a body directly, with no client receive path in
// between. The scene, entity manager and map loader are real engine objects, so a test can follow
// a record from its bytes to the ship, map or store it changes.
class EventEconomyHandlersTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // The own player id is 42 here, and SpawnOwn must use the same number for its ship to count as
    // the own one.
    Handlers::NetworkHandlerContext context{[] { return 42; }};
    QELT::World::NetworkEntityManager* manager = nullptr;
    QELT::Maps::MapTileLoader* loader = nullptr;
    std::map<PacketType, std::unique_ptr<QELT::Network::IPacketHandler>> handlers;

    void SetUp() override {
        engine::SceneManager::RegisterScene("EventEconomyTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("EventEconomyTest");
        eng.Step(0.0);
        ResetStores();
        // The client instance is how the own-ship teleport finds the entity manager.
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        engine::Resources::RegisterTemplate("Test/Effect", [](engine::Object&) {});
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
        context.EntityManager = manager;
        context.IsGameplaySceneBound = true;
        // The fatal assertion returns from the lambda only. On a duplicate type the first handler
        // stays in the map and the second is dropped, while registration goes on and the test is
        // marked as failed.
        const auto sink = [this](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler> handler) {
            ASSERT_FALSE(handlers.contains(type));
            handlers[type] = std::move(handler);
        };
        // The manager and the bound flag are already in the context here, so the handlers are
        // registered against a complete one.
        Handlers::RegisterEventHandlers(context, sink);
        Handlers::RegisterEconomyHandlers(context, sink);
    }
    void TearDown() override {
        ResetStores();
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }

    // The map lookup throws if the type has no handler, so a missing registration fails the test
    // here rather than passing quietly.
    void Dispatch(PacketType type, const Le& body) {
        engine::transport::ByteReader reader(body.bytes);
        handlers.at(type)->Handle(reader);
        // The handler must consume the body exactly. This also checks ignored records: a handler
        // that gives up early on an unknown id or kind would leave bytes behind and fail here.
        EXPECT_EQ(reader.Remaining(), 0u);
    }
    // Spawns under id 42 at (1, 0, 1) and runs one step before handing the ship out. The result
    // may be null, so callers assert on it before use.
    NetworkShipController* SpawnOwn() {
        manager->SpawnLocalPlayer(42, {1.0f, 0.0f, 1.0f});
        eng.Step();
        return manager->LocalPlayer();
    }
    // The entry carries a flat position whose second component is the world z, not y. Ids may be
    // negative: the lava test spawns its boss as -5.
    NetworkShipController* SpawnRemote(std::int32_t id, float x, float z) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = engine::Vector2{x, z};
        manager->SpawnRemotePlayer(entry);
        eng.Step();
        return manager->GetEntity(id);
    }
};

TEST_F(EventEconomyHandlersTest, TheTwelveEventAndFiveEconomyTypesHaveTheirHandlers) {
    const PacketType expected[] = {
        PacketType::GrandBattlePanelState, PacketType::GrandBattleMyScore, PacketType::GrandBattleResultResponse,
        PacketType::TimedEventLobbyState,  PacketType::TimedEventStatus,   PacketType::TimedEventInstanceState,
        PacketType::TimedEventTeleport,    PacketType::TimedEventLava,     PacketType::GameEventCalendarResponse,
        PacketType::BountyRaidPanelState,  PacketType::BountyRaidMyScore,  PacketType::BountyRaidResultResponse,
        PacketType::BuyNowResponse,        PacketType::AuctionState,       PacketType::AuctionBidResponse,
        PacketType::ResourceGained,        PacketType::BankDepositPlayed,
    };
    // The size and the lookups work together. The 17 listed types are distinct, so if each is
    // present and the map holds 17, nothing else was registered.
    EXPECT_EQ(handlers.size(), std::size(expected));
    for (PacketType type : expected) EXPECT_TRUE(handlers.contains(type)) << static_cast<int>(type);
}

TEST_F(EventEconomyHandlersTest, StoreHandlersHandTheirRecordOn) {
    // Each field gets its own value so that a swapped read shows up: the first byte, 1, must come
    // back as the panel mode and the first 64-bit field, 44, as the event id.
    Dispatch(PacketType::BountyRaidPanelState, Le{}.U8(1).U8(2).I32(3).I64(44).I64(5).I64(6));
    EXPECT_EQ(QELT::Network::BountyRaidClientState::Panel().EventId, 44);
    EXPECT_EQ(QELT::Network::BountyRaidClientState::PanelMode(), 1);
    Dispatch(PacketType::GrandBattleMyScore, Le{}.I64(5).I64(120).I64(80).I32(3).I32(2).I32(11));
    EXPECT_EQ(QELT::Network::GrandBattleClientState::MyScore().Rank, 11);
    Dispatch(PacketType::TimedEventStatus, Le{}.U8(1).Str("volcano"));
    EXPECT_TRUE(QELT::Network::TimedEventClientState::IsOpen());
    // The leading 1 is the number of events and the rest is one event. Its last byte is the bounty
    // mode, so reading 2 there shows that the fields before it were read at their right widths.
    Dispatch(PacketType::GameEventCalendarResponse, Le{}.I32(1).U8(2).U8(0).I64(1).I64(2).I32(3).U8(1).U8(2));
    ASSERT_EQ(QELT::Network::GameEventCalendarClientState::Events().size(), 1u);
    EXPECT_EQ(QELT::Network::GameEventCalendarClientState::Events()[0].BountyMode, 2);
    Dispatch(PacketType::AuctionState, Le{}.U8(1).I64(9).U8(0));
    EXPECT_TRUE(QELT::Network::AuctionClientState::HasState());
    // A short body fails before anything is applied.
    const Bytes shortBytes = Le{}.U8(0).I64(1).bytes;
    // The body has 9 bytes where the full record has 30. Two bytes and a 32-bit field use up 6,
    // which leaves 3 for the 64-bit event id, so the read throws. The panel must still show event
    // 44 from the first dispatch.
    engine::transport::ByteReader shortBody(shortBytes);
    EXPECT_THROW(handlers.at(PacketType::BountyRaidPanelState)->Handle(shortBody), engine::transport::WireError);
    EXPECT_EQ(QELT::Network::BountyRaidClientState::Panel().EventId, 44);
}

TEST_F(EventEconomyHandlersTest, TheTimedEventTeleportMovesTheOwnShipAndAlwaysLogs) {
    // The map change and the log line do not depend on a ship: with none spawned, the loader still
    // goes to map 5.
    Dispatch(PacketType::TimedEventTeleport, Le{}.I32(5).F32(10.0f).F32(-2.5f));  // no own ship yet
    EXPECT_EQ(loader->GetCurrentMapId(), 5);
    EXPECT_TRUE(log.Contains("[TimedEvent] Teleport → mapa 5 (10.0,-2.5)"));
    NetworkShipController* own = SpawnOwn();
    ASSERT_NE(own, nullptr);
    Dispatch(PacketType::TimedEventTeleport, Le{}.I32(6).F32(30.0f).F32(40.25f));
    EXPECT_EQ(loader->GetCurrentMapId(), 6);
    EXPECT_FLOAT_EQ(own->GetObject().Position().x, 30.0f);
    EXPECT_FLOAT_EQ(own->GetObject().Position().z, 40.25f);
    // The log shows one decimal and rounds halves away from zero: 40.25 becomes 40.3. The value is
    // exact in binary, so rounding half to even would print 40.2 and fail here.
    EXPECT_TRUE(log.Contains("[TimedEvent] Teleport → mapa 6 (30.0,40.3)"));
    // A point that is not a number moves nothing.
    Dispatch(PacketType::TimedEventTeleport, Le{}.I32(7).F32(std::nanf("")).F32(1.0f));
    // The whole record is refused, not just the move: the map stays at 6 instead of going to 7,
    // and the ship keeps its x of 30.
    EXPECT_EQ(loader->GetCurrentMapId(), 6);
    EXPECT_FLOAT_EQ(own->GetObject().Position().x, 30.0f);
}

TEST_F(EventEconomyHandlersTest, ResourceGainsOfUnknownResourcesAreLoggedAndSkipped) {
    QELT::Content::RegisterGuidanceTemplates();  // the program's line and its settings
    NetworkShipController* own = SpawnOwn();
    ASSERT_NE(own, nullptr);
    // Clears what the setup and the spawn logged, so the error count below belongs to this one
    // record.
    log.Clear();
    // Two gains, each a resource byte and a 64-bit amount: resource 4 with 7, then resource 2 with
    // 150. The unknown one comes first, so the handler has to step over its amount and carry on to
    // reach the known one, which gives a line with the single part "+150".
    Dispatch(PacketType::ResourceGained, Le{}.U8(2).U8(4).I64(7).U8(2).I64(150));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "[ResourceGainedHandler] Nieznany zasób 4 (delta 7) — rozjazd z serwerowym ResourceId"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    ASSERT_EQ(ResourceGainFeed::Lines().size(), 1u);
    const QELT::Effects::ResourceGainPopup* line = ResourceGainFeed::Lines()[0].Get();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Parts().size(), 1u);
    EXPECT_EQ(line->Parts()[0].label->GetText(), "+150");
    // Nothing known: nothing shown.
    Dispatch(PacketType::ResourceGained, Le{}.U8(1).U8(9).I64(1));
    // The one line is still the "+150" from before. No step runs in between, so a line added by
    // this record would make the count 2.
    EXPECT_EQ(ResourceGainFeed::Lines().size(), 1u);
    // Without an own ship nothing is shown either.
    manager->ClearAllEntities();
    Dispatch(PacketType::ResourceGained, Le{}.U8(1).U8(3).I64(1));
    EXPECT_EQ(ResourceGainFeed::Lines().size(), 1u);
}

TEST_F(EventEconomyHandlersTest, ABankDepositPlaysOnlyForAKnownShipAndALoadedStation) {
    NetworkShipController* remote = SpawnRemote(77, 5.0f, 6.0f);
    ASSERT_NE(remote, nullptr);
    // There is no station to ask yet, so these first two dispatches check that the handler returns
    // without throwing and has read its body.
    Dispatch(PacketType::BankDepositPlayed, Le{}.I32(77));  // no map loaded: nothing
    loader->LoadMapTile(2);
    Dispatch(PacketType::BankDepositPlayed, Le{}.I32(77));  // a map without a station: nothing
    // The map's tile places the station as one of its props.
    engine::Resources::RegisterTemplate("Test/Bank", [](engine::Object& bank) {
        // The loader finds a prop by its component type, so this component is what makes the
        // placed object a station.
        bank.AddComponent<QELT::Input::BankStation>();
    });
    auto tile = std::make_shared<QELT::Maps::MapTileConfig>();
    // Grid position (1, 0) is the tile that map id 2 loads; with another position the station
    // would not be found below.
    tile->gridPosition = {1, 0};
    QELT::Maps::MapObjectData bank;
    bank.objectPrefab = engine::Resources::LoadTemplate("Test/Bank");
    bank.position = {20.0f, 0.0f, 30.0f};
    tile->mapObjects.push_back(bank);
    loader->RegisterTile(tile);
    // Map 2 was already loaded before the tile was registered, so it is loaded again to place the
    // tile's props.
    loader->LoadMapTile(2);
    QELT::Input::BankStation* station = nullptr;
    ASSERT_TRUE(loader->TryGetProp(station));
    Dispatch(PacketType::BankDepositPlayed, Le{}.I32(12345));  // not in the area of interest
    EXPECT_EQ(station->DepositsPlayed(), 0);
    Dispatch(PacketType::BankDepositPlayed, Le{}.I32(77));
    EXPECT_EQ(station->DepositsPlayed(), 1);
    // The deposit runs from the ship to the station: x 5 is where ship 77 was spawned, z 30 is
    // where the tile put the bank.
    EXPECT_FLOAT_EQ(station->LastFrom().x, 5.0f);
    EXPECT_FLOAT_EQ(station->LastTo().z, 30.0f);
}

TEST_F(EventEconomyHandlersTest, LavaPoolsComeAndGoAndUnknownKindsAreIgnored) {
    QELT::Content::RegisterTimedEventTemplates();
    // The templates must be registered first, because they are looked up by path here.
    TimedEventLavaView::SetPrefabs(engine::Resources::LoadTemplate(QELT::Content::LavaPoolPath),
                                   engine::Resources::LoadTemplate(QELT::Content::LavaShotPath));
    // Kind 1 adds a pool. The two records differ only in their first float, 1 and 4, and share the
    // id -5, yet both count: pools are not keyed by that id. No ship -5 exists at this point, so a
    // pool does not need one.
    Dispatch(PacketType::TimedEventLava, Le{}.U8(1).I32(-5).F32(1.0f).F32(2.0f).F32(3.0f).I32(500));
    Dispatch(PacketType::TimedEventLava, Le{}.U8(1).I32(-5).F32(4.0f).F32(2.0f).F32(3.0f).I32(500));
    EXPECT_EQ(TimedEventLavaView::PoolCount(), 2u);
    Dispatch(PacketType::TimedEventLava, Le{}.U8(3).I32(-5).F32(1.0f).F32(2.0f).F32(3.0f).I32(500));
    EXPECT_EQ(TimedEventLavaView::PoolCount(), 2u);
    // A shot needs the boss in the area of interest.
    Dispatch(PacketType::TimedEventLava, Le{}.U8(0).I32(-5).F32(1.0f).F32(2.0f).F32(0.0f).I32(500));
    EXPECT_EQ(QELT::World::Projectile::InFlightCount(), 0u);
    // With the boss spawned, the same shot bytes that did nothing before now put one projectile in
    // flight.
    ASSERT_NE(SpawnRemote(-5, 0.0f, 0.0f), nullptr);
    Dispatch(PacketType::TimedEventLava, Le{}.U8(0).I32(-5).F32(1.0f).F32(2.0f).F32(0.0f).I32(500));
    EXPECT_EQ(QELT::World::Projectile::InFlightCount(), 1u);
    // Kind 2 clears the pools whatever the other fields hold; here they are zero and both pools
    // go.
    Dispatch(PacketType::TimedEventLava, Le{}.U8(2).I32(0).F32(0.0f).F32(0.0f).F32(0.0f).I32(0));
    EXPECT_EQ(TimedEventLavaView::PoolCount(), 0u);
}

}  // namespace

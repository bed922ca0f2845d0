// Island-battle handlers: bodies laid out by hand, fed to the handlers and
// followed into the stores, the own ship, the start zone, the finale and the
// sounds; the entry, end and exit sequences, the scoreboard routing and the
// spawn-buff sound latch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "input/audio/Sfx.h"
#include "testing/SoundRig.h"
#include "content/GameplayCamera.h"
#include "maps/battle/IslandBattleFinaleSequence.h"
#include "maps/battle/IslandBattleZone.h"
#include "maps/MapTileLoader.h"
#include "net/NetworkClient.h"
#include "handlers/IslandBattleHandlers.h"
#include "protocol/tests/WireTestUtil.h"
#include "state/SelfStatusClientState.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipData.h"
#include "testing/EventListener.h"

namespace {

using QELT::Network::PacketType;
using QELT::Network::Packets::Testing::Bytes;
using QELT::Network::Packets::Testing::Le;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;
namespace Handlers = QELT::Network::Handlers;
using History = QELT::Network::IbHistoryClientState;
using Match = QELT::Network::IslandBattleMatchClientState;
using Meta = QELT::Network::IslandBattleMetaClientState;
using QELT::Maps::IslandBattleFinaleSequence;
using QELT::Maps::IslandBattleZone;
using QELT::State::SelfStatusClientState;
using QELT::State::SelfStatusId;

// 133: map, entry x and z, side, combat start, end, started, freeze left.
Bytes TeleportBytes(std::int32_t map, float x, float z, std::uint8_t side, bool started,
                    std::int32_t freezeMs = 20000) {
    // The calls follow the order the handler reads, so moving one shifts every field after it.
    // Combat start 1000 and end 90000 are fixed; a test that later finds an end of 95000 therefore
    // knows it came from another message.
    return Le().I32(map).F32(x).F32(z).U8(side).I64(1000).I64(90000).Boolean(started).I32(freezeMs).bytes;
}
// 137: winner, void, captured, scores, exit map and point, results expiry, persisted.
Bytes EndBytes(std::int32_t exitMap, float x, float z) {
    // Only the exit varies. The results expiry of 5000 is read back by the end test through
    // ResultsExpireAtMs.
    return Le()
        .U8(1)
        .Boolean(false)
        .Boolean(false)
        .I64(10)
        .I64(20)
        .I32(exitMap)
        .F32(x)
        .F32(z)
        .I64(5000)
        .Boolean(true)
        .bytes;
}
// 139 with no rows: has result, map, finished, winner, void, my side, scores,
// persisted, event id, tags, captured.
Bytes ScoreboardBytes(std::int64_t eventId, bool hasResult = true) {
    // The last I32 is the row count, zero here. With hasResult false the body keeps its full
    // length and its event id, so an answer without a result can still be matched to the battle
    // that was asked for.
    return Le()
        .Boolean(hasResult)
        .I32(7)
        .I64(123)
        .U8(0)
        .Boolean(false)
        .U8(0)
        .I64(1)
        .I64(2)
        .Boolean(true)
        .I64(eventId)
        .Str("AT")
        .Str("DF")
        .Boolean(false)
        .I32(0)
        .bytes;
}
// A remaining time of 0 tells the handler that the buff is over; a positive one begins or
// refreshes it.
Bytes BuffBytes(std::int32_t player, std::int32_t remainingMs) {
    return Le().I32(player).I32(remainingMs).bytes;
}

// Runs the handlers against a real scene but without a connection: Dispatch gives a body straight
// to the registered handler. The stores are static and outlive a test, so they are reset on both
// sides of each one.
class IslandBattleHandlersTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    // Must equal the id SpawnOwnShip uses, or the handlers would take that ship for someone
    // else's. The context reads it through the lambda on each call, so a test can change it after
    // registration.
    std::int32_t loginId = 1;
    Handlers::NetworkHandlerContext context{[this] { return loginId; }};
    // Both pointers refer to components of scene objects and are not owned here; they dangle once
    // TearDown has destroyed the objects.
    QELT::World::NetworkEntityManager* manager = nullptr;
    QELT::Maps::MapTileLoader* loader = nullptr;
    // Declared after the context, so the handlers are destroyed before it.
    std::map<PacketType, std::unique_ptr<QELT::Network::IPacketHandler>> handlers;
    QELT::Testing::SoundRig sound;

    // The scene comes first, then the stores are emptied, then the objects are built, and the
    // handlers are registered last, once the context is filled in.
    void SetUp() override {
        engine::SceneManager::RegisterScene("IslandBattleTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("IslandBattleTest");
        eng.Step(0.0);
        ResetStores();
        // The client instance is how the own-ship teleport finds the entity manager.
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        manager = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        // Set before any test spawns a ship, since the manager builds ships from this template.
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
        context.EntityManager = manager;
        context.IsGameplaySceneBound = true;
        // The sink takes ownership of each handler. A type registered twice fails the test here; a
        // plain assignment would replace the first handler without a trace. The assertion returns
        // from the lambda only, so the first handler stays in the map.
        Handlers::RegisterIslandBattleHandlers(
            context, [this](PacketType type, std::unique_ptr<QELT::Network::IPacketHandler> handler) {
                ASSERT_FALSE(handlers.contains(type));
                handlers[type] = std::move(handler);
            });
    }
    // The stores go first, which ends a running finale while the scene objects, the gameplay
    // camera among them, still exist.
    void TearDown() override {
        ResetStores();
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
    }
    // The match store is emptied in three steps, as its panel and its last result have clear calls
    // of their own.
    static void ResetStores() {
        Match::Reset();
        Match::ClearPanel();
        Match::ClearLastResult();
        Meta::Reset();
        History::Reset();
        SelfStatusClientState::Reset();
        // Also called when no finale is running, as in each SetUp.
        IslandBattleFinaleSequence::EndNow();
    }

    // An unregistered type makes at() throw, which fails the test. What the handler throws passes
    // through as well, and the short-body test relies on that.
    void Dispatch(PacketType type, const Bytes& body) {
        engine::transport::ByteReader reader(body);
        handlers.at(type)->Handle(reader);
    }
    // Puts the own ship at x 5, z 5. Tests that expect a teleport to be refused compare against
    // these values, so change them together. EXPECT is used because ASSERT cannot return from a
    // function that has a result.
    NetworkShipController* SpawnOwnShip() {
        manager->SpawnLocalPlayer(1, {5.0f, 0.0f, 5.0f});
        NetworkShipController* own = manager->LocalPlayer();
        EXPECT_NE(own, nullptr);
        return own;
    }
};

// The total catches a type added or lost, while the loop names a few of them so that a wrong type
// with the right total can still show.
TEST_F(IslandBattleHandlersTest, TheFamilyServesTwentyThreeTypes) {
    EXPECT_EQ(handlers.size(), 23u);
    for (PacketType type : {PacketType::IslandBattleStateResponse, PacketType::IbSpawnBuffState,
                            PacketType::IslandBattleFinale, PacketType::IbChallengeNotify}) {
        EXPECT_TRUE(handlers.contains(type));
    }
}

TEST_F(IslandBattleHandlersTest, TeleportInPlacesTheShipAndHoldsItInTheStartZoneDuringTheFreeze) {
    NetworkShipController* own = SpawnOwnShip();
    own->OnLocalPlayerKilled();  // a dead ship is brought back by the teleport
    // Taken after the spawn and the kill, so that the check counts only what the message itself
    // does.
    const int teleports = own->TeleportCount();
    Dispatch(PacketType::IslandBattleMatchTeleport, TeleportBytes(7, 40.0f, -40.5f, 1, false));

    // Exactly one teleport: placing the ship twice would fail even though the position came out
    // the same.
    EXPECT_EQ(own->TeleportCount(), teleports + 1);
    EXPECT_FLOAT_EQ(own->GetObject().Position().x, 40.0f);
    EXPECT_FLOAT_EQ(own->GetObject().Position().z, -40.5f);
    EXPECT_FALSE(own->IsLocalDead());
    EXPECT_EQ(loader->GetCurrentMapId(), 7);
    EXPECT_TRUE(Match::InMatch());
    EXPECT_TRUE(Match::InFreezetime());
    // Markers and start zone are separate things: the markers belong to the map, the active zone
    // to the freeze. Here both are set for side 1.
    EXPECT_EQ(IslandBattleZone::MarkerMapId(), 7);
    EXPECT_EQ(IslandBattleZone::MarkerSide(), 1);
    EXPECT_TRUE(IslandBattleZone::IsActive());
    EXPECT_EQ(IslandBattleZone::ZoneSide(), 1);
    // The whole line is compared, so its format is fixed too: one decimal, the arrow, and False
    // with a capital.
    EXPECT_TRUE(log.Contains("[IslandBattle] Teleport → map 7 pos (40.0,-40.5) side 1, combatStarted=False"));

    // The start lifts the zone and begins the fighting.
    Dispatch(PacketType::IslandBattleMatchStart, Le().I64(95000).bytes);
    // The start message carries only a new end time. It replaces the 90000 of the teleport with
    // 95000, and the zone is lifted without any engine step in between.
    EXPECT_FALSE(IslandBattleZone::IsActive());
    EXPECT_TRUE(Match::CombatStarted());
    EXPECT_EQ(Match::EndsAtMs(), 95000);
}

TEST_F(IslandBattleHandlersTest, TeleportIntoARunningBattleShowsMarkersButNoStartZone) {
    SpawnOwnShip();
    // The body still carries a freeze of 20000 ms, but started is true, and that alone must keep
    // the start zone away.
    Dispatch(PacketType::IslandBattleMatchTeleport, TeleportBytes(7, 1.0f, 2.0f, 0, true));
    EXPECT_TRUE(Match::CombatStarted());
    EXPECT_NE(IslandBattleZone::MarkerMapId(), 0);
    EXPECT_FALSE(IslandBattleZone::IsActive());
}

// Without an own ship the placement moves nothing; the rest of the sequence still runs.
TEST_F(IslandBattleHandlersTest, SequencesRunWithoutAnOwnShip) {
    // Nothing was spawned, so LocalPlayer has no ship to give; match, zone and map must not depend
    // on one.
    Dispatch(PacketType::IslandBattleMatchTeleport, TeleportBytes(7, 1.0f, 2.0f, 0, false));
    EXPECT_TRUE(Match::InMatch());
    EXPECT_TRUE(IslandBattleZone::IsActive());
    EXPECT_EQ(loader->GetCurrentMapId(), 7);
    Dispatch(PacketType::IslandBattleExitTeleport, Le().I32(3).F32(1.0f).F32(1.0f).bytes);
    EXPECT_FALSE(Match::InMatch());
    EXPECT_FALSE(IslandBattleZone::IsActive());
    EXPECT_EQ(loader->GetCurrentMapId(), 3);
}

// Listeners of the match store's reset already see the ship on the exit map.
TEST_F(IslandBattleHandlersTest, EndPutsTheShipAtTheExitBeforeTheMatchIsReset) {
    NetworkShipController* own = SpawnOwnShip();
    Dispatch(PacketType::IslandBattleMatchTeleport, TeleportBytes(7, 40.0f, -40.0f, 1, false));
    Packets::IslandBattleFinale finale;
    // A full minute, and no engine step follows, so the finale cannot have run out by itself: when
    // it is over at the end of the test, the end message stopped it.
    finale.DurationMs = 60000;
    IslandBattleFinaleSequence::Play(finale);

    std::vector<std::pair<bool, std::int32_t>> seenAtReset;  // (in match, map) when the lock changes
    float xAtReset = 0.0f;
    // Subscribed after the teleport, so the lock change caused by entering the match is not
    // recorded.
    const auto t = QELT::Testing::Listen(Match::TravelLockChanged, [&] {
        // Values are taken inside the callback because the order is the point: read after the
        // dispatch, they would look the same whichever step came first.
        seenAtReset.emplace_back(Match::InMatch(), loader->GetCurrentMapId());
        xAtReset = own->GetObject().Position().x;
    });
    Dispatch(PacketType::IslandBattleMatchEnd, EndBytes(1, -12.0f, 3.0f));

    // Stops the test here, as back() on an empty vector is undefined.
    ASSERT_FALSE(seenAtReset.empty());
    // Only the last notification is fixed, not how many there are. It must see the match already
    // left and map 1 already loaded.
    EXPECT_EQ(seenAtReset.back(), std::make_pair(false, 1));
    // Each callback overwrites this value, so it belongs to the same last notification: -12 is the
    // exit, 40 would be the battle position.
    EXPECT_FLOAT_EQ(xAtReset, -12.0f);
    EXPECT_FALSE(IslandBattleZone::IsActive());
    EXPECT_EQ(IslandBattleZone::MarkerMapId(), 0);
    EXPECT_FALSE(IslandBattleFinaleSequence::IsPlaying());
    EXPECT_EQ(Match::ResultsExpireAtMs(), 5000);
    // The end leaves the match store waiting for the scoreboard, which is what lets the answer be
    // stored when it comes.
    EXPECT_TRUE(Match::IsLastResultPending());
}

// Leaves a battle that is already running, so no start zone is involved, and checks the z
// coordinate where the end test checks x.
TEST_F(IslandBattleHandlersTest, ExitLeavesTheMatchAndLogsTheWayOut) {
    NetworkShipController* own = SpawnOwnShip();
    Dispatch(PacketType::IslandBattleMatchTeleport, TeleportBytes(7, 40.0f, -40.0f, 0, true));
    Dispatch(PacketType::IslandBattleExitTeleport, Le().I32(2).F32(-3.5f).F32(8.0f).bytes);
    EXPECT_FALSE(Match::InMatch());
    EXPECT_EQ(loader->GetCurrentMapId(), 2);
    EXPECT_FLOAT_EQ(own->GetObject().Position().z, 8.0f);
    // The text is matched as written, in Polish and with one decimal for each coordinate;
    // rewording the log line means changing it here.
    EXPECT_TRUE(log.Contains("[IslandBattle] Wyjście z bitwy → mapa 2 (-3.5,8.0)"));
}

// The history view asked for battle 42 while the match store waits for its own
// answer: the history caches 42 and the match store stops waiting without
// storing it; the match store's own answer then is not stored either, and its
// next request goes out at once.
TEST_F(IslandBattleHandlersTest, ScoreboardAnswersAreRoutedByWhoAskedForThem) {
    // Both sides now wait. The answer for 42 matches the history's request by event id, while the
    // match store's request names no battle.
    Match::RequestLastResult();
    History::RequestScoreboard(42);
    Dispatch(PacketType::IslandBattleLastResultResponse, ScoreboardBytes(42));
    Packets::IslandBattleLastResultResponse cached;
    EXPECT_TRUE(History::TryGetScoreboard(42, cached));
    EXPECT_FALSE(Match::IsLastResultPending());
    EXPECT_FALSE(Match::LastResult().HasResult);

    // Nobody waits for 43, so the match store must ignore it although it has a result.
    Dispatch(PacketType::IslandBattleLastResultResponse, ScoreboardBytes(43));
    EXPECT_FALSE(Match::LastResult().HasResult);

    // Now the match store waits: its answer (for the latest battle, 44) is stored,
    // and the history caches it too.
    Match::RequestLastResult();
    // Pending right after the call shows that the second request was accepted, not held back by
    // the first.
    EXPECT_TRUE(Match::IsLastResultPending());
    Dispatch(PacketType::IslandBattleLastResultResponse, ScoreboardBytes(44));
    EXPECT_TRUE(Match::LastResult().HasResult);
    // The id tells 44 apart from the two earlier answers, which also had results.
    EXPECT_EQ(Match::LastResult().EventId, 44);
    EXPECT_TRUE(History::TryGetScoreboard(44, cached));

    // A history answer without a result is not cached, and can be asked for again.
    History::RequestScoreboard(50);
    Dispatch(PacketType::IslandBattleLastResultResponse, ScoreboardBytes(50, false));
    EXPECT_FALSE(History::TryGetScoreboard(50, cached));
    // False means no request for 50 is still waiting: the empty answer released it. Left waiting,
    // it would stand in the way of asking again.
    EXPECT_FALSE(History::ClaimPending(50));
}

// Follows one buff through 9000, 8000, 0 and then 5000 ms. The first and the last begin a buff and
// play the sound; the 8000 only refreshes the time.
TEST_F(IslandBattleHandlersTest, SpawnBuffSoundPlaysWhenABuffBeginsNotOnRefresh) {
    SpawnOwnShip();
    Dispatch(PacketType::IbSpawnBuffState, BuffBytes(1, 9000));
    Dispatch(PacketType::IbSpawnBuffState, BuffBytes(1, 8000));
    EXPECT_EQ(sound.Played(), (std::vector<QELT::Audio::SfxId>{QELT::Audio::SfxId::SpawnBuff}));
    // The status counts down with the clock, so it is compared with a margin below the refreshed
    // 8000. The ship's own value must be exactly 8000, which also rules out a leftover 9000.
    EXPECT_GT(SelfStatusClientState::RemainingMs(SelfStatusId::IbSpawnBuff), 7000);
    EXPECT_EQ(manager->LocalPlayer()->IbSpawnBuffMs(), 8000);

    // Zero clears the status and the ship, and it also frees the latch; without that the 5000
    // below would count as a refresh and stay silent.
    Dispatch(PacketType::IbSpawnBuffState, BuffBytes(1, 0));
    EXPECT_EQ(SelfStatusClientState::RemainingMs(SelfStatusId::IbSpawnBuff), 0);
    EXPECT_EQ(manager->LocalPlayer()->IbSpawnBuffMs(), 0);
    Dispatch(PacketType::IbSpawnBuffState, BuffBytes(1, 5000));
    // Two sounds in total, one for each beginning.
    EXPECT_EQ(sound.Played().size(), 2u);
}

TEST_F(IslandBattleHandlersTest, SpawnBuffOfOtherShipsOnlyReachesShipsInView) {
    Packets::EntityEnterAOI entry;
    entry.EntityId = 9;
    // Only the id is set; the other fields keep their defaults, as the buff needs no more than a
    // ship to find.
    manager->SpawnRemotePlayer(entry);
    Dispatch(PacketType::IbSpawnBuffState, BuffBytes(9, 4000));
    // The pointer is used on the next line, so a missing ship has to end the test.
    ASSERT_NE(manager->GetEntity(9), nullptr);
    EXPECT_EQ(manager->GetEntity(9)->IbSpawnBuffMs(), 4000);
    Dispatch(PacketType::IbSpawnBuffState, BuffBytes(12, 4000));  // not in view: nothing
    EXPECT_TRUE(sound.Played().empty());
    EXPECT_EQ(SelfStatusClientState::RemainingMs(SelfStatusId::IbSpawnBuff), 0);

    // The own player without a ship in view still gets its status and sound.
    Dispatch(PacketType::IbSpawnBuffState, BuffBytes(1, 4000));
    // One sound in total: neither ship 9 nor the unknown 12 added any, and the own sound does not
    // wait for a ship.
    EXPECT_EQ(sound.Played().size(), 1u);
    EXPECT_GT(SelfStatusClientState::RemainingMs(SelfStatusId::IbSpawnBuff), 0);
}

// Before a login the own id is -1: a ship with id -1 is not the own one.
TEST_F(IslandBattleHandlersTest, SpawnBuffBeforeTheLoginIsNotTheOwn) {
    // Changed after registration, which works because the context asks for the id on each call.
    // Both ids are then -1, so comparing them for equality is not enough to recognise the own
    // player.
    loginId = -1;
    Dispatch(PacketType::IbSpawnBuffState, BuffBytes(-1, 4000));
    EXPECT_TRUE(sound.Played().empty());
    EXPECT_EQ(SelfStatusClientState::RemainingMs(SelfStatusId::IbSpawnBuff), 0);
}

// The handlers that hand their record to a store, each with one body and what it leaves behind.
TEST_F(IslandBattleHandlersTest, StoreHandlersPassTheirRecordOn) {
    QELT::Content::BuildGameplayCamera();  // the finale flies the gameplay camera
    // One list shared by all listeners, so the comparison at the end checks the order between the
    // events as well as their contents.
    std::vector<std::string> events;
    // The listeners are in place before the first dispatch, and their tokens are kept until the
    // test ends. Each entry holds one field from the record, which shows that the record arrived
    // and not just the event.
    const auto a = QELT::Testing::Listen(
        Meta::OnRegisterResult, [&](const auto& r) { events.push_back("register " + std::to_string(r.ReasonCode)); });
    const auto b = QELT::Testing::Listen(
        Meta::OnSignupResult, [&](const auto& r) { events.push_back("signup " + std::to_string(r.Register)); });
    const auto c = QELT::Testing::Listen(
        Meta::OnRosterResult, [&](const auto& r) { events.push_back("roster " + std::to_string(r.ReasonCode)); });
    const auto d = QELT::Testing::Listen(
        Meta::OnChallengeResult, [&](const auto& r) { events.push_back("challenge " + std::to_string(r.Action)); });
    const auto e = QELT::Testing::Listen(Meta::OnStateStale, [&] { events.push_back("state stale"); });
    const auto f = QELT::Testing::Listen(Meta::OnChallengesStale, [&] { events.push_back("challenges stale"); });
    const auto g = QELT::Testing::Listen(Match::OnEntryAck, [&](Packets::IbEntryAction action) {
        events.push_back("entry " + std::to_string(static_cast<int>(action)));
    });

    // The values from 1 to 6 differ, so a field read from the wrong place shows: the first must
    // come out as UnlockLevel 1, the last as ReservePct 6.
    Dispatch(PacketType::IslandBattleStateResponse, Le().I32(0).I32(0).U8(1).I64(2).I64(3).U8(4).U8(5).U8(6).bytes);
    Dispatch(PacketType::IslandBattleRegisterResult, Le().Boolean(false).Boolean(true).U8(13).bytes);
    Dispatch(PacketType::IslandBattleRankingResponse, Le().I32(1).U8(3).I32(0).bytes);
    Dispatch(PacketType::IslandBattleSignupResult, Le().Boolean(true).Boolean(true).U8(0).bytes);
    // The 10 and the 1 after it are the key under which the roster is looked up below; 19 is its
    // reason code.
    Dispatch(PacketType::IslandBattleRosterResponse,
             Le().Boolean(false).U8(19).I64(10).U8(1).U8(5).U8(0).I32(0).I32(0).U8(3).U8(0).U8(0).bytes);
    Dispatch(PacketType::IslandBattleRosterResult, Le().Boolean(false).U8(22).bytes);
    Dispatch(PacketType::IslandBattleStateStale, {});
    // Raw({2, 0}) is a 16-bit number with the low byte first, 2 + 0 * 256 = 2, and is read back as
    // EligibleMembers.
    Dispatch(PacketType::IbChallengeListResponse,
             Le().U8(0).U8(30).U8(8).U8(20).Raw({2, 0}).I64(1).I64(2).I64(3).I32(0).I32(0).I32(0).I32(0).bytes);
    Dispatch(PacketType::IbChallengeResult, Le().U8(4).U8(41).bytes);
    Dispatch(PacketType::IbChallengeNotify, {});
    Dispatch(PacketType::IslandBattleScoreUpdate, Le().I64(11).I64(22).I64(3).I64(4).bytes);
    Dispatch(PacketType::IslandBattleBastionState, Le().I32(1).U8(2).I32(40).I32(60).bytes);
    Dispatch(PacketType::IslandBattleStandings, Le().I64(1).I64(2).Str("A").Str("B").I64(5000).I32(0).bytes);
    Dispatch(PacketType::IslandBattlePanelState,
             Le().U8(2).U8(0).I64(0).I64(0).I64(0).I64(0).I64(0).U8(2).I32(7).I32(8).bytes);
    Dispatch(PacketType::IslandBattleEntryResult, Le().U8(1).Boolean(true).U8(0).bytes);
    // An empty list is still an answer: it has to mark the list as fetched.
    Dispatch(PacketType::IslandBattleHistoryResponse, Le().I32(0).bytes);
    // One target with a negative id, which must keep its sign on the way to the sequence.
    Dispatch(PacketType::IslandBattleFinale, Le().U8(1)
                                                 .I32(4000)
                                                 .F32(0.0f)
                                                 .F32(0.0f)
                                                 .I32(1)
                                                 .I32(-1000)
                                                 .I32(100000)
                                                 .F32(1.0f)
                                                 .F32(2.0f)
                                                 .U8(0)
                                                 .Boolean(false)
                                                 .bytes);

    // Checked only after the last dispatch, so a message that undid what an earlier one stored
    // would be noticed too.
    EXPECT_TRUE(Meta::HasState());
    EXPECT_EQ(Meta::LastState().Rules.UnlockLevel, 1);
    EXPECT_EQ(Meta::LastState().Rules.ReservePct, 6);
    EXPECT_TRUE(QELT::State::RankingClientState::HasData());
    EXPECT_EQ(QELT::State::RankingClientState::LastEvents().at(0).SeasonDay, 3);
    ASSERT_NE(Meta::GetRoster(10, 1), nullptr);
    EXPECT_EQ(Meta::GetRoster(10, 1)->ReasonCode(), 19);
    EXPECT_TRUE(Meta::HasChallenges());
    EXPECT_EQ(Meta::LastChallenges().Rules.EligibleMembers, 2);
    EXPECT_EQ(Match::AttackerScore(), 11);
    EXPECT_EQ(Match::MyBastionPoints(), 4);
    EXPECT_EQ(Match::BastionHp()[2], 40);
    EXPECT_EQ(Match::ValidMinScore(), 5000);
    // No teleport was dispatched in this test, so being in battle comes from the messages above
    // alone.
    EXPECT_TRUE(Match::LocalInBattle());
    // The panel body ends with 7 and 8: 8 is open to travel, while 9, which is not in it, is
    // locked.
    EXPECT_TRUE(Match::IsTravelLocked(9));
    EXPECT_FALSE(Match::IsTravelLocked(8));
    EXPECT_TRUE(History::ListFetched());
    ASSERT_TRUE(IslandBattleFinaleSequence::IsPlaying());
    EXPECT_EQ(IslandBattleFinaleSequence::Current()->Targets.at(0).EntityId, -1000);
    // The events stand in the order of the dispatches. Messages that only fill a store, such as
    // the ranking or the score, leave no entry.
    EXPECT_EQ(events, (std::vector<std::string>{"register 13", "signup 1", "roster 22", "state stale", "challenge 4",
                                                "challenges stale", "entry 1"}));
}

// A position that is not a number moves nothing; the match is entered all the same.
TEST_F(IslandBattleHandlersTest, PositionsThatAreNotNumbersAreNotTakenByTheShip) {
    NetworkShipController* own = SpawnOwnShip();
    // Only x is bad here; z is an ordinary 3. The position must be refused as a whole, not one
    // coordinate at a time.
    Dispatch(PacketType::IslandBattleMatchTeleport, TeleportBytes(7, std::nanf(""), 3.0f, 0, false));
    EXPECT_TRUE(Match::InMatch());
    EXPECT_FLOAT_EQ(own->GetObject().Position().x, 5.0f);
    // Infinity is refused like NaN, this time in z, and the match is still left.
    Dispatch(PacketType::IslandBattleExitTeleport, Le().I32(1).F32(1.0f).F32(INFINITY).bytes);
    EXPECT_FALSE(Match::InMatch());
    // Still the spawn value, so neither the 3 of the entry nor the infinity of the exit was taken.
    EXPECT_FLOAT_EQ(own->GetObject().Position().z, 5.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[IslandBattle] Teleport to map 7 with a position that is not a number dropped"));
}

// A body one byte short changes nothing: the handler throws before it acts.
TEST_F(IslandBattleHandlersTest, ShortBodiesChangeNothing) {
    NetworkShipController* own = SpawnOwnShip();
    // The missing byte belongs to the last field, the freeze time. Map and position can still be
    // read, so a handler that acted while reading would already have moved the ship.
    Bytes teleport = TeleportBytes(7, 40.0f, -40.0f, 1, false);
    teleport.pop_back();
    EXPECT_THROW(Dispatch(PacketType::IslandBattleMatchTeleport, teleport), engine::transport::WireError);
    Bytes buff = BuffBytes(1, 4000);
    buff.pop_back();
    // The player id 1 is complete and only the time is cut; even so, no sound may start.
    EXPECT_THROW(Dispatch(PacketType::IbSpawnBuffState, buff), engine::transport::WireError);
    EXPECT_FALSE(Match::InMatch());
    EXPECT_FALSE(IslandBattleZone::IsActive());
    EXPECT_FLOAT_EQ(own->GetObject().Position().x, 5.0f);
    EXPECT_TRUE(sound.Played().empty());
}

}  // namespace

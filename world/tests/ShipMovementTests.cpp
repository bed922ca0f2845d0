// Ship movement on the fake clock: server segments reaching their ships
// through the entity manager, and one table of the movement rules (segment
// drops, history, staleness and render delay, correction, teleports, orders).
#include <memory>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "maps/battle/IslandBattleZone.h"
#include "net/NetworkTime.h"
#include "protocol/WorldPackets.h"
#include "state/LocalMovementLock.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipData.h"

namespace {

using engine::Vector3;
using QELT::Network::NetworkTime;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;
using Segment = NetworkShipController::Segment;

Packets::TrajectoryUpdate Update(std::int32_t id, float x, float z, float endX, float endZ, float speed,
                                 std::int64_t timestamp, std::uint64_t ackMs = 0) {
    Packets::TrajectoryUpdate update;
    update.PlayerId = id;
    update.CurrentPos = {x, z};
    update.EndPos = {endX, endZ};
    update.NewSpeed = speed;
    update.Timestamp = static_cast<std::uint64_t>(timestamp);
    update.AckCommandMs = ackMs;
    return update;
}

class ShipMovementTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    NetworkEntityManager* manager = nullptr;

    void SetUp() override {
        NetworkTime::Reset();
        NetworkShipController::ResetDiagnostics();
        engine::SceneManager::RegisterScene("WorldTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("WorldTest");
        eng.Step(0.0);
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        NetworkTime::Reset();
        QELT::Maps::IslandBattleZone::Deactivate();
        QELT::State::LocalMovementLock::ResetOnPlay();
    }

    static void Sync() {
        for (int i = 0; i < 3; ++i) NetworkTime::OnLatencySample(40, 0);
        ASSERT_TRUE(NetworkTime::IsSynced());
    }
    static std::int64_t Now() { return NetworkTime::ServerNowMs(); }
    // The fake clock moves between frames; the ships read it directly.
    void Advance(double seconds) { eng.Clock().Advance(seconds); }

    // A ship on its own object under the scene root.
    static NetworkShipController* MakeShip(std::int32_t id, bool own, Vector3 at = {}) {
        engine::Object* o = engine::Object::Create(own ? "Own" : "Remote");
        o->SetPosition(at);
        auto* ship = o->AddComponent<NetworkShipController>();
        ship->Initialize(id, own);
        return ship;
    }
    // The own ship, speed set by the server and ready for orders.
    static NetworkShipController* MakeOwn(float speed = 2.0f, Vector3 at = {}) {
        NetworkShipController* own = MakeShip(42, true, at);
        own->SetMoveSpeedFromServer(speed);
        own->SetReadyToPlay(true);
        return own;
    }
    static Vector3 Pos(const NetworkShipController* ship) { return ship->GetObject().Position(); }

    void Enter(std::int32_t id, float x, float z, std::uint64_t timestamp, float destX, float destZ, float speed) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {x, z};
        entry.Destination = {destX, destZ};
        entry.Speed = speed;
        entry.BaseSpeed = speed;
        entry.DesignId = 7;
        entry.Timestamp = timestamp;
        entry.CurrentHp = 800;
        entry.MaxHp = 1000;
        entry.DisplayName = "Kaper";
        manager->SpawnRemotePlayer(entry);
    }
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The entity manager steps every ship each frame: a remote ship sails its
// segments drawn 50 ms behind the server, and keeps the newest segment.
TEST_F(ShipMovementTest, RemoteShipSailsItsSegmentsBehindTheServerClock) {
    Sync();
    const auto start = static_cast<std::uint64_t>(Now());
    Enter(-3, 0.0f, 0.0f, start, 0.0f, 0.0f, 0.0f);
    NetworkShipController* ship = manager->GetEntity(-3);
    ASSERT_NE(ship, nullptr);
    // 4 units per second along x from the origin to x = 10.
    manager->UpdateEntityTrajectory(Update(-3, 0.0f, 0.0f, 10.0f, 0.0f, 4.0f, static_cast<std::int64_t>(start)));
    eng.Step(1.0);
    ExpectNear(Pos(ship), {4.0f * 0.95f, 0.0f, 0.0f});  // where the server had it 50 ms ago
    EXPECT_TRUE(ship->IsMoving());

    // A segment that began before the applied one changes nothing.
    manager->UpdateEntityTrajectory(Update(-3, 0.0f, 0.0f, 0.0f, -50.0f, 9.0f, static_cast<std::int64_t>(start) - 1));
    EXPECT_EQ(ship->CurrentSegment().StartMs, static_cast<std::int64_t>(start));
    eng.Step(3.0);
    ExpectNear(Pos(ship), {10.0f, 0.0f, 0.0f});  // stops at the end of the segment
    EXPECT_FALSE(ship->IsMoving());

    // A newer segment takes over; the heading turns along it (+z) by itself.
    // Until the render time reaches it the ship stays at the end of the
    // segment that superseded the entry's (both started at the same time).
    manager->UpdateEntityTrajectory(Update(-3, 10.0f, 0.0f, 10.0f, 8.0f, 2.0f, Now()));
    for (int i = 0; i < 60; ++i) eng.Step(1.0 / 60.0);
    ExpectNear(Pos(ship), {10.0f, 0.0f, 2.0f * 0.95f}, 2e-3f);
    ExpectNear(ship->GetObject().Forward(), {0.0f, 0.0f, 1.0f}, 1e-2f);
    EXPECT_EQ(NetworkShipController::RemoteDiscontinuityCount, 0);
}

TEST_F(ShipMovementTest, NonFiniteSegmentIsRejected) {
    Sync();
    Enter(-3, 1.0f, 2.0f, static_cast<std::uint64_t>(Now()), 1.0f, 2.0f, 0.0f);
    manager->UpdateEntityTrajectory(
        Update(-3, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, 0.0f, 1.0f, Now() + 5));
    manager->UpdateEntityTrajectory(
        Update(-3, 0.0f, 0.0f, 1.0f, 0.0f, std::numeric_limits<float>::infinity(), Now() + 6));
    eng.Step(1.0);
    EXPECT_EQ(Pos(manager->GetEntity(-3)).x, 1.0f);
    EXPECT_EQ(Pos(manager->GetEntity(-3)).z, 2.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[NetworkShipController] Rejected non-finite trajectory"));
}

// One row per movement rule; each builds its ships and checks what the rule says.
struct MovementCase {
    const char* name;
    std::function<void(ShipMovementTest&)> run;
};

class MovementRules : public ShipMovementTest, public ::testing::WithParamInterface<MovementCase> {
public:
    using ShipMovementTest::Advance;
    using ShipMovementTest::MakeOwn;
    using ShipMovementTest::MakeShip;
    using ShipMovementTest::Now;
    using ShipMovementTest::Pos;
    using ShipMovementTest::Sync;
    engine::LogCapture& Log() { return log; }
};

TEST_P(MovementRules, Hold) {
    GetParam().run(*this);
}

const MovementCase kMovementCases[] = {
    {"PositionAlongASegment",
     [](ShipMovementTest&) {
         const Segment seg{{0, 0, 0}, {10, 0, 0}, 5.0f, 10000, true};
         ExpectNear(NetworkShipController::PosOnSegment(seg, 9900), {0, 0, 0});
         ExpectNear(NetworkShipController::PosOnSegment(seg, 11000), {5, 0, 0});
         ExpectNear(NetworkShipController::PosOnSegment(seg, 13000), {10, 0, 0});
         const Segment dot{{1, 0, 1}, {1.005f, 0, 1}, 5.0f, 10000, true};
         ExpectNear(NetworkShipController::PosOnSegment(dot, 0), {1.005f, 0, 1});
     }},
    {"OlderTimestampDroppedEqualApplied",
     [](ShipMovementTest&) {
         NetworkShipController* ship = MovementRules::MakeShip(-1, false);
         ship->OnTrajectoryUpdate(Update(-1, 0, 0, 5, 0, 1, 1000), false);
         ship->OnTrajectoryUpdate(Update(-1, 0, 0, 9, 9, 1, 900), false);
         EXPECT_EQ(ship->TrajectoryCount(), 1);
         EXPECT_EQ(ship->ServerDestination().x, 5.0f);
         ship->OnTrajectoryUpdate(Update(-1, 0, 0, 7, 0, 1, 1000), false);
         EXPECT_EQ(ship->TrajectoryCount(), 2);
         EXPECT_EQ(ship->ServerDestination().x, 7.0f);
     }},
    {"OwnShipDropsSupersededAcknowledgementsAndTheirPast",
     [](ShipMovementTest&) {
         NetworkShipController* own = MovementRules::MakeOwn();
         own->PredictLocalStop(5000);  // an order stamped 5000
         own->OnTrajectoryUpdate(Update(42, 0, 0, 5, 0, 2, 6000, 4990), false);
         EXPECT_EQ(own->TrajectoryCount(), 0);
         // The dropped segment still raised the bar.
         own->OnTrajectoryUpdate(Update(42, 0, 0, 5, 0, 2, 5999, 0), false);
         EXPECT_EQ(own->TrajectoryCount(), 0);
         own->OnTrajectoryUpdate(Update(42, 0, 0, 5, 0, 2, 6001, 0), false);
         own->OnTrajectoryUpdate(Update(42, 0, 0, 6, 0, 2, 6002, 5000), false);
         EXPECT_EQ(own->TrajectoryCount(), 2);
         // A remote ship takes newer segments whatever they acknowledge.
         NetworkShipController* remote = MovementRules::MakeShip(-2, false);
         remote->OnTrajectoryUpdate(Update(-2, 0, 0, 1, 0, 1, 6000, 1), false);
         EXPECT_EQ(remote->TrajectoryCount(), 1);
     }},
    {"HistoryPicksTheSegmentCoveringTheRenderTime",
     [](ShipMovementTest&) {
         NetworkShipController* ship = MovementRules::MakeShip(-1, false);
         ship->PushSegment({{0, 0, 0}, {10, 0, 0}, 1, 1000, true});
         ship->PushSegment({{20, 0, 0}, {30, 0, 0}, 1, 2000, true});
         ship->PushSegment({{40, 0, 0}, {50, 0, 0}, 1, 3000, true});
         Segment seg;
         ASSERT_TRUE(ship->TryGetSegmentAt(2500, seg));
         EXPECT_EQ(seg.StartMs, 2000);
         ASSERT_TRUE(ship->TryGetSegmentAt(3500, seg));
         EXPECT_EQ(seg.StartMs, 3000);
         // Before every remembered segment: the oldest, shown at its start.
         ASSERT_TRUE(ship->TryGetSegmentAt(500, seg));
         EXPECT_EQ(seg.StartMs, 1000);
         ExpectNear(NetworkShipController::PosOnSegment(seg, 500), {0, 0, 0});
         // The ring keeps eight earlier segments: after eleven the first two are gone.
         for (int i = 3; i < 11; ++i) ship->PushSegment({{}, {1, 0, 0}, 1, 1000 + 1000 * i, true});
         EXPECT_EQ(ship->HistoryCount(), NetworkShipController::SegmentHistory);
         ASSERT_TRUE(ship->TryGetSegmentAt(0, seg));
         EXPECT_EQ(seg.StartMs, 3000);
         // A ship back from the pool remembers nothing of its last life, however
         // full the ring was and wherever it wrapped.
         ship->PushSegment({{}, {1, 0, 0}, 1, 12000, true});
         ship->PrepareForReuse(-5);
         EXPECT_EQ(ship->HistoryCount(), 0);
         ship->PushSegment({{60, 0, 0}, {70, 0, 0}, 3, 20000, true});
         ship->PushSegment({{70, 0, 0}, {80, 0, 0}, 3, 21000, true});
         ship->PushSegment({{80, 0, 0}, {90, 0, 0}, 3, 22000, true});
         EXPECT_EQ(ship->HistoryCount(), 2);
         for (const std::int64_t at : {std::int64_t{0}, std::int64_t{5000}, std::int64_t{12500}, std::int64_t{20500}}) {
             ASSERT_TRUE(ship->TryGetSegmentAt(at, seg));
             EXPECT_EQ(seg.StartMs, 20000) << at;
             EXPECT_EQ(seg.Speed, 3.0f) << at;
         }
         ASSERT_TRUE(ship->TryGetSegmentAt(21500, seg));
         EXPECT_EQ(seg.StartMs, 21000);
         // Of segments starting at the same time the later one (it superseded the other) wins.
         NetworkShipController* tie = MovementRules::MakeShip(-4, false);
         tie->PushSegment({{0, 0, 0}, {0, 0, 0}, 0, 1000, true});
         tie->PushSegment({{0, 0, 0}, {10, 0, 0}, 4, 1000, true});
         tie->PushSegment({{10, 0, 0}, {10, 0, 8}, 2, 5000, true});
         ASSERT_TRUE(tie->TryGetSegmentAt(4000, seg));
         EXPECT_EQ(seg.Speed, 4.0f);
         ASSERT_TRUE(tie->TryGetSegmentAt(500, seg));
         EXPECT_EQ(seg.Speed, 4.0f);
         // Start times out of push order (an own order stamped before the
         // last one): the latest start by then still wins, not the latest push.
         NetworkShipController* unordered = MovementRules::MakeShip(-6, false);
         for (const std::int64_t start : {1000, 3000, 2000, 4000}) {
             unordered->PushSegment({{}, {1, 0, 0}, static_cast<float>(start), start, true});
         }
         for (const auto& [at, start] : {std::pair<std::int64_t, std::int64_t>{3500, 3000}, {2500, 2000}, {1500, 1000},
                                         {500, 1000}}) {
             ASSERT_TRUE(unordered->TryGetSegmentAt(at, seg));
             EXPECT_EQ(seg.StartMs, start) << at;
         }
         // Cleared, the ring is in order again.
         unordered->ResetMovementSegments();
         unordered->PushSegment({{}, {1, 0, 0}, 1, 8000, true});
         unordered->PushSegment({{}, {1, 0, 0}, 1, 9000, true});
         unordered->PushSegment({{}, {1, 0, 0}, 1, 9500, true});
         ASSERT_TRUE(unordered->TryGetSegmentAt(9200, seg));
         EXPECT_EQ(seg.StartMs, 9000);
         // Without a current segment there is nothing to follow.
         NetworkShipController* empty = MovementRules::MakeShip(-3, false);
         EXPECT_FALSE(empty->TryGetSegmentAt(0, seg));
         EXPECT_FALSE(seg.Valid);
     }},
    {"StalenessWindowsSetTheRenderDelayTarget",
     [](ShipMovementTest& t) {
         MovementRules::Sync();
         NetworkShipController* ship = MovementRules::MakeShip(-1, false);
         std::int64_t ts = 0;
         auto sample = [&](std::int64_t staleMs) {
             ts = std::max(ts + 1, MovementRules::Now() - staleMs);
             ship->OnTrajectoryUpdate(Update(-1, 0, 0, 1, 0, 1, ts), true);
         };
         sample(120);
         EXPECT_FLOAT_EQ(ship->InterpolationTargetMs(), 150.0f);
         static_cast<MovementRules&>(t).Advance(3.0);
         sample(20);
         EXPECT_FLOAT_EQ(ship->InterpolationTargetMs(), 150.0f);  // the previous window still counts
         static_cast<MovementRules&>(t).Advance(2.5);
         sample(20);
         EXPECT_FLOAT_EQ(ship->InterpolationTargetMs(), 50.0f);
         NetworkShipController* late = MovementRules::MakeShip(-2, false);
         late->OnTrajectoryUpdate(Update(-2, 0, 0, 1, 0, 1, MovementRules::Now() - 600), true);
         EXPECT_FLOAT_EQ(late->InterpolationTargetMs(), 400.0f);
         // Segments without latency measurement leave the target alone.
         late->OnTrajectoryUpdate(Update(-2, 0, 0, 1, 0, 1, MovementRules::Now()), false);
         EXPECT_FLOAT_EQ(late->InterpolationTargetMs(), 400.0f);
     }},
    {"RenderDelaySlewsAtFiftyMillisecondsPerSecond",
     [](ShipMovementTest&) {
         MovementRules::Sync();
         NetworkShipController* ship = MovementRules::MakeShip(-1, false);
         ship->OnTrajectoryUpdate(Update(-1, 0, 0, 100, 0, 10, MovementRules::Now() - 120), true);
         ship->FollowServerTrajectory(0.1f);
         EXPECT_FLOAT_EQ(ship->InterpolationDelayMs(), 55.0f);
         EXPECT_FLOAT_EQ(NetworkShipController::RemoteInterpolationDelayMs, 55.0f);
         // Placed where the server had it 55 ms ago: 65 ms into the segment at 10 u/s.
         ExpectNear(MovementRules::Pos(ship), {0.65f, 0, 0});
         // Before the clock is synchronised nothing moves.
         NetworkTime::Reset();
         NetworkShipController* waiting = MovementRules::MakeShip(-2, false, {3, 0, 3});
         waiting->OnTrajectoryUpdate(Update(-2, 0, 0, 100, 0, 10, MovementRules::Now() - 500), true);
         waiting->FollowServerTrajectory(0.1f);
         ExpectNear(MovementRules::Pos(waiting), {3, 0, 3});
         EXPECT_FLOAT_EQ(waiting->InterpolationDelayMs(), 50.0f);
     }},
    {"CorrectionDeadZoneAndRate",
     [](ShipMovementTest&) {
         MovementRules::Sync();
         struct Row {
             float offset;
             float speed;
             float expectedX;
         } rows[] = {
             {0.015f, 2.0f, 0.015f},       // inside the dead zone: left alone
             {1.0f, 2.0f, 1.0f - 0.04f},   // 0.15 x 2 < 0.4: 0.4 u/s for 0.1 s
             {1.0f, 10.0f, 1.0f - 0.15f},  // 0.15 x 10 = 1.5 u/s
             {0.01f + 0.02f, 2.0f, 0.0f},  // within one step's reach: lands on the server position
         };
         for (const Row& row : rows) {
             NetworkShipController* own = MovementRules::MakeOwn(row.speed, {row.offset, 0, 0});
             // The server has the ship standing at the origin.
             own->OnTrajectoryUpdate(Update(42, 0, 0, 0, 0, row.speed, MovementRules::Now()), false);
             own->ApplyServerCorrection(0.1f);
             EXPECT_NEAR(MovementRules::Pos(own).x, row.expectedX, 1e-5f) << row.offset << " at " << row.speed;
             EXPECT_NEAR(NetworkShipController::LocalPositionError, row.offset, 1e-5f);
         }
         EXPECT_NEAR(NetworkShipController::LocalPositionErrorPeak, 1.0f, 1e-5f);
     }},
    {"TeleportMakesTheNextSegmentUnconditional",
     [](ShipMovementTest& t) {
         MovementRules::Sync();
         NetworkShipController* own = MovementRules::MakeOwn();
         const std::int64_t before = MovementRules::Now();
         own->PredictLocalStop(before);
         own->OnTrajectoryUpdate(Update(42, 0, 0, 5, 0, 2, before + 1000), false);
         static_cast<MovementRules&>(t).Advance(0.5);
         own->TeleportTo({50, 0, -20});
         ExpectNear(MovementRules::Pos(own), {50, 0, -20});
         EXPECT_FALSE(own->IsMoving());
         EXPECT_EQ(own->HistoryCount(), 0);
         EXPECT_EQ(own->CurrentSegment().Speed, 0.0f);
         EXPECT_EQ(NetworkShipController::LocalTeleportCount, 1);
         // An acknowledgement of an order from before the jump is dropped.
         own->OnTrajectoryUpdate(Update(42, 0, 0, 5, 0, 2, 1, static_cast<std::uint64_t>(before)), false);
         EXPECT_EQ(own->TrajectoryCount(), 1);
         // Any other segment applies, however old.
         own->OnTrajectoryUpdate(Update(42, 50, -20, 60, -20, 2, 1), false);
         EXPECT_EQ(own->TrajectoryCount(), 2);
         // A remote ship's jump is not counted.
         MovementRules::MakeShip(-5, false)->TeleportTo({1, 0, 1});
         EXPECT_EQ(NetworkShipController::LocalTeleportCount, 1);
     }},
    {"OrdersPredictStampAndRespectTheGates",
     [](ShipMovementTest& t) {
         MovementRules::Sync();
         NetworkShipController* own = MovementRules::MakeOwn(2.0f, {1, 0, 1});
         own->SetDestination({11, 5, 1});
         EXPECT_TRUE(own->IsMoving());
         ExpectNear(own->GetTargetPosition(), {11, 0, 1});  // at the ship's own height
         const Segment& predicted = own->CurrentSegment();
         ExpectNear(predicted.End, {11, 0, 1});
         EXPECT_EQ(predicted.Speed, 2.0f);
         EXPECT_EQ(static_cast<std::uint64_t>(predicted.StartMs), own->LastPredictedCommandMs());
         // Without a connection the prediction stays and the send is refused.
         EXPECT_TRUE(static_cast<MovementRules&>(t).Log().Contains(
             engine::LogLevel::Warning, "[NetworkShipController] Cannot send move command - not connected"));
         const std::uint64_t stamp = own->LastPredictedCommandMs();

         QELT::State::LocalMovementLock::Acquire(&t);
         own->SetDestination({20, 0, 20});
         EXPECT_EQ(own->LastPredictedCommandMs(), stamp);  // ignored silently while locked
         QELT::State::LocalMovementLock::Release(&t);

         NetworkShipController* early = MovementRules::MakeShip(43, true);
         early->SetDestination({5, 0, 5});
         EXPECT_FALSE(early->IsMoving());
         EXPECT_TRUE(static_cast<MovementRules&>(t).Log().Contains(engine::LogLevel::Warning, "is NOT READY yet"));
         early->SetReadyToPlay(true);
         early->SetMoveSpeedFromServer(0.0f);
         EXPECT_TRUE(static_cast<MovementRules&>(t).Log().Contains(
             engine::LogLevel::Error, "[NetworkShipController] Invalid speed from server: 0."));
         early->SetDestination({5, 0, 5});
         EXPECT_FALSE(early->IsMoving());
         EXPECT_TRUE(static_cast<MovementRules&>(t).Log().Contains(
             engine::LogLevel::Error, "Cannot move - speed not initialized from server! speedInitialized=False"));

         own->OnLocalPlayerKilled();
         own->SetDestination({30, 0, 30});
         EXPECT_EQ(own->LastPredictedCommandMs(), stamp);
         EXPECT_TRUE(
             static_cast<MovementRules&>(t).Log().Contains("[NetworkShipController] Cannot move - player is dead"));
     }},
    {"SpeedlessSegmentStandsStillAndKeepsOrdersOpen",
     [](ShipMovementTest& t) {
         MovementRules::Sync();
         NetworkShipController* own = MovementRules::MakeOwn(3.0f);
         for (int i = 0; i < 3; ++i) {
             own->OnTrajectoryUpdate(Update(42, 0, 0, 10, 0, 0.0f, MovementRules::Now() + i), false);
             own->Tick(0.1f);
         }
         EXPECT_FALSE(own->IsMoving());
         EXPECT_EQ(own->GetMoveSpeed(), 3.0f);
         ExpectNear(MovementRules::Pos(own), {0, 0, 0});
         std::size_t notices = 0;
         for (const auto& e : static_cast<MovementRules&>(t).Log().Entries()) {
             notices += e.text.find("Segment with speed 0") != std::string::npos ? 1 : 0;
         }
         EXPECT_EQ(notices, 1u);
         EXPECT_FALSE(static_cast<MovementRules&>(t).Log().Contains("moveSpeed is"));
         own->SetDestination({5, 0, 0});
         EXPECT_TRUE(own->IsMoving());
         EXPECT_EQ(own->CurrentSegment().Speed, 3.0f);
     }},
    {"IslandBattleZoneClampsOrders",
     [](ShipMovementTest&) {
         // Side 0 waits in the bottom-right corner of the 240 x 240 map.
         QELT::Maps::IslandBattleZone::Activate(1, 0, 60000);
         const Vector3 c = QELT::Maps::IslandBattleZone::Corner();
         ExpectNear(c, {120, 0, -120});
         NetworkShipController* own = MovementRules::MakeOwn(2.0f, c + Vector3{-19.3f, 0, 0});
         // The path leaves the circle 0.2 units away: the order is dropped.
         own->SetDestination(c + Vector3{-40, 0, 0});
         EXPECT_FALSE(own->IsMoving());
         EXPECT_EQ(own->LastPredictedCommandMs(), 0u);
         // Inside the zone the order stands as given.
         own->SetDestination(c + Vector3{-10, 0, 5});
         ExpectNear(own->GetTargetPosition(), c + Vector3{-10, 0, 5});
         // From further inside, the destination becomes the exit point.
         NetworkShipController* other = MovementRules::MakeOwn(2.0f, c);
         other->SetDestination(c + Vector3{0, 0, 40});
         ExpectNear(other->GetTargetPosition(), c + Vector3{0, 0, QELT::Maps::IslandBattleZone::ClampRadius});
     }},
    {"VisualSpeedIgnoresJumps",
     [](ShipMovementTest&) {
         NetworkShipController* ship = MovementRules::MakeShip(-1, false);
         ship->UpdateVisualSpeed(0.1f);
         ship->GetObject().SetPosition({0.2f, 0, 0});
         ship->UpdateVisualSpeed(0.1f);
         const float moving = ship->VisualSpeed();
         EXPECT_NEAR(moving, 2.0f * (1.0f - std::exp(-0.4f)), 1e-4f);
         ship->GetObject().SetPosition({5.2f, 0, 0});
         ship->UpdateVisualSpeed(0.1f);
         EXPECT_EQ(ship->VisualSpeed(), moving);
     }},
    {"SeedStartsARemoteShipFromWhereItStands",
     [](ShipMovementTest&) {
         NetworkShipController* ship = MovementRules::MakeShip(-1, false, {2, 1, 3});
         ship->SeedServerTrajectory({8, 0, 3}, 4.0f, 5000);
         ExpectNear(ship->CurrentSegment().Start, {2, 1, 3});
         ExpectNear(ship->CurrentSegment().End, {8, 1, 3});
         EXPECT_EQ(ship->ServerAppliedMs(), 5000);
         // An older seed leaves it; a later server segment replaces it.
         ship->SeedServerTrajectory({0, 0, 0}, 4.0f, 4000);
         EXPECT_EQ(ship->CurrentSegment().StartMs, 5000);
         ship->OnTrajectoryUpdate(Update(-1, 2, 3, 2, 9, 4.0f, 6000), false);
         EXPECT_EQ(ship->HistoryCount(), 1);
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, MovementRules, ::testing::ValuesIn(kMovementCases),
                         [](const ::testing::TestParamInfo<MovementCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

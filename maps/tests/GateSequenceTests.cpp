// The own ship's gate teleport sequence on the fake clock: its phases and
// scales, the movement lock held over exactly its span, the server's time-out
// with the grow-back, and the refusals; and the gate manager's answers to the
// server, with the trip's mends.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "hud/ChatController.h"
#include "maps/GateInteractionManager.h"
#include "maps/MapTileLoader.h"
#include "state/LocalMovementLock.h"
#include "state/LocalPlayerCache.h"
#include "testing/ChatReads.h"
#include "ui/ConfirmDialog.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"
#include "world/NetworkShipController.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Maps::GateInteractionManager;
using QELT::Maps::GateTeleportSequence;
using QELT::Maps::GateTeleportSettings;
using QELT::State::LocalMovementLock;
using QELT::UI::Loc;
using Phase = GateTeleportSequence::Phase;

class GateSequenceTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    GateTeleportSequence* sequence = nullptr;
    QELT::World::NetworkShipController* ship = nullptr;
    int sent = 0;
    int timedOut = 0;

    void SetUp() override {
        engine::SceneManager::RegisterScene("GateTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("GateTest");
        eng.Step(0.0);
        sequence = engine::Object::Create("Sequence")->AddComponent<GateTeleportSequence>();
        ship = engine::Object::Create("Own")->AddComponent<QELT::World::NetworkShipController>();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        LocalMovementLock::ResetOnPlay();
    }
    bool Begin(float departSeconds = 0.6f) {
        GateTeleportSettings settings;
        settings.departSeconds = departSeconds;
        return sequence->Begin(ship, settings, [this] { ++sent; }, [this] { ++timedOut; });
    }
    bool Locked() const { return LocalMovementLock::IsHeldBy(sequence); }
};

TEST_F(GateSequenceTest, DepartureAwaitAndArrivalHoldTheLockOverExactlyTheirSpan) {
    ASSERT_TRUE(Begin());
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Departing);
    EXPECT_TRUE(Locked());
    EXPECT_FLOAT_EQ(sequence->LastScale(), 1.0f);
    eng.StepFrames(9);  // 0.15 s: t = 0.25 on the straight rise
    EXPECT_NEAR(sequence->LastScale(), 1.125f, 0.01f);
    eng.StepFrames(30);  // 0.65 s: the departure is over, the request sent
    EXPECT_EQ(sequence->CurrentPhase(), Phase::AwaitingServer);
    EXPECT_EQ(sent, 1);
    EXPECT_FLOAT_EQ(sequence->LastScale(), 0.0f);
    EXPECT_TRUE(Locked());

    sequence->Arrive();
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Arriving);
    EXPECT_FLOAT_EQ(sequence->LastScale(), 0.0f);
    eng.StepFrames(21);  // 0.35 s of 0.6: t = 0.58, rising towards 1.15
    EXPECT_GT(sequence->LastScale(), 0.9f);
    EXPECT_TRUE(Locked());
    eng.StepFrames(16);
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Idle);
    EXPECT_FALSE(Locked());
    EXPECT_FLOAT_EQ(sequence->LastScale(), 1.0f);
    eng.StepFrames(400);
    EXPECT_EQ(timedOut, 0);
}

TEST_F(GateSequenceTest, NoAnswerInFiveSecondsGrowsTheShipBackThenRunsTheTimeOut) {
    ASSERT_TRUE(Begin());
    eng.StepFrames(40);
    ASSERT_EQ(sequence->CurrentPhase(), Phase::AwaitingServer);
    eng.StepFrames(295);  // 4.9 s of waiting
    EXPECT_EQ(sequence->CurrentPhase(), Phase::AwaitingServer);
    eng.StepFrames(10);
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Arriving);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[GateTeleportSequence] Brak MapChangeResponse przez 5 s — statek wraca na miejsce"));
    EXPECT_EQ(timedOut, 0);
    eng.StepFrames(22);  // the 0.35 s grow-back
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Idle);
    EXPECT_EQ(timedOut, 1);
    EXPECT_FALSE(Locked());
    EXPECT_EQ(sent, 1);
}

TEST_F(GateSequenceTest, AbortRefusalsAndTheShortestDeparture) {
    // A departure of 0 s lasts 0.05 s.
    ASSERT_TRUE(Begin(0.0f));
    eng.Step(0.04);
    EXPECT_EQ(sent, 0);
    eng.Step(0.02);
    EXPECT_EQ(sent, 1);
    // Busy: refused, nothing sent; Arrive only in a departure or the wait.
    EXPECT_FALSE(Begin());
    EXPECT_EQ(sent, 1);
    // An abort at scale 0 grows the ship back in 0.35 s without the time-out.
    sequence->Abort();
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Arriving);
    eng.StepFrames(11);
    EXPECT_NEAR(sequence->LastScale(), 0.5f, 0.1f);
    eng.StepFrames(11);
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Idle);
    sequence->Arrive();
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Idle);
    eng.StepFrames(400);
    EXPECT_EQ(timedOut, 0);

    // Disabled mid-departure: everything is put back at once.
    ASSERT_TRUE(Begin());
    eng.StepFrames(10);
    sequence->SetEnabled(false);
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Idle);
    EXPECT_FALSE(Locked());
    EXPECT_FALSE(sequence->Begin(nullptr, GateTeleportSettings{}, [this] { ++sent; }, nullptr));

    // Without settings the send runs at once and nothing plays.
    sequence->SetEnabled(true);
    EXPECT_TRUE(sequence->Begin(ship, std::nullopt, [this] { ++sent; }, nullptr));
    EXPECT_EQ(sent, 2);
    EXPECT_EQ(sequence->CurrentPhase(), Phase::Idle);
    EXPECT_FALSE(Locked());
}

// The gate manager on map 12 with the chat: the server's refusals become lines,
// the trip's failures a result dialog, and a late success still moves the ship.
class GateAnswersTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    QELT::Maps::MapTileLoader* loader = nullptr;
    GateInteractionManager* gates = nullptr;
    QELT::Hud::ChatController* chat = nullptr;

    void SetUp() override {
        eng.Step(0.0);
        chat = engine::Object::Create("Chat")->AddComponent<QELT::Hud::ChatController>();
        loader = engine::Object::Create("Maps")->AddComponent<QELT::Maps::MapTileLoader>();
        loader->LoadMapTile(12);
        gates = engine::Object::Create("Gates")->AddComponent<GateInteractionManager>();
        eng.Step();
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        QELT::UI::ResultDialog::Clear();
        QELT::UI::ConfirmDialog::ResetForTests();
        QELT::State::LocalPlayerCache::Reset();
        LocalMovementLock::ResetOnPlay();
    }
    std::vector<std::string> Lines() const { return QELT::Testing::SystemTexts(*chat); }
};

TEST_F(GateAnswersTest, RefusalsAreLinesByReason) {
    using Reason = Packets::GatePreAuthReasonCode;
    struct Case {
        Packets::GatePreAuthResponse response;
        std::string line;
    };
    const Case cases[] = {
        {{false, 1, Reason::LevelTooLow, 20, 0},
         Loc::L("gate_level_required", QELT::Maps::MapTileLoader::GetDisplayName(1), 20)},
        {{false, 1, Reason::TooFar, 0, 0}, Loc::L("gate_too_far")},
        {{false, 1, Reason::ZoneClosed, 0, 0}, Loc::L("map_zone_closed")},
        {{false, 1, Reason::InCombat, 0, 1}, Loc::L("map_edge_in_combat", 1)},
        {{false, 1, Reason::InCombat, 0, 4001}, Loc::L("map_edge_in_combat", 5)},
        {{false, 1, Reason::InCombat, 0, 0}, Loc::L("map_edge_in_combat", 1)},
        {{false, 1, Reason::RateLimited, 0, 0}, Loc::L("gate_teleport_failed")},
        {{false, 1, static_cast<Reason>(77), 0, 0}, Loc::L("gate_teleport_failed")},
    };
    for (const Case& c : cases) {
        gates->OnGatePreAuthResponse(c.response);
        ASSERT_FALSE(Lines().empty());
        EXPECT_EQ(Lines().back(), c.line);
    }
    EXPECT_EQ(GateInteractionManager::CombatSeconds(2147483647), 2147484);  // no 32-bit wrap
    EXPECT_EQ(GateInteractionManager::Price(12345, 0), 1234);
    EXPECT_EQ(GateInteractionManager::TargetOf(1), 12);
    EXPECT_EQ(GateInteractionManager::TargetOf(12), 1);
}

TEST_F(GateAnswersTest, WithoutTheDialogThereIsNoTripAndAFailedChangeShowsTheFailure) {
    // No dialog template: the question counts as declined, nothing is asked for.
    gates->OnGatePreAuthResponse({true, 1, Packets::GatePreAuthReasonCode::None, 0, 0});
    EXPECT_FALSE(gates->RequestPending());
    EXPECT_FALSE(QELT::UI::ConfirmDialog::IsOpen());

    gates->OnMapChangeResponse({false, 1, 0.0f, 0.0f});
    ASSERT_TRUE(QELT::UI::ResultDialog::Current() || !QELT::UI::ResultDialog::Queue().empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[GateInteractionManager] MapChangeResponse failed for mapId=1"));
    EXPECT_EQ(loader->GetCurrentMapId(), 12);

    // A success moves the ship whatever the sequence did meanwhile.
    gates->OnMapChangeResponse({true, 1, 3.0f, 4.0f});
    EXPECT_EQ(loader->GetCurrentMapId(), 1);
    EXPECT_FALSE(gates->RequestPending());
}

}  // namespace

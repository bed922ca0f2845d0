// The server's answers to map-edge and gate travel: which ones move the own
// ship (through the teleport, which loads the target map) and which only
// change the offer or note the combat tag.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneGraph.h"
#include "engine/Time.h"
#include "maps/GateInteractionManager.h"
#include "maps/MapTileLoader.h"
#include "maps/MapTransition.h"
#include "world/NetworkShipController.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Maps::GateInteractionManager;
using QELT::Maps::GateTeleportSequence;
using QELT::Maps::MapTileLoader;
using QELT::Maps::MapTransition;

// The loader's current map is the evidence here: an answer that teleports changes it, one that
// only touches the offer or the tag leaves it at 2.
class TravelAnswersTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    MapTileLoader* loader = nullptr;

    void SetUp() override {
        eng.Step(0.0);
        loader = engine::Object::Create("Maps")->AddComponent<MapTileLoader>();
        // Map 2 is the target of none of the answers below, so a changed id can only come from a
        // teleport.
        loader->LoadMapTile(2);
    }
    void TearDown() override { engine::Engine::DestroyAllObjects(); }
};

TEST_F(TravelAnswersTest, EdgeAnswers) {
    auto* edge = engine::Object::Create("Edge")->AddComponent<MapTransition>();
    // Set by hand in place of a request at an exit; a grant counts only when it names this map.
    edge->askedToMapId = 3;
    edge->OnPreAuthResponse({true, 4});  // another neighbour: not ours
    EXPECT_FALSE(edge->IsTransitionOffered());
    edge->OnPreAuthResponse({true, 3});
    EXPECT_TRUE(edge->IsTransitionOffered());

    // Marks a jump as under way, so that the refusal has something to clear.
    edge->NoteTransitionRequested();
    edge->OnTransitionResponse({false, 3, 0.0f, 0.0f, Packets::EdgeTransitionDenyReason::InCombat, 4000});
    EXPECT_FALSE(edge->IsTransitionPending());
    EXPECT_TRUE(edge->IsCombatTagConfirmed());
    EXPECT_EQ(loader->GetCurrentMapId(), 2);

    // The refusal has already ended the pending jump, and the success still moves the ship and
    // uses up the offer.
    edge->OnTransitionResponse({true, 3, 10.0f, 20.0f, Packets::EdgeTransitionDenyReason::None, 0});
    EXPECT_EQ(loader->GetCurrentMapId(), 3);
    EXPECT_FALSE(edge->IsTransitionOffered());
}

TEST_F(TravelAnswersTest, GateAnswersAndTheSequence) {
    auto* gates = engine::Object::Create("Gates")->AddComponent<GateInteractionManager>();
    ASSERT_EQ(GateInteractionManager::Instance(), gates);
    gates->OnGatePreAuthResponse({true, 5, Packets::GatePreAuthReasonCode::None, 0, 0});
    EXPECT_TRUE(gates->IsConfirmationOpen());
    // The refusal closes the confirmation that the grant before it opened.
    gates->OnGatePreAuthResponse({false, 5, Packets::GatePreAuthReasonCode::LevelTooLow, 20, 0});
    EXPECT_FALSE(gates->IsConfirmationOpen());

    // Without teleport settings the sequence sends at once and stays idle.
    auto* ship = engine::Object::Create("Own")->AddComponent<QELT::World::NetworkShipController>();
    int sent = 0;
    gates->Sequence().Begin(
        *ship, std::nullopt, [&] { ++sent; }, nullptr);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(gates->Sequence().CurrentPhase(), GateTeleportSequence::Phase::Idle);
    gates->Sequence().Begin(
        *ship, QELT::Maps::GateTeleportSettings{}, [&] { ++sent; }, nullptr);
    EXPECT_EQ(gates->Sequence().CurrentPhase(), GateTeleportSequence::Phase::Departing);

    // Refused in mid-departure: the sequence falls back to Idle, ready for the next Begin, and the
    // map stays.
    gates->OnMapChangeResponse({false, 5, 0.0f, 0.0f});
    EXPECT_EQ(gates->Sequence().CurrentPhase(), GateTeleportSequence::Phase::Idle);
    EXPECT_EQ(loader->GetCurrentMapId(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[GateInteractionManager] Map change to 5 failed"));

    // Started again, so that the success finds a departure to turn into an arrival on map 5.
    gates->Sequence().Begin(*ship, QELT::Maps::GateTeleportSettings{}, nullptr, nullptr);
    gates->OnMapChangeResponse({true, 5, 1.0f, 1.0f});
    EXPECT_EQ(loader->GetCurrentMapId(), 5);
    EXPECT_EQ(gates->Sequence().CurrentPhase(), GateTeleportSequence::Phase::Arriving);
}

TEST(MapTransitionTest, CombatTagKeepsTheLaterEnd) {
    engine::TestEngine eng;
    eng.Step(0.0);
    auto* transition = engine::Object::Create("Edge")->AddComponent<QELT::Maps::MapTransition>();
    // Zero and negative times set no tag at all.
    transition->SeedCombatTag(0);
    transition->SeedCombatTag(-5);
    EXPECT_FALSE(transition->IsCombatTagConfirmed());
    // Read before the seeds with no frame in between, so the end can be compared exactly: 3000 ms
    // gives now + 3.0, and the 1000 ms seed, ending at now + 1.0, must not shorten it.
    const double now = engine::Time::UnscaledTimeAsDouble();
    transition->SeedCombatTag(3000);
    transition->SeedCombatTag(1000);
    EXPECT_TRUE(transition->IsCombatTagConfirmed());
    EXPECT_DOUBLE_EQ(transition->CombatTagEndsAt(), now + 3.0);
    engine::Engine::DestroyAllObjects();
}

}  // namespace

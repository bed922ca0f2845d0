// The own ship's spawn as its own routine: the ship under the login's id at
// the server's position first, the ship data and the movement a frame later.
#include "session/OwnShipSpawn.h"

#include <memory>
#include <string>

#include "engine/Resources.h"
#include "content/Scenes.h"
#include "ui/Loc.h"
#include "session/tests/CoordinatorTestSupport.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace coordtest {
namespace {

using QELT::Network::OwnShipSpawn;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;

TEST_F(CoordinatorTest, OwnShipSpawnPlacesTheShipThenAppliesTheDataNextFrame) {
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::GameplayReady));
    NetworkEntityManager* entities = coord->SceneContext()->EntityManager();
    ASSERT_NE(entities, nullptr);
    const NetworkShipController* first = entities->LocalPlayer();
    ASSERT_NE(first, nullptr);

    Packets::PlayerShipDataResponse data = DefaultShipData();
    data.InitialX = 5.0f;
    data.InitialY = 6.0f;
    data.MaxHP = 2000;
    data.CurrentHP = 1500;
    data.IsMoving = true;
    data.DestinationX = 50.0f;
    data.DestinationY = 60.0f;
    const OwnShipSpawn spawn;
    coord->StartRoutine(spawn.Spawn(client, entities, data));

    NetworkShipController* ship = entities->LocalPlayer();
    ASSERT_NE(ship, nullptr);
    EXPECT_NE(ship, first);
    EXPECT_EQ(ship->GetObject().Name(), "LocalPlayer_42");
    EXPECT_EQ(ship->networkPlayerId, PlayerId);
    EXPECT_EQ(entities->GetEntity(PlayerId), ship);
    EXPECT_FLOAT_EQ(ship->GetObject().Position().x, 5.0f);
    EXPECT_FLOAT_EQ(ship->GetObject().Position().z, 6.0f);
    EXPECT_NE(ship->GetMaxHP(), 2000);
    EXPECT_FALSE(ship->IsMoving());

    Frame();
    EXPECT_EQ(ship->GetMaxHP(), 2000);
    EXPECT_EQ(ship->GetCurrentHP(), 1500);
    EXPECT_TRUE(ship->IsMoving());
    EXPECT_FLOAT_EQ(ship->GetTargetPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(ship->GetTargetPosition().z, 60.0f);
}

TEST_F(CoordinatorTest, OwnShipSpawnWithoutAnEntityManagerDoesNothing) {
    const OwnShipSpawn spawn;
    engine::RoutineHandle handle = coord->StartRoutine(spawn.Spawn(client, nullptr, DefaultShipData()));
    Frames(2);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(engine::FindObjectsOfType<NetworkShipController>().empty());
}

}  // namespace
// A ship template without its ship data: nothing is half built, and the login
// ends back at the login screen with its reason instead of in a world without
// an own ship.
TEST_F(CoordinatorTest, AnOwnShipThatCannotBeBuiltEndsTheLoginWithItsReason) {
    // The scene's template is put back at the end, for the tests that follow in this process.
    struct Restore {
        std::shared_ptr<const engine::Template> kept = engine::Resources::LoadTemplate(QELT::ShipTemplatePath);
        ~Restore() {
            if (kept) engine::Resources::RegisterTemplate(std::string(QELT::ShipTemplatePath), kept->builder);
        }
    } restore;
    engine::Resources::RegisterTemplate(std::string(QELT::ShipTemplatePath),
                                        [](engine::Object& ship) { ship.AddComponent<NetworkShipController>(); });
    StartLogin();
    ASSERT_TRUE(RunUntilState(State::SpawningLocalPlayer));
    ASSERT_TRUE(RunUntilState(State::LoginIdle));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "[NetworkEntityManager] Ship base template has no ShipData asset"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[ClientSessionCoordinator] The own ship could not be spawned"));
    EXPECT_EQ(client->PendingErrorMessage().value_or(""), QELT::UI::Loc::L("login_spawn_failed"));
    EXPECT_FALSE(coord->IsLoginFlowRunning());
    for (const NetworkShipController* ship : engine::FindObjectsOfType<NetworkShipController>(true)) {
        EXPECT_TRUE(ship->IsDestroyed()) << ship->GetObject().Name();
    }
}

}  // namespace coordtest

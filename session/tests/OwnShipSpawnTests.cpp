// The own ship's spawn as its own routine: the ship under the login's id at
// the server's position first, the ship data and the movement a frame later.
#include "session/OwnShipSpawn.h"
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
}  // namespace coordtest

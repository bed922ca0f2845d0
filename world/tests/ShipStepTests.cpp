// The entity manager's step of its ships, frame by frame, while ships come
// and go: only the ships in the map move, and none is touched once it is
// destroyed (the sanitizer build sees a step of freed memory), nor a
// component of a ship once that component is destroyed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "input/settings/SettingsData.h"
#include "net/NetworkTime.h"
#include "protocol/WorldPackets.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipBobbing.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipWake.h"

namespace {

using QELT::Network::NetworkTime;
using QELT::World::NetworkEntityManager;
using QELT::World::NetworkShipController;
namespace Packets = QELT::Network::Packets;

// Destroys what it is given from its Update, before the entity manager's step.
struct Reaper : engine::Component {
    static constexpr int ExecutionOrder = -10;
    std::vector<engine::Object*> objects;
    std::vector<engine::Component*> components;
    void Update() override {
        for (engine::Object* o : objects) engine::Destroy(o);
        for (engine::Component* c : components) engine::Destroy(c);
        objects.clear();
        components.clear();
    }
};

class ShipStepTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    NetworkEntityManager* manager = nullptr;
    Reaper* reaper = nullptr;

    void SetUp() override {
        NetworkTime::Reset();
        engine::SceneManager::RegisterScene("StepTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("StepTest");
        eng.Step(0.0);
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        manager->shipBasePrefab = QELT::Content::ShipTemplate();
        reaper = engine::Object::Create("Reaper")->AddComponent<Reaper>();
        for (int i = 0; i < 3; ++i) NetworkTime::OnLatencySample(40, 0);
        ASSERT_TRUE(NetworkTime::IsSynced());
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        NetworkTime::Reset();
    }

    // A ship at x0 sailing +x at 4 units a second from now on.
    NetworkShipController* Enter(std::int32_t id, float x0) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {x0, 0.0f};
        entry.Destination = {x0, 0.0f};
        entry.DesignId = 7;
        entry.Timestamp = static_cast<std::uint64_t>(NetworkTime::ServerNowMs());
        entry.CurrentHp = entry.MaxHp = 1000;
        entry.DisplayName = "Kaper";
        manager->SpawnRemotePlayer(entry);
        Packets::TrajectoryUpdate leg;
        leg.PlayerId = id;
        leg.CurrentPos = {x0, 0.0f};
        leg.EndPos = {x0 + 1000.0f, 0.0f};
        leg.NewSpeed = 4.0f;
        leg.Timestamp = static_cast<std::uint64_t>(NetworkTime::ServerNowMs());
        manager->UpdateEntityTrajectory(leg);
        return manager->GetEntity(id);
    }
    static float X(const NetworkShipController* ship) { return ship->GetObject().Position().x; }
    // One frame of 0.25 s; which of the ships moved in it.
    std::vector<bool> Moved(const std::vector<NetworkShipController*>& ships) {
        std::vector<float> before;
        for (const auto* s : ships) before.push_back(X(s));
        eng.Step(0.25);
        std::vector<bool> moved;
        for (size_t i = 0; i < ships.size(); ++i) moved.push_back(X(ships[i]) > before[i] + 0.5f);
        return moved;
    }
};

TEST_F(ShipStepTest, OnlyTheShipsInTheMapMoveAndNoneIsTouchedOnceDestroyed) {
    NetworkShipController* a = Enter(-1, 0.0f);
    NetworkShipController* b = Enter(-2, 100.0f);
    NetworkShipController* c = Enter(-3, 200.0f);
    ASSERT_TRUE(a && b && c);
    eng.Step(0.25);  // the ships start
    EXPECT_EQ(Moved({a, b, c}), (std::vector<bool>{true, true, true}));

    // b goes during a frame, before the manager's step; c leaves for the pool.
    reaper->objects.push_back(&b->GetObject());
    manager->DespawnRemotePlayer([] {
        Packets::EntityLeaveAOI leave;
        leave.EntityId = -3;
        return leave;
    }());
    ASSERT_TRUE(c->IsPooled());
    EXPECT_EQ(Moved({a, c}), (std::vector<bool>{true, false}));
    EXPECT_EQ(manager->GetEntity(-2), nullptr);  // a destroyed ship is no ship of its id
    EXPECT_EQ(Moved({a, c}), (std::vector<bool>{true, false}));

    // A new entry (the pooled hull again, or a fresh one) sails at once.
    NetworkShipController* d = Enter(-4, 300.0f);
    ASSERT_NE(d, nullptr);
    eng.Step(0.25);
    EXPECT_EQ(Moved({a, d}), (std::vector<bool>{true, true}));

    // Parts of a ship go, between frames and during a frame: it sails on without them.
    engine::Destroy(a->GetComponent<QELT::World::ShipWake>());
    reaper->components.push_back(a->GetComponent<QELT::World::ShipBobbing>());
    reaper->components.push_back(a->GetComponent<QELT::World::ShipSkillEffects>());
    EXPECT_EQ(Moved({a, d}), (std::vector<bool>{true, true}));
    EXPECT_EQ(Moved({a, d}), (std::vector<bool>{true, true}));

    // Ships destroyed between frames.
    engine::Destroy(&a->GetObject());
    EXPECT_EQ(Moved({d}), (std::vector<bool>{true}));
    engine::Destroy(&d->GetObject());
    eng.StepFrames(3, 0.25);
    EXPECT_EQ(manager->GetEntity(-1), nullptr);
    EXPECT_EQ(manager->GetEntity(-4), nullptr);
}

// As in a fight: something that is no ship goes in every frame (a shot); in
// some of those frames a ship or a part of one goes with it. The bobbing is
// on, so that the step calls on the ships' bobbing every frame.
TEST_F(ShipStepTest, ShipsAndTheirPartsGoingAmongShotsThatGoEveryFrameAreNeverTouched) {
    struct BobbingOn {
        BobbingOn() { QELT::Settings::SettingsData::SetShipBobbingEnabled(true); }
        ~BobbingOn() { QELT::Settings::SettingsData::SetShipBobbingEnabled(false); }
    } bobbingOn;
    NetworkShipController* a = Enter(-1, 0.0f);
    NetworkShipController* b = Enter(-2, 100.0f);
    NetworkShipController* c = Enter(-3, 200.0f);
    ASSERT_TRUE(a && b && c);
    auto shot = [this] { reaper->objects.push_back(engine::Object::Create("Shot")); };
    shot();
    eng.Step(0.25);  // the ships start
    for (int frame = 0; frame < 3; ++frame) {
        shot();
        EXPECT_EQ(Moved({a, b, c}), (std::vector<bool>{true, true, true})) << frame;
    }

    shot();
    reaper->components.push_back(c->GetComponent<QELT::World::ShipBobbing>());
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Moved({a, b, c}), (std::vector<bool>{true, true, true})) << frame;
        shot();
    }
    engine::Destroy(b->GetComponent<QELT::World::ShipBobbing>());  // between frames
    EXPECT_EQ(Moved({a, b, c}), (std::vector<bool>{true, true, true}));
    shot();
    reaper->objects.push_back(&a->GetObject());
    EXPECT_EQ(Moved({b, c}), (std::vector<bool>{true, true}));
    for (int frame = 0; frame < 3; ++frame) {
        shot();
        EXPECT_EQ(Moved({b, c}), (std::vector<bool>{true, true})) << frame;
    }
    shot();
    engine::Destroy(&c->GetObject());  // between frames
    EXPECT_EQ(Moved({b}), (std::vector<bool>{true}));
    EXPECT_EQ(manager->GetEntity(-1), nullptr);
    EXPECT_EQ(manager->GetEntity(-3), nullptr);

    // A ship switched off before its first step (its parts never looked up).
    NetworkShipController* d = Enter(-4, 300.0f);
    ASSERT_NE(d, nullptr);
    d->SetEnabled(false);
    for (int frame = 0; frame < 2; ++frame) {
        shot();
        EXPECT_EQ(Moved({b, d}), (std::vector<bool>{true, false})) << frame;
    }
    engine::Destroy(&d->GetObject());
    for (int frame = 0; frame < 2; ++frame) {
        shot();
        EXPECT_EQ(Moved({b}), (std::vector<bool>{true})) << frame;
    }
}

}  // namespace

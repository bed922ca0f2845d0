/*
 * Puts a NetworkEntityManager on an object in an empty scene, so that tests can feed it packets
 * from the static helpers and look the ships up by id. SetUp loads the scene first, then fills the
 * design database, registers the templates and only then wires the manager's fields and event
 * handlers. The database is shared by pointer between the fixture and the ship template. TearDown
 * destroys the objects before it resets the templates and settings they were built from.
 */
#pragma once
// The entity manager on a scene of its own: the ship base template (the
// program's ship over two designs of the test's own), the ring
// template, the entities container, and the despawn and own-spawn events
// recorded. Shared by the entity manager's test files.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "input/settings/SettingsData.h"
#include "protocol/WorldPackets.h"
#include "world/EntityRingView.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipData.h"

namespace QELT::World::Testing {

class EntityManagerTest : public ::testing::Test {
protected:
    engine::TestEngine eng;
    engine::LogCapture log;
    NetworkEntityManager* manager = nullptr;
    std::vector<std::int32_t> despawned;
    std::vector<NetworkShipController*> spawnedOwn;
    std::shared_ptr<ShipDesignDatabase> designs = std::make_shared<ShipDesignDatabase>();
    // RegisterShipTemplate copies this value into the template's callback, so changing it after
    // SetUp does not alter the callback already registered.
    bool withShipData = true;

    void SetUp() override {
        engine::SceneManager::RegisterScene("EntityTest", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("EntityTest");
        eng.Step(0.0);
        Settings::SettingsData::ResetForTests();
        engine::Resources::RegisterTemplate("Test/Hull", [](engine::Object&) {});
        for (int id : {7, 9}) {
            ShipDesignDatabase::DesignEntry entry;
            entry.designId = id;
            entry.modelPrefab = engine::Resources::LoadTemplate("Test/Hull");
            // Both designs use the same hull template, so they differ only in id and size: 5 units
            // for design 7 and 10 for design 9.
            entry.sizeUnits = id == 9 ? 10.0f : 5.0f;
            designs->designs.push_back(entry);
        }
        RegisterShipTemplate();
        engine::Resources::RegisterTemplate("Test/Ring",
                                            [](engine::Object& root) { root.AddComponent<EntityRingView>(); });
        engine::Object* root = engine::Object::Create("Entities");
        manager = root->AddComponent<NetworkEntityManager>();
        manager->shipBasePrefab = engine::Resources::LoadTemplate("Test/Ship");
        manager->entityRingPrefab = engine::Resources::LoadTemplate("Test/Ring");
        manager->entitiesContainer = engine::Object::Create("Ships", root);
        // Both handlers write into the fixture's vectors through this, so the manager has to be
        // gone before the fixture is; TearDown sees to that.
        manager->OnEntityDespawned.Subscribe([this](std::int32_t id) { despawned.push_back(id); });
        manager->OnLocalPlayerSpawned.Subscribe([this](NetworkShipController* s) { spawnedOwn.push_back(s); });
    }
    void TearDown() override {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        Settings::SettingsData::ResetForTests();
    }

    void RegisterShipTemplate() {
        // The callback holds copies instead of this: the shared pointer keeps the database alive
        // for as long as the template stays registered.
        auto db = designs;
        const bool data = withShipData;
        QELT::Content::ShipTemplateWith("Test/Ship", [db, data](engine::Object& root) {
            if (!data) root.GetComponent<NetworkShipController>()->shipData = nullptr;
            root.GetComponent<ShipAppearanceManager>()->designDatabase = db;
        });
    }

    static Network::Packets::EntityEnterAOI Entry(std::int32_t id, float x = 10.0f, float z = 0.0f) {
        Network::Packets::EntityEnterAOI e;
        e.EntityId = id;
        e.Position = {x, z};
        // With the defaults the ship starts at (10, 0) and heads for (30, 0), which is 20 units at
        // speed 4, or 5 seconds of sailing.
        e.Destination = {x + 20.0f, z};
        e.Speed = 4.0f;
        e.BaseSpeed = 4.0f;
        e.DesignId = 7;
        e.CurrentHp = 500;
        e.MaxHp = 500;
        e.DisplayName = "Patrol";
        e.Attackable = true;
        e.Timestamp = 1000;
        return e;
    }
    static Network::Packets::EntityLeaveAOI Leave(std::int32_t id) {
        Network::Packets::EntityLeaveAOI l;
        l.EntityId = id;
        return l;
    }
    NetworkShipController* Ship(std::int32_t id) { return manager->GetEntity(id); }
};

}  // namespace QELT::World::Testing

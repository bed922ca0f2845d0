#pragma once
// The gameplay scene's click path without a server: the program's ship, ring
// and marker templates, an entity manager registered with a logged-in
// network client whose sends a recorder takes, the key bindings, a main
// camera looking down on the sea as the gameplay camera does, and the
// movement plane of the gameplay scene (10 by 10 at height 0, scaled to a
// 120 by 120 map). The own ship is spawned by the entity manager, so it
// carries click-to-move and the targeting system as in the program. Clicks
// and taps go through the scripted mouse and the world pointer; time is the
// fake clock's.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "content/ShipTemplate.h"
#include "content/WorldTemplates.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/input/InputScript.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Screen.h"
#include "input/ClickToMove.h"
#include "input/EntityPickService.h"
#include "input/KeybindManager.h"
#include "input/MovementPlane.h"
#include "input/ShipTargetingSystem.h"
#include "input/WorldActionInput.h"
#include "input/settings/SettingsData.h"
#include "net/NetworkClient.h"
#include "protocol/CombatPackets.h"
#include "protocol/PacketType.h"
#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"
#include "state/LocalMovementLock.h"
#include "state/tests/StateTestSupport.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"

namespace QELT::Testing {

namespace Packets = Network::Packets;

// Stands in for the touch layer: publishes a queued tap in the next frame,
// before anything else reads the pointer.
class TapPublisher : public engine::Component {
public:
    static constexpr int ExecutionOrder = -300;
    std::string_view TypeName() const override { return "TapPublisher"; }
    std::optional<engine::Vector2> pending;
    void Update() override {
        if (!pending) return;
        Input::WorldActionInput::PublishTap(*pending);
        pending.reset();
    }
};

class ClickRig : public ::testing::Test {
protected:
    static constexpr std::int32_t OwnId = 7;

    engine::TestEngine eng;
    engine::LogCapture log;
    statetest::SendRecorder recorder;
    Network::NetworkClient* client = nullptr;
    World::NetworkEntityManager* entities = nullptr;
    engine::Camera* camera = nullptr;
    World::NetworkShipController* own = nullptr;
    Input::ClickToMove* click = nullptr;
    Input::ShipTargetingSystem* targeting = nullptr;

    void SetUp() override {
        Settings::SettingsData::ResetForTests();
        Input::EntityPickService::ResetCache();
        Input::WorldActionInput::ResetForTests();
        recorder.Capture<Packets::AttackCommand>();
        recorder.Capture<Packets::MoveCommand>();
        Network::NetworkClient::SetLocalAuthority(&recorder);
        engine::SceneManager::RegisterScene("ClickRig", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("ClickRig");
        eng.Step(0.0);
        engine::ui::Screen::SetSize(1280, 720);
        Content::RegisterWorldTemplates();

        client = engine::Object::Create("Network")->AddComponent<Network::NetworkClient>();
        Packets::LoginResponse login;
        login.Success = true;
        login.SessionToken = 77;
        login.PlayerId = OwnId;
        Receive(Network::PacketType::LoginResponse, login);
        engine::Object::Create("Keys")->AddComponent<Input::KeybindManager>();
        entities = engine::Object::Create("Entities")->AddComponent<World::NetworkEntityManager>();
        entities->shipBasePrefab = Content::ShipTemplate();
        entities->entityRingPrefab = engine::Resources::LoadTemplate(RingTemplatePath);

        engine::Object* cam = engine::Object::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        cam->SetPosition({0.0f, 40.0f, -40.0f});
        cam->LookAt({0.0f, 0.0f, 0.0f});

        engine::Object* ground = engine::Object::Create("MovementPlane");
        Input::MovementPlane::Build(*ground, {10.0f, 10.0f}, 0.0f);
        ground->SetLocalScale({12.0f, 1.0f, 12.0f});

        ASSERT_TRUE(entities->SpawnLocalPlayer(OwnId, {0.0f, 0.0f, 0.0f}));
        own = entities->LocalPlayer();
        own->SetMoveSpeedFromServer(5.0f);
        own->SetAttackRangeFromServer(30.0f);
        own->SetReloadTimeFromServer(1.0f);
        own->SetReadyToPlay(true);
        click = own->GetComponent<Input::ClickToMove>();
        targeting = own->GetComponent<Input::ShipTargetingSystem>();
        ASSERT_NE(click, nullptr);
        ASSERT_NE(targeting, nullptr);
        eng.Step(0.5);
    }
    void TearDown() override {
        Network::NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        World::Projectile::ResetForTests();
        World::ShipController::ResetShotsForTests();
        engine::Resources::ResetForTests();
        Settings::SettingsData::ResetForTests();
        Input::EntityPickService::ResetCache();
        Input::WorldActionInput::ResetForTests();
    }

    template <class T>
    void Receive(Network::PacketType type, const T& record) {
        engine::transport::ByteWriter w;
        w.WriteU16(static_cast<std::uint16_t>(type));
        record.Serialize(w);
        client->ReceivePlaintext(w.Data());
    }

    // A remote entity as the server announces it; its first frame has run.
    World::NetworkShipController* Enter(std::int32_t id, std::int32_t design, engine::Vector3 at, bool attackable = true,
                                        std::int32_t cloakEpoch = 0) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = id;
        entry.Position = {at.x, at.z};
        entry.Destination = {at.x, at.z};
        entry.DesignId = design;
        entry.CurrentHp = entry.MaxHp = 100;
        entry.Attackable = attackable;
        entry.CloakEpoch = cloakEpoch;
        entry.IbSide = 255;  // in no island battle
        entities->SpawnRemotePlayer(entry);
        eng.Step(0.0);
        return entities->GetEntity(id);
    }
    void Leave(std::int32_t id) {
        Packets::EntityLeaveAOI leave;
        leave.EntityId = id;
        entities->DespawnRemotePlayer(leave);
        eng.Step(0.0);
    }

    engine::Vector2 ScreenOf(engine::Vector3 world) const {
        const engine::Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A left click at a screen point: pressed in one frame, released in the next.
    void ClickAt(engine::Vector2 screen, double dt = 0.02) {
        engine::InputScript::Next().MoveMouse(screen).PressMouse(engine::MouseButton::Left);
        eng.Step(dt);
        engine::InputScript::Next().ReleaseMouse(engine::MouseButton::Left);
        eng.Step(dt);
    }
    void ClickOn(engine::Vector3 world, double dt = 0.02) { ClickAt(ScreenOf(world), dt); }
    // A tap as the touch layer publishes it, first in the frame.
    void TapOn(engine::Vector3 world) {
        if (!_taps) _taps = engine::Object::Create("Taps")->AddComponent<TapPublisher>();
        _taps->pending = ScreenOf(world);
        eng.Step(0.02);
    }
    void HoldKey(engine::Key key, bool down) {
        if (down)
            engine::InputScript::Next().KeyDown(key);
        else
            engine::InputScript::Next().KeyUp(key);
    }
    std::size_t Sent(Network::PacketType type) const { return recorder.Count(type); }

private:
    TapPublisher* _taps = nullptr;
};

}  // namespace QELT::Testing

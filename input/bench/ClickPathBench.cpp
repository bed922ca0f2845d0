// One frame of the click path with 256 computer-controlled ships in view: the
// cursor's pick and hover, target selection and click-to-move, with a left
// click on a ship pressed every other frame (selection) and the sea clicked
// with MoveToPosition held in between (a move or its red marker). Beside it
// the same world's frame without a pointer on the screen (the ships' own
// updates, the baseline of the click path's cost) and an empty frame. The
// ships, the ring, the marker and the cursor are the program's.
#include <benchmark/benchmark.h>

#include <string>

#include "content/CursorContent.h"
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
#include "input/EntityPickService.h"
#include "input/KeybindManager.h"
#include "input/MovementPlane.h"
#include "net/NetworkClient.h"
#include "protocol/WorldPackets.h"
#include "session/SessionHooks.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

using engine::Vector3;
namespace Packets = QELT::Network::Packets;

constexpr int ShipCount = 256;
constexpr double FrameSeconds = 1.0 / 60.0;

struct Rig {
    engine::TestEngine eng;
    engine::LogSink previous;
    engine::Camera* camera = nullptr;
    QELT::World::NetworkEntityManager* entities = nullptr;

    explicit Rig(bool world) {
        previous = engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        QELT::Network::InstallSessionHooks();
        // Each run's engine counts its frames from the start: no pick of an earlier run may answer.
        QELT::Input::EntityPickService::ResetCache();
        engine::ui::Screen::SetSize(1280, 720);
        engine::SceneManager::RegisterScene("ClickBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("ClickBench");
        eng.Step(0.0);
        if (!world) return;
        QELT::Content::RegisterWorldTemplates();
        engine::Object::Create("Network")->AddComponent<QELT::Network::NetworkClient>();
        engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        entities->entityRingPrefab = engine::Resources::LoadTemplate(QELT::RingTemplatePath);
        engine::Object* cam = engine::Object::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        cam->SetPosition({0.0f, 150.0f, -150.0f});
        cam->LookAt({0.0f, 0.0f, 0.0f});
        engine::Object* ground = engine::Object::Create("MovementPlane");
        QELT::Input::MovementPlane::Build(*ground, {10.0f, 10.0f}, 0.0f);
        ground->SetLocalScale({40.0f, 1.0f, 40.0f});
        QELT::Content::MakeCursor(*engine::Object::Create("Root"));

        entities->SpawnLocalPlayer(7, {0.0f, 0.0f, -60.0f});
        QELT::World::NetworkShipController* own = entities->LocalPlayer();
        own->SetMoveSpeedFromServer(5.0f);
        own->SetAttackRangeFromServer(30.0f);
        own->SetReadyToPlay(true);
        for (int i = 0; i < ShipCount; ++i) {
            Packets::EntityEnterAOI entry;
            entry.EntityId = -(i + 10);
            entry.Position = {float((i % 16) * 10 - 75), float((i / 16) * 8 - 40)};
            entry.Destination = entry.Position;
            entry.DesignId = 1;
            entry.CurrentHp = entry.MaxHp = 100;
            entry.Attackable = true;
            entities->SpawnRemotePlayer(entry);
        }
        for (int i = 0; i < 10; ++i) eng.Step(FrameSeconds);
    }
    ~Rig() {
        engine::Engine::DestroyAllObjects();
        QELT::Input::EntityPickService::ResetCache();
        engine::Resources::ResetForTests();
        engine::Log::SetSink(previous);
    }
    engine::Vector2 ScreenOf(Vector3 world) const {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    Rig rig(false);
    for (auto _ : state) rig.eng.Step(FrameSeconds);
}
BENCHMARK(BM_EmptyFrame);

void BM_WorldFrameWithoutPointer(benchmark::State& state) {
    Rig rig(true);
    engine::InputScript::Next().MoveMouse({-100.0f, -100.0f});  // off the screen: no pick
    for (auto _ : state) rig.eng.Step(FrameSeconds);
}
BENCHMARK(BM_WorldFrameWithoutPointer);

void BM_WorldFrameWithClickPath(benchmark::State& state) {
    Rig rig(true);
    const engine::Vector2 onShip = rig.ScreenOf(rig.entities->GetEntity(-(ShipCount / 2 + 10))->GetObject().Position());
    const engine::Vector2 onSea = rig.ScreenOf({0.0f, 0.0f, -80.0f});
    int frame = 0;
    for (auto _ : state) {
        switch (frame++ % 4) {
            case 0:
                engine::InputScript::Next().MoveMouse(onShip).PressMouse(engine::MouseButton::Left);
                break;
            case 2:
                engine::InputScript::Next()
                    .ReleaseMouse(engine::MouseButton::Left)
                    .KeyDown(engine::Key::LeftCtrl)
                    .MoveMouse(onSea)
                    .PressMouse(engine::MouseButton::Left);
                break;
            default:
                engine::InputScript::Next().ReleaseMouse(engine::MouseButton::Left).KeyUp(engine::Key::LeftCtrl);
                break;
        }
        rig.eng.Step(FrameSeconds);
    }
}
BENCHMARK(BM_WorldFrameWithClickPath);

}  // namespace

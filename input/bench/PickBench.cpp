// The pick under the pointer through 1,000 ships' click colliders, 32 of them
// under the ray (the buffer full), beside the bare ray cast of the same ray
// into the same buffer (the baseline), and the second ask of a frame, which the
// cache answers. The ships are the program's, with their design applied.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"
#include "input/EntityPickService.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"

namespace {

using engine::Vector3;
using QELT::Input::EntityPickService;

struct Rig {
    engine::TestEngine eng;
    engine::LogSink previous;
    engine::Camera* camera = nullptr;
    engine::Vector2 pointer{640.0f, 360.0f};

    Rig() {
        previous = engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::ui::Screen::SetSize(1280, 720);
        engine::Object* cam = engine::Object::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        cam->SetPosition({0.0f, 200.0f, 0.0f});
        cam->LookAt({0.0f, 0.0f, 0.0f}, Vector3::Forward());
        const auto ship = QELT::Content::ShipTemplate();
        for (int i = 0; i < 1000; ++i) {
            // 40 ships stacked under the pointer, the rest spread over the sea.
            const Vector3 at = i < 40 ? Vector3{0.0f, float(i) * 3.0f, 0.0f}
                                      : Vector3{float((i % 40) * 12 - 240), 0.0f, float((i / 40) * 12 + 20)};
            engine::Object* o = engine::Instantiate(*ship, at, engine::Quaternion::Identity());
            auto* net = o->GetComponent<QELT::World::NetworkShipController>();
            net->Initialize(i + 2, false);
            o->GetComponent<QELT::World::ShipAppearanceManager>()->ApplyDesign(1);
        }
        eng.Step();
    }
    ~Rig() {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        engine::Log::SetSink(previous);
    }
};

void BM_RaycastBaseline(benchmark::State& state) {
    Rig rig;
    std::array<engine::RaycastHit, EntityPickService::MaxHits> hits{};
    const engine::Ray ray = rig.camera->ScreenPointToRay(rig.pointer);
    int n = 0;
    for (auto _ : state) {
        n = engine::Physics::RaycastNonAlloc(ray, hits, engine::Mathf::Infinity, EntityPickService::Mask(),
                                             engine::QueryTriggerInteraction::Collide);
        benchmark::DoNotOptimize(n);
    }
    state.counters["hits"] = n;
}
BENCHMARK(BM_RaycastBaseline);

void BM_Pick(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        EntityPickService::ResetCache();
        benchmark::DoNotOptimize(EntityPickService::Pick(*rig.camera, rig.pointer));
    }
}
BENCHMARK(BM_Pick);

void BM_PickCachedSecondAsk(benchmark::State& state) {
    Rig rig;
    EntityPickService::ResetCache();
    EntityPickService::Pick(*rig.camera, rig.pointer);
    for (auto _ : state) benchmark::DoNotOptimize(EntityPickService::Pick(*rig.camera, rig.pointer));
}
BENCHMARK(BM_PickCachedSecondAsk);

}  // namespace

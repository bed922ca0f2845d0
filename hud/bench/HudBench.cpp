// The gameplay HUD's pass per frame with an own ship, against the baseline of
// the same run, one frame of the same scene without the HUD:
// - the HUD's own pass: every frame callback of the HUD's components (skill
//   bar, cooldowns, icon fades, badges, menu bar, nearest-port button, compass);
// - one whole frame with the HUD the program builds, the interface toolkit's
//   work for its controls included.
// - the nameplates of 256 and 1 000 ships followed on screen and scaled by the
//   zoom, against projecting as many points through the camera;
// - 200 live damage numbers a frame (rising, punching, fading, facing the
//   camera, expired ones taken again from the pool), against writing as many
//   poses.
// The counter allocations_per_frame counts the heap allocations of those
// frames (0: nothing allocated in steady state).
#include <benchmark/benchmark.h>

#include <vector>

#include "content/CombatHudTemplates.h"
#include "content/GameplayHudTemplate.h"
#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/bench/CountingAllocator.h"
#include "hud/CameraLockIndicator.h"
#include "hud/CooldownsUI.h"
#include "hud/DamagePopup.h"
#include "hud/EntityNameplate.h"
#include "hud/NameplateManager.h"
#include "engine/render/Camera.h"
#include "input/CameraController.h"
#include "protocol/WorldPackets.h"
#include "hud/HUDController.h"
#include "hud/HudMenuBarController.h"
#include "hud/NearestPortTeleportButton.h"
#include "hud/SkillBadges.h"
#include "hud/SkillIconState.h"
#include "input/KeybindManager.h"
#include "state/SkillTreeClientState.h"
#include "ui/UIManager.h"
#include "world/NetworkEntityManager.h"

namespace {

// One own ship in an otherwise empty scene, with or without the HUD, so that the difference
// between two benchmarks comes from the HUD alone. The engine is the first member and is therefore
// destroyed last.
struct HudScene {
    engine::TestEngine eng;
    QELT::Hud::HUDController* hud = nullptr;
    explicit HudScene(bool withHud) {
        engine::SceneManager::RegisterScene("HudBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("HudBench");
        eng.Step(0.0);
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
        auto* entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        entities->SpawnLocalPlayer(7, {0, 0, 0});
        // Without the HUD the pointer stays null, so a benchmark that reads scene.hud has to
        // construct the scene with true.
        if (withHud) hud = QELT::Content::MakeGameplayHud();
        // Past the first frames: starts, first looks, fades settled.
        eng.StepFrames(120);
    }
    // The body runs before the members are destroyed, so the objects go while the engine still
    // exists.
    ~HudScene() { engine::Engine::DestroyAllObjects(); }
};

void BM_FrameWithoutHud(benchmark::State& state) {
    HudScene scene(false);
    for (auto _ : state) scene.eng.Step();
}
BENCHMARK(BM_FrameWithoutHud);

// Appends to the list without clearing it, so calls for several types build up one list. The
// pointers are not owned and hold only as long as the scene's objects do.
template <class T>
void Collect(engine::Object& root, std::vector<engine::Component*>& out) {
    for (T* c : root.GetComponentsInChildren<T>()) out.push_back(c);
}

// Calls the components directly instead of stepping the engine, which leaves layout and the rest
// of the frame out of the figure. The list is gathered before the timed loop, so the search
// through the children is not measured either.
void BM_HudOwnPass(benchmark::State& state) {
    HudScene scene(true);
    std::vector<engine::Component*> parts;
    engine::Object& root = scene.hud->GetObject();
    Collect<QELT::Hud::HUDController>(root, parts);
    Collect<QELT::Hud::CooldownsUI>(root, parts);
    Collect<QELT::UI::SkillIconState>(root, parts);
    Collect<QELT::Hud::SkillToggleIndicator>(root, parts);
    Collect<QELT::Hud::HudMenuBarController>(root, parts);
    Collect<QELT::Hud::NearestPortTeleportButton>(root, parts);
    Collect<QELT::Hud::CameraLockIndicator>(root, parts);
    std::int64_t allocations = 0;
    for (auto _ : state) {
        // Only the difference across the pass is added up, so allocations made by the scene's
        // setup do not count.
        const std::int64_t before = engine::bench::Allocations();
        for (engine::Component* part : parts) {
            part->Update();
            part->LateUpdate();
        }
        allocations += engine::bench::Allocations() - before;
    }
    // This is a mean over all iterations, so a rare allocation shows as a fraction: 3 in 1000
    // frames give 0.003. The lower bound of 1 keeps the divisor from being zero.
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    // Reported beside the time, because the cost of the pass depends on how many components were
    // found.
    state.counters["components"] = static_cast<double>(parts.size());
}
BENCHMARK(BM_HudOwnPass);

void BM_FrameWithHud(benchmark::State& state) {
    HudScene scene(true);
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = engine::bench::Allocations();
        // The same step as in BM_FrameWithoutHud; subtracting that time leaves what the HUD adds
        // to a frame.
        scene.eng.Step();
        allocations += engine::bench::Allocations() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_FrameWithHud);

// --- nameplates and damage numbers -----------------------------------------------------------------

struct FightScene {
    // A camera, a nameplate manager and a chosen number of remote ships, with neither an own ship
    // nor the HUD. With 0 ships it serves the popup benchmarks as a bare scene with a camera. The
    // plates are borrowed pointers that stay valid until the destructor destroys the objects.
    engine::TestEngine eng;
    engine::Camera* camera = nullptr;
    std::vector<QELT::Hud::EntityNameplate*> plates;
    explicit FightScene(int ships) {
        engine::SceneManager::RegisterScene("FightBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("FightBench");
        eng.Step(0.0);
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        QELT::Content::MakeNameplateManager();
        engine::Object* cam = engine::Object::Create("Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<engine::Camera>();
        cam->AddComponent<QELT::Input::CameraController>();
        auto* entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        for (int i = 0; i < ships; ++i) {
            QELT::Network::Packets::EntityEnterAOI entry;
            // Gives -1, -2, -3 and so on, a different id for each ship.
            entry.EntityId = -(i + 1);
            // Rows of 32 ships, 6 units apart: ship 0 stands at (-96, -90) and ship 33, the second
            // of the second row, at (-90, -84). With 1000 ships the last row lies at 96.
            entry.Position = {static_cast<float>(i % 32) * 6.0f - 96.0f, static_cast<float>(i / 32) * 6.0f - 90.0f};
            entry.Destination = entry.Position;
            entry.MaxHp = entry.CurrentHp = 1000;
            entry.DisplayName = "Patrol " + std::to_string(i);
            entry.Attackable = true;
            entities->SpawnRemotePlayer(entry);
            // Relies on the spawn having registered the entity by the time it returns, and on the
            // ship template carrying a nameplate, since the benchmarks use the stored pointers
            // without a null check.
            plates.push_back(entities->GetEntity(entry.EntityId)->GetComponent<QELT::Hud::EntityNameplate>());
        }
        eng.StepFrames(10);
    }
    ~FightScene() { engine::Engine::DestroyAllObjects(); }
};

// The baseline for the nameplates: one projection per ship and nothing else. The sum goes to
// DoNotOptimize so that the compiler cannot drop the projections as unused.
void BM_ProjectPoints(benchmark::State& state) {
    FightScene scene(static_cast<int>(state.range(0)));
    float sink = 0.0f;
    for (auto _ : state) {
        for (QELT::Hud::EntityNameplate* plate : scene.plates)
            sink += scene.camera->WorldToScreenPoint(plate->GetObject().Position()).x;
    }
    benchmark::DoNotOptimize(sink);
}
// Ship counts, read through state.range(0). They have to match those of
// BM_NameplatesFollowAndScale for the two results to be comparable.
BENCHMARK(BM_ProjectPoints)->Arg(256)->Arg(1000);

void BM_NameplatesFollowAndScale(benchmark::State& state) {
    FightScene scene(static_cast<int>(state.range(0)));
    QELT::Hud::NameplateManager* manager = QELT::Hud::NameplateManager::Current();
    std::int64_t allocations = 0;
    // Drives the camera's height from 40.000 to 40.099 in steps of 0.001 and then back to the
    // start, so the view differs from one frame to the next while the ships stay in sight of
    // nearly the same camera.
    int frame = 0;
    for (auto _ : state) {
        const std::int64_t before = engine::bench::Allocations();
        // The ships move: every widget is placed anew.
        scene.camera->GetObject().SetPosition({0.0f, 40.0f + 0.001f * static_cast<float>(frame++ % 100), -30.0f});
        // Each plate runs first, then the manager once. Both are called directly, so the rest of
        // the engine's frame stays out of the time.
        for (QELT::Hud::EntityNameplate* plate : scene.plates) plate->LateUpdate();
        manager->LateUpdate();
        allocations += engine::bench::Allocations() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_NameplatesFollowAndScale)->Arg(256)->Arg(1000);

// Shared by the popups and their baseline, so that both handle the same number of objects.
constexpr int LivePopups = 200;

// The baseline for the popups: position, scale and rotation written to plain objects. The height
// grows with each iteration so that the position written is a new one, and the rotation is worked
// out anew for each object, not once per frame.
void BM_WritePoses(benchmark::State& state) {
    FightScene scene(0);
    std::vector<engine::Object*> objects;
    for (int i = 0; i < LivePopups; ++i) objects.push_back(engine::Object::Create("Pose"));
    float y = 0.0f;
    for (auto _ : state) {
        y += 0.01f;
        for (engine::Object* o : objects) {
            o->SetPosition({0.0f, y, 0.0f});
            o->SetLocalScale({1.0f, 1.0f, 1.0f});
            o->SetRotation(
                engine::Quaternion::LookRotation(scene.camera->GetObject().Forward(), scene.camera->GetObject().Up()));
        }
    }
}
BENCHMARK(BM_WritePoses);

// Keeps a constant number of popups alive by updating them and replacing those that ended. The
// warm-up and the timed loop do the same work, so the timed part starts in the state it will keep.
void BM_LiveDamagePopups(benchmark::State& state) {
    FightScene scene(0);
    for (int i = 0; i < LivePopups; ++i)
        QELT::Hud::DamagePopup::Create({static_cast<float>(i % 20), 1.0f, static_cast<float>(i / 20)}, 57 + i,
                                       i % 7 == 0, nullptr);
    // Each pass walks a copy, because an Update can end a popup and change the list behind Live().
    // The reserve leaves room for twice the usual number, so copying 200 references does not
    // allocate inside the counted part.
    std::vector<engine::Ref<QELT::Hud::DamagePopup>> live;
    live.reserve(LivePopups * 2);
    std::int64_t allocations = 0;
    int next = 0;
    // Past the first lifetimes: every popup object exists and is pooled.
    for (int warm = 0; warm < 2; ++warm) {
        for (int f = 0; f < 160; ++f) {
            live.assign(QELT::Hud::DamagePopup::Live().begin(), QELT::Hud::DamagePopup::Live().end());
            for (auto& p : live)
                if (QELT::Hud::DamagePopup* popup = p.Get()) popup->Update();
            // Tops the list up to 200: if three popups ended in this pass, three are created. The
            // loop ends only because Create adds to Live() at once. The amounts run through 50 to
            // 99 and repeat.
            while (QELT::Hud::DamagePopup::Live().size() < LivePopups)
                QELT::Hud::DamagePopup::Create({0.0f, 1.0f, 0.0f}, 50 + (next++ % 50), false, nullptr);
        }
    }
    for (auto _ : state) {
        const std::int64_t before = engine::bench::Allocations();
        live.assign(QELT::Hud::DamagePopup::Live().begin(), QELT::Hud::DamagePopup::Live().end());
        for (auto& p : live)
            if (QELT::Hud::DamagePopup* popup = p.Get()) popup->Update();
        while (QELT::Hud::DamagePopup::Live().size() < LivePopups)
            QELT::Hud::DamagePopup::Create({0.0f, 1.0f, 0.0f}, 50 + (next++ % 50), false, nullptr);
        // Taken after the refill, so the cost of bringing popups back is counted along with their
        // updates.
        allocations += engine::bench::Allocations() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_LiveDamagePopups);

}  // namespace

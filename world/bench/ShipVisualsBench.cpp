// One frame of 256 ships under way: the movement step alone (the engine frame
// in which the entity manager steps every ship along its server segment), the
// program's ship template alone with the extra effects and the bobbing
// switched off in the preferences (the baseline), and the program's ship with
// the preferences the program loads (extra effects and bobbing on), each ship
// carrying its wake ribbons and stern foam, bobbing pose and status visuals (a
// frost, a slow resist's gold sheen and a damage pillar, with the hull
// overlay's draw), all driven from the ship's own frame step. Goal: the visual
// frame under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "input/settings/SettingsData.h"
#include "net/NetworkTime.h"
#include "protocol/WorldPackets.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipBobbing.h"
#include "world/ShipData.h"
#include "world/ShipSkillEffects.h"
#include "world/ShipStatusOverlay.h"
#include "world/ShipStatusVfx.h"
#include "world/ShipWake.h"

namespace {

using namespace QELT::World;
namespace Packets = QELT::Network::Packets;
constexpr int Ships = 256;
constexpr float Dt = 1.0f / 60.0f;

void WakeFx(engine::Object& root) {
    engine::AddParticleSystem(root)->Emission().enabled = false;
    auto* stern = engine::AddParticleSystem(*engine::Object::Create("SternFoam", &root));
    stern->Emission().enabled = false;
    stern->Main().maxParticles = 64;
    stern->Main().simulationSpace = engine::ParticleSimulationSpace::World;
    for (const char* arm : {"BowRibbonL", "BowRibbonR"}) {
        auto* o = engine::Object::Create(arm, &root);
        o->AddComponent<engine::MeshFilter>();
        o->AddComponent<engine::MeshRenderer>();
    }
}

void StatusFx(engine::Object& root) {
    auto* ps = engine::AddParticleSystem(root);
    ps->Emission().rateOverTime = 8.0f;  // a light sparkle: about 8 live particles
    ps->Main().startLifetime = 1.0f;
    ps->Main().maxParticles = 16;
}

// The ship's component of type T, added when the ship does not carry one.
template <typename T>
T* Carried(engine::Object& root) {
    if (T* present = root.GetComponent<T>()) return present;
    return root.AddComponent<T>();
}

struct World {
    engine::TestEngine eng;
    engine::LogCapture quiet;
    NetworkEntityManager* manager = nullptr;
    struct Ship {
        NetworkShipController* controller;
        ShipBobbing* bobbing;
        ShipWake* wake;
        ShipSkillEffects* effects;
    };
    std::vector<Ship> ships;

    enum class Kind { Movement, Template, Visuals };

    explicit World(Kind kind) {
        const bool visuals = kind == Kind::Visuals;
        // The preferences of an empty store, as the program loads them at its
        // first scene: extra effects and bobbing on. The template baseline
        // switches both off.
        QELT::Settings::SettingsData::Load();
        if (!visuals) {
            QELT::Settings::SettingsData::SetExtraVfxEnabled(false);
            QELT::Settings::SettingsData::SetShipBobbingEnabled(false);
        }
        engine::SceneManager::RegisterScene("Bench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Bench");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Fx/Wake", WakeFx);
        engine::Resources::RegisterTemplate("Fx/Status", StatusFx);
        auto hullMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Bench/Hull", {}));
        auto overlayMaterial = std::make_shared<engine::Material>(engine::Shader::Register("Bench/Overlay", {}));
        auto hullMesh = engine::MakeBoxMesh({3, 2, 5.4f});
        if (visuals) {
            // The program's ship, with a hull and effect templates of its own
            // and each visual it does not carry yet.
            QELT::Content::ShipTemplateWith("Bench/Ship", [=](engine::Object& root) {
                auto* appearance = root.GetComponent<ShipAppearanceManager>();
                Carried<engine::BoxCollider>(root)->SetSize({3, 3, 5.4f});
                auto* hull =
                    engine::Object::Create("Hull", engine::Object::Create("Model", appearance->ModelContainer()));
                hull->AddComponent<engine::MeshFilter>()->SetSharedMesh(hullMesh);
                hull->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(hullMaterial);
                Carried<ShipWake>(root)->effectPrefab = engine::Resources::LoadTemplate("Fx/Wake");
                Carried<ShipFrostVfx>(root)->effectPrefab = engine::Resources::LoadTemplate("Fx/Status");
                Carried<ShipResistVfx>(root)->effectPrefab = engine::Resources::LoadTemplate("Fx/Status");
                Carried<ShipDamageBuffPillar>(root)->effectPrefab = engine::Resources::LoadTemplate("Fx/Status");
                Carried<ShipStatusOverlay>(root)->overlayMaterial = overlayMaterial;
                Carried<ShipSkillEffects>(root);
            });
        } else if (kind == Kind::Template) {
            QELT::Content::ShipTemplateWith("Bench/Ship", [](engine::Object&) {});
        } else {
            // A ship that only moves along its segment.
            engine::Resources::RegisterTemplate("Bench/Ship", [](engine::Object& root) {
                root.AddComponent<NetworkShipController>()->shipData = std::make_shared<ShipData>();
                root.AddComponent<ShipAppearanceManager>();
            });
        }
        // Remote ships follow their segments once the server clock is known.
        QELT::Network::NetworkTime::Reset();
        for (int i = 0; i < 3; ++i) QELT::Network::NetworkTime::OnLatencySample(40, 0);
        manager = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        manager->shipBasePrefab = engine::Resources::LoadTemplate("Bench/Ship");
        const auto now = static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs());
        for (int i = 0; i < Ships; ++i) {
            const float x = static_cast<float>(i % 16) * 12.0f, z = static_cast<float>(i / 16) * 12.0f;
            Packets::EntityEnterAOI entry;
            entry.EntityId = -(i + 1);
            entry.Position = {x, z};
            entry.Destination = {x, z};
            entry.DesignId = 7;
            entry.Timestamp = now;
            entry.CurrentHp = 800;
            entry.MaxHp = 1000;
            entry.DisplayName = "Kaper";
            entry.Speed = 4.0f;
            manager->SpawnRemotePlayer(entry);
            NetworkShipController* ship = manager->GetEntity(entry.EntityId);
            engine::Object& o = ship->GetObject();
            ships.push_back(
                {ship, o.GetComponent<ShipBobbing>(), o.GetComponent<ShipWake>(), o.GetComponent<ShipSkillEffects>()});
            if (!visuals) continue;
            ships.back().effects->Set(Packets::ShipEffectKind::Frost, -1, 0);
            ships.back().effects->Set(Packets::ShipEffectKind::SlowResist, 600000, 0);
            ships.back().effects->Set(Packets::ShipEffectKind::Counter, 600000, 40);
        }
        // The ships start in the next frames; then each gets its long course.
        for (int i = 0; i < 3; ++i) eng.Step(Dt);
        const auto sailFrom = static_cast<std::uint64_t>(QELT::Network::NetworkTime::ServerNowMs());
        for (int i = 0; i < Ships; ++i) {
            const float x = static_cast<float>(i % 16) * 12.0f, z = static_cast<float>(i / 16) * 12.0f;
            Packets::TrajectoryUpdate update;
            update.PlayerId = -(i + 1);
            update.CurrentPos = {x, z};
            update.EndPos = {x + 3000.0f, z + 1500.0f};
            update.NewSpeed = 4.0f;
            update.Timestamp = sailFrom;
            manager->UpdateEntityTrajectory(update);
        }
    }

    void Frame() { eng.Step(Dt); }
};

void BM_MovementFrame256(benchmark::State& state) {
    World world(World::Kind::Movement);
    for (int i = 0; i < 120; ++i) world.Frame();
    for (auto _ : state) world.Frame();
}
BENCHMARK(BM_MovementFrame256)->Unit(benchmark::kMicrosecond);

void BM_ShipTemplateFrame256(benchmark::State& state) {
    World world(World::Kind::Template);
    for (int i = 0; i < 120; ++i) world.Frame();
    for (auto _ : state) world.Frame();
    state.SetLabel("baseline");
}
BENCHMARK(BM_ShipTemplateFrame256)->Unit(benchmark::kMicrosecond);

void BM_MovementAndVisualsFrame256(benchmark::State& state) {
    World world(World::Kind::Visuals);
    for (int i = 0; i < 180; ++i) world.Frame();  // ribbons filled, frost and gold settled
    for (auto _ : state) world.Frame();
    double points = 0;
    for (const auto& s : world.ships) {
        for (const WakeRibbon* arm : {s.wake->PortArm(), s.wake->StarboardArm()}) points += arm ? arm->Count() : 0;
    }
    state.counters["ribbon_points_per_ship"] = points / Ships;
    if (points == 0) state.SkipWithError("no wake ribbon was laid");
    state.counters["wakes_on"] = 0;
    for (const auto& s : world.ships) state.counters["wakes_on"] += s.controller->IsWakeOn() ? 1 : 0;
}
BENCHMARK(BM_MovementAndVisualsFrame256)->Unit(benchmark::kMicrosecond);

// The same frame, then every wake ribbon's mesh read as a window drawing it
// reads it (its bounds, then each index, vertex and colour), so the figure
// holds the ribbons' build wherever it is done.
void BM_MovementAndVisualsFrame256RibbonsRead(benchmark::State& state) {
    World world(World::Kind::Visuals);
    for (int i = 0; i < 180; ++i) world.Frame();
    float sum = 0.0f;
    for (auto _ : state) {
        world.Frame();
        for (const auto& s : world.ships) {
            for (const WakeRibbon* arm : {s.wake->PortArm(), s.wake->StarboardArm()}) {
                if (!arm) continue;
                const engine::Mesh& mesh = *arm->GetMesh();
                if (mesh.VertexCount() == 0) continue;
                sum += mesh.GetBounds().center.x;
                const auto& vertices = mesh.Vertices();
                const auto& colors = mesh.Colors();
                for (std::uint32_t i : mesh.GetIndices(0)) sum += vertices[i].y + colors[i].a;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MovementAndVisualsFrame256RibbonsRead)->Unit(benchmark::kMicrosecond);

}  // namespace

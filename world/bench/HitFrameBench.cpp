// A frame of a fight: 200 projectiles in flight between 40 ships, and 50
// confirmed hits a second handed to the hit handler (each flown as a shot
// from its attacker, with its number at the impact), against the same scene's
// frame without shots or hits.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/render/ParticleSystem.h"
#include "protocol/CombatPackets.h"
#include "protocol/WorldPackets.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/Projectile.h"
#include "world/ShipData.h"

namespace {

using QELT::World::NetworkShipController;
using QELT::World::Projectile;

constexpr int Ships = 40;
// In seconds. Both the engine's step and the hit credit use it, so the 50 hits a second are
// counted in game time, not in measured time.
constexpr double Frame = 1.0 / 60.0;

// The scene each benchmark builds for itself. eng is declared first, so the engine is up before
// the constructor's body runs and goes down after the destructor's body and the other members.
struct Fight {
    engine::TestEngine eng;
    QELT::World::NetworkEntityManager* entities = nullptr;
    QELT::World::HitEventHandler* hits = nullptr;
    std::shared_ptr<const engine::Template> ball;
    std::vector<NetworkShipController*> ships;
    int next = 0;

    Fight() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        engine::SceneManager::RegisterScene("FightBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("FightBench");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Bench/Ball", [](engine::Object& root) {
            root.AddComponent<engine::ParticleSystem>()->Main().loop = false;
            root.AddComponent<engine::ParticleSystemRenderer>();
            root.AddComponent<Projectile>();
        });
        ball = engine::Resources::LoadTemplate("Bench/Ball");
        // Filled while mutable, then captured as a pointer to const: the ships made from the
        // template share this one ShipData.
        auto data = std::make_shared<QELT::World::ShipData>();
        data->projectilePrefab = ball;
        data->projectileSpeed = 20.0f;
        std::shared_ptr<const QELT::World::ShipData> armed = data;
        entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplateWith("Bench/Ship", [armed](engine::Object& root) {
            root.GetComponent<NetworkShipController>()->shipData = armed;
        });
        for (int i = 0; i < Ships; ++i) {
            QELT::Network::Packets::EntityEnterAOI entry;
            entry.EntityId = -(i + 1);
            // A grid 8 wide and 15 apart: ship 0 at (0, 0), ship 39 at (105, 60). Destination
            // equals position, so the entry gives no ship a course to sail.
            entry.Position = {static_cast<float>(i % 8) * 15.0f, static_cast<float>(i / 8) * 15.0f};
            entry.Destination = entry.Position;
            entry.MaxHp = entry.CurrentHp = 1000000;
            entities->SpawnRemotePlayer(entry);
            ships.push_back(entities->GetEntity(entry.EntityId));
            ships.back()->SetHPFromServer(1000000, 1000000);
        }
        hits = engine::Object::Create("Hits")->AddComponent<QELT::World::HitEventHandler>();
        eng.StepFrames(2, Frame);
    }
    // Objects go first, while the projectile state and templates they came from still stand; the
    // resets then keep static state from reaching the next Fight.
    ~Fight() {
        engine::Engine::DestroyAllObjects();
        Projectile::ResetForTests();
        engine::Resources::ResetForTests();
        engine::Log::SetSink(nullptr);
    }
    // Picks attacker and target without randomness, so runs are alike: next 0 gives ships 0 and 3,
    // next 1 gives 1 and 10, next 6 gives 6 and 5. As 7 and 40 share no factor, 40 calls in a row
    // use each ship once on either side.
    std::pair<NetworkShipController*, NetworkShipController*> Pair() {
        NetworkShipController* a = ships[static_cast<std::size_t>(next % Ships)];
        NetworkShipController* b = ships[static_cast<std::size_t>((next * 7 + 3) % Ships)];
        ++next;
        if (a == b) b = ships[static_cast<std::size_t>((next + 1) % Ships)];
        return {a, b};
    }
    // Tops the sky up to `inFlight` shots of ship against ship.
    void KeepInFlight(std::size_t inFlight) {
        // Ends only because each pass raises InFlightCount; a shot that did not count would keep
        // it looping.
        while (Projectile::InFlightCount() < inFlight) {
            auto [from, to] = Pair();
            Projectile* p = Projectile::Get(ball, from->GetObject().Position(), engine::Quaternion{});
            p->Initialize(from, to, 0, Projectile::NoPopup, nullptr, false, std::nullopt, 20.0f, 0.25f, 50.0f, 3.0f,
                          1.0f, false);
        }
    }
    void Hit() {
        auto [from, to] = Pair();
        QELT::Network::Packets::HitEvent h;
        h.AttackerId = from->networkPlayerId;
        h.TargetId = to->networkPlayerId;
        h.TargetMaxHP = 1000000;
        // Keeps targets afloat however long the run: a reading of 1100 sends 1000, and a reading
        // of 1000 sends the full 1000000 again.
        h.TargetCurrentHP = to->GetCurrentHP() > 1000 ? to->GetCurrentHP() - 100 : 1000000;
        h.Damage = 100;
        hits->Handle(h);
    }
};

void BM_FightSceneFrameWithoutShots(benchmark::State& state) {
    Fight fight;
    for (auto _ : state) fight.eng.Step(Frame);
}
BENCHMARK(BM_FightSceneFrameWithoutShots);

void BM_FrameWith200ProjectilesAnd50HitsPerSecond(benchmark::State& state) {
    Fight fight;
    double hitCredit = 0.0;
    // Warm the pools first: a steady sky reuses its shots.
    for (int i = 0; i < 240; ++i) {
        fight.KeepInFlight(200);
        fight.eng.Step(Frame);
    }
    for (auto _ : state) {
        // Each frame earns 50/60, about 0.83 of a hit: the first frame fires none, the second
        // reaches 1.67, fires one and carries 0.67 over. That makes about five hits in six frames.
        hitCredit += 50.0 * Frame;
        while (hitCredit >= 1.0) {
            fight.Hit();
            hitCredit -= 1.0;
        }
        // Topped up after the hits, so any shots they put in flight already count towards the 200.
        fight.KeepInFlight(200);
        fight.eng.Step(Frame);
    }
    // Read after the last Step, so shots that ended in that frame can leave it below 200.
    state.counters["in_flight"] = static_cast<double>(Projectile::InFlightCount());
}
BENCHMARK(BM_FrameWith200ProjectilesAnd50HitsPerSecond);

}  // namespace

// One tick of the first battle's simulator with 15 simulated ships (the
// pirate on its patrol, nine bots sailing through the zones, five towers) and
// 4 slow zones, feeding the real world: the scene's entity manager with the
// program's ship template, the hit handler and the area-zone manager. The
// clock moves 1 ms a tick, so ships run into and out of the zones and their
// new segments go to their ships; 3000 ticks keep every zone alive.
// Baseline of the same run: an empty frame of the engine.
// Counter allocs_per_tick: heap allocations per tick (goal 0).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SceneGraph.h"
#include "engine/bench/CountingAllocator.h"
#include "engine/transport/ByteWriter.h"
#include "guidance/first_battle/PrologueConfig.h"
#include "guidance/first_battle/PrologueSimulator.h"
#include "net/NetworkClient.h"
#include "protocol/CombatPackets.h"
#include "protocol/SessionPackets.h"
#include "world/AoeZoneManager.h"
#include "world/HitEventHandler.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::Network::NetworkClient;
using QELT::Network::PacketType;
using QELT::Prologue::PrologueConfig;
using QELT::Prologue::PrologueSimulator;

constexpr std::int32_t OwnId = 42;
constexpr int Ticks = 3000;

struct BattleScene {
    engine::LogSink previousSink;
    engine::TestEngine eng;
    std::unique_ptr<PrologueSimulator> sim;

    BattleScene() : previousSink(engine::Log::SetSink([](engine::LogLevel, const std::string&) {})) {
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        engine::SceneManager::RegisterScene("PrologueBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("PrologueBench");
        eng.Step(0.0);
        engine::Resources::RegisterTemplate("Bench/ZoneDecal", [](engine::Object&) {});
        auto* client = engine::Object::Create("Network")->AddComponent<NetworkClient>();
        Packets::LoginResponse login;
        login.Success = true;
        login.SessionToken = 77;
        login.PlayerId = OwnId;
        engine::transport::ByteWriter w;
        w.WriteU16(static_cast<std::uint16_t>(PacketType::LoginResponse));
        login.Serialize(w);
        client->ReceivePlaintext(w.Data());
        auto* entities = engine::Object::Create("Entities")->AddComponent<QELT::World::NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        engine::Object::Create("Hits")->AddComponent<QELT::World::HitEventHandler>();
        auto* zones = engine::Object::Create("Zones")->AddComponent<QELT::World::AoeZoneManager>();
        zones->zoneDecalPrefab = engine::Resources::LoadTemplate("Bench/ZoneDecal");
        entities->SpawnLocalPlayer(OwnId, {0, 0, 0});
        eng.Step();
        entities->LocalPlayer()->SetHPFromServer(PrologueConfig::PlayerMaxHp, PrologueConfig::PlayerMaxHp);

        Packets::PlayerShipDataResponse data;
        data.RegenAmount = 100;
        data.RegenInterval = 1.0f;
        data.RegenDelay = 5.0f;
        sim = std::make_unique<PrologueSimulator>(OwnId, data);
        NetworkClient::SetLocalAuthority(sim.get());
        const auto& loop = PrologueConfig::PirateLoop;
        sim->Spawn(PrologueConfig::PirateId, PrologueConfig::PirateDesignId, std::string(PrologueConfig::PirateName),
                   PrologueConfig::PirateMaxHp, PrologueConfig::PirateDamage, PrologueConfig::PirateRange,
                   PrologueConfig::PirateReload, PrologueConfig::PirateCruiseSpeed, {loop.begin(), loop.end()}, 0);
        for (int i = 0; i < 9; ++i) {
            const bool ally = i < 4;
            const float angle = static_cast<float>(i) * 0.7f;
            const engine::Vector2 home{6.0f * std::cos(angle), 6.0f * std::sin(angle)};
            const auto& seat = ally ? PrologueConfig::AllyBots[static_cast<std::size_t>(i)]
                                    : PrologueConfig::EnemyBots[static_cast<std::size_t>(i - 4)];
            auto* bot = sim->AddBot(PrologueConfig::BotIdBase + (ally ? i : 100 + i), std::string(seat.Name),
                                    seat.FallbackDesignId,
                                    ally ? PrologueSimulator::SideAttack : PrologueSimulator::SideDefend, home);
            sim->SetCourse(*bot, {-home.x * 4.0f, -home.y * 4.0f}, sim->Now());
            if (i == 0 || i == 4 || i == 5) sim->BotSlowField(*bot, sim->Now());
        }
        for (int i = 0; i < PrologueConfig::RingSize; ++i) {
            const float angle = static_cast<float>(i) * 6.2831853f / 5.0f;
            sim->AddBastion(PrologueConfig::BastionIdBase - 1 - i, "Tower",
                            {PrologueConfig::RingCenter.x + PrologueConfig::RingRadius * std::cos(angle),
                             PrologueConfig::RingCenter.y + PrologueConfig::RingRadius * std::sin(angle)});
        }
        client->Send(PacketType::SlowFieldCommand, Packets::SlowFieldCommand{OwnId});
        sim->Tick();
        eng.Step();
    }
    ~BattleScene() {
        NetworkClient::SetLocalAuthority(nullptr);
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        engine::Log::SetMinimumLevel(engine::LogLevel::Info);
        engine::Log::SetSink(previousSink);
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    engine::TestEngine eng;
    engine::SceneManager::RegisterScene("EmptyBench", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("EmptyBench");
    eng.Step(0.0);
    for (auto _ : state) eng.Step(0.001);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_SimulatorTick(benchmark::State& state) {
    BattleScene scene;
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        scene.eng.Clock().Advance(0.001);
        scene.sim->Tick();
    }
    state.counters["allocs_per_tick"] =
        static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(state.iterations());
    state.counters["ships"] = static_cast<double>(scene.sim->ShipCount());
    state.counters["zones"] = static_cast<double>(scene.sim->Zones().size());
}
BENCHMARK(BM_SimulatorTick)->Unit(benchmark::kMicrosecond)->Iterations(Ticks);

}  // namespace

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
#include "guidance/bench/PrologueBenchWorld.h"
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

using prologuebench::OwnId;
constexpr int Ticks = 3000;

struct BattleScene : prologuebench::BenchWorld {
    std::unique_ptr<PrologueSimulator> sim;

    BattleScene() {
        NetworkClient* client = this->client;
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
    ~BattleScene() { NetworkClient::SetLocalAuthority(nullptr); }
};

void BM_EmptyFrame(benchmark::State& state) {
    prologuebench::EmptyFrames(state);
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

// The first battle's island battle in the world the program makes
// (PrologueBenchWorld.h): the player's team and the pirates, five towers,
// the pilots and the towers' aim, scoring and publishing to the island-battle
// store, stepped as the program steps it (1/60 s of the simulator's clock and
// one Tick a frame).
// - BM_WholeBattle: one whole match from its set-up to its end (150 s of
//   combat, or fewer when the towers fall first); goal under 1 s.
// - BM_BattleFrame: one frame of the running match; goal under 0.1 ms and no
//   allocation. Counter allocs_per_frame: heap allocations per frame.
// Baseline of the same run: BM_EmptyFrame, an empty frame of the engine.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/bench/CountingAllocator.h"
#include "guidance/bench/PrologueBenchWorld.h"
#include "guidance/first_battle/PrologueBattle.h"
#include "state/IslandBattleMatchClientState.h"

namespace {

using QELT::Prologue::PrologueBattle;
using QELT::Prologue::PrologueSimulator;
constexpr double Frame = 1.0 / 60.0;

struct Match : prologuebench::BenchWorld {
    std::unique_ptr<PrologueSimulator> sim;
    std::unique_ptr<PrologueBattle> battle;

    Match() {
        QELT::Network::Packets::PlayerShipDataResponse data;
        data.PlayerName = "Bench";
        sim = std::make_unique<PrologueSimulator>(prologuebench::OwnId, data);
        QELT::Network::NetworkClient::SetLocalAuthority(sim.get());
        battle = std::make_unique<PrologueBattle>(*sim, "Bench", "", 11);
        sim->Battle = battle.get();
        battle->EnterMatch(sim->Now());
        battle->SpawnTeams();
        for (int i = 0; i < 5; ++i) battle->SpawnTower(i);
        battle->StartCombat(sim->Now());
    }
    ~Match() {
        sim->Battle = nullptr;
        QELT::Network::NetworkClient::SetLocalAuthority(nullptr);
        QELT::Network::IslandBattleMatchClientState::Reset();
    }
    void Step() {
        eng.Clock().Advance(Frame);
        sim->Tick();
    }
};

void BM_EmptyFrame(benchmark::State& state) {
    prologuebench::EmptyFrames(state);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_WholeBattle(benchmark::State& state) {
    long frames = 0;
    for (auto _ : state) {
        Match match;
        while (!match.battle->Finished()) {
            match.Step();
            ++frames;
        }
    }
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BattleFrame(benchmark::State& state) {
    Match match;
    for (int i = 0; i < 600; ++i) match.Step();  // ten seconds in: the bots are under way
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        if (match.battle->Finished()) break;
        match.Step();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

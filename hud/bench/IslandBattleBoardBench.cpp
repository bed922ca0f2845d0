// The island-battle HUD with its live board of 100 rows shown, against the
// baseline of the same run:
// - one unchanged frame (no new data, the same server second) of the scene
//   with the HUD and the board, against one frame of the same scene without
//   the HUD; allocations_per_frame counts the heap allocations of those
//   frames (0: nothing allocated while nothing changed);
// - the frame after a new data version (a score update: the top bar and
//   every row bound again, their texts laid out), against the unchanged frame
//   with the board and the store's update alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/IslandBattleHudTemplates.h"
#include "engine/Engine.h"
#include "engine/SceneGraph.h"
#include "engine/bench/CountingAllocator.h"
#include "hud/IslandBattleHudController.h"
#include "input/GameAction.h"
#include "input/KeybindManager.h"
#include "net/NetworkTime.h"
#include "protocol/IslandBattleMatchPackets.h"
#include "state/IslandBattleMatchClientState.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"

namespace {

namespace Packets = QELT::Network::Packets;
using Match = QELT::Network::IslandBattleMatchClientState;
using QELT::Hud::IslandBattleHudController;

constexpr int Rows = 100;

struct BoardScene {
    engine::TestEngine eng;
    IslandBattleHudController* hud = nullptr;
    explicit BoardScene(bool withHud) {
        engine::SceneManager::RegisterScene("IbBoardBench", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("IbBoardBench");
        eng.Step(0.0);
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        auto* keys = engine::Object::Create("Keys")->AddComponent<QELT::Input::KeybindManager>();
        if (withHud) {
            QELT::Content::RegisterIslandBattleHudTemplates();
            IslandBattleHudController::EnsureExists();
            hud = IslandBattleHudController::Instance();
        }
        const std::int64_t now = QELT::Network::NetworkTime::ServerNowMs();
        Match::OnTeleport({7, 0.0f, 0.0f, 0, now - 1000, now + 600000, true, 0});
        Packets::IslandBattleStandings standings;
        standings.AttackerTag = "ATK";
        standings.DefenderTag = "DEF";
        standings.ValidMinScore = 50000;
        for (int i = 0; i < Rows; ++i) {
            Packets::IbResultRow row;
            row.PlayerId = 100 + i;
            row.Nick = "Kaper" + std::to_string(i);
            row.Tag = i % 2 ? "ATK" : "DEF";
            row.Side = static_cast<std::uint8_t>(i % 2);
            row.KillPoints = 1000 + i;
            row.BastionPoints = 2000 + i;
            row.TotalPoints = 3000 + 2 * i;
            row.Deaths = i % 7;
            row.Sinks = i % 5;
            row.InBattle = i % 9 != 0;
            standings.Rows.push_back(row);
        }
        Match::OnStandings(standings);
        keys->SetVirtualHeld(QELT::Input::GameAction::IslandBattleScoreboard, true);
        eng.StepFrames(10);
    }
    ~BoardScene() {
        engine::Engine::DestroyAllObjects();
        Match::Reset();
        Match::ClearPanel();
        Match::ClearLastResult();
    }
};

template <class Body>
void CountAllocations(benchmark::State& state, Body body) {
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = engine::bench::Allocations();
        body();
        allocations += engine::bench::Allocations() - before;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

void BM_UnchangedFrameWithoutHud(benchmark::State& state) {
    BoardScene scene(false);
    CountAllocations(state, [&] { scene.eng.Step(0.0); });
}
BENCHMARK(BM_UnchangedFrameWithoutHud);

void BM_UnchangedFrameWithLiveBoard(benchmark::State& state) {
    BoardScene scene(true);
    if (!scene.hud || !scene.hud->BoardShown()) state.SkipWithError("the board is not shown");
    CountAllocations(state, [&] { scene.eng.Step(0.0); });
    state.counters["rows"] = static_cast<double>(scene.hud ? scene.hud->Rows().size() : 0);
}
BENCHMARK(BM_UnchangedFrameWithLiveBoard);

void BM_ScoreUpdateAlone(benchmark::State& state) {
    BoardScene scene(false);
    std::int64_t score = 0;
    for (auto _ : state) {
        Match::OnScore({++score, 7, 0, 0});
        benchmark::DoNotOptimize(Match::DataVersion().Value());
    }
}
BENCHMARK(BM_ScoreUpdateAlone);

void BM_LiveBoardRebuiltPerDataVersion(benchmark::State& state) {
    BoardScene scene(true);
    if (!scene.hud || !scene.hud->BoardShown()) state.SkipWithError("the board is not shown");
    std::int64_t score = 0;
    CountAllocations(state, [&] {
        Match::OnScore({++score, 7, 0, 0});
        scene.eng.Step(0.0);
    });
}
BENCHMARK(BM_LiveBoardRebuiltPerDataVersion);

}  // namespace

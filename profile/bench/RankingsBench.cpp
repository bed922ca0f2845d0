// The rankings window's two hot paths against baselines of the same run:
// - a render pass of a 1,000-entry player board through the window (names
//   escaped, scores formatted, rows taken from the pool and bound, the own row
//   looked for), against binding the same 1,000 rows with texts made before
//   the timing (the floor of any pass);
// - a re-sort of a 100-row island-battle scoreboard by another column (places
//   by classification, then the column's order), against copying the 100 rows
//   into the reused list (the floor of any sort).
// Heap allocations per pass are reported beside the times; after the first
// pass there should be none.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AssetsDir.h"
#include "content/RankingTemplates.h"
#include "content/TemplateList.h"
#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/RichText.h"
#include "profile/IbHistoryViews.h"
#include "profile/RankingMenuController.h"
#include "profile/RankingRowViews.h"
#include "state/LeaderboardClientState.h"
#include "ui/Loc.h"
#include "ui/UIManager.h"
#include "ui/UiFormat.h"

// The counting allocation functions of this executable.
#include "engine/bench/CountingAllocator.h"

namespace {

namespace Packets = QELT::Network::Packets;
using QELT::UI::Ranking::RankingMenuController;
using QELT::UI::Ranking::RankingRowView;

struct WindowScene {
    engine::TestEngine eng;
    RankingMenuController* window = nullptr;
    WindowScene() {
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
        QELT::UI::Loc::Start(std::string(QELT_ASSETS_DIR) + "/Localization", std::string("en"), "en");
        engine::Object::Create("UIManager")->AddComponent<QELT::UI::UIManager>();
        QELT::Content::RegisterAllTemplates();
        RankingMenuController::SetTemplate(engine::Resources::LoadTemplate(QELT::Content::RankingWindowPath));
        RankingMenuController::Show();
        window = RankingMenuController::Instance();
    }
    ~WindowScene() {
        engine::Engine::DestroyAllObjects();
        RankingMenuController::SetTemplate(nullptr);
        QELT::State::LeaderboardClientState::Reset();
        engine::Localisation::Instance().Clear();
    }
};

std::vector<Packets::LeaderboardEntry> Board(int entries) {
    std::vector<Packets::LeaderboardEntry> board;
    for (int i = 0; i < entries; ++i)
        board.push_back({i + 1, 100 + i, "Sailor" + std::to_string(i), 1'000'000 - 37LL * i,
                         static_cast<std::uint8_t>(16 - i % 16)});
    return board;
}

void ReportAllocations(benchmark::State& state, std::int64_t before) {
    state.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(engine::bench::Allocations() - before) /
                                                       static_cast<double>(state.iterations()));
}

void BM_LeaderboardRenderPass(benchmark::State& state) {
    WindowScene scene;
    QELT::State::LeaderboardClientState::HandleLeaderboard(Packets::LeaderboardCategory::PlayerSeasonLp,
                                                           Board(static_cast<int>(state.range(0))));
    scene.window->Render();  // the pool grows once to the board's size
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) scene.window->Render();
    ReportAllocations(state, before);
}
BENCHMARK(BM_LeaderboardRenderPass)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BaselineBindHeldRows(benchmark::State& state) {
    WindowScene scene;
    const auto board = Board(static_cast<int>(state.range(0)));
    engine::Object* list = scene.window->_tabListRoots[RankingMenuController::PlayersLp].Get();
    const auto rowTemplate = scene.window->_playerRowTemplate;
    std::vector<RankingRowView*> rows;
    std::vector<std::string> names, scores;
    for (const auto& e : board) {
        rows.push_back(engine::Instantiate(*rowTemplate, list)->GetComponent<RankingRowView>());
        names.push_back(engine::ui::RichText::Escape(e.Name));
        scores.push_back(QELT::UI::UiFormat::Thousands(e.Score) + " LP");
    }
    const auto bind = [&] {
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i]->BindFormatted(board[i].Rank, names[i], scores[i], false, [] {}, board[i].RankTier);
    };
    bind();
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        bind();
        benchmark::DoNotOptimize(rows.back());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BaselineBindHeldRows)->Arg(1000)->Unit(benchmark::kMicrosecond);

std::vector<Packets::IbResultRow> Scoreboard(int count) {
    std::vector<Packets::IbResultRow> rows;
    for (int i = 0; i < count; ++i) {
        Packets::IbResultRow r;
        r.PlayerId = 1000 + (i * 7919) % 10007;
        r.Nick = "Sailor" + std::to_string(i);
        r.Tag = "ORKA";
        r.Side = static_cast<std::uint8_t>(i % 2);
        r.KillPoints = (i * 31) % 400;
        r.BastionPoints = (i * 17) % 300;
        r.TotalPoints = r.KillPoints + r.BastionPoints;
        r.Deaths = (i * 13) % 9;
        r.Sinks = (i * 11) % 7;
        rows.push_back(std::move(r));
    }
    return rows;
}

void BM_ScoreboardResort(benchmark::State& state) {
    WindowScene scene;
    const auto rows = Scoreboard(static_cast<int>(state.range(0)));
    // Sorted by deaths: each pass puts the rows in classification order, numbers the places and sorts by the column.
    scene.window->OnSortClicked(QELT::UI::Ranking::IbResultSortHeaderView::Deaths);
    scene.window->SortBattleRows(rows);
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        scene.window->SortBattleRows(rows);
        benchmark::DoNotOptimize(scene.window->SortedRows().data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ScoreboardResort)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_BaselineCopyRows(benchmark::State& state) {
    const auto rows = Scoreboard(static_cast<int>(state.range(0)));
    std::vector<Packets::IbResultRow> copy(rows);
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        copy.assign(rows.begin(), rows.end());
        benchmark::DoNotOptimize(copy.data());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BaselineCopyRows)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

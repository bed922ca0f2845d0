// A list of 1,000 rows refreshed through UiRowPool (Begin, Next and a bind per
// row, End) against two baselines of the same run: binding 1,000 rows the list
// already holds (the floor: no pool bookkeeping), and rebuilding the list
// (destroying the rows and making 1,000 new ones from the template each
// refresh, freed at the end of a frame), which is what the pool saves.
// Heap allocations per refresh are reported beside the times.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/UiRowPool.h"

// The counting allocation functions of this executable.
#include "engine/bench/CountingAllocator.h"

namespace {

struct RowView : engine::Component {
    int bound = -1;
};

// A row as list templates make them: a rect, a background image and the view.
void BuildRow(engine::Object& root) {
    auto* rect = root.AddComponent<engine::ui::RectTransform>();
    rect->SetSizeDelta({600, 40});
    root.AddComponent<engine::ui::Image>();
    root.AddComponent<RowView>();
}

struct ListScene {
    engine::TestEngine eng;
    engine::Object* list = nullptr;
    std::shared_ptr<const engine::Template> row;
    ListScene() {
        engine::Resources::RegisterTemplate("Bench/Row", BuildRow);
        row = engine::Resources::LoadTemplate("Bench/Row");
        engine::Object* canvas = engine::ui::CreateUiObject("Canvas", nullptr);
        canvas->AddComponent<engine::ui::Canvas>();
        list = engine::ui::CreateUiObject("List", canvas);
    }
};

void ReportAllocations(benchmark::State& state, std::int64_t before) {
    state.counters["allocs/refresh"] = benchmark::Counter(static_cast<double>(engine::bench::Allocations() - before) /
                                                          static_cast<double>(state.iterations()));
}

void BM_RowPoolRefill(benchmark::State& state) {
    ListScene scene;
    QELT::UI::UiRowPool<RowView> pool(scene.row, scene.list);
    const int rows = static_cast<int>(state.range(0));
    auto refresh = [&] {
        pool.Begin();
        for (int i = 0; i < rows; ++i) pool.Next()->bound = i;
        pool.End();
    };
    refresh();  // the pool grows once to the list's size
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        refresh();
        benchmark::DoNotOptimize(pool[rows - 1]);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_RowPoolRefill)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BaselineBindHeldRows(benchmark::State& state) {
    ListScene scene;
    const int rows = static_cast<int>(state.range(0));
    std::vector<RowView*> held;
    for (int i = 0; i < rows; ++i) held.push_back(engine::Instantiate(*scene.row, scene.list)->GetComponent<RowView>());
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        for (int i = 0; i < rows; ++i) {
            RowView* r = held[static_cast<size_t>(i)];
            if (!r->GetObject().ActiveSelf()) r->GetObject().SetActive(true);
            r->bound = i;
        }
        benchmark::DoNotOptimize(held.back());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BaselineBindHeldRows)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BaselineRebuildRows(benchmark::State& state) {
    ListScene scene;
    const int rows = static_cast<int>(state.range(0));
    std::vector<RowView*> made;
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        for (RowView* r : made) engine::Destroy(&r->GetObject());
        made.clear();
        for (int i = 0; i < rows; ++i) {
            RowView* r = engine::Instantiate(*scene.row, scene.list)->GetComponent<RowView>();
            r->bound = i;
            made.push_back(r);
        }
        scene.eng.Step();  // the destroyed rows are freed at the end of the frame
        benchmark::DoNotOptimize(made.back());
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_BaselineRebuildRows)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

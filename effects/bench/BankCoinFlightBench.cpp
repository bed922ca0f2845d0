// Frames with 20 coin flights on their way into the bank, against the empty
// frame of the same engine. The flights come from the program's coin-flight
// template with a long flight time, so that every frame of the run moves all
// 20 x 15 coins along their arcs. The engine runs on its fake clock at 60
// frames a second. Reported per frame: Google Benchmark's time and
// allocs_per_frame (heap allocations counted over the timed frames).
#include <benchmark/benchmark.h>

#include <string>

#include "content/BankTemplates.h"
#include "effects/BankDepositView.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/bench/CountingAllocator.h"
#include "input/settings/SettingsData.h"

namespace {

using QELT::Effects::BankDepositView;

constexpr double Frame = 1.0 / 60.0;

void Frames(benchmark::State& state, int flights) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    engine::TestEngine eng;
    QELT::Settings::SettingsData::SetExtraVfxEnabled(true);
    engine::Resources::RegisterTemplate("Bench/CoinFlight", [](engine::Object& o) {
        QELT::Content::BuildBankCoinFlight(o);
        auto* view = o.GetComponent<BankDepositView>();
        view->launchSpread = 1.0f;
        view->flightTime = {100000.0f, 100000.0f};
    });
    auto source = engine::Resources::LoadTemplate("Bench/CoinFlight");
    int arrived = 0;
    for (int i = 0; i < flights; ++i) {
        engine::Object* ship = engine::Object::Create("Ship");
        ship->SetPosition({static_cast<float>(i) * 4.0f, 0.0f, 0.0f});
        engine::Object* vault = engine::Object::Create("Vault");
        vault->SetPosition({static_cast<float>(i) * 4.0f, 2.0f, 30.0f});
        BankDepositView::Play(source, ship, vault, [&arrived](std::int32_t) { ++arrived; });
    }
    for (int i = 0; i < 120; ++i) eng.Step(Frame);  // every coin launched
    const std::int64_t before = engine::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        eng.Step(Frame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
    benchmark::DoNotOptimize(arrived);
    engine::Engine::DestroyAllObjects();
    engine::Resources::ResetForTests();
}

void BM_EmptyFrame(benchmark::State& state) {
    Frames(state, 0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_CoinFlights(benchmark::State& state) {
    Frames(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_CoinFlights)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

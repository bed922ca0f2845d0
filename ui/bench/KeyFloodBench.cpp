// A server's stream of distinct text keys, each a failed result with no window
// to take it (ResultDialog::ShowLocalized of a key that has no text), while
// another dialog holds the screen: the heap the flood leaves behind and the
// bytes it writes to the log, for 15,000 keys against the baseline of 150 in
// the same run. Flat memory means the two heap figures are about equal.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/Localisation.h"
#include "engine/Log.h"
#include "ui/Loc.h"
#include "ui/ResultDialog.h"

namespace {

std::int64_t HeapInUse() {
    return static_cast<std::int64_t>(mallinfo2().uordblks);
}

void BM_DistinctKeyFlood(benchmark::State& state) {
    engine::TestEngine eng;
    const int keys = static_cast<int>(state.range(0));
    std::int64_t logBytes = 0;
    engine::Log::SetSink(
        [&](engine::LogLevel, const std::string& line) { logBytes += static_cast<std::int64_t>(line.size()); });
    engine::Localisation::Instance().Clear();
    engine::Localisation::Instance().AddEntry("en", "UI", "known", "Known");
    engine::Localisation::Instance().SetSelectedLocale("en");
    std::int64_t grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QELT::UI::Loc::ResetWarnings();
        QELT::UI::ResultDialog::Clear();
        logBytes = 0;
        const std::int64_t before = HeapInUse();
        state.ResumeTiming();
        for (int i = 0; i < keys; ++i) QELT::UI::ResultDialog::ShowLocalized("srv.fail." + std::to_string(i), {});
        state.PauseTiming();
        grown = HeapInUse() - before;
        state.ResumeTiming();
    }
    state.counters["heap_kept_bytes"] = static_cast<double>(grown);
    state.counters["log_bytes"] = static_cast<double>(logBytes);
    state.counters["queued"] = static_cast<double>(QELT::UI::ResultDialog::Queue().size());
    state.counters["warned_keys"] = static_cast<double>(QELT::UI::Loc::WarnedKeyCount());
    engine::Log::SetSink(nullptr);
}
BENCHMARK(BM_DistinctKeyFlood)->Arg(150)->Arg(15000)->Unit(benchmark::kMillisecond);

}  // namespace

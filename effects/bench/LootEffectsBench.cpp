// Frames with 20 chest openings, each with its rune ring channelling in the
// charge and 10
// threads to ships around it, and 20 salvage lines, against the empty frame of
// the same engine. Everything comes from the program's templates; the lines
// and openings are long, so that every frame of the run draws all of them. The
// engine runs on its fake clock at 60 frames a second. Reported per frame:
// Google Benchmark's time and allocs_per_frame (heap allocations counted over
// the timed frames).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "content/LootEffectTemplates.h"
#include "effects/TreasureChannelFx.h"
#include "effects/TreasureThreadView.h"
#include "effects/WreckChannelVfx.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/bench/CountingAllocator.h"

namespace {

using QELT::VFX::Treasure::TreasureChannelFx;
using QELT::VFX::Treasure::TreasureThreadView;
using QELT::VFX::Wreck::WreckSalvageLineView;

constexpr double Frame = 1.0 / 60.0;

void Frames(benchmark::State& state, int openings, int threadsEach, int lines) {
    engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    engine::TestEngine eng;
    QELT::Content::RegisterLootEffectTemplates();
    const auto ring = engine::Resources::LoadTemplate(QELT::Content::TreasureChannelPath);
    const auto thread = engine::Resources::LoadTemplate(QELT::Content::TreasureThreadPath);
    const auto line = engine::Resources::LoadTemplate(QELT::Content::SalvageLinePath);
    for (int i = 0; i < openings; ++i) {
        const engine::Vector3 chest{static_cast<float>(i) * 30.0f, 0.0f, 0.0f};
        TreasureChannelFx* fx = TreasureChannelFx::Create(*ring, chest, 1000 + i);
        // In the charge with every rune lit: the clicks of newly lit runes are events, not frames.
        fx->BeginChannel(1, 1, 1.0f);
        for (int k = 0; k < threadsEach; ++k) {
            const float a = static_cast<float>(k) * 0.628f;
            engine::Object* ship = engine::Object::Create("Ship");
            ship->SetPosition(chest + engine::Vector3{8.0f * std::cos(a), 0.0f, 8.0f * std::sin(a)});
            auto* view = engine::Instantiate(*thread, chest, engine::Quaternion::Identity())
                             ->GetComponent<TreasureThreadView>();
            view->Init(&fx->GetObject(), ship, k == 0);
            view->SetAlpha(1.0f);
            view->SetProgress(0.5f);
        }
    }
    for (int i = 0; i < lines; ++i) {
        engine::Object* wreck = engine::Object::Create("Wreck");
        wreck->SetPosition({static_cast<float>(i) * 30.0f, 0.0f, 40.0f});
        engine::Object* ship = engine::Object::Create("Ship");
        ship->SetPosition({static_cast<float>(i) * 30.0f + 4.0f, 0.0f, 44.0f});
        WreckSalvageLineView::Spawn(*line, wreck, ship, 100000.0f, false);
    }
    for (int i = 0; i < 240; ++i) eng.Step(Frame);  // every pool in use
    const std::int64_t before = engine::bench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        eng.Step(Frame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(engine::bench::Allocations() - before) / static_cast<double>(frames) : 0.0;
    engine::Engine::DestroyAllObjects();
    engine::Resources::ResetForTests();
}

void BM_EmptyFrame(benchmark::State& state) {
    Frames(state, 0, 0, 0);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_ChestOpeningsAndSalvageLines(benchmark::State& state) {
    Frames(state, 20, 10, 20);
}
BENCHMARK(BM_ChestOpeningsAndSalvageLines)->Unit(benchmark::kMicrosecond);

}  // namespace

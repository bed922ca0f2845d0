// The sound player's cost in a frame against an empty frame (the audio object
// there, nothing playing): a salvo of 200 plays in one frame, and 32 running
// loops at their anchors. "allocs/frame" counts heap allocations in the timed
// loop; the goal is none, and under 0.2 ms a frame above the empty one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/bench/CountingAllocator.h"
#include "input/CameraController.h"
#include "input/audio/GameAudio.h"
#include "input/audio/Sfx.h"
#include "input/audio/SfxBank.h"

namespace {

using QELT::Audio::Sfx;
using QELT::Audio::SfxBank;
using QELT::Audio::SfxId;

// The audio object with a bank of a few combat sounds and a positional loop, and a
// gameplay camera looking at the origin.
void Stage() {
    auto bank = std::make_shared<SfxBank>();
    const auto entry = [&](SfxId id, QELT::Audio::AudioCategory category, int maxVoices, int mergeMs) {
        SfxBank::Entry e;
        e.id = id;
        e.category = category;
        e.positional = true;
        e.maxVoices = maxVoices;
        e.mergeMs = mergeMs;
        for (int c = 0; c < 3; ++c) e.clips.push_back(engine::AudioClip::Make(std::string("clip") + std::to_string(c), 0.9f));
        bank->EditEntries().push_back(std::move(e));
    };
    entry(SfxId::ShotCannon, QELT::Audio::AudioCategory::Combat, 4, 60);
    entry(SfxId::HitHull, QELT::Audio::AudioCategory::Combat, 4, 50);
    entry(SfxId::IceFieldLoop, QELT::Audio::AudioCategory::Ambient, 2, 0);
    engine::Resources::RegisterAsset<SfxBank>(std::string(Sfx::BankPath), std::shared_ptr<const SfxBank>(bank));
    engine::Object* camera = engine::Object::Create("Camera");
    auto* controller = camera->AddComponent<QELT::Input::CameraController>();
    controller->SetEnabled(false);
    camera->SetPosition(camera->Position() - controller->GetGroundFocus());
    QELT::Audio::GameAudio::Ensure();
    engine::Object* root = QELT::Audio::GameAudio::Root();
    for (engine::Component* c : root->GetComponents<engine::Component>())
        if (c != root->GetComponent<Sfx>() && c->TypeName() != "AudioSource") c->SetEnabled(false);
}

void Report(benchmark::State& state, std::int64_t allocations) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_EmptyFrame(benchmark::State& state) {
    engine::TestEngine eng;
    Stage();
    eng.Step();
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) eng.Step(1.0 / 60.0);
    Report(state, engine::bench::Allocations() - before);
}
BENCHMARK(BM_EmptyFrame);

void BM_SalvoOf200PlaysInOneFrame(benchmark::State& state) {
    engine::TestEngine eng;
    Stage();
    Sfx::HasClips(SfxId::ShotCannon);  // the bank's index is built once, on the first lookup
    eng.Step();
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const float x = static_cast<float>(i % 20) - 10.0f;
            const float z = static_cast<float>(i / 20) * 2.0f - 10.0f;
            Sfx::PlayAt(i % 2 ? SfxId::HitHull : SfxId::ShotCannon, {x, 0.0f, z}, i == 0);
        }
        eng.Step(1.0 / 60.0);
    }
    Report(state, engine::bench::Allocations() - before);
}
BENCHMARK(BM_SalvoOf200PlaysInOneFrame);

void BM_ThirtyTwoLoopsAFrame(benchmark::State& state) {
    engine::TestEngine eng;
    Stage();
    std::vector<engine::Object*> anchors;
    for (int i = 0; i < 32; ++i) {
        engine::Object* zone = engine::Object::Create("Zone");
        zone->SetPosition({static_cast<float>(i) - 16.0f, 0.0f, 8.0f});
        anchors.push_back(zone);
        Sfx::StartLoop(SfxId::IceFieldLoop, zone);
    }
    eng.Step();
    const std::int64_t before = engine::bench::Allocations();
    for (auto _ : state) eng.Step(1.0 / 60.0);
    Report(state, engine::bench::Allocations() - before);
    benchmark::DoNotOptimize(anchors.data());
}
BENCHMARK(BM_ThirtyTwoLoopsAFrame);

}  // namespace

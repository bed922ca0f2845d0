// A whole client frame with remote ships in the area of interest: the sealed
// segments that arrived since the last frame go through the real receive path
// inside the frame (the client's transport poll, open, dispatch, the movement
// handler, the entity manager, the ship's segment rules), then the engine runs
// the rest of the frame (the entity manager steps every ship:
// render delay, history, interpolation, heading; the other components of the
// ships run as they do in play). Each ship receives a new segment every 100 ms
// (the server's rate: 10 a second), so at 60 frames a second a sixth of the
// ships get one per frame. The engine runs on the system clock, as the program
// does. Reported per frame: mean (Google Benchmark's time), median and p99 in
// microseconds, beside the empty frame of the same client, and the median of
// the thread's own processor time in a frame (thread_median_us: without the
// time another process held the processor). Paced (1): as the program runs,
// the process sleeping between frames to hold 60 frames a second, so that
// every frame starts cold; 0: frames back to back. A steady frame writes no
// log line, so the log's mode does not enter these cases. ShipsFrameShotExpiring:
// the same frame while, as in a fight, something unrelated to the ships goes
// every frame: a shot made before the frame destroys itself in its Update.
//
// ShipsEnter: 1,000 area-of-interest entries arriving in one frame, through
// the same path, plus the next frame, in which the new ships start (their
// spawn data applied) and take their first step; fresh ships (0) or ships
// taken from the pool (1; an untimed round before the timed ones fills it). Both frames are timed together; entry_median_us is
// the entry frame alone. The log: 0 = at warnings, to a sink that drops the
// lines; 1 = every line at info written as the program wrote them before its
// writer thread (on the frame's thread, flushed line by line, to /dev/null);
// 2 = the program's log now (engine::StartStreamLog to /dev/null); 3 = the
// program's log at warnings: its writer thread there (asleep), no line
// queued, the same process as 2 without the lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/AsyncLogSink.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
#include "engine/bench/PacedFrames.h"
#include "net/NetworkClient.h"
#include "net/NetworkTime.h"
#include "protocol/PacketType.h"
#include "protocol/WorldPackets.h"
#include "testing/SecuredClientRig.h"
#include "world/NetworkEntityManager.h"
#include "world/NetworkShipController.h"
#include "world/ShipAppearanceManager.h"
#include "world/ShipDamageGate.h"
#include "world/ShipData.h"
#include "world/ShipPortChannel.h"
#include "world/ShipSpeedTrail.h"

namespace {

using QELT::Network::NetworkTime;
using QELT::Network::PacketType;
using QELT::World::NetworkEntityManager;
namespace Packets = QELT::Network::Packets;
using Datagram = std::vector<std::uint8_t>;
using SteadyClock = std::chrono::steady_clock;

constexpr int FramesPerSegment = 6;  // 10 segments a second per ship at 60 frames a second

// The client, its world and quiet logs; the frame clock is the system's.
class World {
public:
    World() : _previousSink(engine::Log::SetSink([](engine::LogLevel, const std::string&) {})) {
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        _rig = std::make_unique<QELT::Testing::SecuredClientRig>(_engine);
        entities = engine::Object::Create("Entities")->AddComponent<NetworkEntityManager>();
        entities->shipBasePrefab = QELT::Content::ShipTemplate();
        _rig->Client().RegisterEntityManager(entities);
        _rig->Client().HandlerContext().IsGameplaySceneBound = true;
        engine::Engine::SetClock(nullptr);
        for (int i = 0; i < 3; ++i) NetworkTime::OnLatencySample(40, 0);
        engine::Engine::Step();
    }
    ~World() {
        engine::Engine::DestroyAllObjects();
        engine::Resources::ResetForTests();
        _rig.reset();
        NetworkTime::Reset();
        engine::Log::SetMinimumLevel(engine::LogLevel::Info);
        engine::Log::SetSink(_previousSink);
    }

    bool Ready() const { return _rig->Ready() && NetworkTime::IsSynced(); }

    static std::int32_t IdOf(int i) { return -(i + 1); }

    Datagram Entry(int i) {
        Packets::EntityEnterAOI entry;
        entry.EntityId = IdOf(i);
        entry.Position = {static_cast<float>(i % 40) * 5.0f, static_cast<float>(i / 40) * 5.0f};
        entry.Destination = {entry.Position.x + 20.0f, entry.Position.y};
        entry.Speed = 5.0f;
        entry.BaseSpeed = 5.0f;
        entry.DesignId = 7;
        // Sent a while ago: the segments of the next frames are newer than the entry.
        entry.Timestamp = static_cast<std::uint64_t>(NetworkTime::ServerNowMs() - 1000);
        entry.CurrentHp = entry.MaxHp = 1000;
        entry.DisplayName = "Kaper";
        entry.Attackable = true;
        entry.IbSide = 255;
        return _rig->Seal(PacketType::EntityEnterAOI, entry);
    }

    // A new leg of ship i from where the server has it, turning back and forth along x.
    Datagram Leg(int i, int legNumber) {
        const float x0 = static_cast<float>(i % 40) * 5.0f, z = static_cast<float>(i / 40) * 5.0f;
        Packets::TrajectoryUpdate update;
        update.PlayerId = IdOf(i);
        const bool out = legNumber % 2 == 0;
        update.CurrentPos = {out ? x0 : x0 + 20.0f, z};
        update.EndPos = {out ? x0 + 20.0f : x0, z + static_cast<float>(legNumber % 3)};
        update.NewSpeed = 5.0f;
        update.Timestamp = static_cast<std::uint64_t>(NetworkTime::ServerNowMs() - 40);
        return _rig->Seal(PacketType::TrajectoryUpdate, update);
    }

    // Hands the datagrams to the transport: the client's poll of the next frame handles them.
    void Send(const std::vector<Datagram>& datagrams) {
        for (const Datagram& d : datagrams) _rig->SendToClient(d);
        _rig->AdvanceNetwork(1);
    }

    NetworkEntityManager* entities = nullptr;

private:
    engine::TestEngine _engine;
    engine::LogSink _previousSink;
    std::unique_ptr<QELT::Testing::SecuredClientRig> _rig;
};

void ReportQuantiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

double SecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// The rest of a 60th of a second since the last frame began, slept as the program's main loop does.
void SleepToNextFrame(SteadyClock::time_point& frameStart) {
    const auto next = frameStart + std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
    frameStart = SteadyClock::now();
}

// One client frame, timed; its time goes to the benchmark and to the list,
// the thread's own processor time in it to the second list.
void TimedFrame(benchmark::State& state, std::vector<double>& micros, std::vector<double>& threadMicros) {
    const double threadStart = engine::bench::ThreadSeconds();
    const auto start = SteadyClock::now();
    engine::Engine::Step();
    const double seconds = SecondsSince(start);
    threadMicros.push_back((engine::bench::ThreadSeconds() - threadStart) * 1e6);
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
}

// Baseline: the same client's frame with no ship and nothing received.
void EmptyFrame(benchmark::State& state) {
    const bool paced = state.range(0) != 0;
    World world;
    if (!world.Ready()) return state.SkipWithError("the secure channel did not open");
    std::vector<double> micros, threadMicros;
    auto frameStart = SteadyClock::now();
    for (auto _ : state) {
        if (paced) SleepToNextFrame(frameStart);
        TimedFrame(state, micros, threadMicros);
    }
    state.SetLabel("baseline");
    ReportQuantiles(state, micros);
    state.counters["thread_median_us"] = engine::bench::Median(threadMicros);
}
BENCHMARK(EmptyFrame)->ArgName("paced")->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(EmptyFrame)->ArgName("paced")->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// An object that is gone in its first Update, as a shot that has hit or run out.
class ExpiringShot : public engine::Component {
public:
    std::string_view TypeName() const override { return "ExpiringShot"; }
    void Update() override { engine::Destroy(&GetObject()); }
};

void RunShipsFrame(benchmark::State& state, bool shotExpiring) {
    const int ships = static_cast<int>(state.range(0));
    const bool paced = state.range(1) != 0;
    World world;
    if (!world.Ready()) return state.SkipWithError("the secure channel did not open");
    std::vector<Datagram> arriving;
    for (int i = 0; i < ships; ++i) arriving.push_back(world.Entry(i));
    world.Send(arriving);
    engine::Engine::Step();
    if (static_cast<int>(world.entities->Entities().size()) != ships) return state.SkipWithError("ships missing");

    std::vector<double> micros, threadMicros;
    std::int64_t frame = 0;
    std::int64_t segments = 0;
    const std::uint64_t destroyedBefore = engine::Engine::DestroyCount();
    auto frameStart = SteadyClock::now();
    for (auto _ : state) {
        // The segments of this frame, sealed as the server would have sent them.
        arriving.clear();
        for (int i = static_cast<int>(frame % FramesPerSegment); i < ships; i += FramesPerSegment) {
            arriving.push_back(world.Leg(i, static_cast<int>(frame / FramesPerSegment)));
        }
        world.Send(arriving);
        if (shotExpiring) engine::Object::Create("Shot")->AddComponent<ExpiringShot>();
        if (paced) SleepToNextFrame(frameStart);  // they arrive while the process sleeps
        TimedFrame(state, micros, threadMicros);
        segments += static_cast<std::int64_t>(arriving.size());
        ++frame;
    }
    const auto* probe = world.entities->GetEntity(World::IdOf(0));
    if (!probe || probe->TrajectoryCount() == 0) return state.SkipWithError("segments did not reach the ships");
    const std::uint64_t destroyed = engine::Engine::DestroyCount() - destroyedBefore;
    if (destroyed != (shotExpiring ? static_cast<std::uint64_t>(frame) : 0)) {
        return state.SkipWithError("shots did not expire in their frame");
    }
    state.counters["segments_per_frame"] = frame ? static_cast<double>(segments) / static_cast<double>(frame) : 0.0;
    ReportQuantiles(state, micros);
    state.counters["thread_median_us"] = engine::bench::Median(threadMicros);
}

void ShipsFrame(benchmark::State& state) { RunShipsFrame(state, false); }
void ShipsFrameShotExpiring(benchmark::State& state) { RunShipsFrame(state, true); }
BENCHMARK(ShipsFrame)
    ->ArgNames({"ships", "paced"})
    ->Args({256, 0})
    ->Args({1000, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);
BENCHMARK(ShipsFrame)
    ->ArgNames({"ships", "paced"})
    ->Args({256, 1})
    ->Args({1000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK(ShipsFrameShotExpiring)
    ->ArgNames({"ships", "paced"})
    ->Args({256, 1})
    ->Args({1000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

// The log of ShipsEnter's mode, installed over the bench's quiet one for its lifetime.
class EntryLog {
public:
    explicit EntryLog(int mode) {
        if (mode == 0) return;
        _file = std::fopen("/dev/null", "w");
        if (!_file) return;
        if (mode == 1) {
            std::FILE* out = _file;
            _previous = engine::Log::SetSink([this, out](engine::LogLevel level, const std::string& text) {
                std::lock_guard<std::mutex> lock(_mutex);
                std::fprintf(out, "%s %s\n", engine::LogLevelName(level), text.c_str());
                std::fflush(out);
            });
        } else {
            _writer = engine::StartStreamLog(_file);
            _previous = engine::Log::SetSink(_writer->Sink());
        }
        engine::Log::SetMinimumLevel(mode == 3 ? engine::LogLevel::Warning : engine::LogLevel::Info);
    }
    ~EntryLog() {
        if (!_file) return;
        engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
        engine::Log::SetSink(std::move(_previous));
        _writer.reset();  // the writer drains and ends
        std::fclose(_file);
    }
    EntryLog(const EntryLog&) = delete;
    EntryLog& operator=(const EntryLog&) = delete;
    // Waits for the writer thread (outside the timed frames).
    void Drain() {
        if (_writer) _writer->Flush();
    }

private:
    std::FILE* _file = nullptr;
    std::mutex _mutex;
    std::shared_ptr<engine::AsyncLogSink> _writer;
    engine::LogSink _previous;
};

void ShipsEnter(benchmark::State& state) {
    constexpr int Ships = 1000;
    const bool pooled = state.range(0) != 0;
    World world;
    if (!world.Ready()) return state.SkipWithError("the secure channel did not open");
    EntryLog log(static_cast<int>(state.range(1)));
    std::vector<Datagram> arriving;
    // One round of entries: the entry frame and the next, timed together, then the leave.
    auto round = [&](double& entrySeconds) -> double {
        arriving.clear();
        for (int i = 0; i < Ships; ++i) arriving.push_back(world.Entry(i));
        world.Send(arriving);
        const auto start = SteadyClock::now();
        engine::Engine::Step();  // the entries: receive, handler, spawn
        entrySeconds = SecondsSince(start);
        engine::Engine::Step();  // the new ships start and take their first step
        const double seconds = SecondsSince(start);
        if (static_cast<int>(world.entities->Entities().size()) != Ships) {
            state.SkipWithError("ships missing");
            return -1.0;
        }
        const auto* probe = world.entities->GetEntity(World::IdOf(Ships - 1));
        if (!probe || !probe->HasStarted() || !probe->IsMoving()) {
            state.SkipWithError("ships did not start");
            return -1.0;
        }
        if (pooled) {
            world.entities->ClearRemoteEntities();
        } else {
            world.entities->ClearAllEntities();
        }
        engine::Engine::Step();  // the destroyed ships are freed
        log.Drain();
        return seconds;
    };
    // An untimed round first, so that every timed entry of the pooled case takes its ship from the pool.
    double entrySeconds = 0.0;
    if (round(entrySeconds) < 0.0) return;
    std::vector<double> micros;
    std::vector<double> entryMicros;
    for (auto _ : state) {
        const double seconds = round(entrySeconds);
        if (seconds < 0.0) return;
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        entryMicros.push_back(entrySeconds * 1e6);
    }
    state.SetLabel(pooled ? "from the pool" : "fresh");
    ReportQuantiles(state, micros);
    if (!entryMicros.empty()) {
        std::sort(entryMicros.begin(), entryMicros.end());
        state.counters["entry_median_us"] = entryMicros[entryMicros.size() / 2];
    }
}
BENCHMARK(ShipsEnter)
    ->ArgNames({"pooled", "log"})
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

}  // namespace

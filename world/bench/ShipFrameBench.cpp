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
// microseconds, beside the empty frame of the same client.
//
// ShipsEnter: 1,000 area-of-interest entries arriving in one frame, through
// the same path, plus the next frame, in which the new ships start (their
// spawn data applied) and take their first step; fresh ships (0) or ships
// taken from the pool (1). Both frames are timed together; entry_median_us is
// the entry frame alone.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/ShipTemplate.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneGraph.h"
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

// One client frame, timed; its time goes to the benchmark and to the list.
void TimedFrame(benchmark::State& state, std::vector<double>& micros) {
    const auto start = SteadyClock::now();
    engine::Engine::Step();
    const double seconds = SecondsSince(start);
    state.SetIterationTime(seconds);
    micros.push_back(seconds * 1e6);
}

// Baseline: the same client's frame with no ship and nothing received.
void EmptyFrame(benchmark::State& state) {
    World world;
    if (!world.Ready()) return state.SkipWithError("the secure channel did not open");
    std::vector<double> micros;
    for (auto _ : state) {
        TimedFrame(state, micros);
    }
    state.SetLabel("baseline");
    ReportQuantiles(state, micros);
}
BENCHMARK(EmptyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void ShipsFrame(benchmark::State& state) {
    const int ships = static_cast<int>(state.range(0));
    World world;
    if (!world.Ready()) return state.SkipWithError("the secure channel did not open");
    std::vector<Datagram> arriving;
    for (int i = 0; i < ships; ++i) arriving.push_back(world.Entry(i));
    world.Send(arriving);
    engine::Engine::Step();
    if (static_cast<int>(world.entities->Entities().size()) != ships) return state.SkipWithError("ships missing");

    std::vector<double> micros;
    std::int64_t frame = 0;
    std::int64_t segments = 0;
    for (auto _ : state) {
        // The segments of this frame, sealed as the server would have sent them.
        arriving.clear();
        for (int i = static_cast<int>(frame % FramesPerSegment); i < ships; i += FramesPerSegment) {
            arriving.push_back(world.Leg(i, static_cast<int>(frame / FramesPerSegment)));
        }
        world.Send(arriving);
        TimedFrame(state, micros);
        segments += static_cast<std::int64_t>(arriving.size());
        ++frame;
    }
    const auto* probe = world.entities->GetEntity(World::IdOf(0));
    if (!probe || probe->TrajectoryCount() == 0) return state.SkipWithError("segments did not reach the ships");
    state.counters["segments_per_frame"] = frame ? static_cast<double>(segments) / static_cast<double>(frame) : 0.0;
    ReportQuantiles(state, micros);
}
BENCHMARK(ShipsFrame)->Arg(256)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void ShipsEnter(benchmark::State& state) {
    constexpr int Ships = 1000;
    const bool pooled = state.range(0) != 0;
    World world;
    if (!world.Ready()) return state.SkipWithError("the secure channel did not open");
    std::vector<Datagram> arriving;
    std::vector<double> micros;
    std::vector<double> entryMicros;
    for (auto _ : state) {
        arriving.clear();
        for (int i = 0; i < Ships; ++i) arriving.push_back(world.Entry(i));
        world.Send(arriving);
        const auto start = SteadyClock::now();
        engine::Engine::Step();  // the entries: receive, handler, spawn
        const double entrySeconds = SecondsSince(start);
        engine::Engine::Step();  // the new ships start and take their first step
        const double seconds = SecondsSince(start);
        state.SetIterationTime(seconds);
        micros.push_back(seconds * 1e6);
        entryMicros.push_back(entrySeconds * 1e6);
        if (static_cast<int>(world.entities->Entities().size()) != Ships) return state.SkipWithError("ships missing");
        const auto* probe = world.entities->GetEntity(World::IdOf(Ships - 1));
        if (!probe || !probe->HasStarted() || !probe->IsMoving()) return state.SkipWithError("ships did not start");
        if (pooled) {
            world.entities->ClearRemoteEntities();
        } else {
            world.entities->ClearAllEntities();
        }
        engine::Engine::Step();  // the destroyed ships are freed
    }
    state.SetLabel(pooled ? "from the pool" : "fresh");
    ReportQuantiles(state, micros);
    if (!entryMicros.empty()) {
        std::sort(entryMicros.begin(), entryMicros.end());
        state.counters["entry_median_us"] = entryMicros[entryMicros.size() / 2];
    }
}
BENCHMARK(ShipsEnter)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

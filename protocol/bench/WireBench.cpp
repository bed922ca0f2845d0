// Writer and reader cost for typical records, against copying the same
// number of bytes with memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"
#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"

namespace {

using namespace QELT::Network::Packets;
using engine::transport::ByteReader;
using engine::transport::ByteWriter;

TrajectoryUpdate SampleTrajectory() {
    TrajectoryUpdate t;
    t.PlayerId = 4242;
    t.CurrentPos = {120.5f, -44.25f};
    t.EndPos = {180.0f, -10.0f};
    t.NewSpeed = 6.5f;
    t.Timestamp = 1767000000123ull;
    t.AckCommandMs = 1767000000100ull;
    return t;
}

// Ł and Ż each take two bytes in UTF-8, so the 14-character name is 15 bytes and the
// three-character tag is 4.
EntityEnterAOI SampleEnter() {
    EntityEnterAOI e;
    e.EntityId = -77;
    e.Position = {1.0f, 2.0f};
    e.Destination = {3.0f, 4.0f};
    e.Speed = 5.0f;
    e.DesignId = 12;
    e.DisplayName = "Kapitan Łukasz";
    e.GuildTag = "ŻGL";
    e.CurrentHp = 900;
    e.MaxHp = 1000;
    return e;
}

PlayerShipDataResponse SampleShip() {
    PlayerShipDataResponse d;
    d.PlayerName = "Kapitan";
    d.GuildTag = "ABC";
    d.OwnedDesigns = {1, 2, 3, 4, 5};
    d.OwnedEmotes = {101, 102, 103, 201};
    d.EmoteWheel = {101, 102};
    // Twelve default entries, so the cost of walking a list of sub-records is part of this sample.
    d.Breakdown.resize(12);
    return d;
}

template <class T>
std::vector<std::uint8_t> Encoded(const T& record) {
    ByteWriter w;
    record.Serialize(w);
    return w.Bytes();
}

// Baseline: copy the encoded size into a reused buffer.
template <class T>
void BM_MemcpyBaseline(benchmark::State& state, T (*make)()) {
    // Encoded before the timed loop, so only the copy is measured.
    const auto bytes = Encoded(make());
    std::vector<std::uint8_t> out(bytes.size());
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.data(), bytes.size());
        // Nothing reads the copy; these two calls keep the compiler from removing it.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

template <class T>
void BM_Write(benchmark::State& state, T (*make)()) {
    const T record = make();
    ByteWriter w(1024);
    for (auto _ : state) {
        // The writer is reused across iterations, so Reset has to come first: Size() after the
        // loop is taken as the bytes of one record, which holds only if earlier passes leave
        // nothing behind.
        w.Reset();
        record.Serialize(w);
        benchmark::DoNotOptimize(w.Data().data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.Size()));
}

template <class T>
void BM_Read(benchmark::State& state, T (*make)()) {
    const auto bytes = Encoded(make());
    // Declared outside the loop, so construction isn't measured, and later passes decode over an
    // already filled record whose strings and lists may still hold storage.
    T record;
    for (auto _ : state) {
        ByteReader r(bytes);
        record.Deserialize(r);
        benchmark::DoNotOptimize(&record);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// T is deduced from the sample function's return type. The three cases of a record process the
// same encoded size, so their bytes per second can be compared directly.
BENCHMARK_CAPTURE(BM_MemcpyBaseline, Trajectory, &SampleTrajectory);
BENCHMARK_CAPTURE(BM_Write, Trajectory, &SampleTrajectory);
BENCHMARK_CAPTURE(BM_Read, Trajectory, &SampleTrajectory);
BENCHMARK_CAPTURE(BM_MemcpyBaseline, EntityEnterAOI, &SampleEnter);
BENCHMARK_CAPTURE(BM_Write, EntityEnterAOI, &SampleEnter);
BENCHMARK_CAPTURE(BM_Read, EntityEnterAOI, &SampleEnter);
BENCHMARK_CAPTURE(BM_MemcpyBaseline, PlayerShipData, &SampleShip);
BENCHMARK_CAPTURE(BM_Write, PlayerShipData, &SampleShip);
BENCHMARK_CAPTURE(BM_Read, PlayerShipData, &SampleShip);

}  // namespace

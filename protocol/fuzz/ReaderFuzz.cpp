// Decodes the input as one record of the session, world and player-state families (the
// first byte picks the type) and, when it decodes, writes it again and
// decodes that. Running out of bytes or a bad count is a WireError, which is
// fine; anything else (a crash, a sanitizer report, another exception) is a
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"
#include "engine/transport/WireError.h"
#include "protocol/RecordTypes.h"

namespace {

using namespace QELT::Network::Packets;
using engine::transport::ByteReader;
using engine::transport::ByteWriter;
using engine::transport::WireError;

struct StatBreakdownList {
    std::vector<StatBreakdownEntry> Entries;
    void Serialize(ByteWriter& w) const { StatBreakdown::Write(w, Entries); }
    void Deserialize(ByteReader& r) { Entries = StatBreakdown::Read(r); }
};
struct TimedEffectsList {
    std::vector<TimedEffectEntry> Entries;
    void Serialize(ByteWriter& w) const { TimedEffects::Write(w, Entries); }
    void Deserialize(ByteReader& r) { Entries = TimedEffects::Read(r); }
};

template <class T>
void DecodeAs(std::span<const std::uint8_t> body) {
    T record;
    try {
        ByteReader reader(body);
        record.Deserialize(reader);
        if (reader.Position() > body.size()) std::abort();
    } catch (const WireError&) {
        return;
    }
    // What decoded must write and decode again to the same bytes.
    ByteWriter first;
    record.Serialize(first);
    T again;
    ByteReader reader(first.Data());
    again.Deserialize(reader);
    ByteWriter second;
    again.Serialize(second);
    if (first.Bytes() != second.Bytes()) std::abort();
}

template <class... T>
constexpr std::size_t Count(RecordList<T...>) {
    return sizeof...(T);
}

template <class... T>
bool Dispatch(RecordList<T...>, std::size_t& index, std::span<const std::uint8_t> body) {
    bool done = false;
    ((index-- == 0 && !done ? (DecodeAs<T>(body), done = true) : false), ...);
    return done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::size_t total = Count(SessionRecords{}) + Count(WorldRecords{}) + Count(PlayerStateRecords{}) +
                                  Count(IslandBattleRecords{}) + 2;
    std::size_t index = data[0] % total;
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    if (Dispatch(SessionRecords{}, index, body)) return 0;
    if (Dispatch(WorldRecords{}, index, body)) return 0;
    if (Dispatch(PlayerStateRecords{}, index, body)) return 0;
    if (Dispatch(IslandBattleRecords{}, index, body)) return 0;
    if (index == 0)
        DecodeAs<StatBreakdownList>(body);
    else
        DecodeAs<TimedEffectsList>(body);
    return 0;
}

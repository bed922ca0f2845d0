// The field writer and reader operations that records share: whole-record
// reading, the read-time check, capped and paired lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/transport/WireError.h"
#include "protocol/CombatPackets.h"
#include "protocol/RecordIo.h"
#include "protocol/SessionPackets.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets {
namespace {

using namespace Testing;
using engine::transport::WireError;

// A record whose decoding clamps one field and refuses a marker value.
struct Checked {
    std::int32_t Percent = 0;
    std::uint8_t Kind = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(Percent);
        io.U8(Kind);
    }
    void AfterRead() {
        if (Kind == 0xFF) throw WireError("reserved kind");
        Percent = std::clamp(Percent, 0, 100);
    }
    QELT_RECORD_IO
};

struct CheckedWhole : Checked {
    QELT_RECORD_IO_WHOLE
};

template <class T>
struct CappedIds {
    std::vector<T> Ids;
    CountWidth Width = CountWidth::U8;

    template <class Io>
    void Fields(Io& io) {
        io.ListAtMost(Width, Ids, 3);
    }
    QELT_RECORD_IO
};

TEST(RecordIoTest, AfterReadRunsOnEveryDecodeAndMayRefuseTheBody) {
    Checked plain = Decode<Checked>(Le().I32(250).U8(1).bytes);
    EXPECT_EQ(plain.Percent, 100);
    EXPECT_EQ(Decode<CheckedWhole>(Le().I32(-5).U8(1).bytes).Percent, 0);

    // The writer sends what it holds: the check belongs to reading.
    Checked out;
    out.Percent = 250;
    EXPECT_EQ(ToHex(Encode(out)), ToHex(Le().I32(250).U8(0).bytes));

    const Bytes refused = Le().I32(7).U8(0xFF).bytes;
    EXPECT_THROW(Decode<Checked>(refused), WireError);
    CheckedWhole kept;
    kept.Percent = 42;
    ByteReader reader(refused);
    EXPECT_THROW(kept.Deserialize(reader), WireError);
    EXPECT_EQ(kept.Percent, 42);  // a refused body leaves the whole record as it was
}

TEST(RecordIoTest, WholeRecordsAreAssignedOnlyWhenTheBodyDecodes) {
    HitEvent hit;
    hit.AttackerId = 5;
    hit.Damage = 30;
    const Bytes cut = Le().I32(9).I32(8).I32(7).bytes;  // three of nine fields
    ByteReader reader(cut);
    EXPECT_THROW(hit.Deserialize(reader), WireError);
    EXPECT_EQ(hit.AttackerId, 5);
    EXPECT_EQ(hit.Damage, 30);

    // A reused logout request whose body lacks the optional tail takes its default.
    LogoutRequest logout;
    logout.Timestamp = 99;
    const Bytes tokenOnly = Le().U64(3).bytes;
    ByteReader tokenReader(tokenOnly);
    logout.Deserialize(tokenReader);
    EXPECT_EQ(logout.SessionToken, 3u);
    EXPECT_EQ(logout.Timestamp, 0u);
}

TEST(RecordIoTest, ListAtMostKeepsTheFirstElementsOfEveryCountWidth) {
    struct Case {
        CountWidth width;
        Bytes body;  // count then ids
        std::vector<std::int32_t> kept;
        std::size_t left;
    };
    const Case cases[] = {
        // The announced count may exceed what follows: only the kept ids are read.
        {CountWidth::U8, Le().U8(200).I32(1).I32(2).I32(3).I32(4).bytes, {1, 2, 3}, 4},
        {CountWidth::U16, Le().U16(5).I32(1).I32(2).I32(3).bytes, {1, 2, 3}, 0},
        {CountWidth::I32, Le().I32(2).I32(-1).I32(-2).bytes, {-1, -2}, 0},
        {CountWidth::I32, Le().I32(0).bytes, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.width));
        CappedIds<std::int32_t> read;
        read.Width = c.width;
        ByteReader reader(c.body);
        read.Deserialize(reader);
        EXPECT_EQ(read.Ids, c.kept);
        EXPECT_EQ(reader.Remaining(), c.left);
    }

    CappedIds<std::int32_t> negative;
    negative.Width = CountWidth::I32;
    const Bytes body = Le().I32(-1).bytes;
    ByteReader reader(body);
    EXPECT_THROW(negative.Deserialize(reader), WireError);
    // Fewer ids than the kept count is a short body.
    EXPECT_THROW(Decode<CappedIds<std::int32_t>>(Le().U8(2).I32(1).bytes), WireError);

    CappedIds<std::uint8_t> written;
    written.Ids = {9, 8, 7, 6, 5};
    EXPECT_EQ(ToHex(Encode(written)), "03 09 08 07 ");
}

}  // namespace
}  // namespace QELT::Network::Packets

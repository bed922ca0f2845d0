/*
 * Checks the shared list helpers by themselves, without a record around them. The caller picks the
 * width of the count, and writer and reader have to be given the same one.
 */
#include <gtest/gtest.h>

#include "engine/transport/WireError.h"
#include "protocol/WireFields.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets {
namespace {

using namespace Testing;
using engine::transport::WireError;

TEST(WireFieldsTest, ScalarListsLayoutAndRoundTrip) {
    ByteWriter w;
    WriteU8List(w, CountWidth::U16, {7, 255});
    WriteI32List(w, CountWidth::U8, {-2});
    WriteI64List(w, CountWidth::I32, {-1, 1});
    WriteF64List(w, CountWidth::I32, {1.0});
    // The double is given as raw bytes, so its layout is stated outright: 1.0 ends in F0 3F
    // because the lowest byte comes first.
    const Bytes expected =
        Le().U16(2).Raw({7, 255}).U8(1).I32(-2).I32(2).I64(-1).I64(1).I32(1).Raw({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}).bytes;
    EXPECT_EQ(ToHex(w.Bytes()), ToHex(expected));

    // Lists carry no type mark, so they must be read in the order and widths used for writing.
    ByteReader r(w.Data());
    EXPECT_EQ(ReadU8List(r, CountWidth::U16), (std::vector<std::uint8_t>{7, 255}));
    EXPECT_EQ(ReadI32List(r, CountWidth::U8), (std::vector<std::int32_t>{-2}));
    EXPECT_EQ(ReadI64List(r, CountWidth::I32), (std::vector<std::int64_t>{-1, 1}));
    EXPECT_EQ(ReadF64List(r, CountWidth::I32), (std::vector<double>{1.0}));
    EXPECT_TRUE(r.AtEnd());
}

TEST(WireFieldsTest, ListCountsAreCheckedAgainstTheElementSize) {
    // Two i64 announced, 15 bytes present.
    Bytes body = Le().I32(2).bytes;
    // Two i64 need 16 bytes after the count, so 15 is the nearest size that must fail.
    body.resize(4 + 15, 0);
    ByteReader r(body);
    EXPECT_THROW(ReadI64List(r, CountWidth::I32), WireError);
    // A refused list also gives back its four count bytes.
    EXPECT_EQ(r.Position(), 0u);
    const Bytes u8s = Le().U8(3).Raw({1, 2}).bytes;
    ByteReader r2(u8s);
    EXPECT_THROW(ReadU8List(r2, CountWidth::U8), WireError);
}

}  // namespace
}  // namespace QELT::Network::Packets

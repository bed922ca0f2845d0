/*
 * Pins down the byte layout that ByteWriter produces and ByteReader accepts, along with how both
 * refuse what does not fit. Tables of hand-written bytes check each direction separately, so a
 * mistake made the same way in writer and reader cannot cancel out, and a round trip then joins
 * the two. The remaining tests cover truncated input, malformed counts, size limits, buffer reuse
 * and reading in place. Reader failures are expected as WireError, writer refusals as
 * std::length_error, and a refused call must leave the position or size as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/transport/ByteReader.h"
#include "engine/transport/ByteWriter.h"
#include "engine/transport/WireError.h"

namespace {

using engine::transport::ByteReader;
using engine::transport::ByteWriter;
using engine::transport::CountWidth;
using engine::transport::WireError;
using Bytes = std::vector<std::uint8_t>;

// Each call gets a fresh writer, so the result holds only the bytes of the one case.
Bytes Written(const std::function<void(ByteWriter&)>& write) {
    ByteWriter w;
    write(w);
    return w.Bytes();
}

struct EncodingCase {
    const char* name;
    std::function<void(ByteWriter&)> write;
    Bytes expected;
};

// Every field type, written out by hand from the layout table.
TEST(ByteWriterTest, FieldEncodingsAreByteExact) {
    // Numbers are little-endian: 0x1234 becomes 34 12, and 1.0f, whose bits are 3F800000, becomes
    // 00 00 80 3F. A string carries a 16-bit prefix holding its byte count plus one, so "a" is 02
    // 00 61. Empty and absent strings both write prefix 0 and cannot be told apart on the wire.
    const std::vector<EncodingCase> cases = {
        {"u8", [](ByteWriter& w) { w.WriteU8(0xAB); }, {0xAB}},
        {"i8 -1", [](ByteWriter& w) { w.WriteI8(-1); }, {0xFF}},
        {"i8 -128", [](ByteWriter& w) { w.WriteI8(-128); }, {0x80}},
        {"bool true", [](ByteWriter& w) { w.WriteBool(true); }, {0x01}},
        {"bool false", [](ByteWriter& w) { w.WriteBool(false); }, {0x00}},
        {"u16", [](ByteWriter& w) { w.WriteU16(0x1234); }, {0x34, 0x12}},
        {"i16 -2", [](ByteWriter& w) { w.WriteI16(-2); }, {0xFE, 0xFF}},
        {"i16 min", [](ByteWriter& w) { w.WriteI16(std::numeric_limits<std::int16_t>::min()); }, {0x00, 0x80}},
        {"u32", [](ByteWriter& w) { w.WriteU32(0xDEADBEEF); }, {0xEF, 0xBE, 0xAD, 0xDE}},
        {"i32 -1", [](ByteWriter& w) { w.WriteI32(-1); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"i32 -123456", [](ByteWriter& w) { w.WriteI32(-123456); }, {0xC0, 0x1D, 0xFE, 0xFF}},
        {"u64",
         [](ByteWriter& w) { w.WriteU64(0x0102030405060708ull); },
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {"i64 -2", [](ByteWriter& w) { w.WriteI64(-2); }, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"i64 min",
         [](ByteWriter& w) { w.WriteI64(std::numeric_limits<std::int64_t>::min()); },
         {0, 0, 0, 0, 0, 0, 0, 0x80}},
        {"f32 1.0", [](ByteWriter& w) { w.WriteF32(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"f32 -2.5", [](ByteWriter& w) { w.WriteF32(-2.5f); }, {0x00, 0x00, 0x20, 0xC0}},
        {"f32 0.1", [](ByteWriter& w) { w.WriteF32(0.1f); }, {0xCD, 0xCC, 0xCC, 0x3D}},
        {"f32 -0.0", [](ByteWriter& w) { w.WriteF32(-0.0f); }, {0x00, 0x00, 0x00, 0x80}},
        {"f32 +inf",
         [](ByteWriter& w) { w.WriteF32(std::numeric_limits<float>::infinity()); },
         {0x00, 0x00, 0x80, 0x7F}},
        {"f64 1.0", [](ByteWriter& w) { w.WriteF64(1.0); }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"f64 -0.1", [](ByteWriter& w) { w.WriteF64(-0.1); }, {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF}},
        {"Vector2",
         [](ByteWriter& w) {
             // x goes first, then y, as two 32-bit floats with nothing between them.
             w.WriteVector2({1.0f, -2.5f});
         },
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0}},
        {"string a", [](ByteWriter& w) { w.WriteString("a"); }, {0x02, 0x00, 0x61}},
        {"string empty", [](ByteWriter& w) { w.WriteString(""); }, {0x00, 0x00}},
        {"string absent", [](ByteWriter& w) { w.WriteString(static_cast<const char*>(nullptr)); }, {0x00, 0x00}},
        {"string std::string", [](ByteWriter& w) { w.WriteString(std::string("ab")); }, {0x03, 0x00, 0x61, 0x62}},
        {"string l-stroke", [](ByteWriter& w) { w.WriteString("\xC5\x82"); }, {0x03, 0x00, 0xC5, 0x82}},
        {"string Zażółć",
         [](ByteWriter& w) { w.WriteString("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87"); },
         {0x0B, 0x00, 'Z', 'a', 0xC5, 0xBC, 0xC3, 0xB3, 0xC5, 0x82, 0xC4, 0x87}},
        {"string with NUL inside",
         [](ByteWriter& w) { w.WriteString(std::string("a\0b", 3)); },
         {0x04, 0x00, 'a', 0x00, 'b'}},
        {"byte block",
         [](ByteWriter& w) {
             // A byte block has no length prefix, so the reader must know its size from elsewhere.
             w.WriteBytes(Bytes{1, 2, 3});
         },
         {1, 2, 3}},
        {"u8 list",
         [](ByteWriter& w) {
             // Unlike a string prefix, a list count is the plain number of elements: 2 here,
             // followed by 7 and -1 as four bytes each.
             w.WriteList(CountWidth::U8, std::vector<std::int32_t>{7, -1},
                         [](ByteWriter& x, std::int32_t v) { x.WriteI32(v); });
         },
         {0x02, 0x07, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"u16 list",
         [](ByteWriter& w) {
             w.WriteList(CountWidth::U16, std::vector<std::uint8_t>{9},
                         [](ByteWriter& x, std::uint8_t v) { x.WriteU8(v); });
         },
         {0x01, 0x00, 0x09}},
        {"i32 list of strings",
         [](ByteWriter& w) {
             // Four count bytes, then three for "a" and two for the empty string, nine in all.
             // Elements may differ in size because each one is written by the callback.
             w.WriteList(CountWidth::I32, std::vector<std::string>{"a", ""},
                         [](ByteWriter& x, const std::string& v) { x.WriteString(v); });
         },
         {0x02, 0, 0, 0, 0x02, 0x00, 0x61, 0x00, 0x00}},
        {"empty i32 list",
         [](ByteWriter& w) {
             // An empty list still writes its full-width count.
             w.WriteList(CountWidth::I32, std::vector<int>{}, [](ByteWriter& x, int v) { x.WriteI32(v); });
         },
         {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name
        // tells which row failed.
        EXPECT_EQ(Written(c.write), c.expected) << c.name;
    }
}

// check holds its own expectations, so a row can make several reads or look at the reader's
// position.
struct DecodeCase {
    const char* name;
    Bytes bytes;
    std::function<void(ByteReader&)> check;
};

TEST(ByteReaderTest, DecodesHandWrittenBytes) {
    // Includes input the writer table never produces. Only the byte 1 reads as true; 2 and 0xFF
    // are false. String prefixes 0 and 1 both give an empty string, and invalid UTF-8 is replaced
    // with U+FFFD (EF BF BD) instead of raising an error.
    const std::vector<DecodeCase> cases = {
        {"bool 1", {0x01}, [](ByteReader& r) { EXPECT_TRUE(r.ReadBool()); }},
        {"bool 0", {0x00}, [](ByteReader& r) { EXPECT_FALSE(r.ReadBool()); }},
        {"bool 2 is false", {0x02}, [](ByteReader& r) { EXPECT_FALSE(r.ReadBool()); }},
        {"bool 0xFF is false", {0xFF}, [](ByteReader& r) { EXPECT_FALSE(r.ReadBool()); }},
        {"i8", {0x80}, [](ByteReader& r) { EXPECT_EQ(r.ReadI8(), -128); }},
        {"i16", {0xFE, 0xFF}, [](ByteReader& r) { EXPECT_EQ(r.ReadI16(), -2); }},
        {"u16", {0x34, 0x12}, [](ByteReader& r) { EXPECT_EQ(r.ReadU16(), 0x1234); }},
        {"i32", {0xC0, 0x1D, 0xFE, 0xFF}, [](ByteReader& r) { EXPECT_EQ(r.ReadI32(), -123456); }},
        {"u32", {0xEF, 0xBE, 0xAD, 0xDE}, [](ByteReader& r) { EXPECT_EQ(r.ReadU32(), 0xDEADBEEFu); }},
        {"i64",
         {0, 0, 0, 0, 0, 0, 0, 0x80},
         [](ByteReader& r) { EXPECT_EQ(r.ReadI64(), std::numeric_limits<std::int64_t>::min()); }},
        {"u64",
         {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01},
         [](ByteReader& r) { EXPECT_EQ(r.ReadU64(), 0x0102030405060708ull); }},
        {"f32", {0x00, 0x00, 0x20, 0xC0}, [](ByteReader& r) { EXPECT_EQ(r.ReadF32(), -2.5f); }},
        {"f32 NaN", {0x00, 0x00, 0xC0, 0x7F}, [](ByteReader& r) { EXPECT_TRUE(std::isnan(r.ReadF32())); }},
        {"f64", {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF}, [](ByteReader& r) { EXPECT_EQ(r.ReadF64(), -0.1); }},
        {"Vector2",
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0},
         [](ByteReader& r) {
             auto v = r.ReadVector2();
             EXPECT_EQ(v.x, 1.0f);
             EXPECT_EQ(v.y, -2.5f);
         }},
        {"string a", {0x02, 0x00, 0x61}, [](ByteReader& r) { EXPECT_EQ(r.ReadString(), "a"); }},
        {"string prefix 0", {0x00, 0x00}, [](ByteReader& r) { EXPECT_EQ(r.ReadString(), ""); }},
        {"string prefix 1 is empty too", {0x01, 0x00}, [](ByteReader& r) { EXPECT_EQ(r.ReadString(), ""); }},
        {"string l-stroke", {0x03, 0x00, 0xC5, 0x82}, [](ByteReader& r) { EXPECT_EQ(r.ReadString(), "\xC5\x82"); }},
        {"string lone continuation byte",
         {0x04, 0x00, 'a', 0x80, 'b'},
         [](ByteReader& r) {
             // Prefix 4 announces three bytes. The stray 0x80 becomes U+FFFD while its neighbours
             // survive. The literal is split because "\xBDb" would be read as one longer hex
             // escape.
             EXPECT_EQ(r.ReadString(),
                       "a\xEF\xBF\xBD"
                       "b");
         }},
        {"string cut sequence at end",
         {0x03, 0x00, 'a', 0xC5},
         [](ByteReader& r) { EXPECT_EQ(r.ReadString(), "a\xEF\xBF\xBD"); }},
        {"string overlong and surrogate",
         {0x06, 0x00, 0xC0, 0xAF, 0xED, 0xA0, 0x80},
         [](ByteReader& r) {
             // Prefix 6 announces five bytes, and each is replaced on its own, giving five U+FFFD.
             // C0 AF is an overlong form and ED A0 80 would encode the surrogate U+D800; neither
             // is valid UTF-8.
             EXPECT_EQ(r.ReadString(), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
         }},
        {"string 4-byte emoji",
         {0x05, 0x00, 0xF0, 0x9F, 0x98, 0x80},
         [](ByteReader& r) { EXPECT_EQ(r.ReadString(), "\xF0\x9F\x98\x80"); }},
        {"u8 list",
         {0x02, 0x07, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
         [](ByteReader& r) {
             std::vector<std::int32_t> v;
             // The 4 is the smallest size one element can have, which lets the reader check the
             // count against the bytes left.
             r.ReadList(CountWidth::U8, 4, v, [](ByteReader& x) { return x.ReadI32(); });
             EXPECT_EQ(v, (std::vector<std::int32_t>{7, -1}));
         }},
        {"u16 list",
         {0x01, 0x00, 0x09},
         [](ByteReader& r) {
             std::vector<std::uint8_t> v;
             r.ReadList(CountWidth::U16, 1, v, [](ByteReader& x) { return x.ReadU8(); });
             EXPECT_EQ(v, (std::vector<std::uint8_t>{9}));
         }},
        {"i32 list of strings",
         {0x02, 0, 0, 0, 0x02, 0x00, 0x61, 0x00, 0x00},
         [](ByteReader& r) {
             std::vector<std::string> v;
             // The minimum is 2 because even an empty string takes its two prefix bytes.
             r.ReadList(CountWidth::I32, 2, v, [](ByteReader& x) { return x.ReadString(); });
             EXPECT_EQ(v, (std::vector<std::string>{"a", ""}));
         }},
        {"trailing bytes left alone",
         {0x05, 0xAA, 0xBB},
         [](ByteReader& r) {
             // Reading one of three bytes is no error: the reader leaves it to the caller to check
             // for leftovers.
             EXPECT_EQ(r.ReadU8(), 5);
             EXPECT_EQ(r.Remaining(), 2u);
             EXPECT_EQ(r.Position(), 1u);
         }},
    };
    for (const auto& c : cases) {
        // The expectations sit inside the row's callback, so the trace is what puts the row's name
        // into a failure message.
        SCOPED_TRACE(c.name);
        ByteReader r(c.bytes);
        c.check(r);
    }
}

TEST(ByteReaderTest, ReadsEveryWrittenValueBack) {
    // The stream carries no type tags, so the reads below must follow the writes in exactly the
    // same order. Many values sit at or near the limits of their type, such as 4000000000, which
    // exceeds the signed 32-bit maximum and would come back negative if handled as signed.
    ByteWriter w;
    w.WriteU8(200);
    w.WriteI8(-5);
    w.WriteBool(true);
    w.WriteU16(65535);
    w.WriteI16(-32768);
    w.WriteU32(4000000000u);
    w.WriteI32(std::numeric_limits<std::int32_t>::min());
    w.WriteU64(std::numeric_limits<std::uint64_t>::max());
    w.WriteI64(-9);
    w.WriteF32(3.25f);
    w.WriteF64(-1e300);
    w.WriteVector2({-0.5f, 12.0f});
    w.WriteString("Zażółć gęślą jaźń");
    const Bytes block = {9, 8, 7};
    w.WriteBytes(block);

    ByteReader r(w.Data());
    EXPECT_EQ(r.ReadU8(), 200);
    EXPECT_EQ(r.ReadI8(), -5);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_EQ(r.ReadU16(), 65535);
    EXPECT_EQ(r.ReadI16(), -32768);
    EXPECT_EQ(r.ReadU32(), 4000000000u);
    EXPECT_EQ(r.ReadI32(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(r.ReadU64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(r.ReadI64(), -9);
    EXPECT_EQ(r.ReadF32(), 3.25f);
    EXPECT_EQ(r.ReadF64(), -1e300);
    auto v = r.ReadVector2();
    EXPECT_EQ(v.x, -0.5f);
    EXPECT_EQ(v.y, 12.0f);
    EXPECT_EQ(r.ReadString(), "Zażółć gęślą jaźń");
    std::array<std::uint8_t, 3> got{};
    // Fills the whole span, so the array's size of 3 sets how many bytes are taken.
    r.ReadBytes(got);
    EXPECT_EQ(Bytes(got.begin(), got.end()), block);
    // Shows that the reads together consumed exactly as many bytes as the writes produced.
    EXPECT_TRUE(r.AtEnd());
}

// A read that does not fit throws and leaves the position untouched.
TEST(ByteReaderTest, ShortReadsThrowAtEveryPrefixLength) {
    // The message is 37 bytes: 4 for the integer, 2 + 7 for the string (three of its four letters
    // take two bytes), 8 for the u64, 8 for the vector and 2 + 6 for the list.
    ByteWriter w;
    w.WriteI32(-7);
    w.WriteString("łódź");
    w.WriteU64(1);
    w.WriteVector2({1, 2});
    w.WriteList(CountWidth::U16, std::vector<std::int16_t>{1, 2, 3},
                [](ByteWriter& x, std::int16_t s) { x.WriteI16(s); });
    const Bytes full = w.Bytes();
    auto readAll = [](ByteReader& r) {
        r.ReadI32();
        r.ReadString();
        r.ReadU64();
        r.ReadVector2();
        std::vector<std::int16_t> list;
        r.ReadList(CountWidth::U16, 2, list, [](ByteReader& x) { return x.ReadI16(); });
    };
    // Covers lengths 0 to 36. At 10, for example, the integer is complete, but the string
    // announces seven bytes and only four remain.
    for (std::size_t len = 0; len < full.size(); ++len) {
        ByteReader r(std::span(full.data(), len));
        EXPECT_THROW(readAll(r), WireError) << "prefix length " << len;
    }
    // The control run: the full message reads without error, so the throws above come from the
    // truncation alone.
    ByteReader whole(full);
    EXPECT_NO_THROW(readAll(whole));
    EXPECT_TRUE(whole.AtEnd());
}

TEST(ByteReaderTest, FailedReadKeepsPosition) {
    const Bytes bytes = {0x01, 0x05, 0x00, 'a', 'b'};  // u8, then a string claiming 4 bytes
    ByteReader r(bytes);
    EXPECT_EQ(r.ReadU8(), 1);
    EXPECT_THROW(r.ReadString(), WireError);
    // The string's two prefix bytes had to be read to find the shortage, yet the position is back
    // in front of them.
    EXPECT_EQ(r.Position(), 1u);
    EXPECT_THROW(r.ReadU64(), WireError);
    EXPECT_EQ(r.Position(), 1u);
    // Four bytes remain, enough for x but not for y. The position must not move past x, so the
    // vector is read whole or not at all.
    EXPECT_THROW(r.ReadVector2(), WireError);
    EXPECT_EQ(r.Position(), 1u);
    // The bytes 05 00 that served as the string's prefix are still there and now read as a plain
    // number, so a caller can go on after a failed read.
    EXPECT_EQ(r.ReadU16(), 5);
}

// minElementSize is what the count is checked against: count times this size must fit in the bytes
// that follow.
struct CountCase {
    const char* name;
    Bytes bytes;
    CountWidth width;
    std::size_t minElementSize;
};

// Counts that cannot fit are refused before the list is reserved: under
// ASan a 2^31-element reservation of 4-byte elements would abort the test.
TEST(ByteReaderTest, MalformedCountsThrowBeforeAllocating) {
    // In "one over", two elements of 4 bytes need 8 and only 7 follow. With a minimum size of 0
    // each element is still charged one byte, so a count of 5 fails against 4 bytes; otherwise any
    // count would pass. The last row ends inside the count itself.
    const std::vector<CountCase> cases = {
        {"i32 max count", {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4}, CountWidth::I32, 4},
        {"i32 negative count", {0xFF, 0xFF, 0xFF, 0xFF}, CountWidth::I32, 1},
        {"i32 min count", {0x00, 0x00, 0x00, 0x80}, CountWidth::I32, 1},
        {"i32 count one over", {0x02, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7}, CountWidth::I32, 4},
        {"u16 count over", {0xFF, 0xFF, 1, 2, 3}, CountWidth::U16, 1},
        {"u8 count over", {0x03, 1, 2}, CountWidth::U8, 1},
        {"zero-size elements still take a byte", {0x05, 1, 2, 3, 4}, CountWidth::U8, 0},
        {"count cut short", {0x01, 0x00, 0x00}, CountWidth::I32, 1},
    };
    for (const auto& c : cases) {
        ByteReader r(c.bytes);
        std::vector<std::int32_t> out;
        EXPECT_THROW(r.ReadList(c.width, c.minElementSize, out, [](ByteReader& x) { return x.ReadI32(); }), WireError)
            << c.name;
        // A capacity of 0 shows that nothing was reserved, which a check of the list's size alone
        // would miss.
        EXPECT_EQ(out.capacity(), 0u) << c.name;
        EXPECT_EQ(r.Position(), 0u) << c.name;
    }
}

TEST(ByteReaderTest, CountThatExactlyFitsIsAccepted) {
    // The accepting side of the limit: 2 elements of 4 bytes need 8, and exactly 8 follow the
    // count.
    const Bytes bytes = {0x02, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
    ByteReader r(bytes);
    EXPECT_EQ(r.ReadCount(CountWidth::I32, 4), 2u);
}

TEST(ByteWriterTest, RefusesStringsItCannotCarryWithoutCutting) {
    ByteWriter w;
    // The longest string that fits: 65,534 + 1 = 65,535 is the largest 16-bit prefix, and with its
    // two bytes the total is 65,536.
    const std::string longest(65534, 'x');
    w.WriteString(longest);
    // ASSERT stops the test here, since the next lines index into the buffer.
    ASSERT_EQ(w.Size(), 65536u);
    EXPECT_EQ(w.Bytes()[0], 0xFF);
    EXPECT_EQ(w.Bytes()[1], 0xFF);
    ByteReader r(w.Data());
    EXPECT_EQ(r.ReadString(), longest);

    w.Reset();
    // One byte more would need prefix 65,536, which 16 bits cannot hold. The size of 0 afterwards
    // shows that no prefix was left behind.
    EXPECT_THROW(w.WriteString(std::string(65535, 'x')), std::length_error);
    EXPECT_EQ(w.Size(), 0u);
    // 32,768 two-byte letters are 65,536 bytes: too long even though the
    // letter count is small enough.
    std::string polish;
    for (int i = 0; i < 32768; ++i) polish += "\xC5\x82";
    EXPECT_THROW(w.WriteString(polish), std::length_error);
    EXPECT_EQ(w.Size(), 0u);

    // The second argument is a limit set by the caller, and it is inclusive: "abcd" is refused at
    // 3 while "abc" passes. The bytes checked below also show that the refused call added nothing.
    EXPECT_THROW(w.WriteString("abcd", 3), std::length_error);
    w.WriteString("abc", 3);
    EXPECT_EQ(w.Bytes(), (Bytes{0x04, 0x00, 'a', 'b', 'c'}));
}

TEST(ByteWriterTest, RefusesCountsTheirWidthCannotCarry) {
    ByteWriter w;
    // Each count is one above the largest its width can carry. For I32 that is 2^31, which would
    // fit in 32 unsigned bits but not in a signed count.
    EXPECT_THROW(w.WriteCount(CountWidth::U8, 256), std::length_error);
    EXPECT_THROW(w.WriteCount(CountWidth::U16, 65536), std::length_error);
    EXPECT_THROW(w.WriteCount(CountWidth::I32, std::size_t{1} << 31), std::length_error);
    EXPECT_EQ(w.Size(), 0u);
    // The largest accepted values give one FF byte and then two, three in total.
    w.WriteCount(CountWidth::U8, 255);
    w.WriteCount(CountWidth::U16, 65535);
    EXPECT_EQ(w.Bytes(), (Bytes{0xFF, 0xFF, 0xFF}));
}

TEST(ByteWriterTest, ResetKeepsCapacity) {
    ByteWriter w(64);
    // Sixteen 4-byte values make 64 bytes. The pointer and capacity are taken after this first
    // fill, so the second, equal fill must find enough room already there.
    for (int i = 0; i < 16; ++i) w.WriteU32(static_cast<std::uint32_t>(i));
    const auto* data = w.Data().data();
    const auto capacity = w.Capacity();
    w.Reset();
    EXPECT_EQ(w.Size(), 0u);
    EXPECT_EQ(w.Capacity(), capacity);
    for (int i = 0; i < 16; ++i) w.WriteU32(static_cast<std::uint32_t>(i));
    // The same address means the second fill did not reallocate.
    EXPECT_EQ(w.Data().data(), data);
}

TEST(ByteReaderTest, ReadsInPlaceWithoutCopying) {
    const Bytes bytes = {1, 2, 3, 4, 5};
    ByteReader r(bytes);
    r.Skip(1);
    auto block = r.ReadBytes(3);
    // The block points into the caller's own bytes, so the buffer must outlive both the reader and
    // any block taken from it.
    EXPECT_EQ(block.data(), bytes.data() + 1);
    EXPECT_EQ(r.Rest().data(), bytes.data() + 4);
    // After skipping 1 and reading 3, one of the five bytes is left: asking for 2 throws, while
    // asking for 0 is valid and gives an empty block.
    EXPECT_THROW(r.ReadBytes(2), WireError);
    EXPECT_EQ(r.ReadBytes(0).size(), 0u);
}

}  // namespace

/*
 * Pins the byte layout of two counted lists, the stat breakdown and the timed effects, and the way
 * bad counts are refused. Two helpers turn a list into bytes; the layout tests compare these with
 * bytes built by hand, then read the hand-built bytes back, so a mistake made alike in writer and
 * reader still shows. The other tests cover counts too large for the body or for the count field,
 * and the enumeration names.
 */
#include <gtest/gtest.h>

#include "engine/transport/WireError.h"
#include "protocol/ProgressionEncodings.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets {
namespace {

using namespace Testing;
using engine::transport::WireError;

Bytes WriteBreakdown(const std::vector<StatBreakdownEntry>& entries) {
    engine::transport::ByteWriter w;
    StatBreakdown::Write(w, entries);
    return w.Bytes();
}

Bytes WriteTimed(const std::vector<TimedEffectEntry>& entries) {
    engine::transport::ByteWriter w;
    TimedEffects::Write(w, entries);
    return w.Bytes();
}

TEST(StatBreakdownTest, LayoutBytes) {
    const std::vector<StatBreakdownEntry> entries = {
        {StatKind::CritMultiplier, StatSource::RuneHunter, 4, StatOp::Info, 0.25f},
        {StatKind::Speed, StatSource::AdminSpeed, 0, StatOp::Mul, 2.0f},
    };
    // Two-byte count, then 8 bytes an entry: four single bytes and a float. The enumeration
    // numbers are pinned too, CritMultiplier as 6 and RuneHunter as 11.
    const Bytes expected = Le().U16(2).Raw({6, 11, 4, 2}).F32(0.25f).Raw({1, 8, 0, 1}).F32(2.0f).bytes;
    EXPECT_EQ(ToHex(WriteBreakdown(entries)), ToHex(expected));
    engine::transport::ByteReader r(expected);
    EXPECT_EQ(StatBreakdown::Read(r), entries);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(ToHex(WriteBreakdown(StatBreakdown::Empty)), "00 00 ");
}

TEST(TimedEffectsTest, LayoutBytes) {
    const std::vector<TimedEffectEntry> entries = {
        {TimedEffectKind::HullDamaged, 90000, 0.3f},
        {TimedEffectKind::SpeedBoost, -1, 1.5f},
    };
    const Bytes expected = Le().U8(2).U8(7).I32(90000).F32(0.3f).U8(1).I32(-1).F32(1.5f).bytes;
    EXPECT_EQ(ToHex(WriteTimed(entries)), ToHex(expected));
    engine::transport::ByteReader r(expected);
    EXPECT_EQ(TimedEffects::Read(r), entries);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(ToHex(WriteTimed(TimedEffects::Empty)), "00 ");
}

TEST(ProgressionEncodingsTest, CountsThatCannotFitFail) {
    // 3 entries of 8 bytes announced, 16 present.
    Bytes breakdown = Le().U16(3).bytes;
    breakdown.resize(2 + 16, 0);
    engine::transport::ByteReader r1(breakdown);
    EXPECT_THROW(StatBreakdown::Read(r1), WireError);
    // The refused count is not consumed: the reader stands at 0, not at 2.
    EXPECT_EQ(r1.Position(), 0u);

    // 255 entries of 9 bytes need 2295 bytes and 2286 follow, so the body is one entry short.
    Bytes timed = Le().U8(255).bytes;
    timed.resize(1 + 9 * 254, 0);
    engine::transport::ByteReader r2(timed);
    EXPECT_THROW(TimedEffects::Read(r2), WireError);

    // 256 does not fit the one-byte count and would wrap to 0, so the writer throws.
    EXPECT_THROW(WriteTimed(std::vector<TimedEffectEntry>(256)), std::length_error);
}

TEST(ProgressionEncodingsTest, EnumerationNames) {
    EXPECT_STREQ(EnumName(StatKind::DamagePve), "DamagePve");
    EXPECT_STREQ(EnumName(StatSource::IslandOwner), "IslandOwner");
    EXPECT_STREQ(EnumName(StatOp::Info), "Info");
    EXPECT_STREQ(EnumName(TimedEffectKind::InvisibilityDebuff), "InvisibilityDebuff");
    // 0 has no enumerator and gives a null pointer, not an empty string.
    EXPECT_EQ(EnumName(static_cast<TimedEffectKind>(0)), nullptr);
}

}  // namespace
}  // namespace QELT::Network::Packets

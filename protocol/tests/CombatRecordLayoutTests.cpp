// The combat and ability records against their body bytes, written out field
// by field (little-endian; strings as u16 byte count + 1, 0 for empty; list
// counts i32): encoding, decoding, every shorter body and trailing bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/transport/WireError.h"
#include "protocol/AbilityPackets.h"
#include "protocol/CombatPackets.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets {
namespace {

using namespace Testing;
using engine::transport::WireError;

// The two std::function members hide the record type, so rows for different records fit in one
// vector and run through the same checks.
struct LayoutRow {
    std::string Name;
    std::string Hex;
    std::function<Bytes()> Encode;
    // Decodes the bytes; true when the record equals the row's value.
    std::function<bool(const Bytes&, std::size_t* left)> DecodesToValue;
};

// Both lambdas capture their own copy of value, so a row stays usable after this call returns. T
// needs operator==, and a WireError thrown by Decode passes through to the caller instead of
// becoming false.
template <class T>
LayoutRow Row(std::string name, T value, std::string hex) {
    return LayoutRow{std::move(name), std::move(hex), [value] { return Testing::Encode(value); },
                     [value](const Bytes& bytes, std::size_t* left) { return Decode<T>(bytes, left) == value; }};
}

template <class T, class Fill>
T Make(Fill fill) {
    T r{};
    fill(r);
    return r;
}

// Negative and multi-byte values make sign and byte order visible: -2 is FE FF FF FF as an i32,
// and 300 (0x012C) is 2C 01 00 00. In PortPvpState the three-byte string is preceded by 04 00, its
// byte count plus one, while the empty record is 18 zero bytes: 4 for the list count, 8 and 4 for
// the two numbers, 2 for the string. Records without fields have an empty hex string.
std::vector<LayoutRow> Rows() {
    return {
        Row("AttackCommand", AttackCommand{42, -7}, "2A 00 00 00 F9 FF FF FF"),
        Row("AttackRejected", AttackRejected{42}, "2A 00 00 00"),
        Row("HitEvent", HitEvent{1, -2, 300, 700, 1000, 0x01020304u, true, 2, 3},
            "01 00 00 00 FE FF FF FF 2C 01 00 00 BC 02 00 00 E8 03 00 00 04 03 02 01 01 02 00 00 00 03 00 00 00"),
        Row("KillEvent", KillEvent{42, -3, true, 0xAABBCCDDu}, "2A 00 00 00 FD FF FF FF 01 DD CC BB AA"),
        Row("RespawnRequest", RespawnRequest{}, ""),
        Row("RespawnEvent", RespawnEvent{42, 1.5f, -2.0f, 900, 1000, 5, 7},
            "2A 00 00 00 00 00 C0 3F 00 00 00 C0 84 03 00 00 E8 03 00 00 05 00 00 00 07 00 00 00"),
        Row("SpeedBoostCommand", SpeedBoostCommand{42, 5.0f}, "2A 00 00 00 00 00 A0 40"),
        Row("SpeedModifierUpdate", SpeedModifierUpdate{42, 1.5f, 5.0f}, "2A 00 00 00 00 00 C0 3F 00 00 A0 40"),
        Row("RegenToggleCommand", RegenToggleCommand{true}, "01"),
        Row("RegenStateUpdate", RegenStateUpdate{true}, "01"),
        Row("HpRegenEvent", HpRegenEvent{-4, 500, 1000}, "FC FF FF FF F4 01 00 00 E8 03 00 00"),
        Row("HealRequestCommand", HealRequestCommand{}, ""),
        Row("SlowFieldCommand", SlowFieldCommand{42}, "2A 00 00 00"),
        Row("AoeZoneCreated", AoeZoneCreated{9, 42, 1.5f, -2.0f, 8.0f, 0x0102030405060708, 0.5f, 6000, 25, true},
            "09 00 00 00 2A 00 00 00 00 00 C0 3F 00 00 00 C0 00 00 00 41 08 07 06 05 04 03 02 01 00 00 00 3F "
            "70 17 00 00 19 00 00 00 01"),
        Row("AoeZoneExpired", AoeZoneExpired{9}, "09 00 00 00"),
        Row("InvisibilityCommand", InvisibilityCommand{InvisibilityCommand::Activate}, "01"),
        Row("InvisibilityState", InvisibilityState{true, -1, 12000, InvisibilityEndReason::Broken},
            "01 FF FF FF FF E0 2E 00 00 02"),
        Row("BookStanceCommand", BookStanceCommand{42, BookStance::Range}, "2A 00 00 00 02"),
        Row("BookStanceChangedEvent", BookStanceChangedEvent{BookStance::Damage}, "01"),
        Row("SelfStatusUpdate", SelfStatusUpdate{SelfStatusKind::HullDamaged, -5, 0.25f}, "09 FB FF FF FF 00 00 80 3E"),
        Row("SelfHealCommand", SelfHealCommand{}, ""),
        Row("SelfHealState", SelfHealState{30000, 450}, "30 75 00 00 C2 01 00 00"),
        Row("ShipEffectState", ShipEffectState{42, ShipEffectKind::Counter, 4000, -2},
            "2A 00 00 00 03 A0 0F 00 00 FE FF"),
        Row("BanderaPvpSkillState", BanderaPvpSkillState{BanderaPvpSkillStatus::Active, 0x0102030405060708, -1, 60000},
            "02 08 07 06 05 04 03 02 01 FF FF FF FF FF FF FF FF 60 EA 00 00"),
        Row("BanderaPvpActivateRequest", BanderaPvpActivateRequest{}, ""),
        Row("BanderaPvpActivateResponse", BanderaPvpActivateResponse{BanderaPvpActivateReason::WindowOpen}, "05"),
        Row("PortPvpState", PortPvpState{{3, -1}, 0x1122334455667788, 42, "A\xC5\x82"},
            "02 00 00 00 03 00 00 00 FF FF FF FF 88 77 66 55 44 33 22 11 2A 00 00 00 04 00 41 C5 82"),
        Row("PortPvpState empty", PortPvpState{}, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"),
    };
}

TEST(CombatRecordLayout, EveryRecordWritesReadsAndRefusesShortBodies) {
    for (const LayoutRow& row : Rows()) {
        // The assertions are shared by all rows, so the trace is what names the failing record.
        SCOPED_TRACE(row.Name);
        const Bytes full = FromHex(row.Hex);
        // Compared as hex text so that a mismatch prints readable bytes; passing the expected side
        // through FromHex and ToHex evens out its formatting.
        EXPECT_EQ(ToHex(row.Encode()), ToHex(full));

        // Starts at a value no check expects, so a decode that never sets it fails the next
        // comparison.
        std::size_t left = 99;
        EXPECT_TRUE(row.DecodesToValue(full, &left));
        EXPECT_EQ(left, 0u);

        // Trailing bytes must neither change the decoded value nor be consumed: the two added here
        // have to be reported as left over.
        Bytes longer = full;
        longer.insert(longer.end(), {0xEE, 0xEE});
        EXPECT_TRUE(row.DecodesToValue(longer, &left));
        EXPECT_EQ(left, 2u);

        // Tries each proper prefix, so AttackCommand with its 8 bytes is cut to lengths 0 through
        // 7. A field that became optional at the end of a record would fail here. Rows with an
        // empty body skip the loop.
        for (std::size_t len = 0; len < full.size(); ++len) {
            const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
            EXPECT_THROW(row.DecodesToValue(cut, nullptr), WireError) << "length " << len;
        }
    }
}

// A map count that the bytes left cannot hold fails before the list is read,
// and a negative count fails too.
TEST(CombatRecordLayout, PortPvpMapCountBeyondTheBodyFails) {
    // The counts are 1000, -1 and 0x40000000. The last one times 4 bytes per entry is 2^32, which
    // wraps to 0 in 32-bit arithmetic, so a size check done in 32 bits would let it through.
    for (const char* hex : {"E8 03 00 00 03 00 00 00", "FF FF FF FF", "00 00 00 40 01 00 00 00"}) {
        SCOPED_TRACE(hex);
        Bytes body = FromHex(hex);
        // After the count, an empty list needs 14 more bytes for the remaining fields. The 16
        // zeros cover that, so a count wrongly treated as 0 would decode without error and fail
        // the test.
        body.resize(body.size() + 16, 0);
        EXPECT_THROW(Decode<PortPvpState>(body), WireError);
    }
}

}  // namespace
}  // namespace QELT::Network::Packets

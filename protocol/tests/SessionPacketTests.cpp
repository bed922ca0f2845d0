/*
 * Pins the byte layout and the reading rules of the session records. DistinctShipData and
 * DistinctShipDataBytes state one ship record twice, as fields and as hand-built bytes, and the
 * ship tests compare the two in both directions. The login tests cover a body whose layout depends
 * on its first byte, and the logout test an optional tail; the rest fix constants, enumeration
 * names and numeric codes. Expected layouts are spelled out with Le instead of being taken from
 * the serializer, so a mistake made alike in Serialize and Deserialize still shows, which a plain
 * round trip would miss.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/transport/WireError.h"
#include "protocol/SessionPackets.h"
#include "protocol/tests/WireTestUtil.h"

namespace QELT::Network::Packets {
namespace {

using namespace Testing;
using engine::transport::WireError;

// Must stay in step with DistinctShipDataBytes: a value changed here has to change there too.
// Neighbours of the same width get different values, such as 1200 for MaxHP and 950 for CurrentHP,
// so writing the two in the wrong order changes the hex text.
PlayerShipDataResponse DistinctShipData() {
    PlayerShipDataResponse d;
    d.MaxHP = 1200;
    d.CurrentHP = 950;
    d.Level = 17;
    d.DefaultSpeed = 6.5f;
    d.DefaultDamage = 88;
    d.RepairAmount = 12.25f;
    d.DesignId = 4;
    d.AttackRange = 30.0f;
    d.ReloadTime = 1.75f;
    d.MapId = 9;
    d.SpeedBoostMultiplier = 1.5f;
    d.SpeedBoostDuration = 4.0f;
    d.SpeedBoostCooldown = 20.0f;
    d.BoostCooldownRemainingS = 3.5f;
    d.RegenAmount = 15;
    d.RegenInterval = 2.0f;
    d.RegenDelay = 5.0f;
    d.InitialX = -120.5f;
    d.InitialY = 340.25f;
    d.IsMoving = true;
    d.DestinationX = -100.0f;
    d.DestinationY = 300.0f;
    d.CritChance = 0.125f;
    d.LevelPoints = 45000;
    d.BattlePoints = 777;
    d.OwnedSkillsMask = 0x2A;
    d.PendingTiers = {2, 3};
    // Non-ASCII on purpose: string lengths count bytes, not letters. In UTF-8 this name has 14
    // characters but 15 bytes, so its length prefix is 16, one more than the byte count.
    d.PlayerName = "Kapitan Łukasz";
    d.SlowFieldCooldownRemainingS = 0.5f;
    d.FactionId = 2;
    d.GuildId = 314;
    d.GuildTag = "ŻGL";
    d.GuildRole = 3;
    // Larger than 32 bits can hold, so a field cut down to an i32 on either side would not compare
    // equal.
    d.FactionChangeAvailableAtUnixMs = 1767225600000;
    d.OwnedDesigns = {1, 4};
    d.ActiveBook = 1;
    d.RegisteredAtUnixMs = 1700000000123;
    d.SpeedDesignId = 501;
    d.OwnedSpeedDesigns = {500, 501};
    d.ProjectileDesignId = 602;
    d.OwnedProjectileDesigns = {602};
    d.TeleportDesignId = 703;
    // Left empty to cover a list in the middle of the record that adds nothing but its two-byte
    // count of zero.
    d.OwnedTeleportDesigns = {};
    d.CritMultiplier = 2.25f;
    // One entry takes eight bytes on the wire: single bytes 2, 6, 2, 1 for stat, source, tier and
    // operation, then the value as an f32.
    d.Breakdown = {{StatKind::Damage, StatSource::Workshop, 2, StatOp::Mul, 1.1f}};
    d.RegenEnabled = true;
    d.RespawnRemainingMs = 0;
    d.CombatTagRemainingMs = 4200;
    d.TrajectorySpeed = 6.0f;
    d.BuiltAtMs = 1767000000999;
    d.InvisibilityCooldownRemainingS = 7.5f;
    d.OwnedEmotes = {101, 102, 203};
    d.EmoteWheel = {101, 203};
    d.PrologueDone = true;
    d.FactionChangeCooldownMs = 604800000;
    return d;
}

// The 55 fields in wire order, one line each.
Bytes DistinctShipDataBytes() {
    // Each call appends to the same buffer and returns it, so the order of the calls is the order
    // of the bytes. That order differs from the order of assignment in DistinctShipData:
    // BattlePoints is set right after LevelPoints there, but is written at place 41 while
    // LevelPoints is at 24. Moving a line here changes the expected protocol, not just the style.
    Le e;
    e.I32(1200)                 // 1 MaxHP
        .I32(950)               // 2 CurrentHP
        .I32(17)                // 3 Level
        .F32(6.5f)              // 4 DefaultSpeed
        .I32(88)                // 5 DefaultDamage
        .F32(12.25f)            // 6 RepairAmount
        .I32(4)                 // 7 DesignId
        .F32(30.0f)             // 8 AttackRange
        .F32(1.75f)             // 9 ReloadTime
        .I32(9)                 // 10 MapId
        .F32(1.5f)              // 11 SpeedBoostMultiplier
        .F32(4.0f)              // 12 SpeedBoostDuration
        .F32(20.0f)             // 13 SpeedBoostCooldown
        .F32(3.5f)              // 14 BoostCooldownRemainingS
        .I32(15)                // 15 RegenAmount
        .F32(2.0f)              // 16 RegenInterval
        .F32(5.0f)              // 17 RegenDelay
        .F32(-120.5f)           // 18 InitialX
        .F32(340.25f)           // 19 InitialY
        .Boolean(true)          // 20 IsMoving
        .F32(-100.0f)           // 21 DestinationX
        .F32(300.0f)            // 22 DestinationY
        .F32(0.125f)            // 23 CritChance
        .I32(45000)             // 24 LevelPoints
        .I32(0x2A)              // 25 OwnedSkillsMask
        .Raw({2, 2, 3})         // 26 PendingTiers: u8 count, u8 each
        .Str("Kapitan Łukasz")  // 27 PlayerName
        .F32(0.5f)              // 28 SlowFieldCooldownRemainingS
        .U8(2)                  // 29 FactionId
        .I32(314)               // 30 GuildId
        .Str("ŻGL")             // 31 GuildTag
        .U8(3)                  // 32 GuildRole
        .I64(1767225600000)     // 33 FactionChangeAvailableAtUnixMs
        .U16(2)
        .I32(1)
        .I32(4)              // 34 OwnedDesigns: u16 count
        .U8(1)               // 35 ActiveBook
        .I64(1700000000123)  // 36 RegisteredAtUnixMs
        .I32(501)            // 37 SpeedDesignId
        .U16(2)
        .I32(500)
        .I32(501)  // 38 OwnedSpeedDesigns
        .I32(602)  // 39 ProjectileDesignId
        .U16(1)
        .I32(602)    // 40 OwnedProjectileDesigns
        .I32(777)    // 41 BattlePoints
        .I32(703)    // 42 TeleportDesignId
        .U16(0)      // 43 OwnedTeleportDesigns
        .F32(2.25f)  // 44 CritMultiplier
        .U16(1)
        .Raw({2, 6, 2, 1})
        .F32(1.1f)           // 45 Breakdown: u16 count, Stat Source Tier Op Value
        .Boolean(true)       // 46 RegenEnabled
        .I32(0)              // 47 RespawnRemainingMs
        .I32(4200)           // 48 CombatTagRemainingMs
        .F32(6.0f)           // 49 TrajectorySpeed
        .I64(1767000000999)  // 50 BuiltAtMs
        .F32(7.5f)           // 51 InvisibilityCooldownRemainingS
        .U16(3)
        .I32(101)
        .I32(102)
        .I32(203)  // 52 OwnedEmotes: u16 count
        .U8(2)
        .I32(101)
        .I32(203)         // 53 EmoteWheel: u8 count
        .Boolean(true)    // 54 PrologueDone
        .I64(604800000);  // 55 FactionChangeCooldownMs
    return e.bytes;
}

// The encoded bytes are checked first and the decoder is then fed the hand-built bytes, not the
// encoder's output, so each direction is held to the layout on its own.
TEST(PlayerShipDataResponseTest, FollowsTheWireOrderNotTheDeclarationOrder) {
    EXPECT_EQ(ToHex(Encode(DistinctShipData())), ToHex(DistinctShipDataBytes()));
    // Starts at 1 so that the final 0 can only have been written by Decode. Zero unread bytes
    // shows that the reader consumed the whole body, including the last i64.
    std::size_t left = 1;
    EXPECT_TRUE(Decode<PlayerShipDataResponse>(DistinctShipDataBytes(), &left) == DistinctShipData());
    EXPECT_EQ(left, 0u);
}

// No part of this record is optional: cutting it anywhere, even between two fields or inside a
// list, must throw. The full body is 265 bytes, so the loop tries lengths 0 to 264. A new field
// that tolerates being absent at the end would make this test fail at the length where that field
// starts.
TEST(PlayerShipDataResponseTest, ShortBodiesFailAtEveryLength) {
    const Bytes full = DistinctShipDataBytes();
    for (std::size_t len = 0; len < full.size(); ++len) {
        const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
        // The streamed length names the cut that failed to throw, which leads straight to the
        // field concerned.
        EXPECT_THROW(Decode<PlayerShipDataResponse>(cut), WireError) << len;
    }
}

// Uses 200 tiers because that is above 127: a count byte read as signed would give -56 instead.
// The second half checks that empty lists still write their counts, so a reader finds the
// following fields at the right place.
TEST(PlayerShipDataResponseTest, CountsAreUnsignedAndAbsentListsAreZero) {
    PlayerShipDataResponse d;
    d.PendingTiers.assign(200, 5);
    const Bytes bytes = Encode(d);
    const auto back = Decode<PlayerShipDataResponse>(bytes);
    EXPECT_EQ(back.PendingTiers.size(), 200u);
    EXPECT_EQ(back.PendingTiers.back(), 5);

    // With every list empty the body is the fixed part only: the u8 counts
    // are one byte, the u16 counts two.
    const Bytes blank = Encode(PlayerShipDataResponse{});
    // Adds up to 196 bytes: 140 + 32 + 6 + 4 + 2 + 12. The groups together cover the 55 fields, so
    // a field added to the record needs its width added here as well.
    std::size_t expected = 0;
    expected += 4 * 35;  // 16 i32 and 19 f32 fields
    expected += 8 * 4;   // i64 fields
    expected += 1 * 6;   // bool and u8 fields
    expected += 2 * 2;   // two empty strings
    expected += 1 * 2;   // PendingTiers and EmoteWheel counts
    expected += 2 * 6;   // four design lists, Breakdown and OwnedEmotes counts
    EXPECT_EQ(blank.size(), expected);
    EXPECT_TRUE(Decode<PlayerShipDataResponse>(blank) == PlayerShipDataResponse{});
}

// A one-byte count holds at most 255. With 256 entries it would wrap to 0 and the entries would be
// read as the next fields, so Serialize has to throw. Exactly 255 must still pass, which fixes the
// limit from both sides.
TEST(PlayerShipDataResponseTest, ListLongerThanItsCountRefusesToWrite) {
    PlayerShipDataResponse d;
    d.EmoteWheel.assign(256, 1);
    engine::transport::ByteWriter w;
    EXPECT_THROW(d.Serialize(w), std::length_error);
    d.EmoteWheel.assign(255, 1);
    // A fresh writer, so nothing from the refused attempt can end up in front of the valid record.
    engine::transport::ByteWriter ok;
    d.Serialize(ok);
    EXPECT_EQ(Decode<PlayerShipDataResponse>(ok.Bytes()).EmoteWheel.size(), 255u);
}

// Error fields are filled in as well, to show that the encoder picks fields by Success and not by
// whether they hold a value. The body is 17 bytes: 1 for the flag, 8 for the token, 4 for the id,
// and 2 + 2 for the string.
TEST(LoginResponseTest, SuccessBranchCarriesOnlyTheTokenFields) {
    LoginResponse r;
    r.Success = true;
    r.SessionToken = 0x1122334455667788ull;
    r.PlayerId = 4242;
    r.DeviceToken = "dt";
    r.ErrorMessage = "ignored";  // not part of the success branch
    r.RetryMinutes = 5;
    // The chain works on a temporary Le, whose bytes are copied into expected before the temporary
    // is destroyed at the end of the statement.
    const Bytes expected = Le().Boolean(true).U64(0x1122334455667788ull).I32(4242).Str("dt").bytes;
    EXPECT_EQ(ToHex(Encode(r)), ToHex(expected));

    std::size_t left = 1;
    const auto back = Decode<LoginResponse>(expected, &left);
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(back.Success);
    EXPECT_EQ(back.SessionToken, 0x1122334455667788ull);
    EXPECT_EQ(back.PlayerId, 4242);
    EXPECT_EQ(back.DeviceToken, "dt");
    EXPECT_EQ(back.ErrorMessage, "");
    EXPECT_EQ(back.ErrorCode, LoginErrorCode::None);
    EXPECT_EQ(back.RetryMinutes, 0);
}

// Mirror of the success case: a session token that is set must not reach the wire, and must read
// back as 0. The retry value -1 checks that the field keeps its sign.
TEST(LoginResponseTest, FailureBranchCarriesOnlyTheErrorFields) {
    LoginResponse r;
    r.Success = false;
    r.SessionToken = 99;  // not part of the failure branch
    r.ErrorMessage = "Złe hasło";
    r.ErrorCode = LoginErrorCode::TermsNotAccepted;
    r.RetryMinutes = -1;
    r.RequiredTermsVersion = "2024-05";
    const Bytes expected = Le().Boolean(false).Str("Złe hasło").U8(2).I32(-1).Str("2024-05").bytes;
    EXPECT_EQ(ToHex(Encode(r)), ToHex(expected));

    const auto back = Decode<LoginResponse>(expected);
    EXPECT_FALSE(back.Success);
    EXPECT_EQ(back.ErrorMessage, "Złe hasło");
    EXPECT_EQ(back.ErrorCode, LoginErrorCode::TermsNotAccepted);
    EXPECT_EQ(back.RetryMinutes, -1);
    EXPECT_EQ(back.RequiredTermsVersion, "2024-05");
    EXPECT_EQ(back.SessionToken, 0u);
    EXPECT_EQ(back.PlayerId, 0);
}

// The strings are non-empty so that cuts also fall inside their text. Both branches end in a
// string, and neither may treat that last string as optional, unlike the timestamp of
// LogoutRequest.
TEST(LoginResponseTest, BothBranchesFailWhenCutShort) {
    for (bool success : {true, false}) {
        LoginResponse r;
        r.Success = success;
        r.DeviceToken = "token";
        r.ErrorMessage = "msg";
        r.RequiredTermsVersion = "v";
        const Bytes full = Encode(r);
        for (std::size_t len = 0; len < full.size(); ++len) {
            const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
            EXPECT_THROW(Decode<LoginResponse>(cut), WireError) << success << " " << len;
        }
    }
}

// Calls Deserialize on a record already in use, because Decode builds a new record each time and
// would hide leftovers. Reading a success body has to reset the error fields, even though that
// body does not carry them.
TEST(LoginResponseTest, ReusedRecordForgetsTheOtherBranch) {
    LoginResponse r;
    r.Success = false;
    r.ErrorMessage = "stale";
    r.RetryMinutes = 7;
    const Bytes body = Le().Boolean(true).U64(1).I32(2).Str("").bytes;
    engine::transport::ByteReader reader(body);
    r.Deserialize(reader);
    EXPECT_EQ(r.ErrorMessage, "");
    EXPECT_EQ(r.RetryMinutes, 0);
}

// The flag byte is compared with 1 and not tested for non-zero. With a 2 the failure layout must
// follow, so the next bytes are read as message, code, retry minutes and terms version.
TEST(LoginResponseTest, SuccessByteOtherThanOneIsFailure) {
    const Bytes body = Le().U8(2).Str("x").U8(255).I32(3).Str("").bytes;
    const auto back = Decode<LoginResponse>(body);
    EXPECT_FALSE(back.Success);
    EXPECT_EQ(back.ErrorMessage, "x");
    EXPECT_EQ(back.ErrorCode, LoginErrorCode::Unknown);
}

// Three body sizes matter: 16 bytes give token and timestamp, 8 to 15 give the token with a
// timestamp of 0, and fewer than 8 throw.
TEST(LogoutRequestTest, TimestampIsOptionalOnReading) {
    LogoutRequest r;
    r.SessionToken = 0xA1A2A3A4A5A6A7A8ull;
    r.Timestamp = 1767000000000ull;
    const Bytes both = Le().U64(0xA1A2A3A4A5A6A7A8ull).U64(1767000000000ull).bytes;
    EXPECT_EQ(ToHex(Encode(r)), ToHex(both));
    EXPECT_TRUE(Decode<LogoutRequest>(both) == r);

    const Bytes tokenOnly = Le().U64(0xA1A2A3A4A5A6A7A8ull).bytes;
    const auto back = Decode<LogoutRequest>(tokenOnly);
    EXPECT_EQ(back.SessionToken, 0xA1A2A3A4A5A6A7A8ull);
    EXPECT_EQ(back.Timestamp, 0u);

    // 1 to 7 bytes after the token are too few for a timestamp: ignored.
    Bytes partial = tokenOnly;
    // Makes 15 bytes in all. The 7 extra ones stay unread instead of being consumed as part of a
    // number, which the remaining count below confirms.
    partial.insert(partial.end(), {1, 2, 3, 4, 5, 6, 7});
    std::size_t left = 0;
    EXPECT_EQ(Decode<LogoutRequest>(partial, &left).Timestamp, 0u);
    EXPECT_EQ(left, 7u);

    // The token itself is not optional.
    EXPECT_THROW(Decode<LogoutRequest>(Bytes(7, 0)), WireError);
}

// A record without fields must also read without touching the input: the two surplus bytes are
// neither consumed nor reported as an error.
TEST(SessionPacketsTest, EmptyBodiesWriteNothing) {
    EXPECT_TRUE(Encode(AccountInfoRequest{}).empty());
    EXPECT_TRUE(Encode(LogoutComplete{}).empty());
    std::size_t left = 0;
    Decode<LogoutComplete>(Bytes{1, 2}, &left);
    EXPECT_EQ(left, 2u);
}

TEST(SessionPacketsTest, PasswordsTravelAsPlainStringsInOrder) {
    PasswordChangeRequest r;
    r.CurrentPassword = "stare";
    r.NewPassword = "nowe-hasło";
    r.ReissueDeviceToken = true;
    EXPECT_EQ(ToHex(Encode(r)), ToHex(Le().Str("stare").Str("nowe-hasło").Boolean(true).bytes));
}

TEST(SessionPacketsTest, ConstantsAndEnumerationNames) {
    EXPECT_STREQ(ActionResult::FailedKey, "common.action_failed");
    EXPECT_EQ(LogoutCancelled::ReasonRejectedDead, 9);

    struct NameCase {
        const char* got;
        const char* want;
    };
    // EXPECT_STREQ compares the text, not the pointers, and reports a null name as a failure
    // instead of crashing on it.
    const NameCase cases[] = {
        {EnumName(LoginErrorCode::DeviceTokenRejected), "DeviceTokenRejected"},
        {EnumName(LoginErrorCode::Unknown), "Unknown"},
        {EnumName(LoginQueueReason::ServerLoad), "ServerLoad"},
        {EnumName(RegisterErrorCode::ReferrerNotFound), "ReferrerNotFound"},
        {EnumName(PasswordResetErrorCode::TooCommon), "TooCommon"},
        {EnumName(NicknameChangeErrorCode::Reserved), "Reserved"},
        {EnumName(PasswordChangeErrorCode::SameAsCurrent), "SameAsCurrent"},
        {EnumName(AdminCheat::MapWide), "MapWide"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.got, c.want);
    // A number without a name gives a null pointer, not a placeholder text, so code that prints
    // the result has to check it first.
    EXPECT_EQ(EnumName(static_cast<LoginErrorCode>(77)), nullptr);

    struct ValueCase {
        int got;
        int want;
    };
    // The numbers are what travels, so they are pinned apart from the names. Inserting an
    // enumerator in the middle would shift later values while the name checks above kept passing.
    const ValueCase values[] = {
        {static_cast<int>(LoginErrorCode::ServerBusy), 8},
        {static_cast<int>(RegisterErrorCode::ServerBusy), 10},
        {static_cast<int>(RegisterErrorCode::Unknown), 255},
        {static_cast<int>(PasswordResetErrorCode::EmailUnavailable), 3},
        {static_cast<int>(NicknameChangeErrorCode::NotEnoughGold), 4},
        {static_cast<int>(PasswordChangeErrorCode::RateLimited), 6},
        {static_cast<int>(AdminCheat::Invisible), 3},
    };
    for (const auto& v : values) EXPECT_EQ(v.got, v.want);
}

// Reading keeps a code it has no name for as the raw number, and neither throws nor replaces it
// with Unknown. Adding validation to Deserialize would break this.
TEST(SessionPacketsTest, UnnamedCodesSurviveTheRoundTrip) {
    RegisterAccountResponse r;
    r.ErrorCode = static_cast<RegisterErrorCode>(42);
    EXPECT_EQ(static_cast<int>(Decode<RegisterAccountResponse>(Encode(r)).ErrorCode), 42);
    ActionResult a;
    a.Request = static_cast<PacketType>(200);
    EXPECT_EQ(static_cast<int>(Decode<ActionResult>(Encode(a)).Request), 200);
}

}  // namespace
}  // namespace QELT::Network::Packets

/*
 * Holds the data behind the record layout tests: for a record type, a Sample specialization gives
 * a filled value, the exact body bytes of that value and a name for the test output. The tests
 * encode Value() and compare it with Hex(), decode Hex() and compare it with Value(), and also cut
 * or lengthen the bytes. Value() and Hex() must therefore change together whenever a record's
 * field order, field widths or list counts change. Field values follow the position in the body,
 * so that swapped neighbours of the same type give different bytes.
 */
#pragma once
// One sample value per record of the session and world families, with the
// body bytes it must produce, written out field by field from the layouts
// (little-endian, strings as u16 byte count + 1, list counts per list).
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/SessionPackets.h"
#include "protocol/WorldPackets.h"

namespace QELT::Network::Packets::Samples {

// Declared without a body, so a record type that has no specialization below fails to compile
// instead of going untested. A specialization has to supply Name, Value() and Hex(), since the
// typed tests use all three.
template <class T>
struct Sample;

template <>
struct Sample<PlayerLoginRequest> {
    static constexpr const char* Name = "PlayerLoginRequest";
    static PlayerLoginRequest Value() {
        PlayerLoginRequest r;
        // Strings carry their field position: field 1 is f1ł and field 4 is f4ł. The last letter
        // lies outside ASCII and takes two bytes in UTF-8, C5 82, so a prefix that counted
        // characters instead of bytes would be caught.
        r.Email = "f1ł";
        r.Password = "f2ł";
        // Booleans are true at odd positions and false at even ones; this is field 3, one byte 01.
        r.RememberMe = true;
        r.AcceptTermsVersion = "f4ł";
        return r;
    }
    // Each string has 4 bytes, 66 31 C5 82 for the first, so its prefix is 4 + 1 = 5, written 05
    // 00. The single 01 after the second string is the flag.
    static const char* Hex() { return "05 00 66 31 C5 82 05 00 66 32 C5 82 01 05 00 66 34 C5 82 "; }
};

template <>
struct Sample<DeviceLoginRequest> {
    static constexpr const char* Name = "DeviceLoginRequest";
    static DeviceLoginRequest Value() {
        DeviceLoginRequest r;
        r.Token = "f1ł";
        r.AcceptTermsVersion = "f2ł";
        return r;
    }
    static const char* Hex() { return "05 00 66 31 C5 82 05 00 66 32 C5 82 "; }
};

template <>
struct Sample<DeviceTokenForgetRequest> {
    static constexpr const char* Name = "DeviceTokenForgetRequest";
    static DeviceTokenForgetRequest Value() {
        DeviceTokenForgetRequest r;
        r.Token = "f1ł";
        return r;
    }
    static const char* Hex() { return "05 00 66 31 C5 82 "; }
};

template <>
struct Sample<LoginQueueStatus> {
    static constexpr const char* Name = "LoginQueueStatus";
    static LoginQueueStatus Value() {
        LoginQueueStatus r;
        // Sixteen-bit values are the position times 256 plus 1: 257 is 0x0101, 513 is 0x0201 and
        // 769 is 0x0301. The first looks the same in either byte order; the other two do not, so
        // they pin little-endian.
        r.Position = 257;
        r.QueueLength = 513;
        r.EtaSeconds = 769;
        // Cast from a number, so the sample pins the byte on the wire and does not depend on an
        // enumerator's name.
        r.Reason = static_cast<LoginQueueReason>(0);
        return r;
    }
    static const char* Hex() { return "01 01 01 02 01 03 00 "; }
};

template <>
struct Sample<RegisterAccountRequest> {
    static constexpr const char* Name = "RegisterAccountRequest";
    static RegisterAccountRequest Value() {
        RegisterAccountRequest r;
        r.Email = "f1ł";
        r.Nickname = "f2ł";
        r.Password = "f3ł";
        r.RememberMe = false;
        // Thirty-two-bit integers are the position times 1000 plus 7, negative at odd positions.
        // Field 5 gives -5007, which is 0xFFFFEC71 in two's complement and 71 EC FF FF in the
        // body, so a lost sign or a shortened field would show.
        r.ReferrerId = -5007;
        return r;
    }
    static const char* Hex() { return "05 00 66 31 C5 82 05 00 66 32 C5 82 05 00 66 33 C5 82 00 71 EC FF FF "; }
};

template <>
struct Sample<RegisterAccountResponse> {
    static constexpr const char* Name = "RegisterAccountResponse";
    static RegisterAccountResponse Value() {
        RegisterAccountResponse r;
        // Success is set together with a nonzero error code: the sample fills fields to show the
        // layout, not to form a sensible reply. Don't infer from it which combinations the
        // protocol allows.
        r.Success = true;
        r.ErrorCode = static_cast<RegisterErrorCode>(2);
        r.RetryMinutes = -3007;
        return r;
    }
    static const char* Hex() { return "01 02 41 F4 FF FF "; }
};

template <>
struct Sample<PasswordResetCodeRequest> {
    static constexpr const char* Name = "PasswordResetCodeRequest";
    static PasswordResetCodeRequest Value() {
        PasswordResetCodeRequest r;
        r.Email = "f1ł";
        r.Language = "f2ł";
        return r;
    }
    static const char* Hex() { return "05 00 66 31 C5 82 05 00 66 32 C5 82 "; }
};

template <>
struct Sample<PasswordResetCodeResponse> {
    static constexpr const char* Name = "PasswordResetCodeResponse";
    static PasswordResetCodeResponse Value() {
        PasswordResetCodeResponse r;
        r.ErrorCode = static_cast<PasswordResetErrorCode>(1);
        r.RetryMinutes = 2007;
        return r;
    }
    // The integer follows the one-byte code without padding: 2007 is 0x07D7 and starts at offset
    // 1.
    static const char* Hex() { return "01 D7 07 00 00 "; }
};

template <>
struct Sample<PasswordResetConfirmRequest> {
    static constexpr const char* Name = "PasswordResetConfirmRequest";
    static PasswordResetConfirmRequest Value() {
        PasswordResetConfirmRequest r;
        r.Email = "f1ł";
        r.Code = "f2ł";
        r.NewPassword = "f3ł";
        return r;
    }
    static const char* Hex() { return "05 00 66 31 C5 82 05 00 66 32 C5 82 05 00 66 33 C5 82 "; }
};

template <>
struct Sample<PasswordResetConfirmResponse> {
    static constexpr const char* Name = "PasswordResetConfirmResponse";
    static PasswordResetConfirmResponse Value() {
        PasswordResetConfirmResponse r;
        r.Success = true;
        r.ErrorCode = static_cast<PasswordResetErrorCode>(2);
        r.RetryMinutes = -3007;
        return r;
    }
    // These are the same bytes as in the RegisterAccountResponse sample, because both records have
    // the same field widths in the same order. The body alone cannot tell the two apart.
    static const char* Hex() { return "01 02 41 F4 FF FF "; }
};

template <>
struct Sample<PlayerReadyRequest> {
    static constexpr const char* Name = "PlayerReadyRequest";
    static PlayerReadyRequest Value() {
        PlayerReadyRequest r;
        // Unsigned 64-bit values are 0x0102030405060700 plus the position, so field 1 ends in 01.
        // The bytes count upwards, which makes a reversed order visible: low byte first gives 01
        // 07 06 05 04 03 02 01.
        r.SessionToken = 72623859790382849ULL;
        r.HideBattleParticipants = false;
        return r;
    }
    static const char* Hex() { return "01 07 06 05 04 03 02 01 00 "; }
};

template <>
struct Sample<LogoutRequest> {
    static constexpr const char* Name = "LogoutRequest";
    static LogoutRequest Value() {
        LogoutRequest r;
        r.SessionToken = 72623859790382849ULL;
        // One more than the token, so if the two fields were swapped, the bytes at offsets 0 and 8
        // would change places, 02 and 01 instead of 01 and 02.
        r.Timestamp = 72623859790382850ULL;
        return r;
    }
    // The second half is the optional timestamp. The first 8 bytes alone already form a complete
    // body, which is why the short-body test treats this record apart, while encoding must still
    // produce all 16.
    static const char* Hex() { return "01 07 06 05 04 03 02 01 02 07 06 05 04 03 02 01 "; }
};

template <>
struct Sample<PlayerShipDataResponse> {
    static constexpr const char* Name = "PlayerShipDataResponse";
    static PlayerShipDataResponse Value() {
        PlayerShipDataResponse r;
        r.MaxHP = -1007;
        r.CurrentHP = 2007;
        r.Level = -3007;
        // Floats are the position plus 0.5. Such values are exact in binary, so comparing them
        // with == and byte by byte is reliable: 4.5 is 0x40900000, written 00 00 90 40.
        r.DefaultSpeed = 4.5f;
        r.DefaultDamage = -5007;
        r.RepairAmount = 6.5f;
        r.DesignId = -7007;
        r.AttackRange = 8.5f;
        r.ReloadTime = 9.5f;
        r.MapId = 10007;
        r.SpeedBoostMultiplier = 11.5f;
        r.SpeedBoostDuration = 12.5f;
        r.SpeedBoostCooldown = 13.5f;
        r.BoostCooldownRemainingS = 14.5f;
        r.RegenAmount = -15007;
        r.RegenInterval = 16.5f;
        r.RegenDelay = 17.5f;
        r.InitialX = 18.5f;
        r.InitialY = 19.5f;
        r.IsMoving = false;
        r.DestinationX = 21.5f;
        r.DestinationY = 22.5f;
        r.CritChance = 23.5f;
        r.LevelPoints = 24007;
        r.OwnedSkillsMask = -25007;
        // One-byte count and one-byte elements, 02 1A C8, unlike the design lists below, whose
        // count takes two bytes and whose elements take four.
        r.PendingTiers = {26, 200};
        // A two-digit position makes the text 5 bytes long, so the prefix here is 06 00 rather
        // than 05 00.
        r.PlayerName = "f27ł";
        r.SlowFieldCooldownRemainingS = 28.5f;
        // Single-byte numbers are 100 plus the position: field 29 gives 129, which is 81 in the
        // body. Values above 127 would come back negative if the byte were read as signed.
        r.FactionId = 129;
        r.GuildId = 30007;
        r.GuildTag = "f31ł";
        r.GuildRole = 132;
        // Signed 64-bit values are the position times -10000000000, minus 3. Field 33 gives
        // -330000000003, which does not fit 32 bits, so a field cut to four bytes could not pass.
        r.FactionChangeAvailableAtUnixMs = -330000000003LL;
        // Lists of ids hold the position and its negative. With the two-byte count this one is 02
        // 00, then 22 00 00 00 and DE FF FF FF; two different elements also pin their order.
        r.OwnedDesigns = {34, -34};
        r.ActiveBook = 135;
        r.RegisteredAtUnixMs = -360000000003LL;
        r.SpeedDesignId = -37007;
        r.OwnedSpeedDesigns = {38, -38};
        r.ProjectileDesignId = -39007;
        r.OwnedProjectileDesigns = {40, -40};
        r.BattlePoints = -41007;
        r.TeleportDesignId = 42007;
        r.OwnedTeleportDesigns = {43, -43};
        r.CritMultiplier = 44.5f;
        // Uses the layout of a standalone breakdown list: two-byte count, then four single bytes
        // and a float per entry. The first entry is 02 06 03 01 followed by 00 00 A0 3F for 1.25;
        // the second is four zero bytes followed by 00 00 20 C2 for -40.
        r.Breakdown = {{StatKind::Damage, StatSource::Workshop, 3, StatOp::Mul, 1.25f},
                       {StatKind::Hp, StatSource::Base, 0, StatOp::Add, -40.0f}};
        r.RegenEnabled = false;
        r.RespawnRemainingMs = -47007;
        r.CombatTagRemainingMs = 48007;
        r.TrajectorySpeed = 49.5f;
        r.BuiltAtMs = -500000000003LL;
        r.InvisibilityCooldownRemainingS = 51.5f;
        r.OwnedEmotes = {52, -52};
        // The count is one byte here, although OwnedEmotes just before it has a two-byte count: 02
        // 35 00 00 00 against 02 00 34 00 00 00. Elements take four bytes in both lists.
        r.EmoteWheel = {53, -53};
        r.PrologueDone = false;
        r.FactionChangeCooldownMs = -550000000003LL;
        return r;
    }
    // The bytes run in the order of the assignments above, 55 fields in all, in rows of 32 bytes;
    // row breaks do not line up with fields. A field added in the middle needs its bytes at the
    // same place here, because what follows carries no tags and simply shifts.
    static const char* Hex() {
        return "11 FC FF FF D7 07 00 00 41 F4 FF FF 00 00 90 40 71 EC FF FF 00 00 D0 40 A1 E4 FF FF 00 00 08 41  "
               "00 00 18 41 17 27 00 00 00 00 38 41 00 00 48 41 00 00 58 41 00 00 68 41 61 C5 FF FF 00 00 84 41  "
               "00 00 8C 41 00 00 94 41 00 00 9C 41 00 00 00 AC 41 00 00 B4 41 00 00 BC 41 C7 5D 00 00 51 9E FF  "
               "FF 02 1A C8 06 00 66 32 37 C5 82 00 00 E4 41 81 37 75 00 00 06 00 66 33 31 C5 82 84 FD 9B 77 2A  "
               "B3 FF FF FF 02 00 22 00 00 00 DE FF FF FF 87 FD EF 53 2E AC FF FF FF 71 6F FF FF 02 00 26 00 00  "
               "00 DA FF FF FF A1 67 FF FF 02 00 28 00 00 00 D8 FF FF FF D1 5F FF FF 17 A4 00 00 02 00 2B 00 00  "
               "00 D5 FF FF FF 00 00 32 42 02 00 02 06 03 01 00 00 A0 3F 00 00 00 00 00 00 20 C2 00 61 48 FF FF  "
               "87 BB 00 00 00 00 46 42 FD 77 AD 95 8B FF FF FF 00 00 4E 42 02 00 34 00 00 00 CC FF FF FF 02 35  "
               "00 00 00 CB FF FF FF 00 FD 03 72 F1 7F FF FF FF ";
    }
};

template <>
struct Sample<LogoutCancelRequest> {
    static constexpr const char* Name = "LogoutCancelRequest";
    static LogoutCancelRequest Value() {
        LogoutCancelRequest r;
        r.SessionToken = 72623859790382849ULL;
        return r;
    }
    static const char* Hex() { return "01 07 06 05 04 03 02 01 "; }
};

template <>
struct Sample<LogoutCancelled> {
    static constexpr const char* Name = "LogoutCancelled";
    static LogoutCancelled Value() {
        LogoutCancelled r;
        r.Reason = 101;
        return r;
    }
    static const char* Hex() { return "65 "; }
};

template <>
struct Sample<LogoutComplete> {
    static constexpr const char* Name = "LogoutComplete";
    static LogoutComplete Value() {
        LogoutComplete r;
        return r;
    }
    // A lone space stands for no bytes at all. The empty body is already complete, so encoding
    // must yield nothing and decoding must succeed on zero bytes.
    static const char* Hex() { return " "; }
};

template <>
struct Sample<AccountInfoRequest> {
    static constexpr const char* Name = "AccountInfoRequest";
    static AccountInfoRequest Value() {
        AccountInfoRequest r;
        return r;
    }
    static const char* Hex() { return " "; }
};

template <>
struct Sample<AccountInfoResponse> {
    static constexpr const char* Name = "AccountInfoResponse";
    static AccountInfoResponse Value() {
        AccountInfoResponse r;
        r.Nickname = "f1ł";
        r.FreeNicknameChangeAtUnixMs = -20000000003LL;
        r.NicknameChangeGoldCost = -3007;
        return r;
    }
    // 6 bytes of string, 8 of time and 4 of cost make 18. The time is -20000000003, or FD 37 E8 57
    // FB FF FF FF, where the three upper bytes are pure sign extension.
    static const char* Hex() { return "05 00 66 31 C5 82 FD 37 E8 57 FB FF FF FF 41 F4 FF FF "; }
};

template <>
struct Sample<NicknameChangeRequest> {
    static constexpr const char* Name = "NicknameChangeRequest";
    static NicknameChangeRequest Value() {
        NicknameChangeRequest r;
        r.NewNickname = "f1ł";
        r.AcceptPaid = false;
        return r;
    }
    static const char* Hex() { return "05 00 66 31 C5 82 00 "; }
};

template <>
struct Sample<NicknameChangeResponse> {
    static constexpr const char* Name = "NicknameChangeResponse";
    static NicknameChangeResponse Value() {
        NicknameChangeResponse r;
        r.Success = true;
        r.ErrorCode = static_cast<NicknameChangeErrorCode>(2);
        r.Nickname = "f3ł";
        r.FreeNicknameChangeAtUnixMs = -40000000003LL;
        r.Paid = true;
        return r;
    }
    // The string sits between fixed-width fields, so what follows has no constant offset: here the
    // 64-bit time starts at 2 + 6 = 8, and a longer nickname would push it back.
    static const char* Hex() { return "01 02 05 00 66 33 C5 82 FD 6F D0 AF F6 FF FF FF 01 "; }
};

template <>
struct Sample<PasswordChangeRequest> {
    static constexpr const char* Name = "PasswordChangeRequest";
    static PasswordChangeRequest Value() {
        PasswordChangeRequest r;
        r.CurrentPassword = "f1ł";
        r.NewPassword = "f2ł";
        r.ReissueDeviceToken = true;
        return r;
    }
    static const char* Hex() { return "05 00 66 31 C5 82 05 00 66 32 C5 82 01 "; }
};

template <>
struct Sample<PasswordChangeResponse> {
    static constexpr const char* Name = "PasswordChangeResponse";
    static PasswordChangeResponse Value() {
        PasswordChangeResponse r;
        r.Success = true;
        r.ErrorCode = static_cast<PasswordChangeErrorCode>(2);
        r.RetryMinutes = -3007;
        r.DeviceToken = "f4ł";
        return r;
    }
    // The token comes last, after 1 + 1 + 4 = 6 fixed bytes, so its length prefix is at offset 6.
    static const char* Hex() { return "01 02 41 F4 FF FF 05 00 66 34 C5 82 "; }
};

template <>
struct Sample<ActionResult> {
    static constexpr const char* Name = "ActionResult";
    static ActionResult Value() {
        ActionResult r;
        // A named packet type, written as two bytes, 73 00, unlike the one-byte error codes above.
        // Renumbering LeaderboardRequest would therefore break this sample.
        r.Request = PacketType::LeaderboardRequest;
        r.Ok = false;
        r.LocKey = "f3ł";
        return r;
    }
    static const char* Hex() { return "73 00 00 05 00 66 33 C5 82 "; }
};

template <>
struct Sample<AdminCheatToggle> {
    static constexpr const char* Name = "AdminCheatToggle";
    static AdminCheatToggle Value() {
        AdminCheatToggle r;
        r.Cheat = static_cast<AdminCheat>(1);
        // Enable travels as a plain byte, not as a flag: 102 has to come back as 66, where a
        // boolean would flatten it to 01.
        r.Enable = 102;
        return r;
    }
    static const char* Hex() { return "01 66 "; }
};

template <>
struct Sample<AdminCheatState> {
    static constexpr const char* Name = "AdminCheatState";
    static AdminCheatState Value() {
        AdminCheatState r;
        r.Mask = 101;
        return r;
    }
    static const char* Hex() { return "65 "; }
};

template <>
struct Sample<EntityEnterAOI> {
    static constexpr const char* Name = "EntityEnterAOI";
    static EntityEnterAOI Value() {
        EntityEnterAOI r;
        r.EntityId = -1007;
        // Vectors are two floats, X first: the position plus 0.25, then the negative of the
        // position plus 0.75. Field 2 gives 00 00 10 40 and 00 00 30 C0; the differing size and
        // sign would reveal swapped axes.
        r.Position = engine::Vector2(2.25f, -2.75f);
        r.Destination = engine::Vector2(3.25f, -3.75f);
        r.Speed = 4.5f;
        r.DesignId = -5007;
        r.Timestamp = 72623859790382854ULL;
        r.BaseSpeed = 7.5f;
        r.BoostRemainingMs = 8007;
        r.CurrentHp = -9007;
        r.MaxHp = 10007;
        r.DisplayName = "f11ł";
        r.FactionId = 112;
        r.GuildTag = "f13ł";
        r.Attackable = false;
        r.IbSide = 115;
        r.RequiredAttackers = 116;
        // An enumeration byte in a run of single bytes: the neighbours hold 100 plus their
        // position, so the run from IbSide to ActiveAttackers reads 73 74 01 76.
        r.GateMode = static_cast<NpcDamageGateMode>(1);
        r.ActiveAttackers = 118;
        r.ProjectileDesignId = -19007;
        r.SpeedDesignId = 20007;
        r.IbSpawnBuffRemainingMs = -21007;
        r.RuneCarrier = false;
        r.ViaGate = true;
        r.PortChannelRemainingMs = 24007;
        r.TeleportDesignId = -25007;
        r.ViaCloak = false;
        r.FrostRemainingMs = -27007;
        r.SlowResistRemainingMs = 28007;
        r.CounterRemainingMs = -29007;
        r.CounterPercent = 30007;
        r.CloakEpoch = -31007;
        r.RankTier = 132;
        r.Bandera = 133;
        return r;
    }
    // 33 fields in 117 bytes: 103 of fixed width, plus two strings of 7 bytes each (two for the
    // prefix, five for the text). Fields after DisplayName move with the length of the strings.
    static const char* Hex() {
        return "11 FC FF FF 00 00 10 40 00 00 30 C0 00 00 50 40 00 00 70 C0 00 00 90 40 71 EC FF FF 06 07 06 05  "
               "04 03 02 01 00 00 F0 40 47 1F 00 00 D1 DC FF FF 17 27 00 00 06 00 66 31 31 C5 82 70 06 00 66 31  "
               "33 C5 82 00 73 74 01 76 C1 B5 FF FF 27 4E 00 00 F1 AD FF FF 00 01 C7 5D 00 00 51 9E FF FF 00 81  "
               "96 FF FF 67 6D 00 00 B1 8E FF FF 37 75 00 00 E1 86 FF FF 84 85 ";
    }
};

template <>
struct Sample<EntityLeaveAOI> {
    static constexpr const char* Name = "EntityLeaveAOI";
    static EntityLeaveAOI Value() {
        EntityLeaveAOI r;
        r.EntityId = -1007;
        r.ViaGate = false;
        // The two flags are adjacent single bytes with opposite values, so 00 01 would become 01
        // 00 if their order changed.
        r.ViaCloak = true;
        return r;
    }
    static const char* Hex() { return "11 FC FF FF 00 01 "; }
};

template <>
struct Sample<TrajectoryUpdate> {
    static constexpr const char* Name = "TrajectoryUpdate";
    static TrajectoryUpdate Value() {
        TrajectoryUpdate r;
        r.PlayerId = -1007;
        r.CurrentPos = engine::Vector2(2.25f, -2.75f);
        r.EndPos = engine::Vector2(3.25f, -3.75f);
        r.NewSpeed = 4.5f;
        r.Timestamp = 72623859790382853ULL;
        r.AckCommandMs = 72623859790382854ULL;
        return r;
    }
    // 40 bytes, of which the last 16 are the two times. These differ in the low byte alone, 05 for
    // Timestamp and 06 for AckCommandMs, which is what would expose a swap.
    static const char* Hex() {
        return "11 FC FF FF 00 00 10 40 00 00 30 C0 00 00 50 40 00 00 70 C0 00 00 90 40 05 07 06 05 04 03 02 01  "
               "06 07 06 05 04 03 02 01 ";
    }
};

template <>
struct Sample<MoveCommand> {
    static constexpr const char* Name = "MoveCommand";
    static MoveCommand Value() {
        MoveCommand r;
        r.StartPos = engine::Vector2(1.25f, -1.75f);
        r.EndPos = engine::Vector2(2.25f, -2.75f);
        r.Speed = 3.5f;
        r.Timestamp = 72623859790382852ULL;
        return r;
    }
    static const char* Hex() {
        // No entity id leads this body: it opens directly with the start position. Two vectors, a
        // float and a 64-bit time give 8 + 8 + 4 + 8 = 28 bytes.
        return "00 00 A0 3F 00 00 E0 BF 00 00 10 40 00 00 30 C0 00 00 60 40 04 07 06 05 04 03 02 01 ";
    }
};

template <>
struct Sample<EntityNameUpdate> {
    static constexpr const char* Name = "EntityNameUpdate";
    static EntityNameUpdate Value() {
        EntityNameUpdate r;
        r.EntityId = -1007;
        r.DisplayName = "f2ł";
        return r;
    }
    static const char* Hex() { return "11 FC FF FF 05 00 66 32 C5 82 "; }
};

template <>
struct Sample<BulkNpcClear> {
    static constexpr const char* Name = "BulkNpcClear";
    static BulkNpcClear Value() {
        BulkNpcClear r;
        r.EntityIds = {1, -1};
        return r;
    }
    // The count takes four bytes here, 02 00 00 00, followed by 1 and by -1 as FF FF FF FF.
    static const char* Hex() { return "02 00 00 00 01 00 00 00 FF FF FF FF "; }
};

template <>
struct Sample<AoiResyncRequest> {
    static constexpr const char* Name = "AoiResyncRequest";
    static AoiResyncRequest Value() {
        AoiResyncRequest r;
        r.EntityIds = {1, -1};
        return r;
    }
    // The same two ids as in BulkNpcClear, but behind a one-byte count, so 9 bytes instead of 12.
    // The count width belongs to the record and must match on both ends; read with the wrong
    // width, the ids would be taken for part of the count.
    static const char* Hex() { return "02 01 00 00 00 FF FF FF FF "; }
};

template <>
struct Sample<AoiViewPreference> {
    static constexpr const char* Name = "AoiViewPreference";
    static AoiViewPreference Value() {
        AoiViewPreference r;
        r.HideBattleParticipants = true;
        return r;
    }
    static const char* Hex() { return "01 "; }
};

template <>
struct Sample<DayNightCycleInfo> {
    static constexpr const char* Name = "DayNightCycleInfo";
    static DayNightCycleInfo Value() {
        DayNightCycleInfo r;
        r.CycleMs = -10000000003LL;
        r.DayMs = -20000000003LL;
        return r;
    }
    // Both durations are signed 64-bit and fill the body, 16 bytes. Negative lengths make no sense
    // as a cycle but check that the sign is kept.
    static const char* Hex() { return "FD 1B F4 AB FD FF FF FF FD 37 E8 57 FB FF FF FF "; }
};

template <>
struct Sample<EdgePreAuthRequest> {
    static constexpr const char* Name = "EdgePreAuthRequest";
    static EdgePreAuthRequest Value() {
        EdgePreAuthRequest r;
        r.ToMapId = -1007;
        return r;
    }
    static const char* Hex() { return "11 FC FF FF "; }
};

template <>
struct Sample<EdgePreAuthResponse> {
    static constexpr const char* Name = "EdgePreAuthResponse";
    static EdgePreAuthResponse Value() {
        EdgePreAuthResponse r;
        r.Granted = true;
        r.ToMapId = 2007;
        return r;
    }
    static const char* Hex() { return "01 D7 07 00 00 "; }
};

template <>
struct Sample<EdgeTransitionRequest> {
    static constexpr const char* Name = "EdgeTransitionRequest";
    static EdgeTransitionRequest Value() {
        EdgeTransitionRequest r;
        r.NewMapId = -1007;
        r.EntryX = 2.5f;
        r.EntryY = 3.5f;
        return r;
    }
    static const char* Hex() { return "11 FC FF FF 00 00 20 40 00 00 60 40 "; }
};

template <>
struct Sample<EdgeTransitionResponse> {
    static constexpr const char* Name = "EdgeTransitionResponse";
    static EdgeTransitionResponse Value() {
        EdgeTransitionResponse r;
        r.Success = true;
        r.NewMapId = 2007;
        r.EntryX = 3.5f;
        r.EntryY = 4.5f;
        r.DenyReason = static_cast<EdgeTransitionDenyReason>(1);
        r.RetryAfterMs = 6007;
        return r;
    }
    // The deny reason and the retry delay are present even though Success is set: the layout has a
    // fixed 18 bytes and does not branch on the outcome.
    static const char* Hex() { return "01 D7 07 00 00 00 00 60 40 00 00 90 40 01 77 17 00 00 "; }
};

template <>
struct Sample<GatePreAuthRequest> {
    static constexpr const char* Name = "GatePreAuthRequest";
    static GatePreAuthRequest Value() {
        GatePreAuthRequest r;
        r.ToMapId = -1007;
        return r;
    }
    static const char* Hex() { return "11 FC FF FF "; }
};

template <>
struct Sample<GatePreAuthResponse> {
    static constexpr const char* Name = "GatePreAuthResponse";
    static GatePreAuthResponse Value() {
        GatePreAuthResponse r;
        r.Granted = true;
        r.ToMapId = 2007;
        r.ReasonCode = static_cast<GatePreAuthReasonCode>(3);
        r.RequiredLevel = 4007;
        r.CombatLeftMs = -5007;
        return r;
    }
    // The reason byte sits between integers, so the last two start at the unaligned offsets 6 and
    // 10. Nothing is padded, and the body is 14 bytes long.
    static const char* Hex() { return "01 D7 07 00 00 03 A7 0F 00 00 71 EC FF FF "; }
};

template <>
struct Sample<MapChangeRequest> {
    static constexpr const char* Name = "MapChangeRequest";
    static MapChangeRequest Value() {
        MapChangeRequest r;
        r.NewMapId = -1007;
        r.EntryX = 2.5f;
        r.EntryY = 3.5f;
        return r;
    }
    static const char* Hex() { return "11 FC FF FF 00 00 20 40 00 00 60 40 "; }
};

template <>
struct Sample<MapChangeResponse> {
    static constexpr const char* Name = "MapChangeResponse";
    static MapChangeResponse Value() {
        MapChangeResponse r;
        r.Success = true;
        r.NewMapId = 2007;
        r.EntryX = 3.5f;
        r.EntryY = 4.5f;
        return r;
    }
    // These 13 bytes equal the start of the EdgeTransitionResponse sample, which goes on with a
    // reason and a delay. Because decoding leaves trailing bytes unread, the longer body read as
    // this record would not be refused.
    static const char* Hex() { return "01 D7 07 00 00 00 00 60 40 00 00 90 40 "; }
};

template <>
struct Sample<NearestPortTeleportRequest> {
    static constexpr const char* Name = "NearestPortTeleportRequest";
    static NearestPortTeleportRequest Value() {
        NearestPortTeleportRequest r;
        r.Cancel = true;
        return r;
    }
    static const char* Hex() { return "01 "; }
};

template <>
struct Sample<NearestPortTeleportUpdate> {
    static constexpr const char* Name = "NearestPortTeleportUpdate";
    static NearestPortTeleportUpdate Value() {
        NearestPortTeleportUpdate r;
        r.State = static_cast<NearestPortState>(1);
        r.Reason = static_cast<NearestPortReason>(2);
        r.EndsAtMs = -30000000003LL;
        r.TargetMapId = 4007;
        r.EntryX = 5.5f;
        r.EntryY = 6.5f;
        return r;
    }
    // Two one-byte codes, then the end time at offset 2, the map at 10 and the entry point at 14,
    // 22 bytes together.
    static const char* Hex() { return "01 02 FD 53 DC 03 F9 FF FF FF A7 0F 00 00 00 00 B0 40 00 00 D0 40 "; }
};

template <>
struct Sample<NearestPortChannelState> {
    static constexpr const char* Name = "NearestPortChannelState";
    static NearestPortChannelState Value() {
        NearestPortChannelState r;
        r.PlayerId = -1007;
        r.Phase = static_cast<NearestPortChannelPhase>(2);
        r.RemainingMs = -3007;
        return r;
    }
    static const char* Hex() { return "11 FC FF FF 02 41 F4 FF FF "; }
};

template <>
struct Sample<TreasureOpenRequest> {
    static constexpr const char* Name = "TreasureOpenRequest";
    static TreasureOpenRequest Value() {
        TreasureOpenRequest r;
        r.ChestId = -1007;
        return r;
    }
    static const char* Hex() { return "11 FC FF FF "; }
};

template <>
struct Sample<TreasureOpenUpdate> {
    static constexpr const char* Name = "TreasureOpenUpdate";
    static TreasureOpenUpdate Value() {
        TreasureOpenUpdate r;
        r.ChestId = -1007;
        r.OpenerId = 2007;
        r.FactionId = 103;
        r.State = static_cast<TreasureOpenState>(0);
        r.Reason = static_cast<TreasureOpenRejectReason>(1);
        r.RemainingMs = 6007;
        r.Tier = 107;
        return r;
    }
    // After the two ids come three single bytes, 67 for the faction (103), 00 for the state and 01
    // for the reason; then 6007 as 77 17 00 00, and 6B for the tier (107).
    static const char* Hex() { return "11 FC FF FF D7 07 00 00 67 00 01 77 17 00 00 6B "; }
};

template <>
struct Sample<WreckLootRequest> {
    static constexpr const char* Name = "WreckLootRequest";
    static WreckLootRequest Value() {
        WreckLootRequest r;
        r.WreckId = -1007;
        return r;
    }
    static const char* Hex() { return "11 FC FF FF "; }
};

template <>
struct Sample<WreckLootUpdate> {
    static constexpr const char* Name = "WreckLootUpdate";
    static WreckLootUpdate Value() {
        WreckLootUpdate r;
        r.WreckId = -1007;
        r.State = static_cast<WreckLootState>(2);
        r.Reason = static_cast<WreckLootRejectReason>(3);
        r.RemainingMs = 4007;
        return r;
    }
    static const char* Hex() { return "11 FC FF FF 02 03 A7 0F 00 00 "; }
};

template <>
struct Sample<WreckChannelVisual> {
    static constexpr const char* Name = "WreckChannelVisual";
    static WreckChannelVisual Value() {
        WreckChannelVisual r;
        r.WreckId = -1007;
        r.LooterId = 2007;
        r.State = static_cast<WreckChannelVisualState>(3);
        r.RemainingMs = 4007;
        return r;
    }
    // The looter's id follows the wreck's id and there is no reason byte, so this takes 13 bytes
    // against 10 for WreckLootUpdate. The two records describe state and remaining time alike, but
    // their bodies are not interchangeable.
    static const char* Hex() { return "11 FC FF FF D7 07 00 00 03 A7 0F 00 00 "; }
};

}  // namespace QELT::Network::Packets::Samples

/*
 * Turns the session and account records into packet bodies and back, and gives names to their enum
 * values. Each Serialize has a Deserialize that makes the matching reads in the same order; the
 * calls pass bare values without field names, so order and width are the whole format. A change to
 * one side needs the same change on the other, and on every peer that speaks the protocol. Two
 * records depart from the fixed layout: LoginResponse branches on its first field, and
 * LogoutRequest accepts a body without its last one.
 */
#include "protocol/SessionPackets.h"

namespace QELT::Network {

// Returns a string literal, which lives as long as the program and must not be freed.
const char* EnumName(AdminCheat value)
{
    // There is no default label, so a compiler with switch warnings on can point out an enumerator
    // that has no case here.
    switch (value) {
    case AdminCheat::Speed: return "Speed";
    case AdminCheat::Damage: return "Damage";
    case AdminCheat::Heal: return "Heal";
    case AdminCheat::Invisible: return "Invisible";
    case AdminCheat::MapWide: return "MapWide";
    }
    // Reached for a number without an enumerator, such as 5. An enum with a fixed underlying type
    // may hold any value of that type, so a caller must test for nullptr before it prints or
    // compares the name.
    return nullptr;
}

}  // namespace QELT::Network

namespace QELT::Network::Packets {

// The numbers run from 0 to 8 and then jump to 255, so a value from 9 to 254 leaves the switch and
// yields nullptr. Unknown is a real member with its own name, not the answer for unlisted values.
const char* EnumName(LoginErrorCode value)
{
    switch (value) {
    case LoginErrorCode::None: return "None";
    case LoginErrorCode::InvalidCredentials: return "InvalidCredentials";
    case LoginErrorCode::TermsNotAccepted: return "TermsNotAccepted";
    case LoginErrorCode::RateLimited: return "RateLimited";
    case LoginErrorCode::ServerError: return "ServerError";
    case LoginErrorCode::DeviceTokenRejected: return "DeviceTokenRejected";
    case LoginErrorCode::AccountBlocked: return "AccountBlocked";
    case LoginErrorCode::BannedFriendlyKills: return "BannedFriendlyKills";
    case LoginErrorCode::ServerBusy: return "ServerBusy";
    case LoginErrorCode::Unknown: return "Unknown";
    }
    return nullptr;
}

// Names the values 0 and 1; any other value gives nullptr.
const char* EnumName(LoginQueueReason value)
{
    switch (value) {
    case LoginQueueReason::Busy: return "Busy";
    case LoginQueueReason::ServerLoad: return "ServerLoad";
    }
    return nullptr;
}

// Values from 13 to 254 have no name and give nullptr, while 255 gives "Unknown".
const char* EnumName(RegisterErrorCode value)
{
    switch (value) {
    case RegisterErrorCode::None: return "None";
    case RegisterErrorCode::EmailInvalid: return "EmailInvalid";
    case RegisterErrorCode::NicknameInvalid: return "NicknameInvalid";
    case RegisterErrorCode::PasswordTooShort: return "PasswordTooShort";
    case RegisterErrorCode::PasswordTooLong: return "PasswordTooLong";
    case RegisterErrorCode::PasswordTooCommon: return "PasswordTooCommon";
    case RegisterErrorCode::EmailTaken: return "EmailTaken";
    case RegisterErrorCode::NicknameTaken: return "NicknameTaken";
    case RegisterErrorCode::RateLimited: return "RateLimited";
    case RegisterErrorCode::ServerError: return "ServerError";
    case RegisterErrorCode::ServerBusy: return "ServerBusy";
    case RegisterErrorCode::NicknameReserved: return "NicknameReserved";
    case RegisterErrorCode::ReferrerNotFound: return "ReferrerNotFound";
    case RegisterErrorCode::Unknown: return "Unknown";
    }
    return nullptr;
}

// Serves both steps of the password reset, since the code response and the confirm response share
// this enum.
const char* EnumName(PasswordResetErrorCode value)
{
    switch (value) {
    case PasswordResetErrorCode::None: return "None";
    case PasswordResetErrorCode::InvalidCode: return "InvalidCode";
    case PasswordResetErrorCode::RateLimited: return "RateLimited";
    case PasswordResetErrorCode::EmailUnavailable: return "EmailUnavailable";
    case PasswordResetErrorCode::ServerError: return "ServerError";
    case PasswordResetErrorCode::TooShort: return "TooShort";
    case PasswordResetErrorCode::TooLong: return "TooLong";
    case PasswordResetErrorCode::TooCommon: return "TooCommon";
    case PasswordResetErrorCode::Unknown: return "Unknown";
    }
    return nullptr;
}

// The same word can have another number in another enum: ServerError is 7 here and 4 in
// LoginErrorCode. A raw code must therefore be cast to the enum of its own response before it is
// named.
const char* EnumName(NicknameChangeErrorCode value)
{
    switch (value) {
    case NicknameChangeErrorCode::None: return "None";
    case NicknameChangeErrorCode::Invalid: return "Invalid";
    case NicknameChangeErrorCode::Unchanged: return "Unchanged";
    case NicknameChangeErrorCode::Taken: return "Taken";
    case NicknameChangeErrorCode::NotEnoughGold: return "NotEnoughGold";
    case NicknameChangeErrorCode::PriceChanged: return "PriceChanged";
    case NicknameChangeErrorCode::Busy: return "Busy";
    case NicknameChangeErrorCode::ServerError: return "ServerError";
    case NicknameChangeErrorCode::Reserved: return "Reserved";
    case NicknameChangeErrorCode::Unknown: return "Unknown";
    }
    return nullptr;
}

// TooShort, TooLong and TooCommon are 2, 3 and 4 here but 5, 6 and 7 in PasswordResetErrorCode, so
// the two sets of codes cannot be exchanged.
const char* EnumName(PasswordChangeErrorCode value)
{
    switch (value) {
    case PasswordChangeErrorCode::None: return "None";
    case PasswordChangeErrorCode::WrongPassword: return "WrongPassword";
    case PasswordChangeErrorCode::TooShort: return "TooShort";
    case PasswordChangeErrorCode::TooLong: return "TooLong";
    case PasswordChangeErrorCode::TooCommon: return "TooCommon";
    case PasswordChangeErrorCode::SameAsCurrent: return "SameAsCurrent";
    case PasswordChangeErrorCode::RateLimited: return "RateLimited";
    case PasswordChangeErrorCode::ServerError: return "ServerError";
    case PasswordChangeErrorCode::Unknown: return "Unknown";
    }
    return nullptr;
}

// AcceptTermsVersion is written even when it is empty, so the reader can expect four fields in
// each body.
void PlayerLoginRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteString(Email);
    writer.WriteString(Password);
    writer.WriteBool(RememberMe);
    writer.WriteString(AcceptTermsVersion);
}

// Each read is a statement of its own, which fixes the order. As arguments of one function call
// the reads would run in an unspecified order and could swap Email and Password.
void PlayerLoginRequest::Deserialize(ByteReader& reader)
{
    Email = reader.ReadString();
    Password = reader.ReadString();
    RememberMe = reader.ReadBool();
    AcceptTermsVersion = reader.ReadString();
}

void DeviceLoginRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteString(Token);
    writer.WriteString(AcceptTermsVersion);
}

void DeviceLoginRequest::Deserialize(ByteReader& reader)
{
    Token = reader.ReadString();
    AcceptTermsVersion = reader.ReadString();
}

void DeviceTokenForgetRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteString(Token);
}

void DeviceTokenForgetRequest::Deserialize(ByteReader& reader)
{
    Token = reader.ReadString();
}

// The three numbers are u16, so EtaSeconds can express at most 65535 seconds, a little over 18
// hours. A longer estimate has to be limited before it is stored in the record.
void LoginQueueStatus::Serialize(ByteWriter& writer) const
{
    writer.WriteU16(Position);
    writer.WriteU16(QueueLength);
    writer.WriteU16(EtaSeconds);
    WriteEnum8(writer, Reason);
}

void LoginQueueStatus::Deserialize(ByteReader& reader)
{
    Position = reader.ReadU16();
    QueueLength = reader.ReadU16();
    EtaSeconds = reader.ReadU16();
    Reason = ReadEnum8<LoginQueueReason>(reader);
}

// Nickname travels between Email and Password. All three are strings, so a swapped pair would
// still decode and would only show up as wrong values.
void RegisterAccountRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteString(Email);
    writer.WriteString(Nickname);
    writer.WriteString(Password);
    writer.WriteBool(RememberMe);
    writer.WriteI32(ReferrerId);
}

void RegisterAccountRequest::Deserialize(ByteReader& reader)
{
    Email = reader.ReadString();
    Nickname = reader.ReadString();
    Password = reader.ReadString();
    RememberMe = reader.ReadBool();
    ReferrerId = reader.ReadI32();
}

// ErrorCode and RetryMinutes are written on success too, unlike in LoginResponse, so this body has
// one layout for both outcomes.
void RegisterAccountResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Success);
    WriteEnum8(writer, ErrorCode);
    writer.WriteI32(RetryMinutes);
}

void RegisterAccountResponse::Deserialize(ByteReader& reader)
{
    Success = reader.ReadBool();
    ErrorCode = ReadEnum8<RegisterErrorCode>(reader);
    RetryMinutes = reader.ReadI32();
}

void PasswordResetCodeRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteString(Email);
    writer.WriteString(Language);
}

void PasswordResetCodeRequest::Deserialize(ByteReader& reader)
{
    Email = reader.ReadString();
    Language = reader.ReadString();
}

// Has no Success flag, unlike the confirm response; the outcome is carried by ErrorCode, with None
// for no error.
void PasswordResetCodeResponse::Serialize(ByteWriter& writer) const
{
    WriteEnum8(writer, ErrorCode);
    writer.WriteI32(RetryMinutes);
}

void PasswordResetCodeResponse::Deserialize(ByteReader& reader)
{
    ErrorCode = ReadEnum8<PasswordResetErrorCode>(reader);
    RetryMinutes = reader.ReadI32();
}

void PasswordResetConfirmRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteString(Email);
    writer.WriteString(Code);
    writer.WriteString(NewPassword);
}

void PasswordResetConfirmRequest::Deserialize(ByteReader& reader)
{
    Email = reader.ReadString();
    Code = reader.ReadString();
    NewPassword = reader.ReadString();
}

void PasswordResetConfirmResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Success);
    WriteEnum8(writer, ErrorCode);
    writer.WriteI32(RetryMinutes);
}

void PasswordResetConfirmResponse::Deserialize(ByteReader& reader)
{
    Success = reader.ReadBool();
    ErrorCode = ReadEnum8<PasswordResetErrorCode>(reader);
    RetryMinutes = reader.ReadI32();
}

void PlayerReadyRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteU64(SessionToken);
    writer.WriteBool(HideBattleParticipants);
}

void PlayerReadyRequest::Deserialize(ByteReader& reader)
{
    SessionToken = reader.ReadU64();
    HideBattleParticipants = reader.ReadBool();
}

// The wire order is the order of these calls, not that of the struct members. A field inserted in
// the middle shifts everything after it for a peer that does not know it.
void PlayerShipDataResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteI32(MaxHP);
    writer.WriteI32(CurrentHP);
    writer.WriteI32(Level);
    writer.WriteF32(DefaultSpeed);
    writer.WriteI32(DefaultDamage);
    writer.WriteF32(RepairAmount);
    writer.WriteI32(DesignId);
    writer.WriteF32(AttackRange);
    writer.WriteF32(ReloadTime);
    writer.WriteI32(MapId);
    writer.WriteF32(SpeedBoostMultiplier);
    writer.WriteF32(SpeedBoostDuration);
    writer.WriteF32(SpeedBoostCooldown);
    writer.WriteF32(BoostCooldownRemainingS);
    writer.WriteI32(RegenAmount);
    writer.WriteF32(RegenInterval);
    writer.WriteF32(RegenDelay);
    writer.WriteF32(InitialX);
    writer.WriteF32(InitialY);
    writer.WriteBool(IsMoving);
    writer.WriteF32(DestinationX);
    writer.WriteF32(DestinationY);
    writer.WriteF32(CritChance);
    writer.WriteI32(LevelPoints);
    writer.WriteI32(OwnedSkillsMask);
    // The count is one byte wide, so it can express at most 255 entries. Reader and writer must
    // name the same CountWidth, or the first bytes of the list would be taken for part of the
    // count.
    WriteU8List(writer, CountWidth::U8, PendingTiers);
    writer.WriteString(PlayerName);
    writer.WriteF32(SlowFieldCooldownRemainingS);
    writer.WriteU8(FactionId);
    writer.WriteI32(GuildId);
    writer.WriteString(GuildTag);
    writer.WriteU8(GuildRole);
    writer.WriteI64(FactionChangeAvailableAtUnixMs);
    WriteI32List(writer, CountWidth::U16, OwnedDesigns);
    writer.WriteU8(ActiveBook);
    writer.WriteI64(RegisteredAtUnixMs);
    writer.WriteI32(SpeedDesignId);
    WriteI32List(writer, CountWidth::U16, OwnedSpeedDesigns);
    writer.WriteI32(ProjectileDesignId);
    WriteI32List(writer, CountWidth::U16, OwnedProjectileDesigns);
    // Written here although the struct declares it next to LevelPoints. Moving it to match the
    // declaration would make a peer read the wrong bytes from LevelPoints onwards.
    writer.WriteI32(BattlePoints);
    writer.WriteI32(TeleportDesignId);
    WriteI32List(writer, CountWidth::U16, OwnedTeleportDesigns);
    writer.WriteF32(CritMultiplier);
    // The breakdown rows have their own encoding, shared through StatBreakdown, so their layout is
    // changed there and not here.
    StatBreakdown::Write(writer, Breakdown);
    writer.WriteBool(RegenEnabled);
    // The two Ms countdowns are whole milliseconds in an i32, while the countdowns ending in
    // RemainingS are f32. Mixing up the two kinds would be wrong by a factor of 1000.
    writer.WriteI32(RespawnRemainingMs);
    writer.WriteI32(CombatTagRemainingMs);
    writer.WriteF32(TrajectorySpeed);
    writer.WriteI64(BuiltAtMs);
    writer.WriteF32(InvisibilityCooldownRemainingS);
    WriteI32List(writer, CountWidth::U16, OwnedEmotes);
    // The wheel has a one-byte count, while OwnedEmotes just before it has a two-byte count.
    WriteI32List(writer, CountWidth::U8, EmoteWheel);
    writer.WriteBool(PrologueDone);
    writer.WriteI64(FactionChangeCooldownMs);
}

// Assigns every member, lists included, so a record that is reused keeps nothing from an earlier
// packet and needs no reset first.
void PlayerShipDataResponse::Deserialize(ByteReader& reader)
{
    MaxHP = reader.ReadI32();
    CurrentHP = reader.ReadI32();
    Level = reader.ReadI32();
    DefaultSpeed = reader.ReadF32();
    DefaultDamage = reader.ReadI32();
    RepairAmount = reader.ReadF32();
    DesignId = reader.ReadI32();
    AttackRange = reader.ReadF32();
    ReloadTime = reader.ReadF32();
    MapId = reader.ReadI32();
    SpeedBoostMultiplier = reader.ReadF32();
    SpeedBoostDuration = reader.ReadF32();
    SpeedBoostCooldown = reader.ReadF32();
    BoostCooldownRemainingS = reader.ReadF32();
    RegenAmount = reader.ReadI32();
    RegenInterval = reader.ReadF32();
    RegenDelay = reader.ReadF32();
    InitialX = reader.ReadF32();
    InitialY = reader.ReadF32();
    IsMoving = reader.ReadBool();
    DestinationX = reader.ReadF32();
    DestinationY = reader.ReadF32();
    CritChance = reader.ReadF32();
    LevelPoints = reader.ReadI32();
    OwnedSkillsMask = reader.ReadI32();
    // The returned list replaces the old one; entries are not appended to it.
    PendingTiers = ReadU8List(reader, CountWidth::U8);
    PlayerName = reader.ReadString();
    SlowFieldCooldownRemainingS = reader.ReadF32();
    FactionId = reader.ReadU8();
    GuildId = reader.ReadI32();
    GuildTag = reader.ReadString();
    GuildRole = reader.ReadU8();
    FactionChangeAvailableAtUnixMs = reader.ReadI64();
    OwnedDesigns = ReadI32List(reader, CountWidth::U16);
    ActiveBook = reader.ReadU8();
    RegisteredAtUnixMs = reader.ReadI64();
    SpeedDesignId = reader.ReadI32();
    OwnedSpeedDesigns = ReadI32List(reader, CountWidth::U16);
    ProjectileDesignId = reader.ReadI32();
    OwnedProjectileDesigns = ReadI32List(reader, CountWidth::U16);
    // Must stay between OwnedProjectileDesigns and TeleportDesignId to mirror Serialize.
    BattlePoints = reader.ReadI32();
    TeleportDesignId = reader.ReadI32();
    OwnedTeleportDesigns = ReadI32List(reader, CountWidth::U16);
    CritMultiplier = reader.ReadF32();
    Breakdown = StatBreakdown::Read(reader);
    RegenEnabled = reader.ReadBool();
    RespawnRemainingMs = reader.ReadI32();
    CombatTagRemainingMs = reader.ReadI32();
    TrajectorySpeed = reader.ReadF32();
    BuiltAtMs = reader.ReadI64();
    InvisibilityCooldownRemainingS = reader.ReadF32();
    OwnedEmotes = ReadI32List(reader, CountWidth::U16);
    EmoteWheel = ReadI32List(reader, CountWidth::U8);
    PrologueDone = reader.ReadBool();
    FactionChangeCooldownMs = reader.ReadI64();
}

void LogoutCancelRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteU64(SessionToken);
}

void LogoutCancelRequest::Deserialize(ByteReader& reader)
{
    SessionToken = reader.ReadU64();
}

// Reason goes out as a plain byte, so a value other than ReasonRejectedDead passes through
// unchanged.
void LogoutCancelled::Serialize(ByteWriter& writer) const
{
    writer.WriteU8(Reason);
}

void LogoutCancelled::Deserialize(ByteReader& reader)
{
    Reason = reader.ReadU8();
}

// Nothing is written because the packet type alone carries the message. The pair of empty methods
// gives the record the same interface as the others, so generic code can handle it without a
// special case.
void LogoutComplete::Serialize(ByteWriter&) const {}

void LogoutComplete::Deserialize(ByteReader&) {}

void AccountInfoRequest::Serialize(ByteWriter&) const {}

void AccountInfoRequest::Deserialize(ByteReader&) {}

void AccountInfoResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteString(Nickname);
    writer.WriteI64(FreeNicknameChangeAtUnixMs);
    writer.WriteI32(NicknameChangeGoldCost);
}

void AccountInfoResponse::Deserialize(ByteReader& reader)
{
    Nickname = reader.ReadString();
    FreeNicknameChangeAtUnixMs = reader.ReadI64();
    NicknameChangeGoldCost = reader.ReadI32();
}

void NicknameChangeRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteString(NewNickname);
    writer.WriteBool(AcceptPaid);
}

void NicknameChangeRequest::Deserialize(ByteReader& reader)
{
    NewNickname = reader.ReadString();
    AcceptPaid = reader.ReadBool();
}

// Nickname, FreeNicknameChangeAtUnixMs and Paid are written whatever Success says, so a receiver
// has to look at Success before it acts on them.
void NicknameChangeResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Success);
    WriteEnum8(writer, ErrorCode);
    writer.WriteString(Nickname);
    writer.WriteI64(FreeNicknameChangeAtUnixMs);
    writer.WriteBool(Paid);
}

void NicknameChangeResponse::Deserialize(ByteReader& reader)
{
    Success = reader.ReadBool();
    ErrorCode = ReadEnum8<NicknameChangeErrorCode>(reader);
    Nickname = reader.ReadString();
    FreeNicknameChangeAtUnixMs = reader.ReadI64();
    Paid = reader.ReadBool();
}

void PasswordChangeRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteString(CurrentPassword);
    writer.WriteString(NewPassword);
    writer.WriteBool(ReissueDeviceToken);
}

void PasswordChangeRequest::Deserialize(ByteReader& reader)
{
    CurrentPassword = reader.ReadString();
    NewPassword = reader.ReadString();
    ReissueDeviceToken = reader.ReadBool();
}

// DeviceToken is written in each case, and an empty string stands for no new token.
void PasswordChangeResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Success);
    WriteEnum8(writer, ErrorCode);
    writer.WriteI32(RetryMinutes);
    writer.WriteString(DeviceToken);
}

void PasswordChangeResponse::Deserialize(ByteReader& reader)
{
    Success = reader.ReadBool();
    ErrorCode = ReadEnum8<PasswordChangeErrorCode>(reader);
    RetryMinutes = reader.ReadI32();
    DeviceToken = reader.ReadString();
}

void ActionResult::Serialize(ByteWriter& writer) const
{
    // Packet types travel as u16, so this field does not go through WriteEnum8 as the error codes
    // do. The cast is needed because a scoped enum does not convert to an integer by itself.
    writer.WriteU16(static_cast<std::uint16_t>(Request));
    writer.WriteBool(Ok);
    writer.WriteString(LocKey);
}

void ActionResult::Deserialize(ByteReader& reader)
{
    // The cast accepts any 16-bit number, including one without a PacketType member, so code that
    // switches on Request needs a path for unknown values.
    Request = static_cast<PacketType>(reader.ReadU16());
    Ok = reader.ReadBool();
    LocKey = reader.ReadString();
}

void AdminCheatToggle::Serialize(ByteWriter& writer) const
{
    WriteEnum8(writer, Cheat);
    // Sent as a raw byte and not as a bool, so the value is passed on exactly as the sender set
    // it.
    writer.WriteU8(Enable);
}

void AdminCheatToggle::Deserialize(ByteReader& reader)
{
    Cheat = ReadEnum8<AdminCheat>(reader);
    Enable = reader.ReadU8();
}

void AdminCheatState::Serialize(ByteWriter& writer) const
{
    // One bit per cheat, at the position of its enum value: Speed (0) and Heal (2) together give 1
    // + 4 = 5, and all five cheats give 31. The byte has room for enum values up to 7.
    writer.WriteU8(Mask);
}

void AdminCheatState::Deserialize(ByteReader& reader)
{
    Mask = reader.ReadU8();
}

// Only the group that belongs to the outcome is written. A value set in the other group is lost on
// the way: RetryMinutes = 5 with Success = true arrives as 0.
void LoginResponse::Serialize(ByteWriter& writer) const
{
    writer.WriteBool(Success);
    if (Success) {
        writer.WriteU64(SessionToken);
        writer.WriteI32(PlayerId);
        writer.WriteString(DeviceToken);
    } else {
        writer.WriteString(ErrorMessage);
        WriteEnum8(writer, ErrorCode);
        writer.WriteI32(RetryMinutes);
        writer.WriteString(RequiredTermsVersion);
    }
}

// The record is reset first because only one group is read below. Without that, a record that held
// a successful login and then decodes a failure would keep the old SessionToken, PlayerId and
// DeviceToken, and would compare unequal to a fresh copy of the same failure.
void LoginResponse::Deserialize(ByteReader& reader)
{
    *this = LoginResponse{};
    // Has to be read before anything else, since it decides how the following bytes are
    // understood.
    Success = reader.ReadBool();
    if (Success) {
        SessionToken = reader.ReadU64();
        PlayerId = reader.ReadI32();
        DeviceToken = reader.ReadString();
    } else {
        ErrorMessage = reader.ReadString();
        ErrorCode = ReadEnum8<LoginErrorCode>(reader);
        RetryMinutes = reader.ReadI32();
        RequiredTermsVersion = reader.ReadString();
    }
}

// Timestamp has to stay the last field, because the reader recognises its absence by the bytes
// left after SessionToken.
void LogoutRequest::Serialize(ByteWriter& writer) const
{
    writer.WriteU64(SessionToken);
    writer.WriteU64(Timestamp);
}

void LogoutRequest::Deserialize(ByteReader& reader)
{
    SessionToken = reader.ReadU64();
    // After the token, a 16-byte body has 8 bytes left and the timestamp is read; an 8-byte body
    // has none left and gives 0. With 1 to 7 bytes left the result is also 0 and those bytes stay
    // unread. The test counts everything left in the reader, so the reader must end where this
    // body ends. A sent 0 and a missing timestamp look the same afterwards.
    Timestamp = reader.Remaining() >= 8 ? reader.ReadU64() : 0;
}

}  // namespace QELT::Network::Packets

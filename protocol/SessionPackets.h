#pragma once
// Session and account messages: login, registration, password reset, the
// login queue, ready, the own ship data, logout, account settings, the
// generic action result and administrator cheats. Each record writes and
// reads its body in wire order; the packet type is passed by the sender.
//
// Passwords and tokens travel in these records; nothing here logs them.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/PacketType.h"
#include "protocol/ProgressionEncodings.h"
#include "protocol/WireFields.h"

namespace QELT::Network {

// An administrator cheat; in a cheat mask bit n stands for the cheat of value n.
enum class AdminCheat : std::uint8_t {
    Speed = 0,
    Damage = 1,
    Heal = 2,
    Invisible = 3,
    MapWide = 4,
};
// The member's name, or nullptr for a value without one.
const char* EnumName(AdminCheat value);

}  // namespace QELT::Network

namespace QELT::Network::Packets {

// Why a login failed.
enum class LoginErrorCode : std::uint8_t {
    None = 0,
    InvalidCredentials = 1,
    TermsNotAccepted = 2,
    RateLimited = 3,
    ServerError = 4,
    DeviceTokenRejected = 5,
    AccountBlocked = 6,
    BannedFriendlyKills = 7,
    ServerBusy = 8,
    Unknown = 255,
};
// The member's name, or nullptr for a value without one.
const char* EnumName(LoginErrorCode value);

// Why a login waits in the queue.
enum class LoginQueueReason : std::uint8_t {
    Busy = 0,
    ServerLoad = 1,
};
// The member's name, or nullptr for a value without one.
const char* EnumName(LoginQueueReason value);

// Why a registration failed.
enum class RegisterErrorCode : std::uint8_t {
    None = 0,
    EmailInvalid = 1,
    NicknameInvalid = 2,
    PasswordTooShort = 3,
    PasswordTooLong = 4,
    PasswordTooCommon = 5,
    EmailTaken = 6,
    NicknameTaken = 7,
    RateLimited = 8,
    ServerError = 9,
    ServerBusy = 10,
    NicknameReserved = 11,
    ReferrerNotFound = 12,
    Unknown = 255,
};
// The member's name, or nullptr for a value without one.
const char* EnumName(RegisterErrorCode value);

// Why a password-reset step failed.
enum class PasswordResetErrorCode : std::uint8_t {
    None = 0,
    InvalidCode = 1,
    RateLimited = 2,
    EmailUnavailable = 3,
    ServerError = 4,
    TooShort = 5,
    TooLong = 6,
    TooCommon = 7,
    Unknown = 255,
};
// The member's name, or nullptr for a value without one.
const char* EnumName(PasswordResetErrorCode value);

// Why a nickname change failed.
enum class NicknameChangeErrorCode : std::uint8_t {
    None = 0,
    Invalid = 1,
    Unchanged = 2,
    Taken = 3,
    NotEnoughGold = 4,
    PriceChanged = 5,
    Busy = 6,
    ServerError = 7,
    Reserved = 8,
    Unknown = 255,
};
// The member's name, or nullptr for a value without one.
const char* EnumName(NicknameChangeErrorCode value);

// Why a password change failed.
enum class PasswordChangeErrorCode : std::uint8_t {
    None = 0,
    WrongPassword = 1,
    TooShort = 2,
    TooLong = 3,
    TooCommon = 4,
    SameAsCurrent = 5,
    RateLimited = 6,
    ServerError = 7,
    Unknown = 255,
};
// The member's name, or nullptr for a value without one.
const char* EnumName(PasswordChangeErrorCode value);

// 3, to server: log in with e-mail and password.
struct PlayerLoginRequest {
    std::string Email;
    std::string Password;
    bool RememberMe = false;
    std::string AcceptTermsVersion;  // the terms version just accepted, empty otherwise

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const PlayerLoginRequest&) const = default;
};

// 4, to server: log in with a remembered device token.
struct DeviceLoginRequest {
    std::string Token;  // device token from an earlier login
    std::string AcceptTermsVersion;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const DeviceLoginRequest&) const = default;
};

// 12, to server: revoke a device token.
struct DeviceTokenForgetRequest {
    std::string Token;  // the device token to revoke

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const DeviceTokenForgetRequest&) const = default;
};

// 6, to client: the outcome of a login. The body branches on Success:
// true carries SessionToken, PlayerId, DeviceToken; false carries ErrorMessage,
// ErrorCode, RetryMinutes, RequiredTermsVersion. The other group is neither
// written nor read and keeps its empty values.
struct LoginResponse {
    bool Success = false;
    std::uint64_t SessionToken = 0;
    std::int32_t PlayerId = 0;
    std::string DeviceToken;  // empty when none was issued
    std::string ErrorMessage;
    LoginErrorCode ErrorCode{};
    std::int32_t RetryMinutes = 0;
    std::string RequiredTermsVersion;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const LoginResponse&) const = default;
};

// 16, to client: the login waits in the queue.
struct LoginQueueStatus {
    std::uint16_t Position = 0;
    std::uint16_t QueueLength = 0;
    std::uint16_t EtaSeconds = 0;
    LoginQueueReason Reason{};

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const LoginQueueStatus&) const = default;
};

// 168, to server: create an account.
struct RegisterAccountRequest {
    std::string Email;
    std::string Nickname;
    std::string Password;
    bool RememberMe = false;
    std::int32_t ReferrerId = 0;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const RegisterAccountRequest&) const = default;
};

// 169, to client: the outcome of a registration.
struct RegisterAccountResponse {
    bool Success = false;
    RegisterErrorCode ErrorCode{};
    std::int32_t RetryMinutes = 0;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const RegisterAccountResponse&) const = default;
};

// 170, to server: mail a password-reset code.
struct PasswordResetCodeRequest {
    std::string Email;
    std::string Language;  // interface language code, empty when none is set

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const PasswordResetCodeRequest&) const = default;
};

// 171, to client: the outcome of a reset-code request.
struct PasswordResetCodeResponse {
    PasswordResetErrorCode ErrorCode{};
    std::int32_t RetryMinutes = 0;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const PasswordResetCodeResponse&) const = default;
};

// 172, to server: set a new password with a reset code.
struct PasswordResetConfirmRequest {
    std::string Email;
    std::string Code;  // the code the player received
    std::string NewPassword;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const PasswordResetConfirmRequest&) const = default;
};

// 173, to client: the outcome of a password reset.
struct PasswordResetConfirmResponse {
    bool Success = false;
    PasswordResetErrorCode ErrorCode{};
    std::int32_t RetryMinutes = 0;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const PasswordResetConfirmResponse&) const = default;
};

// 9 (PlayerReady), to server: the client has loaded and is ready.
struct PlayerReadyRequest {
    std::uint64_t SessionToken = 0;
    bool HideBattleParticipants = false;  // the player's setting

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const PlayerReadyRequest&) const = default;
};

// 7, to server: ask to log out. Timestamp is optional on reading: when fewer
// than 8 bytes follow SessionToken it reads as 0. Both fields are always written.
struct LogoutRequest {
    std::uint64_t SessionToken = 0;
    std::uint64_t Timestamp = 0;  // server ms when the player asked to log out

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const LogoutRequest&) const = default;
};

// 5, to client: the own ship and player data. Fields are declared in their
// natural groups; Serialize/Deserialize follow the wire order (BattlePoints travels
// after OwnedProjectileDesigns). PendingTiers and EmoteWheel have u8 counts, the
// other lists u16 counts.
struct PlayerShipDataResponse {
    std::int32_t MaxHP = 0;
    std::int32_t CurrentHP = 0;
    std::int32_t Level = 0;
    float DefaultSpeed = 0.0f;
    std::int32_t DefaultDamage = 0;
    float RepairAmount = 0.0f;
    std::int32_t DesignId = 0;
    float AttackRange = 0.0f;
    float ReloadTime = 0.0f;
    std::int32_t MapId = 0;
    float SpeedBoostMultiplier = 0.0f;
    float SpeedBoostDuration = 0.0f;
    float SpeedBoostCooldown = 0.0f;
    float BoostCooldownRemainingS = 0.0f;
    std::int32_t RegenAmount = 0;
    float RegenInterval = 0.0f;
    float RegenDelay = 0.0f;
    float InitialX = 0.0f;
    float InitialY = 0.0f;
    bool IsMoving = false;
    float DestinationX = 0.0f;
    float DestinationY = 0.0f;
    float CritChance = 0.0f;
    std::int32_t LevelPoints = 0;
    std::int32_t BattlePoints = 0;
    std::int32_t OwnedSkillsMask = 0;
    std::vector<std::uint8_t> PendingTiers;
    std::string PlayerName;
    float SlowFieldCooldownRemainingS = 0.0f;
    std::uint8_t FactionId = 0;
    std::int32_t GuildId = 0;  // 0 when none
    std::string GuildTag;
    std::uint8_t GuildRole = 0;
    std::int64_t FactionChangeAvailableAtUnixMs = 0;
    std::vector<std::int32_t> OwnedDesigns;
    std::uint8_t ActiveBook = 0;
    std::int64_t RegisteredAtUnixMs = 0;
    std::int32_t SpeedDesignId = 0;
    std::vector<std::int32_t> OwnedSpeedDesigns;
    std::int32_t ProjectileDesignId = 0;
    std::vector<std::int32_t> OwnedProjectileDesigns;
    std::int32_t TeleportDesignId = 0;
    std::vector<std::int32_t> OwnedTeleportDesigns;
    float CritMultiplier = 0.0f;
    std::vector<StatBreakdownEntry> Breakdown;
    bool RegenEnabled = false;
    std::int32_t RespawnRemainingMs = 0;
    std::int32_t CombatTagRemainingMs = 0;
    float TrajectorySpeed = 0.0f;
    std::int64_t BuiltAtMs = 0;  // server ms when built
    float InvisibilityCooldownRemainingS = 0.0f;
    std::vector<std::int32_t> OwnedEmotes;
    std::vector<std::int32_t> EmoteWheel;
    bool PrologueDone = false;  // first battle played
    std::int64_t FactionChangeCooldownMs = 0;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const PlayerShipDataResponse&) const = default;
};

// 118, to server: cancel a pending logout.
struct LogoutCancelRequest {
    std::uint64_t SessionToken = 0;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const LogoutCancelRequest&) const = default;
};

// 119, to client: the pending logout was cancelled.
struct LogoutCancelled {
    static constexpr std::uint8_t ReasonRejectedDead = 9;
    std::uint8_t Reason = 0;  // ReasonRejectedDead or a value passed on unnamed

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const LogoutCancelled&) const = default;
};

// 120, to client: the logout is done. Empty body.
struct LogoutComplete {

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const LogoutComplete&) const = default;
};

// 183, to server: ask for the account settings. Empty body.
struct AccountInfoRequest {

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const AccountInfoRequest&) const = default;
};

// 184, to client: the account settings.
struct AccountInfoResponse {
    std::string Nickname;
    std::int64_t FreeNicknameChangeAtUnixMs = 0;  // from then on a nickname change is free
    std::int32_t NicknameChangeGoldCost = 0;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const AccountInfoResponse&) const = default;
};

// 185, to server: change the nickname.
struct NicknameChangeRequest {
    std::string NewNickname;
    bool AcceptPaid = false;  // the player accepts paying the gold price

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const NicknameChangeRequest&) const = default;
};

// 186, to client: the outcome of a nickname change.
struct NicknameChangeResponse {
    bool Success = false;
    NicknameChangeErrorCode ErrorCode{};
    std::string Nickname;
    std::int64_t FreeNicknameChangeAtUnixMs = 0;
    bool Paid = false;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const NicknameChangeResponse&) const = default;
};

// 187, to server: change the password.
struct PasswordChangeRequest {
    std::string CurrentPassword;
    std::string NewPassword;
    bool ReissueDeviceToken = false;  // the account is remembered here: ask for a new device token

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const PasswordChangeRequest&) const = default;
};

// 188, to client: the outcome of a password change.
struct PasswordChangeResponse {
    bool Success = false;
    PasswordChangeErrorCode ErrorCode{};
    std::int32_t RetryMinutes = 0;
    std::string DeviceToken;  // the new device token, empty when none

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const PasswordChangeResponse&) const = default;
};

// 253, to client: the generic outcome of a request.
struct ActionResult {
    static constexpr const char* FailedKey = "common.action_failed";
    PacketType Request{};  // the request this answers
    bool Ok = false;
    std::string LocKey;  // localisation key, may be empty

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const ActionResult&) const = default;
};

// 131, to server: switch an administrator cheat.
struct AdminCheatToggle {
    AdminCheat Cheat{};
    std::uint8_t Enable = 0;  // 1 on, 0 off

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const AdminCheatToggle&) const = default;
};

// 132, to client: the administrator cheats now on.
struct AdminCheatState {
    std::uint8_t Mask = 0;  // the cheats now on, bit n for AdminCheat n

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const AdminCheatState&) const = default;
};

}  // namespace QELT::Network::Packets

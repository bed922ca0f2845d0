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
#include "protocol/RecordIo.h"

namespace QELT::Network {

// An administrator cheat; in a cheat mask bit n stands for the cheat of value n.
enum class AdminCheat : std::uint8_t {
    Speed = 0,
    Damage = 1,
    Heal = 2,
    Invisible = 3,
    MapWide = 4,
};
inline constexpr Packets::EnumNames<AdminCheat, 5> AdminCheatNames{{{
    {AdminCheat::Speed, "Speed"},
    {AdminCheat::Damage, "Damage"},
    {AdminCheat::Heal, "Heal"},
    {AdminCheat::Invisible, "Invisible"},
    {AdminCheat::MapWide, "MapWide"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(AdminCheat value) {
    return AdminCheatNames.Find(value);
}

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
inline constexpr EnumNames<LoginErrorCode, 10> LoginErrorCodeNames{{{
    {LoginErrorCode::None, "None"},
    {LoginErrorCode::InvalidCredentials, "InvalidCredentials"},
    {LoginErrorCode::TermsNotAccepted, "TermsNotAccepted"},
    {LoginErrorCode::RateLimited, "RateLimited"},
    {LoginErrorCode::ServerError, "ServerError"},
    {LoginErrorCode::DeviceTokenRejected, "DeviceTokenRejected"},
    {LoginErrorCode::AccountBlocked, "AccountBlocked"},
    {LoginErrorCode::BannedFriendlyKills, "BannedFriendlyKills"},
    {LoginErrorCode::ServerBusy, "ServerBusy"},
    {LoginErrorCode::Unknown, "Unknown"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(LoginErrorCode value) {
    return LoginErrorCodeNames.Find(value);
}

// Why a login waits in the queue.
enum class LoginQueueReason : std::uint8_t {
    Busy = 0,
    ServerLoad = 1,
};
inline constexpr EnumNames<LoginQueueReason, 2> LoginQueueReasonNames{{{
    {LoginQueueReason::Busy, "Busy"},
    {LoginQueueReason::ServerLoad, "ServerLoad"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(LoginQueueReason value) {
    return LoginQueueReasonNames.Find(value);
}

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
inline constexpr EnumNames<RegisterErrorCode, 14> RegisterErrorCodeNames{{{
    {RegisterErrorCode::None, "None"},
    {RegisterErrorCode::EmailInvalid, "EmailInvalid"},
    {RegisterErrorCode::NicknameInvalid, "NicknameInvalid"},
    {RegisterErrorCode::PasswordTooShort, "PasswordTooShort"},
    {RegisterErrorCode::PasswordTooLong, "PasswordTooLong"},
    {RegisterErrorCode::PasswordTooCommon, "PasswordTooCommon"},
    {RegisterErrorCode::EmailTaken, "EmailTaken"},
    {RegisterErrorCode::NicknameTaken, "NicknameTaken"},
    {RegisterErrorCode::RateLimited, "RateLimited"},
    {RegisterErrorCode::ServerError, "ServerError"},
    {RegisterErrorCode::ServerBusy, "ServerBusy"},
    {RegisterErrorCode::NicknameReserved, "NicknameReserved"},
    {RegisterErrorCode::ReferrerNotFound, "ReferrerNotFound"},
    {RegisterErrorCode::Unknown, "Unknown"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(RegisterErrorCode value) {
    return RegisterErrorCodeNames.Find(value);
}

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
inline constexpr EnumNames<PasswordResetErrorCode, 9> PasswordResetErrorCodeNames{{{
    {PasswordResetErrorCode::None, "None"},
    {PasswordResetErrorCode::InvalidCode, "InvalidCode"},
    {PasswordResetErrorCode::RateLimited, "RateLimited"},
    {PasswordResetErrorCode::EmailUnavailable, "EmailUnavailable"},
    {PasswordResetErrorCode::ServerError, "ServerError"},
    {PasswordResetErrorCode::TooShort, "TooShort"},
    {PasswordResetErrorCode::TooLong, "TooLong"},
    {PasswordResetErrorCode::TooCommon, "TooCommon"},
    {PasswordResetErrorCode::Unknown, "Unknown"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(PasswordResetErrorCode value) {
    return PasswordResetErrorCodeNames.Find(value);
}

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
inline constexpr EnumNames<NicknameChangeErrorCode, 10> NicknameChangeErrorCodeNames{{{
    {NicknameChangeErrorCode::None, "None"},
    {NicknameChangeErrorCode::Invalid, "Invalid"},
    {NicknameChangeErrorCode::Unchanged, "Unchanged"},
    {NicknameChangeErrorCode::Taken, "Taken"},
    {NicknameChangeErrorCode::NotEnoughGold, "NotEnoughGold"},
    {NicknameChangeErrorCode::PriceChanged, "PriceChanged"},
    {NicknameChangeErrorCode::Busy, "Busy"},
    {NicknameChangeErrorCode::ServerError, "ServerError"},
    {NicknameChangeErrorCode::Reserved, "Reserved"},
    {NicknameChangeErrorCode::Unknown, "Unknown"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(NicknameChangeErrorCode value) {
    return NicknameChangeErrorCodeNames.Find(value);
}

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
inline constexpr EnumNames<PasswordChangeErrorCode, 9> PasswordChangeErrorCodeNames{{{
    {PasswordChangeErrorCode::None, "None"},
    {PasswordChangeErrorCode::WrongPassword, "WrongPassword"},
    {PasswordChangeErrorCode::TooShort, "TooShort"},
    {PasswordChangeErrorCode::TooLong, "TooLong"},
    {PasswordChangeErrorCode::TooCommon, "TooCommon"},
    {PasswordChangeErrorCode::SameAsCurrent, "SameAsCurrent"},
    {PasswordChangeErrorCode::RateLimited, "RateLimited"},
    {PasswordChangeErrorCode::ServerError, "ServerError"},
    {PasswordChangeErrorCode::Unknown, "Unknown"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(PasswordChangeErrorCode value) {
    return PasswordChangeErrorCodeNames.Find(value);
}

// 3, to server: log in with e-mail and password.
struct PlayerLoginRequest {
    std::string Email;
    std::string Password;
    bool RememberMe = false;
    std::string AcceptTermsVersion;  // the terms version just accepted, empty otherwise

    template <class Io>
    void Fields(Io& io) {
        io.Str(Email);
        io.Str(Password);
        io.Bool(RememberMe);
        io.Str(AcceptTermsVersion);
    }
    QELT_RECORD_IO
    bool operator==(const PlayerLoginRequest&) const = default;
};

// 4, to server: log in with a remembered device token.
struct DeviceLoginRequest {
    std::string Token;  // device token from an earlier login
    std::string AcceptTermsVersion;

    template <class Io>
    void Fields(Io& io) {
        io.Str(Token);
        io.Str(AcceptTermsVersion);
    }
    QELT_RECORD_IO
    bool operator==(const DeviceLoginRequest&) const = default;
};

// 12, to server: revoke a device token.
struct DeviceTokenForgetRequest {
    std::string Token;  // the device token to revoke

    template <class Io>
    void Fields(Io& io) {
        io.Str(Token);
    }
    QELT_RECORD_IO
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

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        if (Success) {
            io.U64(SessionToken);
            io.I32(PlayerId);
            io.Str(DeviceToken);
        } else {
            io.Str(ErrorMessage);
            io.Enum(ErrorCode);
            io.I32(RetryMinutes);
            io.Str(RequiredTermsVersion);
        }
    }
    QELT_RECORD_IO_WHOLE
    bool operator==(const LoginResponse&) const = default;
};

// 16, to client: the login waits in the queue.
struct LoginQueueStatus {
    std::uint16_t Position = 0;
    std::uint16_t QueueLength = 0;
    std::uint16_t EtaSeconds = 0;
    LoginQueueReason Reason{};

    template <class Io>
    void Fields(Io& io) {
        io.U16(Position);
        io.U16(QueueLength);
        io.U16(EtaSeconds);
        io.Enum(Reason);
    }
    QELT_RECORD_IO
    bool operator==(const LoginQueueStatus&) const = default;
};

// 168, to server: create an account.
struct RegisterAccountRequest {
    std::string Email;
    std::string Nickname;
    std::string Password;
    bool RememberMe = false;
    std::int32_t ReferrerId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Str(Email);
        io.Str(Nickname);
        io.Str(Password);
        io.Bool(RememberMe);
        io.I32(ReferrerId);
    }
    QELT_RECORD_IO
    bool operator==(const RegisterAccountRequest&) const = default;
};

// 169, to client: the outcome of a registration.
struct RegisterAccountResponse {
    bool Success = false;
    RegisterErrorCode ErrorCode{};
    std::int32_t RetryMinutes = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.Enum(ErrorCode);
        io.I32(RetryMinutes);
    }
    QELT_RECORD_IO
    bool operator==(const RegisterAccountResponse&) const = default;
};

// 170, to server: mail a password-reset code.
struct PasswordResetCodeRequest {
    std::string Email;
    std::string Language;  // interface language code, empty when none is set

    template <class Io>
    void Fields(Io& io) {
        io.Str(Email);
        io.Str(Language);
    }
    QELT_RECORD_IO
    bool operator==(const PasswordResetCodeRequest&) const = default;
};

// 171, to client: the outcome of a reset-code request.
struct PasswordResetCodeResponse {
    PasswordResetErrorCode ErrorCode{};
    std::int32_t RetryMinutes = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(ErrorCode);
        io.I32(RetryMinutes);
    }
    QELT_RECORD_IO
    bool operator==(const PasswordResetCodeResponse&) const = default;
};

// 172, to server: set a new password with a reset code.
struct PasswordResetConfirmRequest {
    std::string Email;
    std::string Code;  // the code the player received
    std::string NewPassword;

    template <class Io>
    void Fields(Io& io) {
        io.Str(Email);
        io.Str(Code);
        io.Str(NewPassword);
    }
    QELT_RECORD_IO
    bool operator==(const PasswordResetConfirmRequest&) const = default;
};

// 173, to client: the outcome of a password reset.
struct PasswordResetConfirmResponse {
    bool Success = false;
    PasswordResetErrorCode ErrorCode{};
    std::int32_t RetryMinutes = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.Enum(ErrorCode);
        io.I32(RetryMinutes);
    }
    QELT_RECORD_IO
    bool operator==(const PasswordResetConfirmResponse&) const = default;
};

// 9 (PlayerReady), to server: the client has loaded and is ready.
struct PlayerReadyRequest {
    std::uint64_t SessionToken = 0;
    bool HideBattleParticipants = false;  // the player's setting

    template <class Io>
    void Fields(Io& io) {
        io.U64(SessionToken);
        io.Bool(HideBattleParticipants);
    }
    QELT_RECORD_IO
    bool operator==(const PlayerReadyRequest&) const = default;
};

// 7, to server: ask to log out. Timestamp is optional on reading: when fewer
// than 8 bytes follow SessionToken it reads as 0. Both fields are always written.
struct LogoutRequest {
    std::uint64_t SessionToken = 0;
    std::uint64_t Timestamp = 0;  // server ms when the player asked to log out

    template <class Io>
    void Fields(Io& io) {
        io.U64(SessionToken);
        if (io.Tail(8)) io.U64(Timestamp);
    }
    QELT_RECORD_IO_WHOLE
    bool operator==(const LogoutRequest&) const = default;
};

// 5, to client: the own ship and player data. Fields are declared in their
// natural groups; Fields follows the wire order (BattlePoints travels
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

    template <class Io>
    void Fields(Io& io) {
        io.I32(MaxHP);
        io.I32(CurrentHP);
        io.I32(Level);
        io.F32(DefaultSpeed);
        io.I32(DefaultDamage);
        io.F32(RepairAmount);
        io.I32(DesignId);
        io.F32(AttackRange);
        io.F32(ReloadTime);
        io.I32(MapId);
        io.F32(SpeedBoostMultiplier);
        io.F32(SpeedBoostDuration);
        io.F32(SpeedBoostCooldown);
        io.F32(BoostCooldownRemainingS);
        io.I32(RegenAmount);
        io.F32(RegenInterval);
        io.F32(RegenDelay);
        io.F32(InitialX);
        io.F32(InitialY);
        io.Bool(IsMoving);
        io.F32(DestinationX);
        io.F32(DestinationY);
        io.F32(CritChance);
        io.I32(LevelPoints);
        io.I32(OwnedSkillsMask);
        io.List(CountWidth::U8, PendingTiers);
        io.Str(PlayerName);
        io.F32(SlowFieldCooldownRemainingS);
        io.U8(FactionId);
        io.I32(GuildId);
        io.Str(GuildTag);
        io.U8(GuildRole);
        io.I64(FactionChangeAvailableAtUnixMs);
        io.List(CountWidth::U16, OwnedDesigns);
        io.U8(ActiveBook);
        io.I64(RegisteredAtUnixMs);
        io.I32(SpeedDesignId);
        io.List(CountWidth::U16, OwnedSpeedDesigns);
        io.I32(ProjectileDesignId);
        io.List(CountWidth::U16, OwnedProjectileDesigns);
        io.I32(BattlePoints);  // declared after LevelPoints
        io.I32(TeleportDesignId);
        io.List(CountWidth::U16, OwnedTeleportDesigns);
        io.F32(CritMultiplier);
        StatBreakdown::Field(io, Breakdown);
        io.Bool(RegenEnabled);
        io.I32(RespawnRemainingMs);
        io.I32(CombatTagRemainingMs);
        io.F32(TrajectorySpeed);
        io.I64(BuiltAtMs);
        io.F32(InvisibilityCooldownRemainingS);
        io.List(CountWidth::U16, OwnedEmotes);
        io.List(CountWidth::U8, EmoteWheel);
        io.Bool(PrologueDone);
        io.I64(FactionChangeCooldownMs);
    }
    QELT_RECORD_IO
    bool operator==(const PlayerShipDataResponse&) const = default;
};

// 118, to server: cancel a pending logout.
struct LogoutCancelRequest {
    std::uint64_t SessionToken = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U64(SessionToken);
    }
    QELT_RECORD_IO
    bool operator==(const LogoutCancelRequest&) const = default;
};

// 119, to client: the pending logout was cancelled.
struct LogoutCancelled {
    static constexpr std::uint8_t ReasonRejectedDead = 9;
    std::uint8_t Reason = 0;  // ReasonRejectedDead or a value passed on unnamed

    template <class Io>
    void Fields(Io& io) {
        io.U8(Reason);
    }
    QELT_RECORD_IO
    bool operator==(const LogoutCancelled&) const = default;
};

// 120, to client: the logout is done. Empty body.
struct LogoutComplete {
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const LogoutComplete&) const = default;
};

// 183, to server: ask for the account settings. Empty body.
struct AccountInfoRequest {
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const AccountInfoRequest&) const = default;
};

// 184, to client: the account settings.
struct AccountInfoResponse {
    std::string Nickname;
    std::int64_t FreeNicknameChangeAtUnixMs = 0;  // from then on a nickname change is free
    std::int32_t NicknameChangeGoldCost = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Str(Nickname);
        io.I64(FreeNicknameChangeAtUnixMs);
        io.I32(NicknameChangeGoldCost);
    }
    QELT_RECORD_IO
    bool operator==(const AccountInfoResponse&) const = default;
};

// 185, to server: change the nickname.
struct NicknameChangeRequest {
    std::string NewNickname;
    bool AcceptPaid = false;  // the player accepts paying the gold price

    template <class Io>
    void Fields(Io& io) {
        io.Str(NewNickname);
        io.Bool(AcceptPaid);
    }
    QELT_RECORD_IO
    bool operator==(const NicknameChangeRequest&) const = default;
};

// 186, to client: the outcome of a nickname change.
struct NicknameChangeResponse {
    bool Success = false;
    NicknameChangeErrorCode ErrorCode{};
    std::string Nickname;
    std::int64_t FreeNicknameChangeAtUnixMs = 0;
    bool Paid = false;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.Enum(ErrorCode);
        io.Str(Nickname);
        io.I64(FreeNicknameChangeAtUnixMs);
        io.Bool(Paid);
    }
    QELT_RECORD_IO
    bool operator==(const NicknameChangeResponse&) const = default;
};

// 187, to server: change the password.
struct PasswordChangeRequest {
    std::string CurrentPassword;
    std::string NewPassword;
    bool ReissueDeviceToken = false;  // the account is remembered here: ask for a new device token

    template <class Io>
    void Fields(Io& io) {
        io.Str(CurrentPassword);
        io.Str(NewPassword);
        io.Bool(ReissueDeviceToken);
    }
    QELT_RECORD_IO
    bool operator==(const PasswordChangeRequest&) const = default;
};

// 188, to client: the outcome of a password change.
struct PasswordChangeResponse {
    bool Success = false;
    PasswordChangeErrorCode ErrorCode{};
    std::int32_t RetryMinutes = 0;
    std::string DeviceToken;  // the new device token, empty when none

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.Enum(ErrorCode);
        io.I32(RetryMinutes);
        io.Str(DeviceToken);
    }
    QELT_RECORD_IO
    bool operator==(const PasswordChangeResponse&) const = default;
};

// 253, to client: the generic outcome of a request.
struct ActionResult {
    static constexpr const char* FailedKey = "common.action_failed";
    PacketType Request{};  // the request this answers
    bool Ok = false;
    std::string LocKey;  // localisation key, may be empty

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Request);  // u16
        io.Bool(Ok);
        io.Str(LocKey);
    }
    QELT_RECORD_IO
    bool operator==(const ActionResult&) const = default;
};

// 131, to server: switch an administrator cheat.
struct AdminCheatToggle {
    AdminCheat Cheat{};
    std::uint8_t Enable = 0;  // 1 on, 0 off

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Cheat);
        io.U8(Enable);
    }
    QELT_RECORD_IO
    bool operator==(const AdminCheatToggle&) const = default;
};

// 132, to client: the administrator cheats now on.
struct AdminCheatState {
    std::uint8_t Mask = 0;  // the cheats now on, bit n for AdminCheat n

    template <class Io>
    void Fields(Io& io) {
        io.U8(Mask);
    }
    QELT_RECORD_IO
    bool operator==(const AdminCheatState&) const = default;
};

}  // namespace QELT::Network::Packets

#pragma once
// Guild messages: founding, invitations, applications, kicks, roles, leaving,
// the captaincy, member lists with presence, the faction and tag push of any
// ship, public guild information, the generic guild result and the guild's
// faction-change vote. Lists of this family are i32-counted.
//
// Tags, names and queries are kept exactly as they came: they are other
// players' text, and whatever puts them into rich text escapes them there.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// A member's rank in a guild (Role and NewRole fields).
enum class GuildRole : std::uint8_t {
    None = 0,
    Sailor = 1,
    Lieutenant = 2,
    Captain = 3,
};
inline constexpr EnumNames<GuildRole, 4> GuildRoleNames{{{
    {GuildRole::None, "None"},
    {GuildRole::Sailor, "Sailor"},
    {GuildRole::Lieutenant, "Lieutenant"},
    {GuildRole::Captain, "Captain"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(GuildRole value) {
    return GuildRoleNames.Find(value);
}

// Why a guild or faction request failed (0 is success; there is no Unknown).
enum class GuildReasonCode : std::uint8_t {
    Ok = 0,
    NoFaction = 1,
    AlreadyInGuild = 2,
    FactionCooldown = 3,
    InGuildCannotChangeFaction = 4,
    LevelTooLow = 5,
    NotEnoughGold = 6,
    TagTaken = 7,
    TagInvalid = 8,
    GuildFull = 9,
    NotSameFaction = 10,
    NoPermission = 11,
    NotFound = 12,
    CannotLeaveAsCaptain = 13,
    TargetNotInGuild = 14,
    NotOnSafeHaven = 15,
    TargetAlreadyInGuild = 16,
    InviteExpired = 17,
    AlreadyInvited = 18,
    AlreadyApplied = 19,
    CannotTargetSelf = 20,
    SameFactionAlready = 21,
    InvalidFaction = 22,
    TooManyPending = 23,
    ServerError = 24,
    SignedUpForIslandBattle = 25,
    GuildIsBattleChallenger = 26,
    FactionVoteWindowClosed = 27,
    FactionVoteAlreadyActive = 28,
    FactionVoteNotActive = 29,
    FactionVoteAlreadyApproved = 30,
    GuildHasBattleCommitment = 31,
    FactionVoteNotUnanimous = 32,
    GuildFactionCooldown = 33,
    CaptainLevelTooLow = 34,
    FactionShareBelowFloor = 35,
    FactionShareAboveCeiling = 36,
    CaptainTenureTooShort = 37,
    JoinCooldown = 38,
    ApplicantJoinCooldown = 39,
};
inline constexpr EnumNames<GuildReasonCode, 40> GuildReasonCodeNames{{{
    {GuildReasonCode::Ok, "Ok"},
    {GuildReasonCode::NoFaction, "NoFaction"},
    {GuildReasonCode::AlreadyInGuild, "AlreadyInGuild"},
    {GuildReasonCode::FactionCooldown, "FactionCooldown"},
    {GuildReasonCode::InGuildCannotChangeFaction, "InGuildCannotChangeFaction"},
    {GuildReasonCode::LevelTooLow, "LevelTooLow"},
    {GuildReasonCode::NotEnoughGold, "NotEnoughGold"},
    {GuildReasonCode::TagTaken, "TagTaken"},
    {GuildReasonCode::TagInvalid, "TagInvalid"},
    {GuildReasonCode::GuildFull, "GuildFull"},
    {GuildReasonCode::NotSameFaction, "NotSameFaction"},
    {GuildReasonCode::NoPermission, "NoPermission"},
    {GuildReasonCode::NotFound, "NotFound"},
    {GuildReasonCode::CannotLeaveAsCaptain, "CannotLeaveAsCaptain"},
    {GuildReasonCode::TargetNotInGuild, "TargetNotInGuild"},
    {GuildReasonCode::NotOnSafeHaven, "NotOnSafeHaven"},
    {GuildReasonCode::TargetAlreadyInGuild, "TargetAlreadyInGuild"},
    {GuildReasonCode::InviteExpired, "InviteExpired"},
    {GuildReasonCode::AlreadyInvited, "AlreadyInvited"},
    {GuildReasonCode::AlreadyApplied, "AlreadyApplied"},
    {GuildReasonCode::CannotTargetSelf, "CannotTargetSelf"},
    {GuildReasonCode::SameFactionAlready, "SameFactionAlready"},
    {GuildReasonCode::InvalidFaction, "InvalidFaction"},
    {GuildReasonCode::TooManyPending, "TooManyPending"},
    {GuildReasonCode::ServerError, "ServerError"},
    {GuildReasonCode::SignedUpForIslandBattle, "SignedUpForIslandBattle"},
    {GuildReasonCode::GuildIsBattleChallenger, "GuildIsBattleChallenger"},
    {GuildReasonCode::FactionVoteWindowClosed, "FactionVoteWindowClosed"},
    {GuildReasonCode::FactionVoteAlreadyActive, "FactionVoteAlreadyActive"},
    {GuildReasonCode::FactionVoteNotActive, "FactionVoteNotActive"},
    {GuildReasonCode::FactionVoteAlreadyApproved, "FactionVoteAlreadyApproved"},
    {GuildReasonCode::GuildHasBattleCommitment, "GuildHasBattleCommitment"},
    {GuildReasonCode::FactionVoteNotUnanimous, "FactionVoteNotUnanimous"},
    {GuildReasonCode::GuildFactionCooldown, "GuildFactionCooldown"},
    {GuildReasonCode::CaptainLevelTooLow, "CaptainLevelTooLow"},
    {GuildReasonCode::FactionShareBelowFloor, "FactionShareBelowFloor"},
    {GuildReasonCode::FactionShareAboveCeiling, "FactionShareAboveCeiling"},
    {GuildReasonCode::CaptainTenureTooShort, "CaptainTenureTooShort"},
    {GuildReasonCode::JoinCooldown, "JoinCooldown"},
    {GuildReasonCode::ApplicantJoinCooldown, "ApplicantJoinCooldown"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(GuildReasonCode value) {
    return GuildReasonCodeNames.Find(value);
}

// --- list entries ---------------------------------------------------------------------

struct GuildMemberEntry {
    static constexpr std::size_t WireSize = 12;  // i32, empty string, u8, bool, i32
    std::int32_t PlayerId = 0;
    std::string Name;
    GuildRole Role = GuildRole::None;
    bool Online = false;
    std::int32_t LevelPoints = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Name);
        io.Enum(Role);
        io.Bool(Online);
        io.I32(LevelPoints);
    }
    QELT_RECORD_IO
    bool operator==(const GuildMemberEntry&) const = default;
};

struct GuildInviteEntry {
    static constexpr std::size_t WireSize = 16;
    std::int32_t GuildId = 0;
    std::string Tag;
    std::string InviterName;
    std::int64_t ExpiresAt = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.Str(Tag);
        io.Str(InviterName);
        io.I64(ExpiresAt);
    }
    QELT_RECORD_IO
    bool operator==(const GuildInviteEntry&) const = default;
};

struct GuildSentInviteEntry {
    static constexpr std::size_t WireSize = 14;
    std::int32_t PlayerId = 0;
    std::string Name;
    std::int64_t ExpiresAt = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Name);
        io.I64(ExpiresAt);
    }
    QELT_RECORD_IO
    bool operator==(const GuildSentInviteEntry&) const = default;
};

struct GuildApplicationEntry {
    static constexpr std::size_t WireSize = 6;
    std::int32_t PlayerId = 0;
    std::string Name;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Name);
    }
    QELT_RECORD_IO
    bool operator==(const GuildApplicationEntry&) const = default;
};

struct GuildMyApplicationEntry {
    static constexpr std::size_t WireSize = 14;
    std::int32_t GuildId = 0;
    std::string Tag;
    std::int64_t ExpiresAt = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.Str(Tag);
        io.I64(ExpiresAt);
    }
    QELT_RECORD_IO
    bool operator==(const GuildMyApplicationEntry&) const = default;
};

struct GuildFactionVoteMemberEntry {
    static constexpr std::size_t WireSize = 9;
    std::int32_t PlayerId = 0;
    std::string Name;
    GuildRole Role = GuildRole::None;
    bool Online = false;
    bool Approved = false;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Name);
        io.Enum(Role);
        io.Bool(Online);
        io.Bool(Approved);
    }
    QELT_RECORD_IO
    bool operator==(const GuildFactionVoteMemberEntry&) const = default;
};

// --- records with one field ---------------------------------------------------------------
// Several requests carry only a player id, a guild id or a text; each keeps its
// own type so that a request cannot be sent under another's number by mistake.

namespace Detail {

template <class Marker>
struct TargetPlayerRecord {
    std::int32_t TargetPlayerId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(TargetPlayerId);
    }
    QELT_RECORD_IO
    bool operator==(const TargetPlayerRecord&) const = default;
};

template <class Marker>
struct GuildIdRecord {
    std::int32_t GuildId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
    }
    QELT_RECORD_IO
    bool operator==(const GuildIdRecord&) const = default;
};

template <class Marker>
struct TagRecord {
    std::string Tag;

    template <class Io>
    void Fields(Io& io) {
        io.Str(Tag);
    }
    QELT_RECORD_IO
    bool operator==(const TagRecord&) const = default;
};

template <class Marker>
struct EmptyRecord {
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const EmptyRecord&) const = default;
};

}  // namespace Detail

// 69, to server: found a guild with a tag.
using GuildCreateRequest = Detail::TagRecord<struct GuildCreateRequestTag>;

// 70, to client: the answer to 69.
struct GuildCreateResult {
    bool Success = false;
    std::int32_t GuildId = 0;
    std::string Tag;
    GuildReasonCode ReasonCode = GuildReasonCode::Ok;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.I32(GuildId);
        io.Str(Tag);
        io.Enum(ReasonCode);
    }
    QELT_RECORD_IO
    bool operator==(const GuildCreateResult&) const = default;
};

// 71, to server: invite a player by id into the own guild.
using GuildInviteRequest = Detail::TargetPlayerRecord<struct GuildInviteRequestTag>;

// 73, to server: accept or decline a received invitation.
struct GuildInviteResponse {
    std::int32_t GuildId = 0;
    bool Accept = false;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.Bool(Accept);
    }
    QELT_RECORD_IO
    bool operator==(const GuildInviteResponse&) const = default;
};

// 74, to server: apply to a guild by id.
using GuildApplyRequest = Detail::GuildIdRecord<struct GuildApplyRequestTag>;

// 75, to client: a player applied to the own guild.
struct GuildApplicationNotify {
    std::int32_t GuildId = 0;
    std::int32_t ApplicantPlayerId = 0;
    std::string ApplicantName;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.I32(ApplicantPlayerId);
        io.Str(ApplicantName);
    }
    QELT_RECORD_IO
    bool operator==(const GuildApplicationNotify&) const = default;
};

// 76, to server: accept or reject an applicant.
struct GuildApplicationDecision {
    std::int32_t GuildId = 0;
    std::int32_t ApplicantPlayerId = 0;
    bool Accept = false;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.I32(ApplicantPlayerId);
        io.Bool(Accept);
    }
    QELT_RECORD_IO
    bool operator==(const GuildApplicationDecision&) const = default;
};

// 77, to server: remove a member.
using GuildKickRequest = Detail::TargetPlayerRecord<struct GuildKickRequestTag>;

// 78, to server: set a member's role.
struct GuildRoleChangeRequest {
    std::int32_t TargetPlayerId = 0;
    GuildRole NewRole = GuildRole::None;

    template <class Io>
    void Fields(Io& io) {
        io.I32(TargetPlayerId);
        io.Enum(NewRole);
    }
    QELT_RECORD_IO
    bool operator==(const GuildRoleChangeRequest&) const = default;
};

// 79, to server: leave the own guild. Empty body.
using GuildLeaveRequest = Detail::EmptyRecord<struct GuildLeaveRequestTag>;

// 80, to server: hand the captaincy to a member.
using GuildTransferCaptainRequest = Detail::TargetPlayerRecord<struct GuildTransferCaptainRequestTag>;

// 81, to server: one operation of the guild's faction-change vote.
struct GuildFactionVoteRequest {
    static constexpr std::uint8_t OpStart = 1;
    static constexpr std::uint8_t OpApprove = 2;
    static constexpr std::uint8_t OpCancel = 3;
    static constexpr std::uint8_t OpApply = 4;

    std::uint8_t Op = 0;
    std::uint8_t TargetFactionId = 0;  // the target for OpStart, 0 for the others

    template <class Io>
    void Fields(Io& io) {
        io.U8(Op);
        io.U8(TargetFactionId);
    }
    QELT_RECORD_IO
    bool operator==(const GuildFactionVoteRequest&) const = default;
};

// 82, to server: ask for the vote state. Empty body.
using GuildFactionVoteStateRequest = Detail::EmptyRecord<struct GuildFactionVoteStateRequestTag>;

// 83, to server: ask for a guild's member list.
using GuildMemberListRequest = Detail::GuildIdRecord<struct GuildMemberListRequestTag>;

// 84 (and 89, the roster push, with the same body), to client: a guild's members.
struct GuildMemberListResponse {
    std::int32_t GuildId = 0;
    std::string Tag;
    std::uint8_t FactionId = 0;
    std::vector<GuildMemberEntry> Members;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.Str(Tag);
        io.U8(FactionId);
        io.Records(CountWidth::I32, Members, GuildMemberEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const GuildMemberListResponse&) const = default;
};

// 85, to server: ask for the invitations the player received. Empty body.
using GuildInviteListRequest = Detail::EmptyRecord<struct GuildInviteListRequestTag>;

// 86, to client: the invitations the player received.
struct GuildInviteListResponse {
    std::vector<GuildInviteEntry> Invites;

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::I32, Invites, GuildInviteEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const GuildInviteListResponse&) const = default;
};

// 87, to client: the result of a guild request without a reply of its own.
struct GuildActionResult {
    std::uint16_t Action = 0;  // the packet number of the request answered
    bool Success = false;
    GuildReasonCode ReasonCode = GuildReasonCode::Ok;
    std::uint8_t ThresholdPct = 0;
    std::int64_t AvailableAtUnixMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U16(Action);
        io.Bool(Success);
        io.Enum(ReasonCode);
        io.U8(ThresholdPct);
        io.I64(AvailableAtUnixMs);
    }
    QELT_RECORD_IO
    bool operator==(const GuildActionResult&) const = default;
};

// 88, to client: a ship's faction or guild tag changed (the own ship too).
struct FactionGuildUpdate {
    std::int32_t EntityId = 0;
    std::uint8_t FactionId = 0;
    std::string GuildTag;  // empty: no guild

    template <class Io>
    void Fields(Io& io) {
        io.I32(EntityId);
        io.U8(FactionId);
        io.Str(GuildTag);
    }
    QELT_RECORD_IO
    bool operator==(const FactionGuildUpdate&) const = default;
};

// 97, to server: ask for the invitations the own guild sent. Empty body.
using GuildSentInviteListRequest = Detail::EmptyRecord<struct GuildSentInviteListRequestTag>;

// 98, to client: the invitations the own guild sent.
struct GuildSentInviteListResponse {
    std::vector<GuildSentInviteEntry> Invites;

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::I32, Invites, GuildSentInviteEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const GuildSentInviteListResponse&) const = default;
};

// 99, to server: invite a player named by a typed text.
struct GuildInviteByKeyRequest {
    std::string Query;

    template <class Io>
    void Fields(Io& io) {
        io.Str(Query);
    }
    QELT_RECORD_IO
    bool operator==(const GuildInviteByKeyRequest&) const = default;
};

// 108, to server: withdraw an invitation.
using GuildInviteCancelRequest = Detail::TargetPlayerRecord<struct GuildInviteCancelRequestTag>;

// 109, to server: ask for the applications to the own guild. Empty body.
using GuildApplicationListRequest = Detail::EmptyRecord<struct GuildApplicationListRequestTag>;

// 110, to client: the applications to a guild.
struct GuildApplicationListResponse {
    std::int32_t GuildId = 0;
    std::vector<GuildApplicationEntry> Applications;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.Records(CountWidth::I32, Applications, GuildApplicationEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const GuildApplicationListResponse&) const = default;
};

// 111, to server: apply to the guild with a tag.
using GuildApplyByTagRequest = Detail::TagRecord<struct GuildApplyByTagRequestTag>;

// 112, to server: ask for the player's own pending applications. Empty body.
using GuildMyApplicationListRequest = Detail::EmptyRecord<struct GuildMyApplicationListRequestTag>;

// 113, to client: the player's own pending applications.
struct GuildMyApplicationListResponse {
    std::vector<GuildMyApplicationEntry> Applications;

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::I32, Applications, GuildMyApplicationEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const GuildMyApplicationListResponse&) const = default;
};

// 114, to server: withdraw the player's application.
using GuildApplicationCancelRequest = Detail::GuildIdRecord<struct GuildApplicationCancelRequestTag>;

// 129, to server: ask for a guild's public information.
using GuildPublicInfoRequest = Detail::GuildIdRecord<struct GuildPublicInfoRequestTag>;

// 130, to client: a guild's public information.
struct GuildPublicInfoResponse {
    std::int32_t GuildId = 0;
    bool Found = false;
    std::string Tag;
    std::uint8_t FactionId = 0;
    std::int32_t MemberCount = 0;
    std::int32_t CaptainPlayerId = 0;
    std::string CaptainName;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.Bool(Found);
        io.Str(Tag);
        io.U8(FactionId);
        io.I32(MemberCount);
        io.I32(CaptainPlayerId);
        io.Str(CaptainName);
    }
    QELT_RECORD_IO
    bool operator==(const GuildPublicInfoResponse&) const = default;
};

// 162, to client: the own guild's faction-change vote.
struct GuildFactionVoteState {
    std::int32_t GuildId = 0;  // 0: no state
    std::uint8_t CurrentFactionId = 0;
    bool VoteActive = false;
    std::uint8_t TargetFactionId = 0;
    std::int32_t StartedByPlayerId = 0;
    std::int64_t StartedAtUnixMs = 0;
    std::int64_t ExpiresAtUnixMs = 0;
    bool WindowEnabled = false;
    bool WindowOpen = false;
    std::int64_t WindowOpensAtUnixMs = 0;
    std::int64_t WindowClosesAtUnixMs = 0;
    bool CanStart = false;
    bool CanApprove = false;
    bool CanCancel = false;
    bool CanApply = false;
    std::int64_t GuildChangeAvailableAtUnixMs = 0;
    std::uint8_t RequiredCaptainLevel = 0;
    std::uint8_t StartBlockedReason = 0;  // kept, read nowhere
    std::int16_t CaptainLevel = 0;        // 0 or less while the captain is offline
    std::int64_t CaptainReadyAtUnixMs = 0;
    bool IsBattleChallenger = false;
    std::vector<GuildFactionVoteMemberEntry> Members;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.U8(CurrentFactionId);
        io.Bool(VoteActive);
        io.U8(TargetFactionId);
        io.I32(StartedByPlayerId);
        io.I64(StartedAtUnixMs);
        io.I64(ExpiresAtUnixMs);
        io.Bool(WindowEnabled);
        io.Bool(WindowOpen);
        io.I64(WindowOpensAtUnixMs);
        io.I64(WindowClosesAtUnixMs);
        io.Bool(CanStart);
        io.Bool(CanApprove);
        io.Bool(CanCancel);
        io.Bool(CanApply);
        io.I64(GuildChangeAvailableAtUnixMs);
        io.U8(RequiredCaptainLevel);
        io.U8(StartBlockedReason);
        io.I16(CaptainLevel);
        io.I64(CaptainReadyAtUnixMs);
        io.Bool(IsBattleChallenger);
        io.Records(CountWidth::I32, Members, GuildFactionVoteMemberEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const GuildFactionVoteState&) const = default;
};

// 199, to client: a member came online or went offline.
struct GuildMemberPresence {
    std::int32_t GuildId = 0;
    std::int32_t PlayerId = 0;
    bool Online = false;

    template <class Io>
    void Fields(Io& io) {
        io.I32(GuildId);
        io.I32(PlayerId);
        io.Bool(Online);
    }
    QELT_RECORD_IO
    bool operator==(const GuildMemberPresence&) const = default;
};

// 209, to server: ask for the founding conditions. Empty body.
using GuildCreateInfoRequest = Detail::EmptyRecord<struct GuildCreateInfoRequestTag>;

// 210, to client: the founding conditions.
struct GuildCreateInfoResponse {
    std::int32_t MinLevel = 0;
    std::int64_t GoldCost = 0;
    std::int64_t JoinAvailableAtUnixMs = 0;
    std::int64_t RejoinCooldownMs = 0;
    std::int64_t IbOwnGuildTenureMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(MinLevel);
        io.I64(GoldCost);
        io.I64(JoinAvailableAtUnixMs);
        io.I64(RejoinCooldownMs);
        io.I64(IbOwnGuildTenureMs);
    }
    QELT_RECORD_IO
    bool operator==(const GuildCreateInfoResponse&) const = default;
};

}  // namespace QELT::Network::Packets

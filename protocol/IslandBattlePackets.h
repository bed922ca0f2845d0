#pragma once
// Island-battle messages of the organisational half: the event state with the
// rules, registration, signup, rosters, the state-stale notice, the guild
// rankings and the challenges. Each record writes and reads its body in wire
// order; the packet type is passed by the sender.
//
// Sides travel as u8: 0 attack, 1 defend, 255 none; the one exception is
// IslandBattleEventEntry::MySignupSide (0 none, 1 attack, 2 defend). Fields
// that carry an enumeration below are plain bytes, so that values the client
// does not know travel unchanged; the enumerations name the values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// The result code of every island-battle and challenge answer.
enum class IslandBattleReasonCode : std::uint8_t {
    Ok = 0,
    NotInGuild = 1,
    NoPermission = 2,
    NotBattleDay = 3,
    DeadlinePassed = 4,
    AlreadyRegisteredThisDay = 5,
    InvalidEvent = 6,
    GuildOwnsIsland = 7,
    NotFound = 8,
    RegistrationNotYetOpen = 9,
    NotResolvedYet = 10,
    WrongFactionForSide = 11,
    NoDefender = 12,
    SignupClosed = 13,
    RosterTooLarge = 14,
    CompositionViolation = 15,
    PlayerNotEligible = 16,
    LevelTooLow = 17,
    ServerError = 18,
    NotInRoster = 19,
    PlayerDead = 20,
    InvalidAction = 21,
    RosterFrozen = 22,
    RosterClosed = 23,
    RosterSwapOnly = 24,
    InRosterCantSwitch = 25,
    InCombat = 26,
    RateLimited = 27,
    OverlapsOtherBattle = 28,
    ChallengeNotEnoughEligible = 29,
    ChallengeTargetNotFound = 30,
    ChallengeSelf = 31,
    ChallengeSlotOffGrid = 32,
    ChallengeTooSoon = 33,
    ChallengeTooFar = 34,
    ChallengeSlotTaken = 35,
    ChallengeGuildBusy = 36,
    ChallengeTooMany = 37,
    ChallengeGone = 38,
    ChallengeMapNotAllowed = 39,
    ChallengeDuplicate = 40,
    ChallengeNotCancellable = 41,
    MapLevelTooLow = 42,
};
inline constexpr EnumNames<IslandBattleReasonCode, 43> IslandBattleReasonCodeNames{{{
    {IslandBattleReasonCode::Ok, "Ok"},
    {IslandBattleReasonCode::NotInGuild, "NotInGuild"},
    {IslandBattleReasonCode::NoPermission, "NoPermission"},
    {IslandBattleReasonCode::NotBattleDay, "NotBattleDay"},
    {IslandBattleReasonCode::DeadlinePassed, "DeadlinePassed"},
    {IslandBattleReasonCode::AlreadyRegisteredThisDay, "AlreadyRegisteredThisDay"},
    {IslandBattleReasonCode::InvalidEvent, "InvalidEvent"},
    {IslandBattleReasonCode::GuildOwnsIsland, "GuildOwnsIsland"},
    {IslandBattleReasonCode::NotFound, "NotFound"},
    {IslandBattleReasonCode::RegistrationNotYetOpen, "RegistrationNotYetOpen"},
    {IslandBattleReasonCode::NotResolvedYet, "NotResolvedYet"},
    {IslandBattleReasonCode::WrongFactionForSide, "WrongFactionForSide"},
    {IslandBattleReasonCode::NoDefender, "NoDefender"},
    {IslandBattleReasonCode::SignupClosed, "SignupClosed"},
    {IslandBattleReasonCode::RosterTooLarge, "RosterTooLarge"},
    {IslandBattleReasonCode::CompositionViolation, "CompositionViolation"},
    {IslandBattleReasonCode::PlayerNotEligible, "PlayerNotEligible"},
    {IslandBattleReasonCode::LevelTooLow, "LevelTooLow"},
    {IslandBattleReasonCode::ServerError, "ServerError"},
    {IslandBattleReasonCode::NotInRoster, "NotInRoster"},
    {IslandBattleReasonCode::PlayerDead, "PlayerDead"},
    {IslandBattleReasonCode::InvalidAction, "InvalidAction"},
    {IslandBattleReasonCode::RosterFrozen, "RosterFrozen"},
    {IslandBattleReasonCode::RosterClosed, "RosterClosed"},
    {IslandBattleReasonCode::RosterSwapOnly, "RosterSwapOnly"},
    {IslandBattleReasonCode::InRosterCantSwitch, "InRosterCantSwitch"},
    {IslandBattleReasonCode::InCombat, "InCombat"},
    {IslandBattleReasonCode::RateLimited, "RateLimited"},
    {IslandBattleReasonCode::OverlapsOtherBattle, "OverlapsOtherBattle"},
    {IslandBattleReasonCode::ChallengeNotEnoughEligible, "ChallengeNotEnoughEligible"},
    {IslandBattleReasonCode::ChallengeTargetNotFound, "ChallengeTargetNotFound"},
    {IslandBattleReasonCode::ChallengeSelf, "ChallengeSelf"},
    {IslandBattleReasonCode::ChallengeSlotOffGrid, "ChallengeSlotOffGrid"},
    {IslandBattleReasonCode::ChallengeTooSoon, "ChallengeTooSoon"},
    {IslandBattleReasonCode::ChallengeTooFar, "ChallengeTooFar"},
    {IslandBattleReasonCode::ChallengeSlotTaken, "ChallengeSlotTaken"},
    {IslandBattleReasonCode::ChallengeGuildBusy, "ChallengeGuildBusy"},
    {IslandBattleReasonCode::ChallengeTooMany, "ChallengeTooMany"},
    {IslandBattleReasonCode::ChallengeGone, "ChallengeGone"},
    {IslandBattleReasonCode::ChallengeMapNotAllowed, "ChallengeMapNotAllowed"},
    {IslandBattleReasonCode::ChallengeDuplicate, "ChallengeDuplicate"},
    {IslandBattleReasonCode::ChallengeNotCancellable, "ChallengeNotCancellable"},
    {IslandBattleReasonCode::MapLevelTooLow, "MapLevelTooLow"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(IslandBattleReasonCode value) {
    return IslandBattleReasonCodeNames.Find(value);
}

// What may change in a roster: Full everything, SwapOnly only exchanges
// between active team and reserve, Frozen and Closed nothing.
enum class RosterEditMode : std::uint8_t {
    Full = 0,
    Frozen = 1,
    SwapOnly = 2,
    Closed = 3,
};
inline constexpr EnumNames<RosterEditMode, 4> RosterEditModeNames{{{
    {RosterEditMode::Full, "Full"},
    {RosterEditMode::Frozen, "Frozen"},
    {RosterEditMode::SwapOnly, "SwapOnly"},
    {RosterEditMode::Closed, "Closed"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(RosterEditMode value) {
    return RosterEditModeNames.Find(value);
}

// The challenge action an IbChallengeResult answers.
enum class IbChallengeAction : std::uint8_t {
    Create = 0,
    Accept = 1,
    Decline = 2,
    Withdraw = 3,
    CancelBattle = 4,
};
inline constexpr EnumNames<IbChallengeAction, 5> IbChallengeActionNames{{{
    {IbChallengeAction::Create, "Create"},
    {IbChallengeAction::Accept, "Accept"},
    {IbChallengeAction::Decline, "Decline"},
    {IbChallengeAction::Withdraw, "Withdraw"},
    {IbChallengeAction::CancelBattle, "CancelBattle"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(IbChallengeAction value) {
    return IbChallengeActionNames.Find(value);
}

// One scheduled event as the player sees it (row of 92).
struct IslandBattleEventEntry {
    std::int64_t EventId = 0;
    std::int32_t MapId = 0;
    std::uint8_t TeamSize = 0;  // players per active team
    std::int64_t StartUnixMs = 0;
    std::uint8_t Ruleset = 0;  // 0 ranked, 1 unranked
    bool Registered = false;   // the own guild is registered
    bool IsAttacker = false;
    bool IsDefender = false;
    std::uint8_t MySignupSide = 0;  // 0 none, 1 attack, 2 defend (one above the side number)
    bool CanSignupAttack = false;
    bool CanSignupDefend = false;
    std::int32_t AttackerGuildId = 0;
    std::string AttackerTag;
    std::uint8_t AttackerFaction = 0;
    std::int32_t DefenderGuildId = 0;
    std::string DefenderTag;
    std::uint8_t DefenderFaction = 0;
    bool RegistrationOpen = false;
    bool SignupOpen = false;
    bool MatchLive = false;
    bool MyTenurePending = false;
    bool LevelLockedAttack = false;  // the player's level is below the map's for that side
    bool LevelLockedDefend = false;

    static constexpr std::size_t WireSize = 48;  // both tags empty

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
        io.I32(MapId);
        io.U8(TeamSize);
        io.I64(StartUnixMs);
        io.U8(Ruleset);
        io.Bool(Registered);
        io.Bool(IsAttacker);
        io.Bool(IsDefender);
        io.U8(MySignupSide);
        io.Bool(CanSignupAttack);
        io.Bool(CanSignupDefend);
        io.I32(AttackerGuildId);
        io.Str(AttackerTag);
        io.U8(AttackerFaction);
        io.I32(DefenderGuildId);
        io.Str(DefenderTag);
        io.U8(DefenderFaction);
        io.Bool(RegistrationOpen);
        io.Bool(SignupOpen);
        io.Bool(MatchLive);
        io.Bool(MyTenurePending);
        io.Bool(LevelLockedAttack);
        io.Bool(LevelLockedDefend);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleEventEntry&) const = default;
};

// The outcome of one of the guild's recent registrations (row of 92).
struct IbRecentResult {
    bool WasSelected = false;
    std::int64_t WinnerLpScore = 0;  // level-points score of the selected guild
    std::int64_t OurLpScore = 0;

    static constexpr std::size_t WireSize = 17;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(WasSelected);
        io.I64(WinnerLpScore);
        io.I64(OurLpScore);
    }
    QELT_RECORD_IO
    bool operator==(const IbRecentResult&) const = default;
};

// The rules quoted by the guild window (part of 92).
struct IbRulesInfo {
    std::uint8_t UnlockLevel = 0;
    std::int64_t SignupCloseLeadMs = 0;  // signup closes this long before the start
    std::int64_t RosterLockLeadMs = 0;
    std::uint8_t ChallengerPct = 0;
    std::uint8_t HostPct = 0;
    std::uint8_t ReservePct = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(UnlockLevel);
        io.I64(SignupCloseLeadMs);
        io.I64(RosterLockLeadMs);
        io.U8(ChallengerPct);
        io.U8(HostPct);
        io.U8(ReservePct);
    }
    QELT_RECORD_IO
    bool operator==(const IbRulesInfo&) const = default;
};

// 91, to server: the events that concern the player, recent results, rules. Empty body.
struct IslandBattleStateRequest : EmptyRecord {};

// 92, to client: the answer to 91.
struct IslandBattleStateResponse {
    std::vector<IslandBattleEventEntry> Events;
    std::vector<IbRecentResult> RecentResults;
    IbRulesInfo Rules;

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::I32, Events, IslandBattleEventEntry::WireSize);
        io.Records(CountWidth::I32, RecentResults, IbRecentResult::WireSize);
        io.Record(Rules);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleStateResponse&) const = default;
};

// 93, to server: registers the guild for an event (Register true) or withdraws.
struct IslandBattleRegisterRequest {
    std::int64_t EventId = 0;
    bool Register = false;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
        io.Bool(Register);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleRegisterRequest&) const = default;
};

// 94, to client: the answer to 93.
struct IslandBattleRegisterResult {
    bool Success = false;
    bool Register = false;        // the request's flag, echoed
    std::uint8_t ReasonCode = 0;  // IslandBattleReasonCode

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.Bool(Register);
        io.U8(ReasonCode);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleRegisterResult&) const = default;
};

// 95, to server: the island-battle guild rankings. Empty body.
struct IslandBattleRankingRequest : EmptyRecord {};

// One guild of a season day's ranking.
struct RankingEntry {
    std::int32_t Rank = 0;
    std::int32_t GuildId = 0;
    std::string Tag;
    std::int64_t Score = 0;

    static constexpr std::size_t WireSize = 18;

    template <class Io>
    void Fields(Io& io) {
        io.I32(Rank);
        io.I32(GuildId);
        io.Str(Tag);
        io.I64(Score);
    }
    QELT_RECORD_IO
    bool operator==(const RankingEntry&) const = default;
};

// The ranking of one season day (row of 96).
struct EventRanking {
    std::uint8_t SeasonDay = 0;
    std::vector<RankingEntry> Entries;

    static constexpr std::size_t WireSize = 5;

    template <class Io>
    void Fields(Io& io) {
        io.U8(SeasonDay);
        io.Records(CountWidth::I32, Entries, RankingEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const EventRanking&) const = default;
};

// 96, to client: the answer to 95.
struct IslandBattleRankingResponse {
    std::vector<EventRanking> Events;

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::I32, Events, EventRanking::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleRankingResponse&) const = default;
};

// 102, to server: signs the player up for a side (Register true) or off it.
struct IslandBattleSignupRequest {
    std::int64_t EventId = 0;
    std::uint8_t Side = 0;  // 0 attack, 1 defend
    bool Register = false;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
        io.U8(Side);
        io.Bool(Register);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleSignupRequest&) const = default;
};

// 103, to client: the answer to 102.
struct IslandBattleSignupResult {
    bool Success = false;
    bool Register = false;  // echoed
    std::uint8_t ReasonCode = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.Bool(Register);
        io.U8(ReasonCode);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleSignupResult&) const = default;
};

// 104, to server: the roster editor data of one side of an event.
struct IslandBattleRosterRequest {
    std::int64_t EventId = 0;
    std::uint8_t Side = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
        io.U8(Side);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleRosterRequest&) const = default;
};

// One member or candidate of a roster (row of 105).
struct IbRosterMember {
    std::int32_t PlayerId = 0;
    std::string Name;
    std::string Tag;          // guild tag
    std::uint8_t Role = 0;    // carried and compared, not interpreted
    bool IsOwnGuild = false;  // counted by the composition rule
    bool Online = false;
    std::int16_t Priority = 0;  // roster order; signed, below TeamSize is active
    std::int32_t LevelPoints = 0;
    bool TenurePending = false;

    static constexpr std::size_t WireSize = 18;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Name);
        io.Str(Tag);
        io.U8(Role);
        io.Bool(IsOwnGuild);
        io.Bool(Online);
        io.I16(Priority);
        io.I32(LevelPoints);
        io.Bool(TenurePending);
    }
    QELT_RECORD_IO
    bool operator==(const IbRosterMember&) const = default;
};

// 105, to client: the roster of one side with its candidates. Both lists and
// the three trailing bytes travel also when Ok is false.
struct IslandBattleRosterResponse {
    bool Ok = false;
    std::uint8_t ReasonCode = 0;  // why there is no roster when Ok is false
    std::int64_t EventId = 0;
    std::uint8_t Side = 0;
    std::uint8_t TeamSize = 0;         // size of the active team
    std::uint8_t MinOwnGuild = 0;      // own-guild members the active team needs; 0: no composition rule
    std::vector<IbRosterMember> Pool;  // candidates
    std::vector<IbRosterMember> Roster;
    std::uint8_t EditMode = 0;     // RosterEditMode
    std::uint8_t OwnShareNum = 0;  // own-guild share of the active team, as a fraction
    std::uint8_t OwnShareDen = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Ok);
        io.U8(ReasonCode);
        io.I64(EventId);
        io.U8(Side);
        io.U8(TeamSize);
        io.U8(MinOwnGuild);
        io.Records(CountWidth::I32, Pool, IbRosterMember::WireSize);
        io.Records(CountWidth::I32, Roster, IbRosterMember::WireSize);
        io.U8(EditMode);
        io.U8(OwnShareNum);
        io.U8(OwnShareDen);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleRosterResponse&) const = default;
};

// 106, to server: sets the roster of one side; the first ActiveCount ids form
// the active team. ActiveCount travels as given, even above the id count.
struct IslandBattleRosterSetRequest {
    std::int64_t EventId = 0;
    std::uint8_t Side = 0;
    std::uint8_t ActiveCount = 0;
    std::vector<std::int32_t> OrderedPlayerIds;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
        io.U8(Side);
        io.U8(ActiveCount);
        io.List(CountWidth::I32, OrderedPlayerIds);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleRosterSetRequest&) const = default;
};

// 107, to client: the answer to 106.
struct IslandBattleRosterResult {
    bool Success = false;
    std::uint8_t ReasonCode = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.U8(ReasonCode);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleRosterResult&) const = default;
};

// 155, to client: the island-battle state held is out of date. Empty body.
struct IslandBattleStateStale : EmptyRecord {};

// 215, to server: the guild's challenges. Empty body.
struct IbChallengeListRequest : EmptyRecord {};

// A map allowed for challenges, with the team size on it.
struct IbChallengeMap {
    std::int32_t MapId = 0;
    std::uint8_t TeamSize = 0;

    static constexpr std::size_t WireSize = 5;

    template <class Io>
    void Fields(Io& io) {
        io.I32(MapId);
        io.U8(TeamSize);
    }
    QELT_RECORD_IO
    bool operator==(const IbChallengeMap&) const = default;
};

// The rules of challenges (part of 216).
struct IbChallengeRules {
    std::uint8_t SlotStepMinutes = 0;  // start times lie on this grid
    std::uint8_t MinEligibleMembers = 0;
    std::uint8_t UnlockLevel = 0;
    std::int16_t EligibleMembers = 0;    // the guild's current count
    std::int64_t SignupCloseLeadMs = 0;  // a start must lie more than this ahead
    std::int64_t MaxAheadMs = 0;         // and at most this far
    std::int64_t DurationMs = 0;
    std::vector<IbChallengeMap> Maps;

    template <class Io>
    void Fields(Io& io) {
        io.U8(SlotStepMinutes);
        io.U8(MinEligibleMembers);
        io.U8(UnlockLevel);
        io.I16(EligibleMembers);
        io.I64(SignupCloseLeadMs);
        io.I64(MaxAheadMs);
        io.I64(DurationMs);
        io.Records(CountWidth::I32, Maps, IbChallengeMap::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const IbChallengeRules&) const = default;
};

// A challenge received or sent (rows of 216); the guild is the other one.
struct IbChallengeEntry {
    std::int64_t ChallengeId = 0;
    std::int32_t GuildId = 0;
    std::string Tag;
    std::uint8_t Faction = 0;
    std::int32_t MapId = 0;
    std::uint8_t TeamSize = 0;
    std::int64_t StartUnixMs = 0;

    static constexpr std::size_t WireSize = 28;

    template <class Io>
    void Fields(Io& io) {
        io.I64(ChallengeId);
        io.I32(GuildId);
        io.Str(Tag);
        io.U8(Faction);
        io.I32(MapId);
        io.U8(TeamSize);
        io.I64(StartUnixMs);
    }
    QELT_RECORD_IO
    bool operator==(const IbChallengeEntry&) const = default;
};

// An accepted challenge that became a battle (rows of 216).
struct IbChallengeBattleEntry {
    std::int64_t EventId = 0;
    std::int32_t OpponentGuildId = 0;
    std::string OpponentTag;
    std::uint8_t OpponentFaction = 0;
    bool WeChallenged = false;
    std::int32_t MapId = 0;
    std::uint8_t TeamSize = 0;
    std::int64_t StartUnixMs = 0;
    bool CanCancel = false;

    static constexpr std::size_t WireSize = 30;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
        io.I32(OpponentGuildId);
        io.Str(OpponentTag);
        io.U8(OpponentFaction);
        io.Bool(WeChallenged);
        io.I32(MapId);
        io.U8(TeamSize);
        io.I64(StartUnixMs);
        io.Bool(CanCancel);
    }
    QELT_RECORD_IO
    bool operator==(const IbChallengeBattleEntry&) const = default;
};

// 216, to client: the guild's challenges (ReasonCode RateLimited: refused so soon).
struct IbChallengeListResponse {
    std::uint8_t ReasonCode = 0;
    IbChallengeRules Rules;
    std::vector<IbChallengeEntry> Incoming;
    std::vector<IbChallengeEntry> Outgoing;
    std::vector<IbChallengeBattleEntry> Scheduled;

    template <class Io>
    void Fields(Io& io) {
        io.U8(ReasonCode);
        io.Record(Rules);
        io.Records(CountWidth::I32, Incoming, IbChallengeEntry::WireSize);
        io.Records(CountWidth::I32, Outgoing, IbChallengeEntry::WireSize);
        io.Records(CountWidth::I32, Scheduled, IbChallengeBattleEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const IbChallengeListResponse&) const = default;
};

// 217, to server: challenges the guild with that tag to a battle.
struct IbChallengeCreateRequest {
    std::string TargetTag;
    std::int32_t MapId = 0;
    std::int64_t StartUnixMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Str(TargetTag);
        io.I32(MapId);
        io.I64(StartUnixMs);
    }
    QELT_RECORD_IO
    bool operator==(const IbChallengeCreateRequest&) const = default;
};

// 218, to server: accepts or declines a received challenge.
struct IbChallengeRespondRequest {
    std::int64_t ChallengeId = 0;
    bool Accept = false;

    template <class Io>
    void Fields(Io& io) {
        io.I64(ChallengeId);
        io.Bool(Accept);
    }
    QELT_RECORD_IO
    bool operator==(const IbChallengeRespondRequest&) const = default;
};

// 219, to server: withdraws an outgoing challenge (IsEvent false, Id a
// ChallengeId) or cancels a scheduled challenge battle (IsEvent true, Id an EventId).
struct IbChallengeCancelRequest {
    std::int64_t Id = 0;
    bool IsEvent = false;

    template <class Io>
    void Fields(Io& io) {
        io.I64(Id);
        io.Bool(IsEvent);
    }
    QELT_RECORD_IO
    bool operator==(const IbChallengeCancelRequest&) const = default;
};

// 220, to client: the answer to 217, 218 or 219.
struct IbChallengeResult {
    std::uint8_t Action = 0;  // IbChallengeAction
    std::uint8_t ReasonCode = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Action);
        io.U8(ReasonCode);
    }
    QELT_RECORD_IO
    bool operator==(const IbChallengeResult&) const = default;
};

// 221, to client: the guild's challenges changed. Empty body.
struct IbChallengeNotify : EmptyRecord {};

}  // namespace QELT::Network::Packets

#pragma once
// Game-event messages: the bounty raid, the grand battle, the timed event
// (lobby, status, instance, teleport, the boss's lava) and the calendar of
// scheduled events. The enumerations travel as single bytes; the records
// carry them as plain bytes and the enumerations only name the values.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

enum class BountyRaidPanelMode : std::uint8_t { Hidden = 0, InEvent = 1, Results = 2 };
inline constexpr EnumNames<BountyRaidPanelMode, 3> BountyRaidPanelModeNames{{{
    {BountyRaidPanelMode::Hidden, "Hidden"},
    {BountyRaidPanelMode::InEvent, "InEvent"},
    {BountyRaidPanelMode::Results, "Results"},
}}};
inline const char* EnumName(BountyRaidPanelMode v) {
    return BountyRaidPanelModeNames.Find(v);
}

// The score kinds in this order; BountyRaidTeamKind numbers them the other way round.
enum class BountyRaidScoreMode : std::uint8_t { Faction = 0, Guild = 1, Solo = 2 };
inline constexpr EnumNames<BountyRaidScoreMode, 3> BountyRaidScoreModeNames{{{
    {BountyRaidScoreMode::Faction, "Faction"},
    {BountyRaidScoreMode::Guild, "Guild"},
    {BountyRaidScoreMode::Solo, "Solo"},
}}};
inline const char* EnumName(BountyRaidScoreMode v) {
    return BountyRaidScoreModeNames.Find(v);
}

enum class BountyRaidTeamKind : std::uint8_t { Solo = 0, Guild = 1, Faction = 2 };
inline constexpr EnumNames<BountyRaidTeamKind, 3> BountyRaidTeamKindNames{{{
    {BountyRaidTeamKind::Solo, "Solo"},
    {BountyRaidTeamKind::Guild, "Guild"},
    {BountyRaidTeamKind::Faction, "Faction"},
}}};
inline const char* EnumName(BountyRaidTeamKind v) {
    return BountyRaidTeamKindNames.Find(v);
}

enum class GrandBattlePanelMode : std::uint8_t { Hidden = 0, InEvent = 1, Results = 2 };
inline constexpr EnumNames<GrandBattlePanelMode, 3> GrandBattlePanelModeNames{{{
    {GrandBattlePanelMode::Hidden, "Hidden"},
    {GrandBattlePanelMode::InEvent, "InEvent"},
    {GrandBattlePanelMode::Results, "Results"},
}}};
inline const char* EnumName(GrandBattlePanelMode v) {
    return GrandBattlePanelModeNames.Find(v);
}

enum class GameEventRuleset : std::uint8_t { Ranked = 0, Unranked = 1 };
inline constexpr EnumNames<GameEventRuleset, 2> GameEventRulesetNames{{{
    {GameEventRuleset::Ranked, "Ranked"},
    {GameEventRuleset::Unranked, "Unranked"},
}}};
inline const char* EnumName(GameEventRuleset v) {
    return GameEventRulesetNames.Find(v);
}

enum class TimedEventLobbyAction : std::uint8_t { Watch = 0, Unwatch = 1, Create = 2, Join = 3, Leave = 4, Start = 5 };
inline constexpr EnumNames<TimedEventLobbyAction, 6> TimedEventLobbyActionNames{{{
    {TimedEventLobbyAction::Watch, "Watch"},
    {TimedEventLobbyAction::Unwatch, "Unwatch"},
    {TimedEventLobbyAction::Create, "Create"},
    {TimedEventLobbyAction::Join, "Join"},
    {TimedEventLobbyAction::Leave, "Leave"},
    {TimedEventLobbyAction::Start, "Start"},
}}};
inline const char* EnumName(TimedEventLobbyAction v) {
    return TimedEventLobbyActionNames.Find(v);
}

enum class TimedEventLobbyResult : std::uint8_t {
    None = 0,
    Closed = 1,
    TooFar = 2,
    AlreadyInRoom = 3,
    RoomFull = 4,
    RoomGone = 5,
    NotFounder = 6,
    WrongSize = 7,
    Ineligible = 8,
    StartUnavailable = 9,
    Throttled = 10,
};
inline constexpr EnumNames<TimedEventLobbyResult, 11> TimedEventLobbyResultNames{{{
    {TimedEventLobbyResult::None, "None"},
    {TimedEventLobbyResult::Closed, "Closed"},
    {TimedEventLobbyResult::TooFar, "TooFar"},
    {TimedEventLobbyResult::AlreadyInRoom, "AlreadyInRoom"},
    {TimedEventLobbyResult::RoomFull, "RoomFull"},
    {TimedEventLobbyResult::RoomGone, "RoomGone"},
    {TimedEventLobbyResult::NotFounder, "NotFounder"},
    {TimedEventLobbyResult::WrongSize, "WrongSize"},
    {TimedEventLobbyResult::Ineligible, "Ineligible"},
    {TimedEventLobbyResult::StartUnavailable, "StartUnavailable"},
    {TimedEventLobbyResult::Throttled, "Throttled"},
}}};
inline const char* EnumName(TimedEventLobbyResult v) {
    return TimedEventLobbyResultNames.Find(v);
}

enum class TimedEventInstancePhase : std::uint8_t { None = 0, Countdown = 1, Fight = 2, Wipe = 3, Won = 4 };
inline constexpr EnumNames<TimedEventInstancePhase, 5> TimedEventInstancePhaseNames{{{
    {TimedEventInstancePhase::None, "None"},
    {TimedEventInstancePhase::Countdown, "Countdown"},
    {TimedEventInstancePhase::Fight, "Fight"},
    {TimedEventInstancePhase::Wipe, "Wipe"},
    {TimedEventInstancePhase::Won, "Won"},
}}};
inline const char* EnumName(TimedEventInstancePhase v) {
    return TimedEventInstancePhaseNames.Find(v);
}

enum class TimedEventInstanceAction : std::uint8_t { Retry = 0, Leave = 1 };
inline constexpr EnumNames<TimedEventInstanceAction, 2> TimedEventInstanceActionNames{{{
    {TimedEventInstanceAction::Retry, "Retry"},
    {TimedEventInstanceAction::Leave, "Leave"},
}}};
inline const char* EnumName(TimedEventInstanceAction v) {
    return TimedEventInstanceActionNames.Find(v);
}

enum class TimedEventLavaKind : std::uint8_t { Shot = 0, Pool = 1, Clear = 2 };
inline constexpr EnumNames<TimedEventLavaKind, 3> TimedEventLavaKindNames{{{
    {TimedEventLavaKind::Shot, "Shot"},
    {TimedEventLavaKind::Pool, "Pool"},
    {TimedEventLavaKind::Clear, "Clear"},
}}};
inline const char* EnumName(TimedEventLavaKind v) {
    return TimedEventLavaKindNames.Find(v);
}

// --- grand battle ---

// 22, to client: the grand-battle panel of the player's current event.
struct GrandBattlePanelState {
    std::uint8_t Mode = 0;  // GrandBattlePanelMode
    std::int32_t MapId = 0;
    std::int64_t EventId = 0;
    std::int64_t EndsAtMs = 0;
    std::int64_t ResultsExpireAtMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Mode);
        io.I32(MapId);
        io.I64(EventId);
        io.I64(EndsAtMs);
        io.I64(ResultsExpireAtMs);
    }
    QELT_RECORD_IO
    bool operator==(const GrandBattlePanelState&) const = default;
};

// 23, to client: the player's running grand-battle score.
struct GrandBattleMyScore {
    std::int64_t EventId = 0;
    std::int64_t KillPoints = 0;
    std::int64_t BastionPoints = 0;
    std::int32_t Sinks = 0;
    std::int32_t Deaths = 0;
    std::int32_t Rank = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
        io.I64(KillPoints);
        io.I64(BastionPoints);
        io.I32(Sinks);
        io.I32(Deaths);
        io.I32(Rank);
    }
    QELT_RECORD_IO
    bool operator==(const GrandBattleMyScore&) const = default;
};

// 24, to server: the results of one grand battle.
struct GrandBattleResultRequest {
    std::int64_t EventId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
    }
    QELT_RECORD_IO
    bool operator==(const GrandBattleResultRequest&) const = default;
};

// One row of the grand-battle results.
struct GrandBattleResultRow {
    static constexpr std::size_t WireSize = 45;  // both strings empty
    std::int32_t Rank = 0;
    std::int32_t PlayerId = 0;
    std::string Nick;
    std::string Tag;  // guild tag
    std::uint8_t FactionId = 0;
    std::int64_t KillPoints = 0;
    std::int64_t BastionPoints = 0;
    std::int64_t TotalPoints = 0;
    std::int32_t Sinks = 0;
    std::int32_t Deaths = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(Rank);
        io.I32(PlayerId);
        io.Str(Nick);
        io.Str(Tag);
        io.U8(FactionId);
        io.I64(KillPoints);
        io.I64(BastionPoints);
        io.I64(TotalPoints);
        io.I32(Sinks);
        io.I32(Deaths);
    }
    QELT_RECORD_IO
    bool operator==(const GrandBattleResultRow&) const = default;
};

// 25, to client: the results of a grand battle. Mine is on the wire whatever
// HasMine says; it means something only when HasMine is set.
struct GrandBattleResultResponse {
    bool HasResult = false;
    std::int64_t EventId = 0;
    std::int32_t MapId = 0;
    std::int64_t FinishedAtMs = 0;
    std::int64_t ResultsExpireAtMs = 0;
    std::vector<GrandBattleResultRow> Rows;  // u16 count
    bool HasMine = false;
    GrandBattleResultRow Mine;
    std::int64_t MyLp = 0;
    std::int64_t MySilver = 0;
    std::int64_t MyShards = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(HasResult);
        io.I64(EventId);
        io.I32(MapId);
        io.I64(FinishedAtMs);
        io.I64(ResultsExpireAtMs);
        io.Records(CountWidth::U16, Rows, GrandBattleResultRow::WireSize);
        io.Bool(HasMine);
        io.Record(Mine);
        io.I64(MyLp);
        io.I64(MySilver);
        io.I64(MyShards);
    }
    QELT_RECORD_IO
    bool operator==(const GrandBattleResultResponse&) const = default;
};

// --- timed event ---

// 26, to server: one lobby action at the portal; RoomId only with Join (0 otherwise).
struct TimedEventLobbyRequest {
    std::uint8_t Action = 0;  // TimedEventLobbyAction
    std::int32_t RoomId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Action);
        io.I32(RoomId);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventLobbyRequest&) const = default;
};

struct TimedEventLobbyMember {
    static constexpr std::size_t WireSize = 6;
    std::int32_t PlayerId = 0;
    std::string Nickname;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Nickname);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventLobbyMember&) const = default;
};

// A room of the lobby; the first member founded it.
struct TimedEventLobbyRoom {
    static constexpr std::size_t WireSize = 5;
    std::int32_t RoomId = 0;
    std::vector<TimedEventLobbyMember> Members;  // u8 count

    template <class Io>
    void Fields(Io& io) {
        io.I32(RoomId);
        io.Records(CountWidth::U8, Members, TimedEventLobbyMember::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventLobbyRoom&) const = default;
};

// 27, to client: the whole lobby as the player sees it.
struct TimedEventLobbyState {
    bool Open = false;
    std::string MechanicKey;
    std::uint8_t MinPlayers = 0;
    std::uint8_t MaxPlayers = 0;
    std::int32_t MyRoomId = 0;  // 0: in no room
    std::uint8_t Result = 0;    // TimedEventLobbyResult of the player's last action
    std::uint8_t ClaimedToday = 0;
    std::uint8_t DailyClaims = 0;            // 0: no daily allowance shown
    std::vector<TimedEventLobbyRoom> Rooms;  // u16 count

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Open);
        io.Str(MechanicKey);
        io.U8(MinPlayers);
        io.U8(MaxPlayers);
        io.I32(MyRoomId);
        io.U8(Result);
        io.U8(ClaimedToday);
        io.U8(DailyClaims);
        io.Records(CountWidth::U16, Rooms, TimedEventLobbyRoom::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventLobbyState&) const = default;
};

// 28, to client: whether the timed event is open, and which one.
struct TimedEventStatus {
    bool Open = false;
    std::string MechanicKey;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Open);
        io.Str(MechanicKey);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventStatus&) const = default;
};

struct TimedEventInstanceMember {
    static constexpr std::size_t WireSize = 8;
    std::int32_t PlayerId = 0;
    std::string Nickname;
    bool Alive = false;
    bool VotedRetry = false;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Nickname);
        io.Bool(Alive);
        io.Bool(VotedRetry);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventInstanceMember&) const = default;
};

// 29, to client: the instance the player is in (Phase None: in none any more).
struct TimedEventInstanceState {
    std::uint8_t Phase = 0;  // TimedEventInstancePhase
    std::string MechanicKey;
    std::int64_t PhaseEndsAtMs = 0;
    std::int32_t BossId = 0;  // entity id of the boss ship
    bool Rewarded = false;
    std::vector<TimedEventInstanceMember> Members;  // u8 count

    template <class Io>
    void Fields(Io& io) {
        io.U8(Phase);
        io.Str(MechanicKey);
        io.I64(PhaseEndsAtMs);
        io.I32(BossId);
        io.Bool(Rewarded);
        io.Records(CountWidth::U8, Members, TimedEventInstanceMember::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventInstanceState&) const = default;
};

// 37, to server: an action inside the instance.
struct TimedEventInstanceRequest {
    std::uint8_t Action = 0;  // TimedEventInstanceAction

    template <class Io>
    void Fields(Io& io) {
        io.U8(Action);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventInstanceRequest&) const = default;
};

// 38, to client: the own ship into or out of the timed event (a point of the sea plane).
struct TimedEventTeleport {
    std::int32_t MapId = 0;
    float X = 0.0f;
    float Z = 0.0f;

    template <class Io>
    void Fields(Io& io) {
        io.I32(MapId);
        io.F32(X);
        io.F32(Z);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventTeleport&) const = default;
};

// 39, to client: one lava action of the boss.
struct TimedEventLava {
    std::uint8_t Kind = 0;    // TimedEventLavaKind
    std::int32_t BossId = 0;  // the shooting boss
    float X = 0.0f;           // target point
    float Z = 0.0f;
    float Radius = 0.0f;        // pool radius
    std::int32_t FlightMs = 0;  // the shot's flight time

    template <class Io>
    void Fields(Io& io) {
        io.U8(Kind);
        io.I32(BossId);
        io.F32(X);
        io.F32(Z);
        io.F32(Radius);
        io.I32(FlightMs);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEventLava&) const = default;
};

// --- the calendar ---

// 151, to server: the calendar of scheduled events (no body).
struct GameEventCalendarRequest : EmptyRecord {};

// One scheduled event.
struct GameEventEntry {
    static constexpr std::size_t WireSize = 24;
    // 1 island battle, 2 bounty raid, 3 silver raid, 4 treasure hunt, 5 grand battle.
    std::uint8_t Type = 0;
    std::uint8_t Ruleset = 0;  // GameEventRuleset (island battles)
    std::int64_t StartMs = 0;
    std::int64_t DurationMs = 0;
    std::int32_t MapId = 0;
    bool Live = false;            // running now
    std::uint8_t BountyMode = 0;  // BountyRaidScoreMode (bounty raids)

    template <class Io>
    void Fields(Io& io) {
        io.U8(Type);
        io.U8(Ruleset);
        io.I64(StartMs);
        io.I64(DurationMs);
        io.I32(MapId);
        io.Bool(Live);
        io.U8(BountyMode);
    }
    QELT_RECORD_IO
    bool operator==(const GameEventEntry&) const = default;
};

// 152, to client: the calendar.
struct GameEventCalendarResponse {
    std::vector<GameEventEntry> Events;  // i32 count

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::I32, Events, GameEventEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const GameEventCalendarResponse&) const = default;
};

// --- bounty raid ---

// 174, to client: the bounty-raid panel of the player's current event.
struct BountyRaidPanelState {
    std::uint8_t Mode = 0;       // BountyRaidPanelMode
    std::uint8_t ScoreMode = 0;  // BountyRaidScoreMode
    std::int32_t MapId = 0;
    std::int64_t EventId = 0;
    std::int64_t EndsAtMs = 0;
    std::int64_t ResultsExpireAtMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Mode);
        io.U8(ScoreMode);
        io.I32(MapId);
        io.I64(EventId);
        io.I64(EndsAtMs);
        io.I64(ResultsExpireAtMs);
    }
    QELT_RECORD_IO
    bool operator==(const BountyRaidPanelState&) const = default;
};

// 175, to client: the player's and the team's running points.
struct BountyRaidMyScore {
    std::int64_t EventId = 0;
    std::int64_t MyPoints = 0;
    std::int64_t TeamPoints = 0;
    std::uint8_t TeamKind = 0;  // BountyRaidTeamKind
    std::uint8_t FactionId = 0;
    std::string GuildTag;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
        io.I64(MyPoints);
        io.I64(TeamPoints);
        io.U8(TeamKind);
        io.U8(FactionId);
        io.Str(GuildTag);
    }
    QELT_RECORD_IO
    bool operator==(const BountyRaidMyScore&) const = default;
};

// 176, to server: the results of one bounty raid.
struct BountyRaidResultRequest {
    std::int64_t EventId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
    }
    QELT_RECORD_IO
    bool operator==(const BountyRaidResultRequest&) const = default;
};

// One row of the bounty-raid results: a player, a guild or a faction.
struct BountyRaidResultRow {
    static constexpr std::size_t WireSize = 16;
    std::int32_t Rank = 0;
    std::uint8_t Kind = 0;  // BountyRaidTeamKind
    std::string Name;
    std::uint8_t FactionId = 0;
    std::int64_t Points = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(Rank);
        io.U8(Kind);
        io.Str(Name);
        io.U8(FactionId);
        io.I64(Points);
    }
    QELT_RECORD_IO
    bool operator==(const BountyRaidResultRow&) const = default;
};

// 177, to client: the results of a bounty raid.
struct BountyRaidResultResponse {
    bool HasResult = false;
    std::int64_t EventId = 0;
    std::uint8_t ScoreMode = 0;  // BountyRaidScoreMode
    std::int32_t MapId = 0;
    std::int64_t ResultsExpireAtMs = 0;
    std::vector<BountyRaidResultRow> Rows;  // i32 count
    std::int32_t MyRank = 0;
    std::uint8_t MyTeamKind = 0;  // BountyRaidTeamKind
    std::int64_t MyPoints = 0;
    std::int64_t MyTeamPoints = 0;
    std::int64_t MyLp = 0;
    std::int64_t MySilver = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(HasResult);
        io.I64(EventId);
        io.U8(ScoreMode);
        io.I32(MapId);
        io.I64(ResultsExpireAtMs);
        io.Records(CountWidth::I32, Rows, BountyRaidResultRow::WireSize);
        io.I32(MyRank);
        io.U8(MyTeamKind);
        io.I64(MyPoints);
        io.I64(MyTeamPoints);
        io.I64(MyLp);
        io.I64(MySilver);
    }
    QELT_RECORD_IO
    bool operator==(const BountyRaidResultResponse&) const = default;
};

}  // namespace QELT::Network::Packets

#pragma once
// Island-battle messages of the match half: the panel and the entry and exit
// actions, the teleport in and the start of combat, scores, bastions and
// standings, the spawn buff of ships, the finale and the end of the match, the
// scoreboard of a finished battle and the player's own history. Each record
// writes and reads its body in wire order; the packet type is passed by the
// sender.
//
// A winner side of 0 or 1 names the winning side; any other value means that
// no side won (shown like a void result). Positions are x and z on the sea
// plane; times ending in AtMs are server Unix milliseconds.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// What the island-battle panel shows.
enum class IbPanelMode : std::uint8_t {
    Hidden = 0,
    CanEnter = 1,
    InBattle = 2,
    Leaving = 3,
    Upcoming = 4,
    Results = 5,
};
inline constexpr EnumNames<IbPanelMode, 6> IbPanelModeNames{{{
    {IbPanelMode::Hidden, "Hidden"},
    {IbPanelMode::CanEnter, "CanEnter"},
    {IbPanelMode::InBattle, "InBattle"},
    {IbPanelMode::Leaving, "Leaving"},
    {IbPanelMode::Upcoming, "Upcoming"},
    {IbPanelMode::Results, "Results"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(IbPanelMode value) {
    return IbPanelModeNames.Find(value);
}

// The player's entry action: join the offered battle, start leaving, stop leaving.
enum class IbEntryAction : std::uint8_t {
    Enter = 0,
    BeginExit = 1,
    CancelExit = 2,
};
inline constexpr EnumNames<IbEntryAction, 3> IbEntryActionNames{{{
    {IbEntryAction::Enter, "Enter"},
    {IbEntryAction::BeginExit, "BeginExit"},
    {IbEntryAction::CancelExit, "CancelExit"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(IbEntryAction value) {
    return IbEntryActionNames.Find(value);
}

// Why a battle's finale plays.
enum class IbFinaleReason : std::uint8_t {
    Timeout = 0,
    BastionsDown = 1,
    Admin = 2,
};
inline constexpr EnumNames<IbFinaleReason, 3> IbFinaleReasonNames{{{
    {IbFinaleReason::Timeout, "Timeout"},
    {IbFinaleReason::BastionsDown, "BastionsDown"},
    {IbFinaleReason::Admin, "Admin"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(IbFinaleReason value) {
    return IbFinaleReasonNames.Find(value);
}

// 133, to client: puts the own ship into the battle.
struct IslandBattleMatchTeleport {
    std::int32_t MapId = 0;
    float EntryX = 0.0f;
    float EntryZ = 0.0f;
    std::uint8_t Side = 0;
    std::int64_t CombatStartsAtMs = 0;  // end of the freeze time
    std::int64_t EndsAtMs = 0;
    bool CombatStarted = false;  // entering a running battle
    std::int32_t FreezeRemainingMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(MapId);
        io.F32(EntryX);
        io.F32(EntryZ);
        io.U8(Side);
        io.I64(CombatStartsAtMs);
        io.I64(EndsAtMs);
        io.Bool(CombatStarted);
        io.I32(FreezeRemainingMs);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleMatchTeleport&) const = default;
};

// 134, to client: the freeze time is over and fighting begins.
struct IslandBattleMatchStart {
    std::int64_t EndsAtMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EndsAtMs);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleMatchStart&) const = default;
};

// 135, to client: the running score.
struct IslandBattleScoreUpdate {
    std::int64_t AttackerScore = 0;
    std::int64_t DefenderScore = 0;
    std::int64_t MyKillPoints = 0;
    std::int64_t MyBastionPoints = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I64(AttackerScore);
        io.I64(DefenderScore);
        io.I64(MyKillPoints);
        io.I64(MyBastionPoints);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleScoreUpdate&) const = default;
};

// The hit points of one bastion (row of 136). Index travels as sent, also 5 and up.
struct IbBastionEntry {
    std::uint8_t Index = 0;  // bastion 0 to 4
    std::int32_t Hp = 0;
    std::int32_t MaxHp = 0;

    static constexpr std::size_t WireSize = 9;

    template <class Io>
    void Fields(Io& io) {
        io.U8(Index);
        io.I32(Hp);
        io.I32(MaxHp);
    }
    QELT_RECORD_IO
    bool operator==(const IbBastionEntry&) const = default;
};

// 136, to client: the hit points of the battle's bastions.
struct IslandBattleBastionState {
    std::vector<IbBastionEntry> Bastions;

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::I32, Bastions, IbBastionEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleBastionState&) const = default;
};

// 137, to client: the battle is over and the own ship leaves it.
struct IslandBattleMatchEnd {
    std::uint8_t WinnerSide = 0;
    bool Void = false;  // no valid result
    bool IslandCaptured = false;
    std::int64_t AttackerScore = 0;
    std::int64_t DefenderScore = 0;
    std::int32_t ExitMapId = 0;
    float ExitX = 0.0f;
    float ExitZ = 0.0f;
    std::int64_t ResultsExpireAtMs = 0;  // end of the time the results are shown
    bool ResultsPersisted = false;       // false: shown as unranked

    template <class Io>
    void Fields(Io& io) {
        io.U8(WinnerSide);
        io.Bool(Void);
        io.Bool(IslandCaptured);
        io.I64(AttackerScore);
        io.I64(DefenderScore);
        io.I32(ExitMapId);
        io.F32(ExitX);
        io.F32(ExitZ);
        io.I64(ResultsExpireAtMs);
        io.Bool(ResultsPersisted);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleMatchEnd&) const = default;
};

// 138, to server: the scoreboard of a battle; EventId 0 asks for the latest.
struct IslandBattleLastResultRequest {
    std::int64_t EventId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleLastResultRequest&) const = default;
};

// One player of a scoreboard or the live standings.
struct IbResultRow {
    std::int32_t PlayerId = 0;
    std::string Nick;
    std::uint8_t Side = 0;
    std::int64_t KillPoints = 0;
    std::int64_t BastionPoints = 0;
    std::int64_t TotalPoints = 0;
    std::int32_t Deaths = 0;
    std::int32_t Sinks = 0;  // negative: no count
    bool InBattle = false;   // false: no longer in the battle
    std::string Tag;         // guild tag

    static constexpr std::size_t WireSize = 42;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Str(Nick);
        io.U8(Side);
        io.I64(KillPoints);
        io.I64(BastionPoints);
        io.I64(TotalPoints);
        io.I32(Deaths);
        io.I32(Sinks);
        io.Bool(InBattle);
        io.Str(Tag);
    }
    QELT_RECORD_IO
    bool operator==(const IbResultRow&) const = default;
};

// 139, to client: the scoreboard of one battle. Every field travels also
// when HasResult is false.
struct IslandBattleLastResultResponse {
    bool HasResult = false;
    std::int32_t MapId = 0;
    std::int64_t FinishedAtMs = 0;
    std::uint8_t WinnerSide = 0;
    bool Void = false;
    std::uint8_t MySide = 0;
    std::int64_t AttackerScore = 0;
    std::int64_t DefenderScore = 0;
    bool ResultsPersisted = false;
    std::int64_t EventId = 0;  // the battle answered
    std::string AttackerTag;
    std::string DefenderTag;
    bool HostCaptured = false;  // the island was captured
    std::vector<IbResultRow> Rows;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(HasResult);
        io.I32(MapId);
        io.I64(FinishedAtMs);
        io.U8(WinnerSide);
        io.Bool(Void);
        io.U8(MySide);
        io.I64(AttackerScore);
        io.I64(DefenderScore);
        io.Bool(ResultsPersisted);
        io.I64(EventId);
        io.Str(AttackerTag);
        io.Str(DefenderTag);
        io.Bool(HostCaptured);
        io.Records(CountWidth::I32, Rows, IbResultRow::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleLastResultResponse&) const = default;
};

// 140, to client: the live standings of the running battle.
struct IslandBattleStandings {
    std::int64_t AttackerScore = 0;
    std::int64_t DefenderScore = 0;
    std::string AttackerTag;
    std::string DefenderTag;
    std::int64_t ValidMinScore = 0;  // the leader must reach it for the result to count; 0 or less: none
    std::vector<IbResultRow> Rows;

    template <class Io>
    void Fields(Io& io) {
        io.I64(AttackerScore);
        io.I64(DefenderScore);
        io.Str(AttackerTag);
        io.Str(DefenderTag);
        io.I64(ValidMinScore);
        io.Records(CountWidth::I32, Rows, IbResultRow::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleStandings&) const = default;
};

// 147, to client: the island-battle panel of the player.
struct IslandBattlePanelState {
    std::uint8_t Mode = 0;  // IbPanelMode
    std::uint8_t Side = 0;
    std::int64_t StartsAtMs = 0;
    std::int64_t CombatStartsAtMs = 0;
    std::int64_t EndsAtMs = 0;
    std::int64_t ExitEndsAtMs = 0;          // end of the leaving countdown
    std::int64_t ResultsExpireAtMs = 0;     // 0: no results window
    std::vector<std::int32_t> ReachMapIds;  // u8 count: the maps reachable while in the battle

    template <class Io>
    void Fields(Io& io) {
        io.U8(Mode);
        io.U8(Side);
        io.I64(StartsAtMs);
        io.I64(CombatStartsAtMs);
        io.I64(EndsAtMs);
        io.I64(ExitEndsAtMs);
        io.I64(ResultsExpireAtMs);
        io.List(CountWidth::U8, ReachMapIds);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattlePanelState&) const = default;
};

// 148, to server: the player's entry action.
struct IslandBattleEntryAction {
    std::uint8_t Action = 0;  // IbEntryAction

    template <class Io>
    void Fields(Io& io) {
        io.U8(Action);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleEntryAction&) const = default;
};

// 149, to client: the answer to 148.
struct IslandBattleEntryResult {
    std::uint8_t Action = 0;  // IbEntryAction, echoed
    bool Success = false;
    std::uint8_t ReasonCode = 0;  // IslandBattleReasonCode

    template <class Io>
    void Fields(Io& io) {
        io.U8(Action);
        io.Bool(Success);
        io.U8(ReasonCode);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleEntryResult&) const = default;
};

// 150, to client: takes the own ship out of a battle it leaves before the end.
struct IslandBattleExitTeleport {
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
    bool operator==(const IslandBattleExitTeleport&) const = default;
};

// 153, to server: the player's island-battle history. Empty body.
struct IslandBattleHistoryRequest : EmptyRecord {};

// One battle the player took part in (row of 154).
struct IbHistoryEntry {
    std::int64_t EventId = 0;
    std::int64_t FinishedAtMs = 0;
    std::int32_t MapId = 0;
    std::uint8_t MySide = 0;
    std::int64_t MyTotalPoints = 0;
    std::uint8_t WinnerSide = 0;
    bool Void = false;
    std::int64_t AttackerScore = 0;
    std::int64_t DefenderScore = 0;
    std::string AttackerTag;
    std::string DefenderTag;

    static constexpr std::size_t WireSize = 51;

    template <class Io>
    void Fields(Io& io) {
        io.I64(EventId);
        io.I64(FinishedAtMs);
        io.I32(MapId);
        io.U8(MySide);
        io.I64(MyTotalPoints);
        io.U8(WinnerSide);
        io.Bool(Void);
        io.I64(AttackerScore);
        io.I64(DefenderScore);
        io.Str(AttackerTag);
        io.Str(DefenderTag);
    }
    QELT_RECORD_IO
    bool operator==(const IbHistoryEntry&) const = default;
};

// 154, to client: the answer to 153.
struct IslandBattleHistoryResponse {
    std::vector<IbHistoryEntry> Entries;

    template <class Io>
    void Fields(Io& io) {
        io.Records(CountWidth::I32, Entries, IbHistoryEntry::WireSize);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleHistoryResponse&) const = default;
};

// 178, to client: the island-battle spawn buff of a ship; 0 ms: the buff ended.
struct IbSpawnBuffState {
    std::int32_t PlayerId = 0;  // entity id of the ship
    std::int32_t RemainingMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.I32(RemainingMs);
    }
    QELT_RECORD_IO
    bool operator==(const IbSpawnBuffState&) const = default;
};

// A bastion the finale shows collapsing (row of 245); the position serves
// when the entity is not present on the client.
struct IbFinaleTarget {
    std::int32_t EntityId = 0;
    std::int32_t DesignId = 0;
    float X = 0.0f;
    float Z = 0.0f;

    static constexpr std::size_t WireSize = 16;

    template <class Io>
    void Fields(Io& io) {
        io.I32(EntityId);
        io.I32(DesignId);
        io.F32(X);
        io.F32(Z);
    }
    QELT_RECORD_IO
    bool operator==(const IbFinaleTarget&) const = default;
};

// 245, to client: starts the finale cut-scene of a battle.
struct IslandBattleFinale {
    IbFinaleReason Reason{};
    std::int32_t DurationMs = 0;
    float CenterX = 0.0f;  // the point the camera circles
    float CenterZ = 0.0f;
    std::vector<IbFinaleTarget> Targets;
    std::uint8_t WinnerSide = 0;
    bool Void = false;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Reason);
        io.I32(DurationMs);
        io.F32(CenterX);
        io.F32(CenterZ);
        io.Records(CountWidth::I32, Targets, IbFinaleTarget::WireSize);
        io.U8(WinnerSide);
        io.Bool(Void);
    }
    QELT_RECORD_IO
    bool operator==(const IslandBattleFinale&) const = default;
};

}  // namespace QELT::Network::Packets

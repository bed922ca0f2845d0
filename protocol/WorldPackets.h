#pragma once
// World messages: the area of interest, movement, names, map-edge and gate
// transitions, the nearest-port teleport, treasure chests, wreck salvage and
// the day-night cycle. Each record writes and reads its body in wire order;
// the packet type is passed by the sender.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// How an attacker gate limits damage to a computer-controlled ship.
enum class NpcDamageGateMode : std::uint8_t {
    None = 0,
    Shield = 1,
    Scaled = 2,
};
inline constexpr EnumNames<NpcDamageGateMode, 3> NpcDamageGateModeNames{{{
    {NpcDamageGateMode::None, "None"},
    {NpcDamageGateMode::Shield, "Shield"},
    {NpcDamageGateMode::Scaled, "Scaled"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(NpcDamageGateMode value) {
    return NpcDamageGateModeNames.Find(value);
}

// Why a map-edge transition was refused.
enum class EdgeTransitionDenyReason : std::uint8_t {
    None = 0,
    InCombat = 1,
    RateLimited = 2,
};
inline constexpr EnumNames<EdgeTransitionDenyReason, 3> EdgeTransitionDenyReasonNames{{{
    {EdgeTransitionDenyReason::None, "None"},
    {EdgeTransitionDenyReason::InCombat, "InCombat"},
    {EdgeTransitionDenyReason::RateLimited, "RateLimited"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(EdgeTransitionDenyReason value) {
    return EdgeTransitionDenyReasonNames.Find(value);
}

// Why a gate pre-authorisation was refused.
enum class GatePreAuthReasonCode : std::uint8_t {
    None = 0,
    LevelTooLow = 1,
    TooFar = 2,
    RateLimited = 3,
    Unavailable = 4,
    ZoneClosed = 5,
    InCombat = 6,
};
inline constexpr EnumNames<GatePreAuthReasonCode, 7> GatePreAuthReasonCodeNames{{{
    {GatePreAuthReasonCode::None, "None"},
    {GatePreAuthReasonCode::LevelTooLow, "LevelTooLow"},
    {GatePreAuthReasonCode::TooFar, "TooFar"},
    {GatePreAuthReasonCode::RateLimited, "RateLimited"},
    {GatePreAuthReasonCode::Unavailable, "Unavailable"},
    {GatePreAuthReasonCode::ZoneClosed, "ZoneClosed"},
    {GatePreAuthReasonCode::InCombat, "InCombat"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(GatePreAuthReasonCode value) {
    return GatePreAuthReasonCodeNames.Find(value);
}

// Progress of the own nearest-port teleport.
enum class NearestPortState : std::uint8_t {
    Started = 0,
    Cancelled = 1,
    Completed = 2,
    Rejected = 3,
    Departing = 4,
};
inline constexpr EnumNames<NearestPortState, 5> NearestPortStateNames{{{
    {NearestPortState::Started, "Started"},
    {NearestPortState::Cancelled, "Cancelled"},
    {NearestPortState::Completed, "Completed"},
    {NearestPortState::Rejected, "Rejected"},
    {NearestPortState::Departing, "Departing"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(NearestPortState value) {
    return NearestPortStateNames.Find(value);
}

// Why a nearest-port teleport was refused or ended.
enum class NearestPortReason : std::uint8_t {
    None = 0,
    Dead = 2,
    InIslandBattle = 3,
    AlreadyInPort = 4,
    NoPortAvailable = 6,
    Interrupted = 7,
};
inline constexpr EnumNames<NearestPortReason, 6> NearestPortReasonNames{{{
    {NearestPortReason::None, "None"},
    {NearestPortReason::Dead, "Dead"},
    {NearestPortReason::InIslandBattle, "InIslandBattle"},
    {NearestPortReason::AlreadyInPort, "AlreadyInPort"},
    {NearestPortReason::NoPortAvailable, "NoPortAvailable"},
    {NearestPortReason::Interrupted, "Interrupted"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(NearestPortReason value) {
    return NearestPortReasonNames.Find(value);
}

// A ship's nearest-port channel as seen by everyone around.
enum class NearestPortChannelPhase : std::uint8_t {
    None = 0,
    Channeling = 1,
    Departing = 2,
};
inline constexpr EnumNames<NearestPortChannelPhase, 3> NearestPortChannelPhaseNames{{{
    {NearestPortChannelPhase::None, "None"},
    {NearestPortChannelPhase::Channeling, "Channeling"},
    {NearestPortChannelPhase::Departing, "Departing"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(NearestPortChannelPhase value) {
    return NearestPortChannelPhaseNames.Find(value);
}

// Progress of opening a treasure chest.
enum class TreasureOpenState : std::uint8_t {
    Started = 0,
    Cancelled = 1,
    Opened = 2,
    Rejected = 3,
};
inline constexpr EnumNames<TreasureOpenState, 4> TreasureOpenStateNames{{{
    {TreasureOpenState::Started, "Started"},
    {TreasureOpenState::Cancelled, "Cancelled"},
    {TreasureOpenState::Opened, "Opened"},
    {TreasureOpenState::Rejected, "Rejected"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(TreasureOpenState value) {
    return TreasureOpenStateNames.Find(value);
}

// Why opening a chest was refused or stopped.
enum class TreasureOpenRejectReason : std::uint8_t {
    None = 0,
    Gone = 1,
    TooFar = 2,
    Moving = 3,
    Ineligible = 4,
    Throttled = 5,
    Interrupted = 6,
    Busy = 7,
};
inline constexpr EnumNames<TreasureOpenRejectReason, 8> TreasureOpenRejectReasonNames{{{
    {TreasureOpenRejectReason::None, "None"},
    {TreasureOpenRejectReason::Gone, "Gone"},
    {TreasureOpenRejectReason::TooFar, "TooFar"},
    {TreasureOpenRejectReason::Moving, "Moving"},
    {TreasureOpenRejectReason::Ineligible, "Ineligible"},
    {TreasureOpenRejectReason::Throttled, "Throttled"},
    {TreasureOpenRejectReason::Interrupted, "Interrupted"},
    {TreasureOpenRejectReason::Busy, "Busy"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(TreasureOpenRejectReason value) {
    return TreasureOpenRejectReasonNames.Find(value);
}

// Progress of the own salvage of a wreck.
enum class WreckLootState : std::uint8_t {
    Started = 0,
    Cancelled = 1,
    Completed = 2,
    Rejected = 3,
};
inline constexpr EnumNames<WreckLootState, 4> WreckLootStateNames{{{
    {WreckLootState::Started, "Started"},
    {WreckLootState::Cancelled, "Cancelled"},
    {WreckLootState::Completed, "Completed"},
    {WreckLootState::Rejected, "Rejected"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(WreckLootState value) {
    return WreckLootStateNames.Find(value);
}

// Why a salvage was refused or stopped.
enum class WreckLootRejectReason : std::uint8_t {
    None = 0,
    Gone = 1,
    TooFar = 2,
    Moving = 3,
    Ineligible = 4,
    Throttled = 5,
    Interrupted = 6,
};
inline constexpr EnumNames<WreckLootRejectReason, 7> WreckLootRejectReasonNames{{{
    {WreckLootRejectReason::None, "None"},
    {WreckLootRejectReason::Gone, "Gone"},
    {WreckLootRejectReason::TooFar, "TooFar"},
    {WreckLootRejectReason::Moving, "Moving"},
    {WreckLootRejectReason::Ineligible, "Ineligible"},
    {WreckLootRejectReason::Throttled, "Throttled"},
    {WreckLootRejectReason::Interrupted, "Interrupted"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(WreckLootRejectReason value) {
    return WreckLootRejectReasonNames.Find(value);
}

// Another player's salvage of a wreck.
enum class WreckChannelVisualState : std::uint8_t {
    Started = 0,
    Ended = 1,
    Looted = 2,
};
inline constexpr EnumNames<WreckChannelVisualState, 3> WreckChannelVisualStateNames{{{
    {WreckChannelVisualState::Started, "Started"},
    {WreckChannelVisualState::Ended, "Ended"},
    {WreckChannelVisualState::Looted, "Looted"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(WreckChannelVisualState value) {
    return WreckChannelVisualStateNames.Find(value);
}

// 20, to client: a ship or structure enters the area of interest, or its state
// is resent.
struct EntityEnterAOI {
    std::int32_t EntityId = 0;
    engine::Vector2 Position;
    engine::Vector2 Destination;  // end of the current segment
    float Speed = 0.0f;
    std::int32_t DesignId = 0;    // ids from 100000 up are structures
    std::uint64_t Timestamp = 0;  // server ms at which the segment started
    float BaseSpeed = 0.0f;       // without boost; 0 when not given
    std::int32_t BoostRemainingMs = 0;
    std::int32_t CurrentHp = 0;
    std::int32_t MaxHp = 0;
    std::string DisplayName;  // empty: the nameplate shows the id
    std::uint8_t FactionId = 0;
    std::string GuildTag;
    bool Attackable = false;
    std::uint8_t IbSide = 0;
    std::uint8_t RequiredAttackers = 0;
    NpcDamageGateMode GateMode{};
    std::uint8_t ActiveAttackers = 0;
    std::int32_t ProjectileDesignId = 0;
    std::int32_t SpeedDesignId = 0;
    std::int32_t IbSpawnBuffRemainingMs = 0;
    bool RuneCarrier = false;
    bool ViaGate = false;  // arrival through a gate is animated
    std::int32_t PortChannelRemainingMs = 0;
    std::int32_t TeleportDesignId = 0;
    bool ViaCloak = false;  // comes out of invisibility
    std::int32_t FrostRemainingMs = 0;
    std::int32_t SlowResistRemainingMs = 0;
    std::int32_t CounterRemainingMs = 0;
    std::int32_t CounterPercent = 0;
    std::int32_t CloakEpoch = 0;
    std::uint8_t RankTier = 0;
    std::uint8_t Bandera = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(EntityId);
        io.Vec2(Position);
        io.Vec2(Destination);
        io.F32(Speed);
        io.I32(DesignId);
        io.U64(Timestamp);
        io.F32(BaseSpeed);
        io.I32(BoostRemainingMs);
        io.I32(CurrentHp);
        io.I32(MaxHp);
        io.Str(DisplayName);
        io.U8(FactionId);
        io.Str(GuildTag);
        io.Bool(Attackable);
        io.U8(IbSide);
        io.U8(RequiredAttackers);
        io.Enum(GateMode);
        io.U8(ActiveAttackers);
        io.I32(ProjectileDesignId);
        io.I32(SpeedDesignId);
        io.I32(IbSpawnBuffRemainingMs);
        io.Bool(RuneCarrier);
        io.Bool(ViaGate);
        io.I32(PortChannelRemainingMs);
        io.I32(TeleportDesignId);
        io.Bool(ViaCloak);
        io.I32(FrostRemainingMs);
        io.I32(SlowResistRemainingMs);
        io.I32(CounterRemainingMs);
        io.I32(CounterPercent);
        io.I32(CloakEpoch);
        io.U8(RankTier);
        io.U8(Bandera);
    }
    QELT_RECORD_IO
    bool operator==(const EntityEnterAOI&) const = default;
};

// 21, to client: a ship leaves the area of interest.
struct EntityLeaveAOI {
    std::int32_t EntityId = 0;
    bool ViaGate = false;
    bool ViaCloak = false;

    template <class Io>
    void Fields(Io& io) {
        io.I32(EntityId);
        io.Bool(ViaGate);
        io.Bool(ViaCloak);
    }
    QELT_RECORD_IO
    bool operator==(const EntityLeaveAOI&) const = default;
};

// 11, to client: a ship's new movement segment.
struct TrajectoryUpdate {
    std::int32_t PlayerId = 0;
    engine::Vector2 CurrentPos;  // start of the segment
    engine::Vector2 EndPos;
    float NewSpeed = 0.0f;
    std::uint64_t Timestamp = 0;     // server ms at which the segment starts
    std::uint64_t AckCommandMs = 0;  // Timestamp of the MoveCommand answered, 0 for none

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Vec2(CurrentPos);
        io.Vec2(EndPos);
        io.F32(NewSpeed);
        io.U64(Timestamp);
        io.U64(AckCommandMs);
    }
    QELT_RECORD_IO
    bool operator==(const TrajectoryUpdate&) const = default;
};

// 10, to server (unreliable): the own ship's movement order.
struct MoveCommand {
    engine::Vector2 StartPos;
    engine::Vector2 EndPos;
    float Speed = 0.0f;
    std::uint64_t Timestamp = 0;  // server ms at which the move starts

    template <class Io>
    void Fields(Io& io) {
        io.Vec2(StartPos);
        io.Vec2(EndPos);
        io.F32(Speed);
        io.U64(Timestamp);
    }
    QELT_RECORD_IO
    bool operator==(const MoveCommand&) const = default;
};

// 189, to client: an entity's new display name.
struct EntityNameUpdate {
    std::int32_t EntityId = 0;
    std::string DisplayName;

    template <class Io>
    void Fields(Io& io) {
        io.I32(EntityId);
        io.Str(DisplayName);
    }
    QELT_RECORD_IO
    bool operator==(const EntityNameUpdate&) const = default;
};

// 127, to client: entities to remove from view at once.
struct BulkNpcClear {
    std::vector<std::int32_t> EntityIds;

    template <class Io>
    void Fields(Io& io) {
        io.List(CountWidth::I32, EntityIds);
    }
    QELT_RECORD_IO
    bool operator==(const BulkNpcClear&) const = default;
};

// 211, to server: ids the server referred to that the client does not hold.
// At most MaxIds travel: the writer writes the first 16, the reader keeps the
// first 16 of a longer list.
struct AoiResyncRequest {
    static constexpr std::size_t MaxIds = 16;
    std::vector<std::int32_t> EntityIds;

    template <class Io>
    void Fields(Io& io) {
        io.ListAtMost(CountWidth::U8, EntityIds, MaxIds);
    }
    QELT_RECORD_IO
    bool operator==(const AoiResyncRequest&) const = default;
};

// 213, to server: hide ships of battles the player is not in.
struct AoiViewPreference {
    bool HideBattleParticipants = false;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(HideBattleParticipants);
    }
    QELT_RECORD_IO
    bool operator==(const AoiViewPreference&) const = default;
};

// 252, to client: the day-night cycle.
struct DayNightCycleInfo {
    std::int64_t CycleMs = 0;  // a whole day-night cycle
    std::int64_t DayMs = 0;    // its day part

    template <class Io>
    void Fields(Io& io) {
        io.I64(CycleMs);
        io.I64(DayMs);
    }
    QELT_RECORD_IO
    bool operator==(const DayNightCycleInfo&) const = default;
};

// 54, to server: the own ship approaches the edge to a neighbouring map.
struct EdgePreAuthRequest {
    std::int32_t ToMapId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(ToMapId);
    }
    QELT_RECORD_IO
    bool operator==(const EdgePreAuthRequest&) const = default;
};

// 55, to client: answer to an edge pre-authorisation.
struct EdgePreAuthResponse {
    bool Granted = false;
    std::int32_t ToMapId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Granted);
        io.I32(ToMapId);
    }
    QELT_RECORD_IO
    bool operator==(const EdgePreAuthResponse&) const = default;
};

// 53, to server: cross a map edge (entry sent as 0; the server chooses).
struct EdgeTransitionRequest {
    std::int32_t NewMapId = 0;
    float EntryX = 0.0f;
    float EntryY = 0.0f;

    template <class Io>
    void Fields(Io& io) {
        io.I32(NewMapId);
        io.F32(EntryX);
        io.F32(EntryY);
    }
    QELT_RECORD_IO
    bool operator==(const EdgeTransitionRequest&) const = default;
};

// 56, to client: the outcome of a map-edge transition.
struct EdgeTransitionResponse {
    bool Success = false;
    std::int32_t NewMapId = 0;
    float EntryX = 0.0f;
    float EntryY = 0.0f;
    EdgeTransitionDenyReason DenyReason{};
    std::int32_t RetryAfterMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.I32(NewMapId);
        io.F32(EntryX);
        io.F32(EntryY);
        io.Enum(DenyReason);
        io.I32(RetryAfterMs);
    }
    QELT_RECORD_IO
    bool operator==(const EdgeTransitionResponse&) const = default;
};

// 58, to server: the own ship approaches a haven gate.
struct GatePreAuthRequest {
    std::int32_t ToMapId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(ToMapId);
    }
    QELT_RECORD_IO
    bool operator==(const GatePreAuthRequest&) const = default;
};

// 59, to client: answer to a gate pre-authorisation.
struct GatePreAuthResponse {
    bool Granted = false;
    std::int32_t ToMapId = 0;
    GatePreAuthReasonCode ReasonCode{};
    std::int32_t RequiredLevel = 0;  // for LevelTooLow
    std::int32_t CombatLeftMs = 0;   // for InCombat

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Granted);
        io.I32(ToMapId);
        io.Enum(ReasonCode);
        io.I32(RequiredLevel);
        io.I32(CombatLeftMs);
    }
    QELT_RECORD_IO
    bool operator==(const GatePreAuthResponse&) const = default;
};

// 50, to server: travel through a gate.
struct MapChangeRequest {
    std::int32_t NewMapId = 0;
    float EntryX = 0.0f;
    float EntryY = 0.0f;

    template <class Io>
    void Fields(Io& io) {
        io.I32(NewMapId);
        io.F32(EntryX);
        io.F32(EntryY);
    }
    QELT_RECORD_IO
    bool operator==(const MapChangeRequest&) const = default;
};

// 57, to client: the outcome of a gate travel.
struct MapChangeResponse {
    bool Success = false;
    std::int32_t NewMapId = 0;
    float EntryX = 0.0f;
    float EntryY = 0.0f;

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Success);
        io.I32(NewMapId);
        io.F32(EntryX);
        io.F32(EntryY);
    }
    QELT_RECORD_IO
    bool operator==(const MapChangeResponse&) const = default;
};

// 196, to server: start or cancel the nearest-port teleport.
struct NearestPortTeleportRequest {
    bool Cancel = false;  // false starts, true cancels

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Cancel);
    }
    QELT_RECORD_IO
    bool operator==(const NearestPortTeleportRequest&) const = default;
};

// 197, to client: the own nearest-port teleport.
struct NearestPortTeleportUpdate {
    NearestPortState State{};
    NearestPortReason Reason{};
    std::int64_t EndsAtMs = 0;
    std::int32_t TargetMapId = 0;
    float EntryX = 0.0f;
    float EntryY = 0.0f;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(State);
        io.Enum(Reason);
        io.I64(EndsAtMs);
        io.I32(TargetMapId);
        io.F32(EntryX);
        io.F32(EntryY);
    }
    QELT_RECORD_IO
    bool operator==(const NearestPortTeleportUpdate&) const = default;
};

// 201, to client: a ship's nearest-port channel.
struct NearestPortChannelState {
    std::int32_t PlayerId = 0;
    NearestPortChannelPhase Phase{};
    std::int32_t RemainingMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Enum(Phase);
        io.I32(RemainingMs);
    }
    QELT_RECORD_IO
    bool operator==(const NearestPortChannelState&) const = default;
};

// 250, to server: open a treasure chest.
struct TreasureOpenRequest {
    std::int32_t ChestId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(ChestId);
    }
    QELT_RECORD_IO
    bool operator==(const TreasureOpenRequest&) const = default;
};

// 251, to client: a chest being opened.
struct TreasureOpenUpdate {
    static constexpr std::uint8_t NoTier = 255;
    std::int32_t ChestId = 0;
    std::int32_t OpenerId = 0;
    std::uint8_t FactionId = 0;  // the opener's faction
    TreasureOpenState State{};
    TreasureOpenRejectReason Reason{};
    std::int32_t RemainingMs = 0;
    std::uint8_t Tier = 0;  // NoTier for none

    template <class Io>
    void Fields(Io& io) {
        io.I32(ChestId);
        io.I32(OpenerId);
        io.U8(FactionId);
        io.Enum(State);
        io.Enum(Reason);
        io.I32(RemainingMs);
        io.U8(Tier);
    }
    QELT_RECORD_IO
    bool operator==(const TreasureOpenUpdate&) const = default;
};

// 141, to server: salvage a wreck.
struct WreckLootRequest {
    std::int32_t WreckId = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(WreckId);
    }
    QELT_RECORD_IO
    bool operator==(const WreckLootRequest&) const = default;
};

// 142, to client: the own salvage of a wreck.
struct WreckLootUpdate {
    std::int32_t WreckId = 0;
    WreckLootState State{};
    WreckLootRejectReason Reason{};
    std::int32_t RemainingMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(WreckId);
        io.Enum(State);
        io.Enum(Reason);
        io.I32(RemainingMs);
    }
    QELT_RECORD_IO
    bool operator==(const WreckLootUpdate&) const = default;
};

// 236, to client: another player's salvage, for the line between ship and wreck.
struct WreckChannelVisual {
    std::int32_t WreckId = 0;
    std::int32_t LooterId = 0;
    WreckChannelVisualState State{};
    std::int32_t RemainingMs = 0;

    template <class Io>
    void Fields(Io& io) {
        io.I32(WreckId);
        io.I32(LooterId);
        io.Enum(State);
        io.I32(RemainingMs);
    }
    QELT_RECORD_IO
    bool operator==(const WreckChannelVisual&) const = default;
};

}  // namespace QELT::Network::Packets

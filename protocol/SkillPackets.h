#pragma once
// Messages of the own progression at the haven stations: the skill tree and
// its commit, rune points, and the workshop lines with their upgrade.
//
// Each record lists its fields once, in wire order (RecordIo.h).
#include <cstdint>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// The ability whose tree sits in a rotation slot.
enum class SkillTreeId : std::uint8_t {
    None = 0,
    SlowField = 1,
    Invisibility = 2,
    SelfHeal = 3,
};
inline constexpr EnumNames<SkillTreeId, 4> SkillTreeIdNames{{{
    {SkillTreeId::None, "None"},
    {SkillTreeId::SlowField, "SlowField"},
    {SkillTreeId::Invisibility, "Invisibility"},
    {SkillTreeId::SelfHeal, "SelfHeal"},
}}};
inline const char* EnumName(SkillTreeId value) {
    return SkillTreeIdNames.Find(value);
}

// The outcome of a skill-tree commit (None for a plain push).
enum class SkillTreeResult : std::uint8_t {
    None = 0,
    Ok = 1,
    NotInSafeHaven = 2,
    TooManyPoints = 3,
    OutOfRotation = 4,
    NotConnected = 5,
    Failed = 6,
    Excluded = 7,
    NotEnoughGold = 8,
    PriceChanged = 9,
};
inline constexpr EnumNames<SkillTreeResult, 10> SkillTreeResultNames{{{
    {SkillTreeResult::None, "None"},
    {SkillTreeResult::Ok, "Ok"},
    {SkillTreeResult::NotInSafeHaven, "NotInSafeHaven"},
    {SkillTreeResult::TooManyPoints, "TooManyPoints"},
    {SkillTreeResult::OutOfRotation, "OutOfRotation"},
    {SkillTreeResult::NotConnected, "NotConnected"},
    {SkillTreeResult::Failed, "Failed"},
    {SkillTreeResult::Excluded, "Excluded"},
    {SkillTreeResult::NotEnoughGold, "NotEnoughGold"},
    {SkillTreeResult::PriceChanged, "PriceChanged"},
}}};
inline const char* EnumName(SkillTreeResult value) {
    return SkillTreeResultNames.Find(value);
}

enum class WorkshopLine : std::uint8_t {
    TomeDamage = 0,
    TomeRange = 1,
};
inline constexpr EnumNames<WorkshopLine, 2> WorkshopLineNames{{{
    {WorkshopLine::TomeDamage, "TomeDamage"},
    {WorkshopLine::TomeRange, "TomeRange"},
}}};
inline const char* EnumName(WorkshopLine value) {
    return WorkshopLineNames.Find(value);
}

// The outcome of a workshop upgrade (None for a plain push).
enum class WorkshopResult : std::uint8_t {
    None = 0,
    Ok = 1,
    NotInSafeHaven = 2,
    InvalidLine = 3,
    Maxed = 4,
    StepChanged = 5,
    PriceChanged = 6,
    NotEnoughGold = 7,
    NotEnoughSilver = 8,
    Failed = 9,
};
inline constexpr EnumNames<WorkshopResult, 10> WorkshopResultNames{{{
    {WorkshopResult::None, "None"},
    {WorkshopResult::Ok, "Ok"},
    {WorkshopResult::NotInSafeHaven, "NotInSafeHaven"},
    {WorkshopResult::InvalidLine, "InvalidLine"},
    {WorkshopResult::Maxed, "Maxed"},
    {WorkshopResult::StepChanged, "StepChanged"},
    {WorkshopResult::PriceChanged, "PriceChanged"},
    {WorkshopResult::NotEnoughGold, "NotEnoughGold"},
    {WorkshopResult::NotEnoughSilver, "NotEnoughSilver"},
    {WorkshopResult::Failed, "Failed"},
}}};
inline const char* EnumName(WorkshopResult value) {
    return WorkshopResultNames.Find(value);
}

// 222, to client: the own tree and the outcome of the last commit.
struct SkillTreeSnapshot {
    SkillTreeId SlotF = SkillTreeId::None;
    SkillTreeId SlotV = SkillTreeId::None;
    std::uint64_t Nodes = 0;
    std::uint16_t Points = 0;  // skill points owned
    SkillTreeResult Result = SkillTreeResult::None;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(SlotF);
        io.Enum(SlotV);
        io.U64(Nodes);
        io.U16(Points);
        io.Enum(Result);
    }
    QELT_RECORD_IO
    bool operator==(const SkillTreeSnapshot&) const = default;
};

// 223, to server: a new node set and the respec price the player agreed to.
struct SkillTreeCommit {
    std::uint64_t Nodes = 0;
    std::uint32_t AcceptedGoldCost = 0;

    template <class Io>
    void Fields(Io& io) {
        io.U64(Nodes);
        io.U32(AcceptedGoldCost);
    }
    QELT_RECORD_IO
    bool operator==(const SkillTreeCommit&) const = default;
};

// 190, to client: one point total per rune bonus (u8 count).
struct RuneSnapshot {
    std::vector<std::int32_t> Points;

    template <class Io>
    void Fields(Io& io) {
        io.List(CountWidth::U8, Points);
    }
    QELT_RECORD_IO
    bool operator==(const RuneSnapshot&) const = default;
};

// 229, to client: the step of each line (u8 count) and the outcome of the
// last upgrade with its line.
struct WorkshopSnapshot {
    std::vector<std::uint8_t> Steps;
    WorkshopResult Result = WorkshopResult::None;
    WorkshopLine Line = WorkshopLine::TomeDamage;

    template <class Io>
    void Fields(Io& io) {
        io.List(CountWidth::U8, Steps);
        io.Enum(Result);
        io.Enum(Line);
    }
    QELT_RECORD_IO
    bool operator==(const WorkshopSnapshot&) const = default;
};

// 230, to server: buy the step ExpectedStep of a line at the price shown.
struct WorkshopUpgradeRequest {
    WorkshopLine Line = WorkshopLine::TomeDamage;
    std::uint8_t ExpectedStep = 0;
    std::uint32_t AcceptedPrice = 0;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Line);
        io.U8(ExpectedStep);
        io.U32(AcceptedPrice);
    }
    QELT_RECORD_IO
    bool operator==(const WorkshopUpgradeRequest&) const = default;
};

}  // namespace QELT::Network::Packets

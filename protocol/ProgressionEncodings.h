#pragma once
// The two list encodings shared by the own ship data and the player profile:
// the stat breakdown (the contributions that make up each ship stat) and the
// running timed effects.
//
// Stat breakdown: u16 count, then per entry Stat u8, Source u8, Tier u8, Op u8,
// Value f32 (8 bytes). Timed effects: u8 count, then per entry Kind u8,
// RemainingMs i32, Magnitude f32 (9 bytes). An absent list is count 0.
#include <cstdint>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// Which ship stat a contribution changes.
enum class StatKind : std::uint8_t {
    Hp = 0,
    Speed = 1,
    Damage = 2,
    Range = 3,
    Reload = 4,
    CritChance = 5,
    CritMultiplier = 6,
    DamagePve = 7,
};
inline constexpr EnumNames<StatKind, 8> StatKindNames{{{
    {StatKind::Hp, "Hp"},
    {StatKind::Speed, "Speed"},
    {StatKind::Damage, "Damage"},
    {StatKind::Range, "Range"},
    {StatKind::Reload, "Reload"},
    {StatKind::CritChance, "CritChance"},
    {StatKind::CritMultiplier, "CritMultiplier"},
    {StatKind::DamagePve, "DamagePve"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(StatKind value) {
    return StatKindNames.Find(value);
}

// Where a contribution comes from.
enum class StatSource : std::uint8_t {
    Base = 0,
    Skill = 1,
    ShopHp = 2,
    AuctionHp = 3,
    BookDamage = 4,
    BookRange = 5,
    Workshop = 6,
    RuneCrit = 7,
    AdminSpeed = 8,
    AdminDamage = 9,
    IslandOwner = 10,
    RuneHunter = 11,
};
inline constexpr EnumNames<StatSource, 12> StatSourceNames{{{
    {StatSource::Base, "Base"},
    {StatSource::Skill, "Skill"},
    {StatSource::ShopHp, "ShopHp"},
    {StatSource::AuctionHp, "AuctionHp"},
    {StatSource::BookDamage, "BookDamage"},
    {StatSource::BookRange, "BookRange"},
    {StatSource::Workshop, "Workshop"},
    {StatSource::RuneCrit, "RuneCrit"},
    {StatSource::AdminSpeed, "AdminSpeed"},
    {StatSource::AdminDamage, "AdminDamage"},
    {StatSource::IslandOwner, "IslandOwner"},
    {StatSource::RuneHunter, "RuneHunter"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(StatSource value) {
    return StatSourceNames.Find(value);
}

// How a contribution applies.
enum class StatOp : std::uint8_t {
    Add = 0,
    Mul = 1,
    Info = 2,
};
inline constexpr EnumNames<StatOp, 3> StatOpNames{{{
    {StatOp::Add, "Add"},
    {StatOp::Mul, "Mul"},
    {StatOp::Info, "Info"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(StatOp value) {
    return StatOpNames.Find(value);
}

// A running timed effect on a ship.
enum class TimedEffectKind : std::uint8_t {
    SpeedBoost = 1,
    Slowed = 2,
    SlowResist = 3,
    IbSpawnBuff = 4,
    InvisibilityDebuff = 5,
    Counterattack = 6,
    HullDamaged = 7,
};
inline constexpr EnumNames<TimedEffectKind, 7> TimedEffectKindNames{{{
    {TimedEffectKind::SpeedBoost, "SpeedBoost"},
    {TimedEffectKind::Slowed, "Slowed"},
    {TimedEffectKind::SlowResist, "SlowResist"},
    {TimedEffectKind::IbSpawnBuff, "IbSpawnBuff"},
    {TimedEffectKind::InvisibilityDebuff, "InvisibilityDebuff"},
    {TimedEffectKind::Counterattack, "Counterattack"},
    {TimedEffectKind::HullDamaged, "HullDamaged"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(TimedEffectKind value) {
    return TimedEffectKindNames.Find(value);
}

struct StatBreakdownEntry {
    StatKind Stat = StatKind::Hp;
    StatSource Source = StatSource::Base;
    std::uint8_t Tier = 0;
    StatOp Op = StatOp::Add;
    float Value = 0.0f;

    static constexpr std::size_t WireSize = 8;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Stat);
        io.Enum(Source);
        io.U8(Tier);
        io.Enum(Op);
        io.F32(Value);
    }
    QELT_RECORD_IO
    bool operator==(const StatBreakdownEntry&) const = default;
};

struct TimedEffectEntry {
    TimedEffectKind Kind = TimedEffectKind::SpeedBoost;
    std::int32_t RemainingMs = 0;
    float Magnitude = 0.0f;

    static constexpr std::size_t WireSize = 9;

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Kind);
        io.I32(RemainingMs);
        io.F32(Magnitude);
    }
    QELT_RECORD_IO
    bool operator==(const TimedEffectEntry&) const = default;
};

// Encoder and decoder of a stat breakdown list (u16 count; more than 65,535
// entries throw std::length_error on writing).
using StatBreakdown = RowList<StatBreakdownEntry, CountWidth::U16>;

// Encoder and decoder of a timed-effects list (u8 count; more than 255
// entries throw std::length_error on writing).
using TimedEffects = RowList<TimedEffectEntry, CountWidth::U8>;

}  // namespace QELT::Network::Packets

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

#include "protocol/WireFields.h"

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
// The member's name, or nullptr for a value without one.
const char* EnumName(StatKind value);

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
// The member's name, or nullptr for a value without one.
const char* EnumName(StatSource value);

// How a contribution applies.
enum class StatOp : std::uint8_t {
    Add = 0,
    Mul = 1,
    Info = 2,
};
// The member's name, or nullptr for a value without one.
const char* EnumName(StatOp value);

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
// The member's name, or nullptr for a value without one.
const char* EnumName(TimedEffectKind value);

struct StatBreakdownEntry {
    StatKind Stat = StatKind::Hp;
    StatSource Source = StatSource::Base;
    std::uint8_t Tier = 0;
    StatOp Op = StatOp::Add;
    float Value = 0.0f;

    static constexpr std::size_t WireSize = 8;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const StatBreakdownEntry&) const = default;
};

struct TimedEffectEntry {
    TimedEffectKind Kind = TimedEffectKind::SpeedBoost;
    std::int32_t RemainingMs = 0;
    float Magnitude = 0.0f;

    static constexpr std::size_t WireSize = 9;

    void Serialize(ByteWriter& writer) const;
    void Deserialize(ByteReader& reader);
    bool operator==(const TimedEffectEntry&) const = default;
};

// Encoder and decoder of a stat breakdown list (u16 count).
struct StatBreakdown {
    static const std::vector<StatBreakdownEntry> Empty;
    // More than 65,535 entries throws std::length_error.
    static void Write(ByteWriter& writer, const std::vector<StatBreakdownEntry>& entries);
    static std::vector<StatBreakdownEntry> Read(ByteReader& reader);
};

// Encoder and decoder of a timed-effects list (u8 count).
struct TimedEffects {
    static const std::vector<TimedEffectEntry> Empty;
    // More than 255 entries throws std::length_error.
    static void Write(ByteWriter& writer, const std::vector<TimedEffectEntry>& entries);
    static std::vector<TimedEffectEntry> Read(ByteReader& reader);
};

}  // namespace QELT::Network::Packets

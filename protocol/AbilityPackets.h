#pragma once
// Ability-state and ship-effect message records: invisibility, the book
// stance, self heal, the own status effects, the visible effects on ships and
// the bandera PvP skill with the port PvP window it opens. Each record writes
// and reads its body in wire order; the packet type is passed by the sender.
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

// Why the own invisibility ended.
enum class InvisibilityEndReason : std::uint8_t {
    None = 0,
    Expired = 1,
    Broken = 2,
    Toggled = 3,
};
inline constexpr EnumNames<InvisibilityEndReason, 4> InvisibilityEndReasonNames{{{
    {InvisibilityEndReason::None, "None"},
    {InvisibilityEndReason::Expired, "Expired"},
    {InvisibilityEndReason::Broken, "Broken"},
    {InvisibilityEndReason::Toggled, "Toggled"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(InvisibilityEndReason value) {
    return InvisibilityEndReasonNames.Find(value);
}

// The book stance of the own ship.
enum class BookStance : std::uint8_t {
    None = 0,
    Damage = 1,
    Range = 2,
};
inline constexpr EnumNames<BookStance, 3> BookStanceNames{{{
    {BookStance::None, "None"},
    {BookStance::Damage, "Damage"},
    {BookStance::Range, "Range"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(BookStance value) {
    return BookStanceNames.Find(value);
}

// A status effect on the own ship, as the wire numbers it.
enum class SelfStatusKind : std::uint8_t {
    Slowed = 1,
    IslandBonusNpcDamage = 2,
    IslandBonusSilver = 3,
    IslandBonusLevelPoints = 4,
    IslandBonusBattlePoints = 5,
    InvisibilityDamageDebuff = 6,
    SelfHealCounter = 7,
    SelfHealResist = 8,
    HullDamaged = 9,
};
inline constexpr EnumNames<SelfStatusKind, 9> SelfStatusKindNames{{{
    {SelfStatusKind::Slowed, "Slowed"},
    {SelfStatusKind::IslandBonusNpcDamage, "IslandBonusNpcDamage"},
    {SelfStatusKind::IslandBonusSilver, "IslandBonusSilver"},
    {SelfStatusKind::IslandBonusLevelPoints, "IslandBonusLevelPoints"},
    {SelfStatusKind::IslandBonusBattlePoints, "IslandBonusBattlePoints"},
    {SelfStatusKind::InvisibilityDamageDebuff, "InvisibilityDamageDebuff"},
    {SelfStatusKind::SelfHealCounter, "SelfHealCounter"},
    {SelfStatusKind::SelfHealResist, "SelfHealResist"},
    {SelfStatusKind::HullDamaged, "HullDamaged"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(SelfStatusKind value) {
    return SelfStatusKindNames.Find(value);
}

// A visible effect on a ship (RepairBurst is a one-shot burst).
enum class ShipEffectKind : std::uint8_t {
    Frost = 1,
    SlowResist = 2,
    Counter = 3,
    RepairBurst = 4,
};
inline constexpr EnumNames<ShipEffectKind, 4> ShipEffectKindNames{{{
    {ShipEffectKind::Frost, "Frost"},
    {ShipEffectKind::SlowResist, "SlowResist"},
    {ShipEffectKind::Counter, "Counter"},
    {ShipEffectKind::RepairBurst, "RepairBurst"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(ShipEffectKind value) {
    return ShipEffectKindNames.Find(value);
}

// The state of the own bandera PvP skill.
enum class BanderaPvpSkillStatus : std::uint8_t {
    None = 0,
    Available = 1,
    Active = 2,
    Used = 3,
    Expired = 4,
};
inline constexpr EnumNames<BanderaPvpSkillStatus, 5> BanderaPvpSkillStatusNames{{{
    {BanderaPvpSkillStatus::None, "None"},
    {BanderaPvpSkillStatus::Available, "Available"},
    {BanderaPvpSkillStatus::Active, "Active"},
    {BanderaPvpSkillStatus::Used, "Used"},
    {BanderaPvpSkillStatus::Expired, "Expired"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(BanderaPvpSkillStatus value) {
    return BanderaPvpSkillStatusNames.Find(value);
}

// The answer to a bandera PvP skill use.
enum class BanderaPvpActivateReason : std::uint8_t {
    Ok = 0,
    NotHolder = 1,
    AlreadyUsed = 2,
    NoPortOpen = 3,
    Failed = 4,
    WindowOpen = 5,
};
inline constexpr EnumNames<BanderaPvpActivateReason, 6> BanderaPvpActivateReasonNames{{{
    {BanderaPvpActivateReason::Ok, "Ok"},
    {BanderaPvpActivateReason::NotHolder, "NotHolder"},
    {BanderaPvpActivateReason::AlreadyUsed, "AlreadyUsed"},
    {BanderaPvpActivateReason::NoPortOpen, "NoPortOpen"},
    {BanderaPvpActivateReason::Failed, "Failed"},
    {BanderaPvpActivateReason::WindowOpen, "WindowOpen"},
}}};
// The member's name, or nullptr for a value without one.
inline const char* EnumName(BanderaPvpActivateReason value) {
    return BanderaPvpActivateReasonNames.Find(value);
}

// 35, to server: switch the own invisibility.
struct InvisibilityCommand {
    static constexpr std::uint8_t Cancel = 0;
    static constexpr std::uint8_t Activate = 1;
    std::uint8_t Action = 0;  // Cancel or Activate

    template <class Io>
    void Fields(Io& io) {
        io.U8(Action);
    }
    QELT_RECORD_IO
    bool operator==(const InvisibilityCommand&) const = default;
};

// 36, to client: the own invisibility.
struct InvisibilityState {
    bool Active = false;
    std::int32_t RemainingMs = 0;  // while active; negative: permanent
    std::int32_t CooldownRemainingMs = 0;
    InvisibilityEndReason Reason{};  // why it ended, when not active

    template <class Io>
    void Fields(Io& io) {
        io.Bool(Active);
        io.I32(RemainingMs);
        io.I32(CooldownRemainingMs);
        io.Enum(Reason);
    }
    QELT_RECORD_IO
    bool operator==(const InvisibilityState&) const = default;
};

// 117, to server: choose the own book stance.
struct BookStanceCommand {
    std::int32_t PlayerId = 0;  // own id
    BookStance Book{};

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Enum(Book);
    }
    QELT_RECORD_IO
    bool operator==(const BookStanceCommand&) const = default;
};

// 208, to client: the own active book after a change.
struct BookStanceChangedEvent {
    BookStance ActiveBook{};

    template <class Io>
    void Fields(Io& io) {
        io.Enum(ActiveBook);
    }
    QELT_RECORD_IO
    bool operator==(const BookStanceChangedEvent&) const = default;
};

// 212, to client: one status effect on the own ship.
struct SelfStatusUpdate {
    SelfStatusKind Kind{};
    std::int32_t RemainingMs = 0;  // 0 ends the status; negative: no end
    float Magnitude = 0.0f;        // in the status's own unit

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Kind);
        io.I32(RemainingMs);
        io.F32(Magnitude);
    }
    QELT_RECORD_IO
    bool operator==(const SelfStatusUpdate&) const = default;
};

// 224, to server: use the self-heal ability.
struct SelfHealCommand {
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const SelfHealCommand&) const = default;
};

// 225, to client: the own self heal.
struct SelfHealState {
    std::int32_t CooldownRemainingMs = 0;
    std::int32_t Healed = 0;  // not read by the client's logic

    template <class Io>
    void Fields(Io& io) {
        io.I32(CooldownRemainingMs);
        io.I32(Healed);
    }
    QELT_RECORD_IO
    bool operator==(const SelfHealState&) const = default;
};

// 226, to client: a visible effect on any ship.
struct ShipEffectState {
    std::int32_t PlayerId = 0;
    ShipEffectKind Kind{};
    std::int32_t RemainingMs = 0;  // 0 ends the effect
    std::int16_t Strength = 0;     // Counter: percent; RepairBurst: power level

    template <class Io>
    void Fields(Io& io) {
        io.I32(PlayerId);
        io.Enum(Kind);
        io.I32(RemainingMs);
        io.I16(Strength);
    }
    QELT_RECORD_IO
    bool operator==(const ShipEffectState&) const = default;
};

// 241, to client: the own bandera PvP skill.
struct BanderaPvpSkillState {
    BanderaPvpSkillStatus Status{};
    std::int64_t ExpiresAtMs = 0;  // an available skill can be used until then
    std::int64_t EndsAtMs = 0;     // an active skill ends then
    std::int32_t DurationMs = 0;   // the skill's active duration

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Status);
        io.I64(ExpiresAtMs);
        io.I64(EndsAtMs);
        io.I32(DurationMs);
    }
    QELT_RECORD_IO
    bool operator==(const BanderaPvpSkillState&) const = default;
};

// 242, to server: use the bandera PvP skill.
struct BanderaPvpActivateRequest {
    template <class Io>
    void Fields(Io&) {}
    QELT_RECORD_IO
    bool operator==(const BanderaPvpActivateRequest&) const = default;
};

// 244, to client: the answer to a bandera PvP skill use.
struct BanderaPvpActivateResponse {
    BanderaPvpActivateReason Reason{};

    template <class Io>
    void Fields(Io& io) {
        io.Enum(Reason);
    }
    QELT_RECORD_IO
    bool operator==(const BanderaPvpActivateResponse&) const = default;
};

// 243, to client: the window during which players may fight in ports.
struct PortPvpState {
    std::vector<std::int32_t> MapIds{};  // the maps whose ports it opens
    std::int64_t EndsAtMs = 0;
    std::int32_t ActivatorId = 0;
    std::string ActivatorName{};  // the player who opened it

    template <class Io>
    void Fields(Io& io) {
        io.List(CountWidth::I32, MapIds);
        io.I64(EndsAtMs);
        io.I32(ActivatorId);
        io.Str(ActivatorName);
    }
    QELT_RECORD_IO
    bool operator==(const PortPvpState&) const = default;
};

}  // namespace QELT::Network::Packets

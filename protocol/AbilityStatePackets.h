#pragma once
// Ability-state messages (so far the bandera holder's PvP skill: its state,
// the activation and its answer). Fields listed once, in wire order (RecordIo.h).
#include <cstdint>

#include "protocol/RecordIo.h"

namespace QELT::Network::Packets {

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
inline const char* EnumName(BanderaPvpSkillStatus value) { return BanderaPvpSkillStatusNames.Find(value); }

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
inline const char* EnumName(BanderaPvpActivateReason value) { return BanderaPvpActivateReasonNames.Find(value); }

// 241, to client: the own bandera PvP skill.
struct BanderaPvpSkillState {
    BanderaPvpSkillStatus Status = BanderaPvpSkillStatus::None;
    std::int64_t ExpiresAtMs = 0;  // until when an available skill can be used
    std::int64_t EndsAtMs = 0;     // when an active skill ends
    std::int32_t DurationMs = 0;   // the skill's active duration

    template <class Io>
    void Fields(Io& io)
    {
        io.Enum(Status);
        io.I64(ExpiresAtMs);
        io.I64(EndsAtMs);
        io.I32(DurationMs);
    }
    QELT_RECORD_IO
    bool operator==(const BanderaPvpSkillState&) const = default;
};

// 242, to server: use the skill. Empty body.
struct BanderaPvpActivateRequest {
    template <class Io>
    void Fields(Io&)
    {
    }
    QELT_RECORD_IO
    bool operator==(const BanderaPvpActivateRequest&) const = default;
};

// 244, to client.
struct BanderaPvpActivateResponse {
    BanderaPvpActivateReason Reason = BanderaPvpActivateReason::Ok;

    template <class Io>
    void Fields(Io& io)
    {
        io.Enum(Reason);
    }
    QELT_RECORD_IO
    bool operator==(const BanderaPvpActivateResponse&) const = default;
};

}  // namespace QELT::Network::Packets

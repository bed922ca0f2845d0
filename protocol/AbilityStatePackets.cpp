/*
 * Gives the bandera PvP skill status and activation reason printable names, each EnumName overload
 * looking its value up in a constant table of value and text pairs.
 */
#include "protocol/AbilityStatePackets.h"

namespace QELT::Network::Packets {
namespace {

// 5 is the row count; a new status needs a row and a larger number.
constexpr EnumNames<BanderaPvpSkillStatus, 5> BanderaPvpSkillStatusNames{{{
    {BanderaPvpSkillStatus::None, "None"},
    {BanderaPvpSkillStatus::Available, "Available"},
    {BanderaPvpSkillStatus::Active, "Active"},
    {BanderaPvpSkillStatus::Used, "Used"},
    {BanderaPvpSkillStatus::Expired, "Expired"},
}}};

// Ok has a row too, because success travels in the same Reason field as the refusals.
constexpr EnumNames<BanderaPvpActivateReason, 6> BanderaPvpActivateReasonNames{{{
    {BanderaPvpActivateReason::Ok, "Ok"},
    {BanderaPvpActivateReason::NotHolder, "NotHolder"},
    {BanderaPvpActivateReason::AlreadyUsed, "AlreadyUsed"},
    {BanderaPvpActivateReason::NoPortOpen, "NoPortOpen"},
    {BanderaPvpActivateReason::Failed, "Failed"},
    {BanderaPvpActivateReason::WindowOpen, "WindowOpen"},
}}};

}  // namespace

const char* EnumName(BanderaPvpSkillStatus value) { return BanderaPvpSkillStatusNames.Find(value); }
const char* EnumName(BanderaPvpActivateReason value) { return BanderaPvpActivateReasonNames.Find(value); }

}  // namespace QELT::Network::Packets

/*
 * Maps four packet enums to their text names: a constexpr table pairs values with names, and the
 * EnumName overload for that enum looks its argument up with Find.
 */
#include "protocol/SkillPackets.h"

namespace QELT::Network::Packets {
namespace {

constexpr EnumNames<SkillTreeId, 4> SkillTreeIdNames{{{
    {SkillTreeId::None, "None"},
    {SkillTreeId::SlowField, "SlowField"},
    {SkillTreeId::Invisibility, "Invisibility"},
    {SkillTreeId::SelfHeal, "SelfHeal"},
}}};

// The second template argument counts the rows, here values 0 to 9, so a new outcome needs a row
// and a larger count.
constexpr EnumNames<SkillTreeResult, 10> SkillTreeResultNames{{{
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

// There is no None row: value 0 is a real line, TomeDamage.
constexpr EnumNames<WorkshopLine, 2> WorkshopLineNames{{{
    {WorkshopLine::TomeDamage, "TomeDamage"},
    {WorkshopLine::TomeRange, "TomeRange"},
}}};

// Shares names with SkillTreeResult under other numbers: 6 is PriceChanged here but Failed there.
constexpr EnumNames<WorkshopResult, 10> WorkshopResultNames{{{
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

}  // namespace

// The argument's enum type picks the table. Scoped enums take no implicit conversion, so a raw
// byte must be cast first.
const char* EnumName(SkillTreeId value) { return SkillTreeIdNames.Find(value); }
const char* EnumName(SkillTreeResult value) { return SkillTreeResultNames.Find(value); }
const char* EnumName(WorkshopLine value) { return WorkshopLineNames.Find(value); }
const char* EnumName(WorkshopResult value) { return WorkshopResultNames.Find(value); }

}  // namespace QELT::Network::Packets

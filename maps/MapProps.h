#pragma once
// The props the map tiles place, registered as templates by path
// ("Maps/Props/<Name>"): simple shapes made here, each a mesh and a coloured
// material; the haven's bank station carries its BankStation.
#include <string_view>

namespace QELT::Maps {

inline constexpr std::string_view BankStationPropPath = "Maps/Props/BankStation";

// Registers every prop template that is not registered yet.
void RegisterMapPropTemplates();

}  // namespace QELT::Maps

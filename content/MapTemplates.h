#pragma once
// The props the map tiles place, registered as templates by path
// ("Maps/Props/<Name>"): simple shapes made here, each a mesh and a coloured
// material; the haven's bank station carries its BankStation.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view BankStationPropPath = "Maps/Props/BankStation";

// Registers each prop template that is absent.
void RegisterMapTemplates();

}  // namespace QELT::Content

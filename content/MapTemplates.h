#pragma once
// The props the map tiles place, registered as templates by path
// ("Maps/Props/<Name>"): low-poly shapes made here in vertex colours (islands
// with a beach, grass and a wooded crown, rocks, reefs, buoys, piers, the gate,
// the bank's hall), one shared mesh per kind; the haven's bank station carries
// its BankStation.
#include <string_view>

namespace QELT::Content {

inline constexpr std::string_view BankStationPropPath = "Maps/Props/BankStation";

// Registers each prop template that is absent.
void RegisterMapTemplates();

}  // namespace QELT::Content

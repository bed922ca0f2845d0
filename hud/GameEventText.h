#pragma once
// Names of the scheduled game events, shared by the calendar and the sea chart.
#include <cstdint>
#include <string>

namespace QELT::UI {

class GameEventText {
public:
    static constexpr std::uint8_t TypeIslandBattle = 1;
    static constexpr std::uint8_t TypeBountyRaid = 2;
    static constexpr std::uint8_t TypeSilverRaid = 3;
    static constexpr std::uint8_t TypeTreasureHunt = 4;
    static constexpr std::uint8_t TypeGrandBattle = 5;

    // The localised name of an event: island battles have an unranked wording
    // for ruleset 1; a bounty raid names its scoring mode (1 guild, 2 solo, else
    // faction); any type past the known ones reads as a grand battle.
    static std::string EventName(std::uint8_t type, std::uint8_t ruleset, std::uint8_t bountyMode);
};

}  // namespace QELT::UI
